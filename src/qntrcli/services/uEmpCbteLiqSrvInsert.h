#pragma once

#include "common/DateTime.h"
#include "qntrcli/services/RentSettlementLines.h"
#include "qntrcli/vouchers/uCustomCbteInt.h"

class GridTableView;
class TAction;
class TButton;
class TButtonEdit;
class TComboBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TFBClientDataSet;
class TLookupComboBox;
class TSpinEdit;
class TTextEdit;

// The monthly service liquidation of the own company (process 120): the
// client services pending in the month for a definition, as the server
// lists them, each line with its amount (a stored function's, a price
// list's or its own) and its article's taxes. Amounts and taxes may be
// corrected and lines dropped before the liquidation and its lines with
// their taxes are saved in one request.
class TdlgEmpCbteLiqSrv : public TdlgCustomCbteInt
{
    Q_OBJECT

public:
    explicit TdlgEmpCbteLiqSrv(QWidget* owner = nullptr);

    static int NewCbte(int PRC_ID);

    TFBClientDataSet* const tbSrvCptosPeriodo;
    TFBClientDataSet* const tbSrvCptosImptosPeriodo;
    TFBClientDataSet* const tbArtCategServ;
    TLookupComboBox* cbCbteDef = nullptr;
    TLookupComboBox* cbCategoria = nullptr;
    TComboBox* cbMeses = nullptr;
    TSpinEdit* seAnos = nullptr;
    TButton* btnQuery = nullptr;
    TDBLookupComboBox* cbGrupo = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TTextEdit* edBuscar = nullptr;
    TButtonEdit* edCbteNroText = nullptr;
    GridTableView* tvCbtesLiqSrv = nullptr;
    GridTableView* tvCbtePie = nullptr;

    TAction* acQuery = nullptr;
    TAction* acEdit = nullptr;
    TAction* acDelete = nullptr;
    TAction* acTalonario = nullptr;

    TDateTime GetPeriodo() const;
    void GetConceptosPeriodo();
    // The footer's one row "Total" and the header's amount, from the lines' totals.
    void UpdateTotales();
    // The definition chosen (-1 for none).
    int CbteDefID() const;

protected:
    void InitForm() override;
    void FormCreate() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void CheckTalonario() override;

private:
    void createControls();
    void createActions();
    bool linesOpen() const;
    bool hasLines() const;
    void definitionChanged();
    void periodChanged();
    void showCbteNro();
    void acQueryExecute();
    void acEditExecute();
    void acDeleteExecute();
    void searchServicio();

    RentSettlementLines::TPostWatch m_watch;
    bool m_categoryUsable = true;
};
