/*
 * Builds a read-only dialog that lists one article's batches in one deposit and totals their
 * value. The constructor wires the dataset to its provider and declares its fields, SetParams
 * takes the two keys, InitForm opens the query with them, and BeforeShow adds the rows up into
 * m_total and the label. A row's value comes from BatchValue through the calculated field
 * SubTotal, so the grid and the total use the same rounded amounts. DeclareStockValFields is
 * static, so another window can give its own dataset the same fields with a method of its choice.
 */
#include "qntrcli/stock/uCustomArtInventario.h"

#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace CustomArtInventarioUnit {

// The methods that value a batch at its own unit cost.
bool atUnitCost(int StkMetodo) { return StkMetodo == 1 || StkMetodo == 2; }

} // namespace CustomArtInventarioUnit

TdlgCustomArtInventario::TdlgCustomArtInventario(QWidget* owner)
    : TBaseDialog(owner)
    , tbStockVal(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockVal")))
    , dsStockVal(CreateComponent<TDataSource>(QStringLiteral("dsStockVal"), this))
    , m_shcMDO(MD().SharedConnectionParent(), QStringLiteral("rdmMDO"))
{
    tbStockVal->SetRemoteServer(&m_shcMDO);
    tbStockVal->SetProviderName(QStringLiteral("prStockVal"));
    tbStockVal->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    // No more packets are fetched as the cursor moves, so the loop in BeforeShow adds up just the
    // rows that Open() brought.
    tbStockVal->SetFetchOnDemand(false);
    // The method is read here once and stays with the calculation, while InitForm reads it again
    // to choose the order.
    DeclareStockValFields(*tbStockVal, ParamSys().StkMetodo);
    dsStockVal->SetDataSet(tbStockVal);
    m_layout = new QVBoxLayout(ClientArea());
    lbStockValorizado = new QLabel(ClientArea());
    lbStockValorizado->setObjectName(QStringLiteral("lbStockValorizado"));
    tvStockVal = ArticleGrids::Grid(*this, QStringLiteral("tvStockVal"), ClientArea(), dsStockVal,
                                    {{"DEP_DSCR", "Depósito"},
                                     {"FECHA", "Fecha"},
                                     {"SALDO", "Stock"},
                                     {"PR_UNIT", "Costo"},
                                     {"PR_PROM", "Costo Prom"},
                                     {"SubTotal", "Importe"}});
    // The batch's value, the last column, stays in sight beside the costs.
    tvStockVal->SetColumnAutoWidth(true);
    m_layout->addWidget(new QLabel(QStringLiteral("Movimientos"), ClientArea()));
    m_layout->addWidget(tvStockVal, 1);
    m_layout->addWidget(lbStockValorizado);
}

// With SALDO 3, PR_UNIT 10.50 and PR_PROM 9.80, methods 1 and 2 give 31.50 and any other gives
// 29.40. Each batch is rounded to two decimals by itself, so the total is a sum of rounded
// amounts.
Currency TdlgCustomArtInventario::BatchValue(int StkMetodo, double Saldo, Currency PrUnit, Currency PrProm)
{
    const Currency cost = CustomArtInventarioUnit::atUnitCost(StkMetodo) ? PrUnit : PrProm;
    return RoundDecimals(2, cost * Currency::fromDouble(Saldo));
}

void TdlgCustomArtInventario::DeclareStockValFields(TClientDataSet& Batches, int StkMetodo)
{
    const struct
    {
        const char* name;
        TFieldType type;
        int size = 0;
    } fields[] = {
        {"STK_VAL_ID", ftInteger}, {"ART_ID", ftInteger},      {"DEP_ID", ftSmallint},
        {"COD_ART", ftString, 15}, {"DESCRIPCION", ftString, 150}, {"DEP_DSCR", ftString, 35},
        {"FECHA", ftDate},         {"TIPO_MOV", ftSmallint},   {"TIPO_MOV_DSCR", ftString, 30},
        {"CANT", ftFloat},         {"SALDO", ftFloat},         {"PR_UNIT", ftBCD},
        {"PR_PROM", ftBCD},
    };
    for (const auto& field : fields)
        Batches.AddField(QString::fromLatin1(field.name), field.type, field.size);
    // An internally calculated field is kept in the row's own buffer, so BeforeShow can read it
    // like a field that came from the provider.
    Batches.AddField(QStringLiteral("SubTotal"), ftCurrency, 0, fkInternalCalc);
    ArticleGrids::ShowAsPrices(Batches, {"PR_UNIT", "PR_PROM"});
    // The handler holds its own copy of the method, so it doesn't depend on the caller's variable
    // after this function returns.
    Batches.OnCalcFields = [StkMetodo](TClientDataSet& batch) {
        if (batch.State() != dsInternalCalc)
            return;
        batch.FieldByName(QStringLiteral("SubTotal"))
            ->SetAsCurrency(BatchValue(StkMetodo, batch.FieldByName(QStringLiteral("SALDO"))->AsFloat(),
                                       batch.FieldByName(QStringLiteral("PR_UNIT"))->AsCurrency(),
                                       batch.FieldByName(QStringLiteral("PR_PROM"))->AsCurrency()));
    };
}

void TdlgCustomArtInventario::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Ficha de Inventario"));
    // Wide enough for the batches' costs and amounts, which are what the card is for.
    resize(720, 520);
    SetViewOnly(true);
}

void TdlgCustomArtInventario::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // Without parameters the article is -1 and the deposit 0.
    m_artID = GetParam(Params, 0, -1).toInt();
    m_depID = GetParam(Params, 1, 0).toInt();
}

void TdlgCustomArtInventario::InitForm()
{
    TBaseDialog::InitForm();
    TFBClientDataSet& batches = *tbStockVal;
    batches.Close();
    batches.ClearConditions();
    batches.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(m_artID);
    // The deposit condition is added even when m_depID is 0; here 0 does not mean every deposit.
    batches.AddCondition(QStringLiteral("STOCKMOV.DEP_ID"), m_depID, coEqual, false);
    // Batches with something left.
    batches.AddCondition(QStringLiteral("STOCKVAL.SALDO"), 0, coGreater, false);
    // Method 2 reverses both keys. STK_VAL_ID decides between batches of the same date, so their
    // order doesn't change from one opening to the next.
    const bool newestFirst = ParamSys().StkMetodo == 2;
    batches.AddOrderBy(QStringLiteral("STOCKVAL.FECHA"), newestFirst);
    batches.AddOrderBy(QStringLiteral("STOCKVAL.STK_VAL_ID"), newestFirst);
    batches.Open();
}

void TdlgCustomArtInventario::BeforeShow()
{
    TBaseDialog::BeforeShow();
    TFBClientDataSet& batches = *tbStockVal;
    m_total = Currency();
    // The grid must not follow the cursor while the loop walks the rows; First() then puts it back
    // on the first batch before the controls wake up.
    batches.DisableControls();
    for (batches.First(); !batches.Eof(); batches.Next())
        m_total += batches.FieldByName(QStringLiteral("SubTotal"))->AsCurrency();
    batches.First();
    batches.EnableControls();
    lbStockValorizado->setText(QStringLiteral("Stock Valorizado : ")
                               + FormatFloat(QStringLiteral("$ ,0.00;$-,0.00"), m_total.toLongDouble()));
}

void TdlgCustomArtInventario::AfterShow()
{
    // m_total is not touched here, so StockValorizado() still answers once the batches are closed.
    tbStockVal->Close();
    TBaseDialog::AfterShow();
}

#include "moc_uCustomArtInventario.cpp"
