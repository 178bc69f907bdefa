#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "vcl/Frame.h"

#include <functional>

class GridTableView;
class TDataSource;
class TFBClientDataSet;
class TMemo;
class TTextEdit;

// A person's transactional profile of a kind: the kind's attributes grouped by
// classification with the amount the person is expected to move in each (an
// attribute with a script turns it into its operative amount), free notes
// with an amount, their total and a note. The rows are MDP.tbPersonaPerfil;
// "Save" sends them to the server, which stores the profile.
class TfrmPerPerfil : public TFrame
{
    Q_OBJECT

public:
    using SaveEvent = std::function<void(TfrmPerPerfil& Sender)>;
    using SavedEvent = std::function<void(TfrmPerPerfil& Sender, int PersonaPerfilID)>;
    using NotaEvent = std::function<void(TfrmPerPerfil& Sender, int PerPerfilID)>;

    explicit TfrmPerPerfil(QWidget* parent = nullptr);
    ~TfrmPerPerfil() override;

    TDataSource* const dsPersonaPerfil;
    TFBClientDataSet* const tbPerPerfiles;
    GridTableView* const tvPerfil;
    TTextEdit* const edTotal;
    TTextEdit* const edUltPerfil;
    TTextEdit* const edFecVenc;
    TTextEdit* const edMonto;
    TMemo* const mmNota;

    int PerID() const { return m_perID; }
    int PerPerfilID() const { return m_perPerfilID; }
    int NotaAtribID() const { return m_notaAtribID; }
    int RepSysID() const { return m_repSysID; }

    SaveEvent OnBeforeSave;
    SavedEvent OnAfterSave;
    NotaEvent OnBeforeNota;
    NotaEvent OnAfterNota;

    void OpenData(int PerID, int PerPerfilID);
    void CloseData();
    Currency GetTotal() const;
    bool IsModified() const;
    // A note row from the note dialog; true when one was added.
    bool AddNota();
    // Deletes the current row when it is a note.
    void DelNota();
    bool IsNotaRow() const;
    // Every group is shown open already: kept for the callers' sake.
    void ExpandGroups() {}
    void Print(int PersonaPerfilID);
    int Save(TDateTime Fecha);
    // The PERSONA_PERFIL_ID of the person's profile in force, 0 when none.
    int CurrentPersonaPerfilID() const;
    void ShowTotal();

private:
    TFBClientDataSet& rows() const;
    bool hasRows() const;
    static void forgetEvents(TFBClientDataSet& Rows);

    int m_perID = -1;
    int m_perPerfilID = -1;
    int m_notaAtribID = 0;
    int m_repSysID = 0;
};

// Prints a stored profile with the kind's report; nothing when it has none.
void PrintPerfil(int RepSysID, int PersonaPerfilID);
