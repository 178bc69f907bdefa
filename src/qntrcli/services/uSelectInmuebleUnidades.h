#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// "Unidades de inmuebles": every unit with its property. Result:
// INMUEBLE_UNIDAD_ID and the unit's address text.
class TdlgSelectInmuebleUnidades : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectInmuebleUnidades(QWidget* owner = nullptr);

    TFBClientDataSet* const tbInmuebleUnidades;
    TDataSource* const dsInmuebleUnidades;

protected:
    void FormCreate() override;
    void GetResult(Variant& Result) override;
};
