#pragma once

#include "common/DateTime.h"
#include "vcl/Frame.h"

#include <QColor>

#include <functional>

class GridTableView;
class TDataSource;
class TFBClientDataSet;
class TMemo;
class TTextEdit;

// A member's risk matrix: the options of the matrix grouped by their
// classification, one ticked per classification, their total and the level
// the server gives it, painted in the level's colour; the matrix's levels
// beside, and a note. The rows are MDP.tbCliUifMatriz; "Save" sends them to
// the server, which stores the matrix.
class TfrmCliMatriz : public TFrame
{
    Q_OBJECT

public:
    using SaveEvent = std::function<void(TfrmCliMatriz& Sender)>;
    using SavedEvent = std::function<void(TfrmCliMatriz& Sender, int CliMatrizID)>;

    explicit TfrmCliMatriz(QWidget* parent = nullptr);
    ~TfrmCliMatriz() override;

    TDataSource* const dsCliUifMatriz;
    TFBClientDataSet* const tbUifMatrizNivelRgo;
    TDataSource* const dsUifMatrizNivelRgo;
    GridTableView* const tvMatriz;
    GridTableView* const tvNivelesRgo;
    TTextEdit* const edTotal;
    TTextEdit* const edNivelRgo;
    TTextEdit* const edUltMatriz;
    TTextEdit* const edFecVenc;
    TMemo* const mmNota;

    int CliID() const { return m_cliID; }
    int UifMatrizID() const { return m_uifMatrizID; }
    int NivelRgoID() const { return m_nivelRgoID; }
    int RepSysID() const { return m_repSysID; }

    SaveEvent OnBeforeSave;
    SavedEvent OnAfterSave;

    void OpenData(int CliID, int UifMatrizID);
    void CloseData();
    void OpenNivelesRgo(int UifMatrizID);
    double GetTotal() const;
    int GetSelCount() const;
    bool IsModified() const;
    // Every group is shown open already: kept for the callers' sake.
    void ExpandGroups() {}
    void Print(int CliMatrizID);
    int Save(TDateTime Fecha);
    // The CLI_MATRIZ_ID of the member's matrix in force, 0 when none.
    int CurrentCliMatrizID() const;

private:
    TFBClientDataSet& rows() const;
    bool hasRows() const;
    // "Total :" and "Nivel de Riesgo :" from the ticked options.
    void refreshTotal();
    // Leaves only the current row ticked in its classification.
    void untickOthers();
    void paintLevel(const QColor& Color);
    // The frame's handlers leave the data module's dataset.
    static void forgetEvents(TFBClientDataSet& Options);

    int m_cliID = -1;
    int m_uifMatrizID = -1;
    int m_nivelRgoID = 0;
    int m_repSysID = 0;
    QColor m_defaultColor;
    bool m_unticking = false;
};

// Prints a stored matrix with the kind's report; nothing when the kind has none.
void PrintUifMatriz(int RepSysID, int CliMatrizID);
