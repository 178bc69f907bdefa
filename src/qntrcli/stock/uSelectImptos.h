#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

class TDataSource;
class TFBClientDataSet;

// "Impuestos": picks a tax. Optional parameter [0]: below 0 the taxes whose
// class hangs under the class of its absolute value, above 0 that tax only,
// 0 (or none given) every tax. Result: [IMPTO_ID, IMPUESTO, ALICUOTA,
// MONTO_IMPTO, PARENT_ID = 2, IMPTOCLASIF_ID, AFIP_PARENT_ID].
class TdlgSelectImptos : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectImptos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbImptos;
    TDataSource* const dsImptos;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDA;
    int m_filter = 0;
};
