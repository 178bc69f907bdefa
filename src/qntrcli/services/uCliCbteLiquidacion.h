#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <QList>

#include <memory>

class GridTableView;
class TAction;
class TCbteSaldos;
class TClientDataSet;
class TComboBox;
class TFBClientDataSet;
class TLookupComboBox;
class TPageControl;
class TSpinEdit;
class TTabSheet;
class TTextEdit;
class QWidget;

// A new customer liquidation of an agreement for one month: the agreement's
// party is asked to collect the members' pending balances that the clerk
// imputes, each whole or not at all, by hand, all at once or by a filter of
// voucher type or loan, optionally narrowed first by member filters. Saved
// with its liquidation rows in one request, then printed by its book.
class TdlgCliCbteLiquidacion : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLiquidacion(QWidget* owner = nullptr);
    ~TdlgCliCbteLiquidacion() override;

    // Insert mode, never continued with a second voucher.
    static int NewCbte(int PRC_ID);

    std::unique_ptr<TCbteSaldos> Saldos;
    bool LiqFilterEnabled = false;
    bool CalcRecargos = false;

    TFBClientDataSet* const tbCbteSaldosAux;
    TClientDataSet* const tbCbteLiqConvFilter;
    TFBClientDataSet* const tbCbteDefOblig;
    TFBClientDataSet* const tbCbteDefAec;

    TLookupComboBox* cbConvCli = nullptr;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    GridTableView* tvCbtes = nullptr;
    GridTableView* tvCbtePie = nullptr;
    GridTableView* tvFiltros = nullptr;
    TTabSheet* tsTotales = nullptr;
    TTabSheet* tsFiltros = nullptr;
    TPageControl* pcFiltroImput = nullptr;
    TTabSheet* tsNinguno = nullptr;
    TTabSheet* tsCbteDef = nullptr;
    TTabSheet* tsCuotasAec = nullptr;
    TComboBox* cbFilter = nullptr;
    TLookupComboBox* cbCbteDef = nullptr;
    TComboBox* rgVencimiento = nullptr;
    TTextEdit* edCant = nullptr;
    TLookupComboBox* cbCbteDefAec = nullptr;
    TComboBox* rgVencCuota = nullptr;
    TTextEdit* edCantAEC = nullptr;

    TAction* acQuery = nullptr;
    TAction* acQueryFilter = nullptr;
    TAction* acImputAll = nullptr;
    TAction* acDesImputAll = nullptr;
    TAction* acImputSelec = nullptr;
    TAction* acDesImputSelec = nullptr;
    TAction* acDelRecargos = nullptr;
    TAction* acFilter = nullptr;

    // The period: the first day of the chosen month and the month's last moment.
    TDateTime GetFecPeriodo() const;
    TDateTime GetFecPeriodoFin() const;
    void SetFecPeriodo(TDateTime Fecha);

    void cbConvCliPropertiesEditValueChanged();
    void acQueryExecute();
    void acQueryFilterExecute();
    void QuerySaldos(int ConvID, int FiltroID);
    void LoadSaldosAux(int ConvCliID);
    void AddFiltro(const Variant& Filtros);
    void ClearSaldos();

    void SetImput(bool Imputar);
    void ImputAll(bool Imputar);
    void ImputSelected(bool Imputar);
    void DelRecargosSelected();
    // The selected vouchers; empty (after the warning) when none is.
    QList<int> GetSelectedCbtes();
    void ImputByCbteDef(int CbteDefID, int Orden, int Cantidad);
    void ImputByPrestamo(int CbteDefID, int CuotaCbteDefID, int Cantidad, int Orden);
    int GetCuotaCbteDefID(int CbteDefID);
    void acFilterExecute();
    Currency GetTotalImput();
    Currency GetTotalRgo();
    void UpdateTotales();
    void ResetFiltroImput();

    void AddCbteLiquidacion(int CbteID);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void createControls();
    void createSaldosGrid();
    void createFooter();
    void createActions();
    void createFilterTable();
    // The agreement list's row of the agreement, positioned; false when none.
    bool locateConvenio(int ConvID);
    // Runs the member filter and loads what it selects; Append keeps the
    // list and the filter table.
    void queryWithFiltro(bool Append);
    void rebuildLiquidacion();
    // One liquidation row for the current list row, unchecked.
    void appendCbteLiquidacion(int CbteID);
    bool balancesOpen() const;

    TDataSource* m_dsCbte = nullptr;
};
