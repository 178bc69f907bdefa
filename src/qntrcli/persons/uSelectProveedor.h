#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// The provider selector ("Proveedores"). Result: [PROV_ID, PER_ID,
// COD_PROV, RZ_SOC, NOM_FANTASIA, CUIT]. "Nuevo" returns the provider this
// session just saved.
class TdlgSelectProveedor : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectProveedor(QWidget* owner = nullptr);

    TFBClientDataSet* const tbProveedores;
    TDataSource* const dsProveedores;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;

private:
    void insertProveedor();
};
