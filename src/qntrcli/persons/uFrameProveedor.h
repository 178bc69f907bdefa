#pragma once

#include "qntrcli/core/uFramePicker.h"

#include <QString>

#include <functional>

// The provider picker of purchase, service and stock vouchers: a provider
// code with an ellipsis that opens the provider selector, and the name with
// its trade name beside it. The name box's buttons: [0] counterparty data of
// the generic provider, [1] choose the generic provider, [2] edit the
// provider. A voucher that does not allow the generic provider refuses it.
class TfrmProveedor : public TfrmPicker
{
    Q_OBJECT

public:
    explicit TfrmProveedor(QWidget* parent = nullptr);

    int ProvID() const { return m_provID; }
    int PerID() const { return m_perID; }
    QString CodProv() const { return m_codProv; }
    QString RzSoc() const { return m_rzSoc; }
    QString NomFantasia() const { return m_nomFantasia; }
    bool AllowGeneric() const { return m_allowGeneric; }
    bool AllowEdit() const { return m_allowEdit; }

    void SetProvID(int ID);
    void SetProvGenerico();
    void Clear();
    bool IsEmpty() const { return m_provID < 1; }
    bool IsGenerico() const;
    void SetAllowGeneric(bool Flag);
    void SetAllowEdit(bool Flag);
    void FocusEdit();
    // Runs the selector; true when a provider was chosen.
    bool SelectProveedor();
    // Takes the provider from TMDO.tbProveedor's current row.
    void LoadProveedor();
    // Edits the chosen provider and loads it again on OK.
    void EditProveedor();

    // Before the provider changes; a voucher may abort the change by raising.
    std::function<void(TfrmProveedor& Sender)> OnBeforeChange;
    // After the counterparty data of the generic provider were accepted.
    std::function<void(TfrmProveedor& Sender)> OnCbteDatos;

    TLabel* lbProveedor() const { return PickerLabel(); }
    TButtonEdit* edCodProv() const { return CodeEdit(); }
    TButtonEdit* edRzSoc() const { return NameEdit(); }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_provID > 0; }
    QString LoadedCode() const override { return m_codProv; }

private:
    // Fetches the provider by id and loads it when found; the dataset closes.
    void loadById(int ID);
    void nameButtonClick(int Index);
    void showButtons();
    void beforeChange();

    int m_provID = -1;
    int m_perID = -1;
    QString m_codProv;
    QString m_rzSoc;
    QString m_nomFantasia;
    bool m_allowGeneric = false;
    bool m_allowEdit = false;
};
