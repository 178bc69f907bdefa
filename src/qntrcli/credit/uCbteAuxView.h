#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QTabWidget;
class QWidget;
class TDataSource;

// "Simulación de generación de comprobantes": the voucher set a loan just
// generated, read only: the vouchers, the lines and taxes of the one chosen,
// and its footer. The concepts' own vouchers are painted cream.
class TdlgCbteAuxView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteAuxView(QWidget* owner = nullptr);

    TDataSource* const dsCbteAux;
    TDataSource* const dsCbteAuxDet;
    TDataSource* const dsCbteAuxDetImpto;
    TDataSource* const dsCbteAuxPie;
    GridTableView* grdCbteAux = nullptr;
    QTabWidget* pcDetalle = nullptr;
    GridTableView* grdCbteAuxDet = nullptr;
    GridTableView* grdCbteAuxDetImpto = nullptr;
    GridTableView* grdCbteAuxPie = nullptr;

protected:
    void FormCreate() override;
};
