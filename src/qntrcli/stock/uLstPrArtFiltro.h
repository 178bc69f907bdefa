#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

class TDataSource;
class TLookupComboBox;
class TPopupEdit;
class TfrmArtFlias;
class TfrmProveedor;

// "Opciones": which goods the bulk load of a price list takes, by brand,
// family or provider. Its result is the condition list of the bulk-load
// source; parameter 0 (true by default) asks before going on without any.
class TdlgLstPrArtFiltro : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLstPrArtFiltro(QWidget* owner = nullptr);

    TDataSource* const dsMarcas;
    TLookupComboBox* cbMarca = nullptr;
    TPopupEdit* cbFamilia = nullptr;
    TfrmArtFlias* frmArtFlias = nullptr;
    TfrmProveedor* frmProveedor = nullptr;

    // The chosen conditions [[field, value, operator], ...].
    Variant Conditions() const;

    // Runs the dialog; true with the conditions when the clerk accepted.
    static bool Execute(bool AskWhenNone, Variant& Conditions);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;
    void done(int result) override;

private:
    bool m_askWhenNone = true;
};
