/*
 * Lists vouchers of a period and lets the clerk view, reprint or annul them and manage their
 * accounting entries. The constructor taking a ListSpec builds what depends on the spec, and the
 * plain one delegates to it before adding the columns and the entry actions. Consultar and
 * CustomSearch differ only in where their conditions come from: both end in reopen, which replaces
 * the rows. Actions on a row check HasRows first and read its ids through RowInt.
 */
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/treasury/uCajaCbtes.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCbteFiltroService.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

namespace CajaCbtesUnit {

// Both values are only handed to the filter dialog of CustomSearch; Consultar does not apply them.
constexpr int CompanyVouchers = 5;
constexpr int NonFiscalType = 11;

QString text(const TClientDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name))->AsString();
}

} // namespace CajaCbtesUnit

// The delegated constructor runs first, so the grid, dataset and actions used in this body already
// exist.
TwndCajaCbtes::TwndCajaCbtes(QWidget* owner)
    : TwndCajaCbtes(owner, ListSpec{QStringLiteral("tbCbtesCaja"), QStringLiteral("prCbtesCaja"),
                                    QStringLiteral("VW_CBTES."), QStringLiteral("Comprobantes de caja"),
                                    QStringLiteral("acAnularCbte"), QStringLiteral("Anular Comprobante"), "CBTE_DSCR",
                                    QStringLiteral("%1 %2-%3-%4")})
{
    QList<GridColumn> columns = CaptionedColumns({
        {"CBTE_ID", "CID"},           {"FEC_EMISION", "Fec. Emisión"}, {"COD_CBTE", "Cód. Cbte."},
        {"CBTE_DSCR", "Comprobante"}, {"CBTE_CLASIF", "Clasificación"}, {"CBTE_ESTADO", "Estado"},
        {"CBTE_PTOVTA", "Pto.Vta."},  {"CBTE_NRO", "Número"},           {"CBTE_LETRA", "Letra"},
        {"IMPORTE", "Importe"},       {"RZ_SOC", "Razón social"},       {"CUENTA", "Cuenta"},
        {"CTA_FONDO_FIJO", "Cta. Fdo. Fijo"}, {"USR_NAME", "Usuario"},  {"FEC_ALTA", "Fec. Alta"},
    });
    // The state id is carried without being shown; the cell painter is handed this column list.
    columns.append(HiddenColumn("CBTE_EST_ID"));
    grdBrowser()->SetColumns(columns);
    acCustomSearch()->SetOnExecute([this](TAction&) { CustomSearch(); });
    acGenCblAsiento->SetOnExecute([this](TAction&) {
        if (HasRows())
            CblService().GenerateCbteAsiento(RowInt("CBTE_ID"), 0, true);
    });
    acDelAsiento->SetOnExecute([this](TAction&) {
        if (HasRows())
            CblService().DeleteCbteAsiento(RowInt("CBTE_ID"), true);
    });
    // Managing entries needs the user's right as well as a row. The handlers above test only for
    // the row.
    for (TAction* entry : {acGenCblAsiento, acDelAsiento})
        entry->SetOnUpdate(
            [this](TAction& Sender) { Sender.SetEnabled(HasRows() && CblService().CanManageAsientos()); });
}

// The spec may be a temporary, as in the constructor above, so what later methods need from it is
// kept in members.
TwndCajaCbtes::TwndCajaCbtes(QWidget* owner, const ListSpec& Spec)
    : TSearchBrowser(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(Spec.ListName))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , chkAnulados(CreateComponent<TCheckBox>(QStringLiteral("chkAnulados")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acAnular(CreateAction(Spec.AnnulName, Spec.AnnulCaption))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Reimprimir")))
    , acGenCblAsiento(CreateAction(QStringLiteral("acGenCblAsiento"), QStringLiteral("Generar Asiento")))
    , acDelAsiento(CreateAction(QStringLiteral("acDelAsiento"), QStringLiteral("Borrar Asiento")))
    , m_prefix(Spec.ConditionPrefix)
    , m_caption(Spec.Caption)
    , m_dscrField(QString::fromLatin1(Spec.DscrField))
    , m_numberFormat(Spec.NumberFormat)
{
    using namespace CajaCbtesUnit;
    tbCbtes->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCbtes->SetProviderName(Spec.Provider);
    tbCbtes->SetFetchOnDemand(false);
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    // The columns are looked up at each painting, so those set after this constructor has finished
    // are the ones used.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, true, false);
    });
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acAnular->SetOnExecute([this](TAction&) { Anular(); });
    // Annulling needs both a row and the user's right to annul, while reprinting needs only a row.
    acAnular->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasRows() && ::UserSession().CanAnnul()); });
    acPrint->SetOnExecute([this](TAction&) {
        // A null id reaches PrintCbte as -1, because RowInt replaces it.
        if (HasRows())
            PrintCbte(RowInt("CBTE_ID"), RowInt("TAL_ID"), RowInt("CBTEDEF_ID"));
    });
    acPrint->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasRows()); });
    acView()->SetOnExecute([this](TAction&) {
        if (HasRows())
            ShowCbteFromDataSet(*tbCbtes);
    });
}

void TwndCajaCbtes::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_caption);
    SetReadOnly(true);
    SetHideSearch(true);
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    FitNavBarTo(*chkAnulados);
    query->AddLink(acConsultar);
    // Pressing Enter in either date runs the same action as the link in the bar.
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    for (TAction* action : {acAnular, acPrint, acGenCblAsiento, acDelAsiento})
        tools->AddLink(action);
    // Both ends start on the same day, so an unchanged first query covers that single day.
    const QString start = DateToStr(QueryStartDate());
    edDesde->setText(start);
    edHasta->setText(start);
}

void TwndCajaCbtes::FormClose(TCloseAction& action)
{
    // The rows are released before the base decides what becomes of the window.
    tbCbtes->Close();
    TSearchBrowser::FormClose(action);
}

TDateTime TwndCajaCbtes::QueryStartDate() const { return ::UserSession().GetWorkDate(); }

QString TwndCajaCbtes::CbteDscrNro(const TClientDataSet& Row) const
{
    using CajaCbtesUnit::text;
    // The four values are put in by one arg call, so a percent sign in a description is not taken
    // for a placeholder. With the format of the cash list, "RECIBO", 1, 25 and "X" give "RECIBO
    // 1-25-X".
    return m_numberFormat.arg(Row.FieldByName(m_dscrField)->AsString(), text(Row, "CBTE_PTOVTA"),
                              text(Row, "CBTE_NRO"), text(Row, "CBTE_LETRA"));
}

// Builds a column whose text is computed for each row instead of read from a field. It captures
// this window, so the column must not outlive it.
GridColumn TwndCajaCbtes::CbteDscrNroColumn(const QString& Caption)
{
    GridColumn column;
    column.caption = Caption;
    column.unboundText = [this](int Row) {
        // A row of the grid need not be the same position in the dataset, so it is translated
        // first; a negative result means there is no record and gives an empty text.
        const int position = grdBrowser()->DataController()->PositionOfRow(Row);
        if (position < 0 || !tbCbtes->Active())
            return QString();
        // CbteDscrNro reads the current record, so it is run with the dataset placed on the row
        // being drawn.
        return tbCbtes->withRecord(position, [this] { return CbteDscrNro(*tbCbtes); });
    };
    return column;
}

bool TwndCajaCbtes::HasRows() const { return tbCbtes->Active() && !tbCbtes->IsEmpty(); }

int TwndCajaCbtes::RowInt(const char* Field) const
{
    const TField* field = tbCbtes->FieldByName(QString::fromLatin1(Field));
    // Null becomes -1, which keeps it apart from a stored 0. The list must be open, so callers
    // test HasRows first.
    return field->IsNull() ? -1 : field->AsInteger();
}

void TwndCajaCbtes::Consultar()
{
    // An empty date leaves that end of the period open, through the bounds of DateFromOrMin and
    // DateToOrMax.
    const Variant period =
        Variant::arrayOf({DateFromOrMin(TypedDate(*edDesde)), DateToOrMax(TypedDate(*edHasta))});
    // Each condition is a triple of field, value and operator, the order in which reopen takes it
    // apart. The prefix gives "VW_CBTES.FEC_EMISION" in the cash list.
    reopen({Variant::arrayOf({m_prefix + QStringLiteral("FEC_EMISION"), period, int(coBetween)})},
           m_prefix + QStringLiteral("CBTE_EST_ID"));
}

void TwndCajaCbtes::CustomSearch()
{
    using namespace CajaCbtesUnit;
    Variant conditions;
    // The typed dates are passed on to the filter. If it is cancelled, the list stays open as it
    // was.
    if (!RunCbteFiltro({0, DateFromOrMin(TypedDate(*edDesde)), DateToOrMax(TypedDate(*edHasta)), CompanyVouchers,
                        NonFiscalType},
                       conditions))
        return;
    // Set only now, so the busy cursor covers the query and not the time spent in the dialog.
    const auto busy = NewCursorSnapshot();
    // The filter's fields carry no prefix of their own for the state.
    reopen(conditions.isArray() ? conditions.array() : VariantArray(), QStringLiteral("CBTE_EST_ID"));
}

void TwndCajaCbtes::reopen(const VariantArray& Conditions, const QString& StateField)
{
    tbCbtes->Close();
    // Without this the conditions of the former query would go on narrowing the new one.
    tbCbtes->ClearConditions();
    for (const Variant& condition : Conditions)
        tbCbtes->AddCondition(condition[0].toString(), condition[1], quint8(condition[2].toInt()), true);
    // Annulled vouchers have state 0, so asking for a state above 0 leaves them out; with the box
    // ticked no condition on the state is added.
    if (!chkAnulados->isChecked())
        tbCbtes->AddCondition(StateField, 0, coGreater, true);
    tbCbtes->Open();
}

void TwndCajaCbtes::Anular()
{
    // The question names the current voucher, so there has to be one before its text is built.
    if (!HasRows())
        return;
    ::AnularCbte(RowInt("CBTE_ID"),
                 QStringLiteral("Anula el comprobante: %1 ?")
                     .arg(CbteDscrNro(*tbCbtes)),
                 *tbCbtes, true);
}

#include "moc_uCajaCbtes.cpp"
