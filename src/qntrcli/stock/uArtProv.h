#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TAction;
class TDataSource;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TfrmProveedor;

// "Asignación de Proveedor": a provider of the article with the code, unit
// and currency it sells it in, posted into the article's provider codes.
// One row of the article is always its reference provider.
class TdlgArtProv : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArtProv(QWidget* owner = nullptr);

    TDataSource* const dsArtProv;
    TDataSource* const dsMonedas;
    TDataSource* const dsUMedidas;
    TfrmProveedor* frmProveedor = nullptr;
    TDBTextEdit* edCodArtProv = nullptr;
    TDBLookupComboBox* cbMdaCpra = nullptr;
    TDBLookupComboBox* cbUMedCpra = nullptr;
    TDBCheckBox* chkProvRef = nullptr;
    TDBCheckBox* chkUpdPrecio = nullptr;
    TAction* const acCodArtCopy;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    // The saved row's PROV_REF decides the others'.
    void keepOneReference();
};
