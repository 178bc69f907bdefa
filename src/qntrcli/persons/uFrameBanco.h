#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

// The bank picker: a bank-and-branch code with an ellipsis that opens the
// bank selector, and its name beside it. Enter looks the typed code up and
// opens the selector when no single branch has it. BcoID is -1 when none.
class TfrmBanco : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmBanco(QWidget* parent = nullptr);

    int BcoID() const { return m_bcoID; }
    int PerID() const { return m_perID; }
    QString CodBco() const { return m_codBco; }
    QString RzSoc() const { return m_rzSoc; }
    QString NomSuc() const { return m_nomSuc; }
    QString NroSuc() const { return m_nroSuc; }
    QString Nombre() const { return m_nombre; }
    bool AllowEdit() const { return m_allowEdit; }
    // Passed to the selector: it then offers new and edit of banks.
    void SetAllowEdit(bool Value) { m_allowEdit = Value; }

    void SetBcoID(int ID);
    // Takes the bank from TMDO.tbBanco's current row.
    void LoadBanco();
    // Runs the selector; true when a bank was chosen.
    // CodBco: a bank code whose branches the picker opens listing.
    bool SelectBanco(const QString& CodBco = QString());
    void Clear();
    void FocusEdit();
    // Enter in the code edit with the code it holds.
    void LookUpTypedCode();

    TLabel* lbBanco() const { return PickerLabel(); }
    TButtonEdit* edCodBco() const { return CodeEdit(); }
    TButtonEdit* edBanco() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_bcoID > 0; }
    QString LoadedCode() const override { return m_codBco; }

private:
    // Opens the bank by id, loads it when found and closes it again.
    void loadById(int ID);

    int m_bcoID = -1;
    int m_perID = -1;
    QString m_codBco;
    QString m_rzSoc;
    QString m_nomSuc;
    QString m_nroSuc;
    QString m_nombre;
    bool m_allowEdit = true;
};
