#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TCblCbtesFilter;
class TCheckBox;
class TDataSource;
class TFBClientDataSet;

// "Selección de comprobantes contables": vouchers without entry, found by
// the accounting filters; the clerk marks some. Result: [the marked CBTE_IDs
// in list order].
class TdlgCblAsiCbtes : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblAsiCbtes(QWidget* owner = nullptr);

    void Buscar();

    TFBClientDataSet* const tbCbtes;
    TDataSource* const dsCbtes;
    TAction* const acBuscar;
    TAction* const acReiniciar;
    TCblCbtesFilter* frFiltro = nullptr;
    TCheckBox* chkExcluir = nullptr;
    GridTableView* grdCbtes = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDB;
};
