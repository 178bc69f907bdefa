#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QLabel;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TTextEdit;

// "Totales por valor": the values of one type an account holds at a date,
// each opened in its viewer; printed as a grid. Parameters: [CTA_ID,
// VAL_TIPO_ID, date].
class TdlgCtasMovValTipoView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCtasMovValTipoView(QWidget* owner = nullptr);

    TFBClientDataSet* const tbValCtasMovDisp;
    TDataSource* const dsValCtasMovDisp;
    TAction* const acPrint;
    TTextEdit* edCuenta = nullptr;
    QLabel* lbValTipo = nullptr;
    QLabel* lbTitulo = nullptr;
    GridTableView* tvValores = nullptr;

    int CtaID = -1;
    int ValTipoID = -1;
    TDateTime Fecha;

    void Print();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
};
