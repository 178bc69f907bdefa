/*
 * Lists the vouchers that make up one figure of an account, read-only and fetched whole. The
 * constructor wires provider, data source and grid once; each run then passes through SetParams,
 * which stores the entity, the month's bounds, the kind and the account types, and InitForm, which
 * rebuilds the conditions from them and opens the dataset. Title and conditions both follow
 * m_kind, so a new kind needs a case in titleOf and another in restrict.
 */
#include "qntrcli/vouchers/uSelectComprobantes.h"

#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace SelectComprobantesUnit {

// The numbers are part of the dialog's interface: callers pass them as the fourth parameter and
// SetParams stores them unchecked, so renumbering would change what existing calls list.
enum Kind { Vencidos = 0, DelPeriodo = 1, AVencer = 2, Pagos = 3 };

// Types that neither owe nor pay: the summary leaves them out.
Variant notOwedTypes() { return Variant::arrayOf({21, 20, 7, 2, 3, 6}); }

QString titleOf(int kind)
{
    switch (kind) {
    case Vencidos: return QStringLiteral("Comprobantes Vencidos");
    case DelPeriodo: return QStringLiteral("Comprobantes con vencimiento en el período");
    case AVencer: return QStringLiteral("Comprobantes a Vencer");
    case Pagos: return QStringLiteral("Pagos efectuados del período");
    }
    // A kind outside the enum ends here with the same neutral title the constructor sets.
    return QStringLiteral(" Comprobantes");
}

// Columns marked with sum get a footer total; it shows because the constructor also turns the
// grid's footer on.
void addColumn(GridTableView& grid, const char* field, const QString& caption, bool visible = true,
               bool sum = false)
{
    GridColumn column;
    column.fieldName = QString::fromLatin1(field);
    column.caption = caption;
    column.visible = visible;
    if (sum)
        column.footerSummary = TcxSummaryKind::skSum;
    grid.AddColumn(column);
}

} // namespace SelectComprobantesUnit

TdlgSelectComprobantes::TdlgSelectComprobantes(QWidget* owner)
    : TSearchSelect(owner)
    , tbComprobantes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbComprobantes")))
    , dsComprobantes(CreateComponent<TDataSource>(QStringLiteral("dsComprobantes")))
    , lblTitulo(CreateComponent<QLabel>(QStringLiteral("lblTitulo"), tsData()))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    using SelectComprobantesUnit::addColumn;
    tbComprobantes->SetRemoteServer(&m_shcMDQ);
    tbComprobantes->SetProviderName(QStringLiteral("prCbtes"));
    tbComprobantes->SetFetchOnDemand(false);
    dsComprobantes->SetDataSet(tbComprobantes);

    lblTitulo->setText(QStringLiteral(" Comprobantes"));
    lblTitulo->setAutoFillBackground(true);
    lblTitulo->setStyleSheet(QStringLiteral("background-color: gray; color: white; font-weight: bold;"));
    // The title goes above the grid by taking position 0 of the sheet's layout. With another kind
    // of layout the cast gives null and the label is left unplaced.
    if (auto* layout = qobject_cast<QVBoxLayout*>(tsData()->layout()))
        layout->insertWidget(0, lblTitulo);

    GridTableView& grid = *grdBrowser();
    grid.SetDataSource(dsComprobantes);
    addColumn(grid, "CBTE_ID", QStringLiteral("CID"));
    addColumn(grid, "CBTE_PARENT_CLASIF", QStringLiteral("Clasificación"));
    addColumn(grid, "FEC_EMISION", QStringLiteral("Fec. Emisión"));
    addColumn(grid, "FEC_VENC", QStringLiteral("Fec. Venc."));
    addColumn(grid, "CBTE_DSCR", QStringLiteral("Comprobante"));
    addColumn(grid, "CBTE_CLASIF", QStringLiteral("Clasificación"));
    addColumn(grid, "CBTE_ESTADO", QStringLiteral("Estado Actual"));
    addColumn(grid, "CBTE_LETRA", QStringLiteral("Letra"));
    addColumn(grid, "CBTE_PTOVTA", QStringLiteral("Pto. Vta."));
    addColumn(grid, "CBTE_NRO", QStringLiteral("Número"));
    addColumn(grid, "COD_BZO", QStringLiteral("Código"));
    addColumn(grid, "COD_EXT", QStringLiteral("Cód. Ext."));
    addColumn(grid, "RZ_SOC", QStringLiteral("Razón Social"));
    addColumn(grid, "IMPORTE", QStringLiteral("Importe"), true, true);
    addColumn(grid, "SALDO", QStringLiteral("Saldo"), true, true);
    addColumn(grid, "BZO_ID", QString(), false);
    addColumn(grid, "ID", QString(), false);
    addColumn(grid, "CBTEDEF_ID", QString(), false);
    addColumn(grid, "FEC_IMPUT", QStringLiteral("Fec. Imput."), false);
    addColumn(grid, "CBTETIPO_ID", QString(), false);
    addColumn(grid, "CBTE_EST_ID", QString(), false);
    grid.SetFooterVisible(true);

    // The viewer reads the current row, so the action does nothing while the list is closed or
    // empty.
    acView()->SetOnExecute([this](TAction&) {
        if (tbComprobantes->Active() && !tbComprobantes->IsEmpty())
            ShowCbteFromDataSet(*tbComprobantes);
    });
}

void TdlgSelectComprobantes::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Comprobantes"));
    SetHideSearch(true);
    SetReadOnly(true);
    SetFetchAll(true);
}

void TdlgSelectComprobantes::SetParams(const Variant& Params)
{
    m_bzoID = GetParam(Params, 0, -1).toInt();
    m_id = GetParam(Params, 1, -1).toInt();
    const Variant date = GetParam(Params, 2, Variant());
    // A parameter that is no date leaves an empty TDateTime. Otherwise only the month counts: 15
    // March gives 1 March as m_fecIni and 31 March as m_fecFin, so overdue means due before 1
    // March and to fall due means due after 31 March.
    const TDateTime day = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
    m_fecIni = FirstDayOfMonth(day);
    m_fecFin = LastDayOfMonth(day);
    m_kind = GetParam(Params, 3, 0).toInt();
    m_ctaTipoFilter = GetParam(Params, 4, Variant::null());
}

void TdlgSelectComprobantes::InitForm()
{
    TSearchSelect::InitForm();
    lblTitulo->setText(SelectComprobantesUnit::titleOf(m_kind));
    // The dataset is closed and its old conditions dropped before restrict adds the new ones;
    // otherwise a second run would pile its conditions on those of the first. Opening comes last
    // because the conditions must be complete by then.
    tbComprobantes->Close();
    tbComprobantes->ClearConditions();
    restrict();
    tbComprobantes->Open();
}

// The same vouchers the server adds up for the summary's amount, on the
// accounts of the filter's types.
void TdlgSelectComprobantes::restrict()
{
    using namespace SelectComprobantesUnit;
    TFBClientDataSet& list = *tbComprobantes;
    // Business object and entity apply to every kind, so they are added before the switch. Their
    // default of -1 is passed on as a value to match and does not mean "all".
    list.AddCondition(QStringLiteral("CBTEDEF.BZO_ID"), m_bzoID, coEqual, false);
    list.AddCondition(QStringLiteral("CBTE.ID"), m_id, coEqual, false);
    const Variant month = Variant::arrayOf({m_fecIni, m_fecFin});
    switch (m_kind) {
    case Vencidos:
        list.AddCondition(QStringLiteral("CBTE.FEC_VENC"), m_fecIni, coLess, false);
        // Only vouchers with a balance left count as overdue or due; one paid in full has a SALDO
        // of 0 and drops out.
        list.AddCondition(QStringLiteral("CBTE.SALDO"), 0, coGreater, false);
        list.AddCondition(QStringLiteral("CBTE.CBTE_EST_ID"), Variant::arrayOf({0, 9}), coNotInList, false);
        list.AddCondition(QStringLiteral("CBTEDEF.CBTETIPO_ID"), notOwedTypes(), coNotInList, false);
        break;
    case DelPeriodo:
        list.AddCondition(QStringLiteral("CBTE.FEC_VENC"), month, coBetween, false);
        list.AddCondition(QStringLiteral("CBTE.SALDO"), 0, coGreater, false);
        list.AddCondition(QStringLiteral("CBTE.CBTE_EST_ID"), 0, coNotEqual, false);
        list.AddCondition(QStringLiteral("CBTEDEF.CBTETIPO_ID"), notOwedTypes(), coNotInList, false);
        break;
    case AVencer:
        list.AddCondition(QStringLiteral("CBTE.FEC_VENC"), m_fecFin, coGreater, false);
        list.AddCondition(QStringLiteral("CBTE.SALDO"), 0, coGreater, false);
        list.AddCondition(QStringLiteral("CBTE.CBTE_EST_ID"), 0, coNotEqual, false);
        list.AddCondition(QStringLiteral("CBTEDEF.CBTETIPO_ID"), notOwedTypes(), coNotInList, false);
        break;
    case Pagos:
        // Payments are chosen by issue date instead of due date, and without a condition on the
        // balance, so a payment already used up is still listed.
        list.AddCondition(QStringLiteral("CBTE.FEC_EMISION"), month, coBetween, false);
        list.AddCondition(QStringLiteral("CBTE.CBTE_EST_ID"), 0, coNotEqual, false);
        list.AddCondition(QStringLiteral("CBTEDEF.CBTETIPO_ID"), Variant::arrayOf({4}), coInList, false);
        break;
    default:
        // An unknown kind leaves at once, with just the two conditions above the switch and
        // without the account-type filter.
        return;
    }
    if (m_ctaTipoFilter.isEmptyOrNull())
        return;
    // The filter may be one type or an array of them, while coInList takes an array: a single 3
    // becomes [3].
    const Variant types = m_ctaTipoFilter.isArray() ? m_ctaTipoFilter : Variant::arrayOf({m_ctaTipoFilter});
    list.AddCondition(QStringLiteral("CTA.CTA_TIPO_ID"), types, coInList, false);
}

#include "moc_uSelectComprobantes.cpp"
