#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The withholding-definition picker owners embed ("Retención :"): the clerk
// types a definition's code and presses Enter (the picker opens when no
// definition has it), or picks with the ellipsis button; RetTipoFilter
// restricts both to one type (-1 any). RetID is -1 while none is chosen.
class TfrmRetencion : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmRetencion(QWidget* parent = nullptr);

    int RetID() const { return m_retID; }
    int ArtID() const { return m_artID; }
    const QString& CodRet() const { return m_codRet; }
    const QString& CodReg() const { return m_codReg; }
    const QString& Descripcion() const { return m_descripcion; }
    int RetTipoID() const { return m_retTipoID; }
    const QString& RetAbrev() const { return m_retAbrev; }
    const QString& RetTipo() const { return m_retTipo; }
    const QString& UsaEscala() const { return m_usaEscala; }
    TDateTime FecVigFin() const { return m_fecVigFin; }

    const QString& DescripcionDef() const { return m_descripcion; }
    bool ArtDscrEdit() const { return m_artDscrEdit; }

    // The picker may add and change definitions.
    bool AllowEditInPicker = true;
    // The name box's buttons: view the definition; view its type's scale
    // (only for a definition that uses one).
    bool ShowViewRet = true;
    bool ShowViewEscala = true;
    // Opens the chosen definition in view mode.
    void ViewRet();
    // Opens the scale valid today for the definition's type, with its date
    // query on.
    void ViewEscala();

    int RetTipoFilter() const { return m_retTipoFilter; }
    void SetRetTipoFilter(int Value) { m_retTipoFilter = Value; }
    bool Locked() const { return m_locked; }
    // Disables (or enables again) the label and the code box.
    void SetLocked(bool Value);

    // Loads the definition of that id (RetID -1 when there is none).
    void SetRetID(int ID);
    // Runs the definitions picker (restricted by RetTipoFilter); true when
    // the clerk chose one (RetID set).
    bool SelectRet();
    // The definition's validity ended on or before the server's date.
    bool IsVencida() const;

    TLabel* lbRet() const { return PickerLabel(); }
    TButtonEdit* edCodRet() const { return CodeEdit(); }
    TButtonEdit* edRet() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_retID > 0; }
    QString LoadedCode() const override { return m_codRet; }

private:
    // Copies the open definition row, or clears the choice when it is empty.
    void load();
    void nameButtonClick(int Index);

    int m_retID = -1;
    int m_artID = -1;
    QString m_codRet;
    QString m_codReg;
    QString m_descripcion;
    int m_retTipoID = -1;
    QString m_retAbrev;
    QString m_retTipo;
    QString m_usaEscala;
    TDateTime m_fecVigFin;
    bool m_artDscrEdit = false;
    int m_retTipoFilter = -1;
    bool m_locked = false;
};

class TClientDataSet;
class TLookupComboBox;

// The assignment dialogs' pair of a type combo and the picker: a stored row
// shows its definition locked, with its type chosen and the combo disabled;
// choosing a type lists only its definitions (-1, any, when the combo is
// emptied).
void ShowStoredDefinition(TfrmRetencion& Frame, TLookupComboBox& Types, const TClientDataSet& Row);
void RestrictToChosenType(TfrmRetencion& Frame, const TLookupComboBox& Types);
