/*
 * Queries the movements of one account between two dates, shows the balances before and after
 * them, totals the account's holdings by value type and runs the account reports. SetCuenta holds
 * the chosen account in CtaID, which the query, the totals and the reports all read, and a query
 * or a single-account report asks for one when none is set. Choosing an account closes the old
 * rows without querying again; Consultar loads the new ones. The totals are read again at each
 * switch to their tab. The query and the totals share one pair of dates, while the reports have a
 * pair of their own.
 */
#include "qntrcli/treasury/uCtasMov.h"
#include "qntrcli/treasury/CtaMovimientos.h"

#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/uCtasMovValTipoView.h"
#include "qntrcli/treasury/uFrameValTiposSaldos.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "qntrcli/treasury/uSelectCtas.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>

namespace CtasMovUnit {

// The two kinds tried in turn for the user's own account when the window opens. CashAccounts is
// also passed to both account selection dialogs.
constexpr int CashAccounts = 1;
constexpr int BankAccounts = 2;
// Passed to the multi-account selection and sent to every report as CTA_TIPO_ID.
constexpr int CashBoxType = 101;
// The PRC_ID that picks which reports fill the combo.
constexpr int AccountReportsProcess = 8;
// The one report that asks for several accounts instead of using CtaID.
constexpr int MultiAccountCashReport = 26;

// "Buscar por :" and the date each searches.
const std::pair<const char*, const char*> SearchDates[] = {
    {"Fec. Movimiento", "CTASMOV.FEC_MOV"},
    {"Fec. Imputación", "VW_CBTES.FEC_IMPUT"},
    {"Fec. Contable", "FEC_CBL"},
};

// Value types whose held values are listed one by one: received and own
// cheques, card coupons and withholdings.
bool listsHeldValues(int ValTipoID) { return ValTipoID == 2 || ValTipoID == 3 || ValTipoID == 4 || ValTipoID == 9; }

// Negative amounts keep a leading minus, and zero still shows two decimals: -1234.5 comes out with
// its thousands grouped and ending in 50.
void showAmount(TCurrencyEdit* Edit, Currency Value)
{
    Edit->setText(FormatCurr(QStringLiteral("#,##0.00;-#,##0.00"), Value));
}

// The box is read-only because its amount comes from the last query. Parent owns it, so nobody
// deletes it here.
TCurrencyEdit* balanceBox(const char* Name, QWidget* Parent)
{
    auto* edit = new TCurrencyEdit(Parent);
    edit->setObjectName(QString::fromLatin1(Name));
    edit->SetReadOnly(true);
    return edit;
}

} // namespace CtasMovUnit

TwndCtasMov::TwndCtasMov(QWidget* owner)
    : TSearchBrowser(owner)
    , tbCtasMov(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtasMov")))
    , dsCtasMov(CreateComponent<TDataSource>(QStringLiteral("dsCtasMov")))
    , tbReportes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbReportes")))
    , dsReportes(CreateComponent<TDataSource>(QStringLiteral("dsReportes")))
    , acQryExec(CreateAction(QStringLiteral("acQryExec"), QStringLiteral("Consultar")))
    , acCtaSelect(CreateAction(QStringLiteral("acCtaSelect"), QStringLiteral("Cuenta")))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa")))
    , edFecIni(CreateComponent<TDateEdit>(QStringLiteral("edFecIni")))
    , edFecFin(CreateComponent<TDateEdit>(QStringLiteral("edFecFin")))
    , edFecDesde(CreateComponent<TDateEdit>(QStringLiteral("edFecDesde")))
    , edFecHasta(CreateComponent<TDateEdit>(QStringLiteral("edFecHasta")))
{
    using namespace CtasMovUnit;
    // The result of Find is used at once, so the TMDQ module must exist before this window is
    // built.
    tbCtasMov->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCtasMov->SetProviderName(QStringLiteral("prCtasMov"));
    tbCtasMov->SetFetchOnDemand(false);
    tbCtasMov->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    dsCtasMov->SetDataSet(tbCtasMov);
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->SetFetchOnDemand(false);
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsReportes->SetDataSet(tbReportes);

    grdBrowser()->SetDataSource(dsCtasMov);
    grdBrowser()->SetColumns(CaptionedColumns({
        {"FEC_MOV", "Fecha"},          {"CBTE_DSCR", "Comprobante"},     {"CBTE_PTOVTA", "Pto. Vta."},
        {"CBTE_NRO", "Número"},        {"CBTE_LETRA", "Letra"},          {"RZ_SOC", "Razón social"},
        {"ValorStr", "Valor"},         {"Ingresos", "Ingresos"},         {"Egresos", "Egresos"},
        {"SALDO", "Saldo"},            {"CTAMOV_ESTADO", "Estado mov."}, {"VAL_TIPO", "Tipo Valor"},
        {"NOTA", "Nota valor"},        {"NOTA_CBTE", "Nota Cbte."},      {"COD_CBTE", "Cód. Cbte."},
        {"CBTE_CLASIF", "Clasif. de Cbte."}, {"OBJ_NAME", "Entidad"},   {"COD_BZO", "Cód. Entidad"},
        {"NOM_FANTASIA", "Nom. Fantasía"},   {"CUIT", "CUIT"},          {"FEC_IMPUT", "Fec. Imput."},
        {"CBTE_ID", "CID"},            {"CTA_MOV_ID", "Id."},
    }));
    // The columns are asked for at each call instead of being captured, so the style works on the
    // set the grid has at that moment.
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCtaMovEstCell(grdBrowser()->Columns(), Row, Style);
    });
    acQryExec->SetShortCut(QKeySequence(Qt::Key_F9));
    acQryExec->SetOnExecute([this](TAction&) { Consultar(); });
    acCtaSelect->SetOnExecute([this](TAction&) { SelectCuenta(); });
    acPrint->SetOnExecute([this](TAction&) { Print(); });
    // Viewing needs a current row, and there is none before the first query, after a change of
    // account or when the query found nothing.
    acView()->SetOnExecute([this](TAction&) {
        if (tbCtasMov->Active() && !tbCtasMov->IsEmpty())
            ShowCbteFromDataSet(*tbCtasMov);
    });
}

void TwndCtasMov::FormCreate()
{
    using namespace CtasMovUnit;
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Movimientos de cuentas"));
    SetReadOnly(true);
    SetHideSearch(true);
    SetHideDataGroup(true);
    // F5 queries as F9 does.
    acRefresh()->SetOnExecute([this](TAction&) { Consultar(); });

    auto* top = new QHBoxLayout();
    lbCta = new QLabel(tsData());
    lbCta->setObjectName(QStringLiteral("lbCta"));
    edSaldoIni = balanceBox("edSaldoIni", tsData());
    top->addWidget(lbCta, 1);
    top->addWidget(new QLabel(QStringLiteral("Saldo anterior:"), tsData()));
    top->addWidget(edSaldoIni);
    auto* bottom = new QHBoxLayout();
    edSaldoFin = balanceBox("edSaldoFin", tsData());
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("Saldo final:"), tsData()));
    bottom->addWidget(edSaldoFin);
    // Position 0 puts the opening balance above what the page already holds, and addLayout puts
    // the closing balance below it.
    if (auto* page = qobject_cast<QBoxLayout*>(tsData()->layout())) {
        page->insertLayout(0, top);
        page->addLayout(bottom);
    }

    tsTotales = new TTabSheet(pcData(), QStringLiteral("Totales"));
    tsTotales->setObjectName(QStringLiteral("tsTotales"));
    auto* totals = new QVBoxLayout(tsTotales);
    frmValTiposSaldos = new TfrmValTiposSaldos(tsTotales);
    frmValTiposSaldos->setObjectName(QStringLiteral("frmValTiposSaldos"));
    totals->addWidget(frmValTiposSaldos);
    // The index only shows that a row was hit. ViewValTipo takes the type from the frame's current
    // row, not from this index.
    connect(frmValTiposSaldos->grdData(), &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) {
                if (index.isValid())
                    ViewValTipo();
            });
    pcData()->tabBar()->show();
    SetTabCaptionNumbers(pcData(), 0);
    // Totals are loaded on each switch to the tab, so they follow the account and dates as they
    // stand then. Changing a date while the tab is open does not reload them.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (pcData()->currentWidget() == tsTotales)
            ShowTotales();
    });

    cbConsulta = new TComboBox(this);
    cbConsulta->setObjectName(QStringLiteral("cbConsulta"));
    // Captions go in with the order of SearchDates, because Consultar uses the combo's index to
    // find the field: index 1, "Fec. Imputación", searches VW_CBTES.FEC_IMPUT. Sorting the combo
    // would break that match.
    for (const auto& [caption, field] : SearchDates)
        cbConsulta->addItem(QString::fromUtf8(caption));
    cbConsulta->setCurrentIndex(0);
    TNavBarGroup* movements = nbNavBar()->AddGroup(QStringLiteral("Movimientos"));
    QFormLayout* query = AddNavGroupFields(movements);
    query->addRow(QStringLiteral("Desde :"), edFecIni);
    query->addRow(QStringLiteral("Hasta :"), edFecFin);
    query->addRow(QStringLiteral("Buscar por :"), cbConsulta);
    movements->AddLink(acCtaSelect);
    movements->AddLink(acQryExec);

    cbReportes = new TLookupComboBox(this);
    cbReportes->setObjectName(QStringLiteral("cbReportes"));
    cbReportes->SetListSource(dsReportes);
    // This key is the combo's value, which Print hands to RunSysReport as the report number.
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    TNavBarGroup* reports = nbNavBar()->AddGroup(QStringLiteral("Reportes"));
    QFormLayout* report = AddNavGroupFields(reports);
    report->addRow(QStringLiteral("Desde :"), edFecDesde);
    report->addRow(QStringLiteral("Hasta :"), edFecHasta);
    report->addRow(cbReportes);
    reports->AddLink(acPrint);

    // All four boxes start at the session's work date, which need not be the computer's date, so
    // the first query covers a single day.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    for (TDateEdit* edit : {edFecIni, edFecFin, edFecDesde, edFecHasta})
        edit->setText(today);
    tbReportes->Close();
    // The parameter must be set before Open, since the list is fetched for that process.
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(AccountReportsProcess);
    tbReportes->Open();

    // The user's cash box at this computer, else the user's bank account.
    int account = CtasService().GetCtaUsrPc(CashAccounts);
    // A negative answer means no such account and leads to the second lookup. If that fails too,
    // CtaID stays at -1 and the first query asks for an account.
    if (account < 0)
        account = CtasService().GetCtaUsrPc(BankAccounts);
    // Only the account is set here; no movements are read until the user queries.
    if (account > 0)
        SetCuenta(account, CtasService().GetCtaNroNombre(account));
}

void TwndCtasMov::FormClose(TCloseAction& action)
{
    // The totals belong to the frame, which has to close them itself through CloseData.
    tbCtasMov->Close();
    tbReportes->Close();
    frmValTiposSaldos->CloseData();
    TSearchBrowser::FormClose(action);
}

// Changes the account and its caption only. Rows already loaded are left alone, so a caller that
// switches accounts has to close them, as SelectCuenta does.
void TwndCtasMov::SetCuenta(int ID, const QString& Caption)
{
    CtaID = ID;
    lbCta->setText(Caption);
}

void TwndCtasMov::SelectCuenta()
{
    using namespace CtasMovUnit;
    pcData()->setCurrentWidget(tsData());
    Variant result;
    // Cancelling, or a result that is not an array, keeps the former account and its rows.
    if (ExecuteWithResult<TdlgSelectCta>({-1, CashAccounts, true, -1, true}, result) != mrOk || !result.isArray())
        return;
    // Item 0 is the account and item 2 its caption; a shorter result gives an empty caption.
    SetCuenta(result[0].toInt(), result.count() > 2 ? result[2].toString() : QString());
    // The rows of the former account must not stay under the new caption.
    tbCtasMov->Close();
}

void TwndCtasMov::Consultar()
{
    using namespace CtasMovUnit;
    pcData()->setCurrentWidget(tsData());
    // Without an account the selection opens first. The test is repeated because the user may
    // cancel it, and then nothing is queried.
    if (CtaID <= 0)
        SelectCuenta();
    if (CtaID <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    // ShowTotales turns the same two boxes into bounds in the same way, so both tabs cover the
    // same range.
    const TDateTime from = DateFromOrMin(TypedDate(*edFecIni));
    const TDateTime to = DateToOrMax(TypedDate(*edFecFin));
    // Fills the rows, returns the closing balance and leaves the opening one in SaldoIni, its last
    // argument. With nothing selected the combo's index is -1, which max turns into 0, the
    // movement date.
    const Currency closing =
        QueryCtaMovimientos(*tbCtasMov, CtaID, QString::fromLatin1(SearchDates[std::max(0, cbConsulta->currentIndex())].second),
                            from, to, SaldoIni);
    showAmount(edSaldoIni, SaldoIni);
    showAmount(edSaldoFin, closing);
}

void TwndCtasMov::ShowTotales()
{
    // Closing comes before the account check, so without an account the tab holds no old totals.
    frmValTiposSaldos->CloseData();
    if (CtaID <= 0)
        return;
    const auto busy = NewCursorSnapshot();
    frmValTiposSaldos->OpenData(CtaID, DateFromOrMin(TypedDate(*edFecIni)), DateToOrMax(TypedDate(*edFecFin)));
}

void TwndCtasMov::ViewValTipo()
{
    const int kind = frmValTiposSaldos->ValTipoID();
    // The other types have no list of single values, so a double click on them does nothing.
    if (!CtasMovUnit::listsHeldValues(kind))
        return;
    auto busy = NewCursorSnapshot();
    auto dialog = CreateUnownedForm<TdlgCtasMovValTipoView>();
    // The busy cursor covers only the building of the dialog and is dropped before the dialog
    // waits for the user.
    busy.reset();
    // The date comes from the frame and not from edFecFin, which may have been edited since the
    // totals were loaded.
    dialog->ShowWithParamsNoResult({CtaID, kind, frmValTiposSaldos->FecFin});
}

void TwndCtasMov::Print()
{
    using namespace CtasMovUnit;
    const Variant report = cbReportes->EditValue();
    if (report.isEmptyOrNull())
        return;
    // Drops the accounts of an earlier multi-account run, which would otherwise go out with this
    // report as well.
    CtasID = Variant();
    if (report.toInt() == MultiAccountCashReport) {
        Variant chosen;
        // Cancelling stops the report, and CtasID stays empty.
        if (ExecuteWithResult<TdlgSelectCtas>({-1, CashAccounts, CashBoxType, -1, true}, chosen) != mrOk)
            return;
        CtasID = chosen;
    } else if (CtaID <= 0) {
        SelectCuenta();
    }
    TVariables variables;
    variables.SetValue(QStringLiteral("CTA_ID"), CtaID);
    variables.SetValue(QStringLiteral("CTA_TIPO_ID"), CashBoxType);
    // The typed dates go to the report as they are, without the widening to minimum and maximum
    // that the query applies.
    variables.SetValue(QStringLiteral("FEC_INI"), TypedDate(*edFecDesde));
    variables.SetValue(QStringLiteral("FEC_FIN"), TypedDate(*edFecHasta));
    // Single-account reports run without this variable. The multi-account one gets CTA_ID as well,
    // which may still be -1.
    if (!CtasID.isEmptyOrNull())
        variables.SetValue(QStringLiteral("CTAS_ID"), CtasID);
    MDR().RunSysReport(report.toInt(), variables);
}

#include "moc_uCtasMov.cpp"
