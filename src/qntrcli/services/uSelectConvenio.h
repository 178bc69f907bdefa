#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Selección de Convenios": the agreements of some types, one kind of
// counterpart and in force on a date, as its host asks. Parameters: [list of
// CONV_TIPO_ID, BZO_ID, date], each unset by default. Result: CONV_ID,
// CONV_NRO, CONV_DSCR, CONV_TIPO_ID, ID, FEC_INI, FEC_FIN, CTA_ID, CUENTA,
// DIAS_VENC, DIA_CORTE, CONVGRUPO_ID, DIAS, CUOTAS (a null number as 0).
class TdlgSelectConvenio : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectConvenio(QWidget* owner = nullptr);

    TFBClientDataSet* const tbConvenios;
    TDataSource* const dsConvenios;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    Variant m_convTipos;
    int m_bzoID = -1;
    TDateTime m_fecha;
};
