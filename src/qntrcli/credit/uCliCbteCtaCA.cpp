/*
 * Takes deposits into and withdrawals from a member's account through one dialog, with PrcID
 * deciding which of the two it is. Picking an account loads its balances, signature images and
 * authorised persons; entering values rebuilds the footer and, in a deposit, the summary of
 * debits. The voucher has no amount of its own to type: its total is the sum of the values.
 * PostData checks that total and the cash limits, passes it to the header, detail and footer, and
 * marks the cheques; ApplyData prints once the voucher has an id. The tables live in shared data
 * modules, so BeforeShow resets them and AfterShow closes them.
 */
#include "qntrcli/credit/uCliCbteCtaCA.h"

#include "qntrcli/credit/SavingsControls.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uValoresActions.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>

namespace CliCbteCtaCAUnit {

using SavingsControls::Column;

// The PrcID that makes this a deposit; with any other value the dialog follows the withdrawal
// rules.
constexpr int DepositPrc = 20;
constexpr int CashValTipo = 1;
constexpr int ChequeValTipo = 2;
constexpr int TransferValTipo = 7;
// Received cheques of a deposit may carry concept lines of this kind.
constexpr int DepositCptoTipo = 5;
// The signature record of an account.
constexpr int AccountImages = 9;
// States written to CTAMOV_EST_ID for cheque movements, the first in a deposit and the second in a
// withdrawal. Cash and transfers are not touched by them.
constexpr int PendingCrediting = 4;
constexpr int NotCredited = 3;

// Closing first matters: the new parameter values take effect when the query is opened again, not
// while the old rows are still loaded.
void reopen(TFBClientDataSet& dataSet, const QList<std::pair<QString, Variant>>& params)
{
    dataSet.Close();
    for (const auto& [name, value] : params)
        dataSet.Params().ParamByName(name).SetValue(value);
    dataSet.Open();
}

} // namespace CliCbteCtaCAUnit

// Only builds and places the controls. Whatever depends on the process or the account waits for
// BeforeShow and accountChanged, because neither is settled here.
TdlgCliCbteCtaCA::TdlgCliCbteCtaCA(QWidget* owner)
    : TdlgCliCbteCta(owner)
{
    using namespace CliCbteCtaCAUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    TDataSource* dsCbte = SourceOf(*this, QStringLiteral("dsCbte"), mdc.tbCbte);
    edNroBoleta = Bound<TDBTextEdit>(*this, QStringLiteral("edNroBoleta"), pnlCbteHeader, dsCbte, "NRO_CBTE");
    // The slip number joins the inherited header grid at row 2; if the header had another kind of
    // layout, the field would exist but not be placed.
    if (auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout())) {
        header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Nro. Boleta :"), edNroBoleta), 2, 2);
        header->addWidget(edNroBoleta, 2, 3);
    }

    auto* middle = CreateComponent<QWidget>(QStringLiteral("pnlValores"), ClientArea());
    auto* middleLayout = new QHBoxLayout(middle);
    middleLayout->setContentsMargins(0, 0, 0, 0);
    auto* values = new QVBoxLayout();
    frmValores = CreateComponent<TfrmValores>(QStringLiteral("frmValores"), middle);
    barValores = new QToolBar(middle);
    barValores->setObjectName(QStringLiteral("barValores"));
    values->addWidget(frmValores, 1);
    values->addWidget(barValores);
    // The stretch factors 3 here and 2 for the account pages give the values three fifths of the
    // spare width.
    middleLayout->addLayout(values, 3);

    auto* pnlCtaData = CreateComponent<QWidget>(QStringLiteral("pnlCtaData"), middle);
    auto* dataLayout = new QVBoxLayout(pnlCtaData);
    dataLayout->setContentsMargins(0, 0, 0, 0);
    pcCtaData = CreateComponent<TPageControl>(QStringLiteral("pcCtaData"), pnlCtaData);
    tsSaldos = new TTabSheet(pcCtaData, QStringLiteral("&Saldos"));
    tsSaldos->setObjectName(QStringLiteral("tsSaldos"));
    auto* saldos = new QVBoxLayout(tsSaldos);
    auto* gbCuenta = new TGroupBox(QString(), tsSaldos);
    gbCuenta->setObjectName(QStringLiteral("gbCuenta"));
    auto* balances = new QFormLayout(gbCuenta);
    edSaldoPend = SavingsControls::BalanceBox(*this, "edSaldoPend", gbCuenta);
    edSaldoConfirm = SavingsControls::BalanceBox(*this, "edSaldoConfirm", gbCuenta);
    edSaldo = SavingsControls::BalanceBox(*this, "edSaldo", gbCuenta);
    balances->addRow(QStringLiteral("Pend. acreditar :"), edSaldoPend);
    balances->addRow(QStringLiteral("Saldo acreditado :"), edSaldoConfirm);
    balances->addRow(QStringLiteral("Saldo total :"), edSaldo);
    saldos->addWidget(gbCuenta);
    TDataSource* dsImages = SourceOf(*this, QStringLiteral("dsImages"), RequireModule<TMDP>().tbImages);
    imgFirmas = Bound<TDBImage>(*this, QStringLiteral("imgFirmas"), tsSaldos, dsImages, "IMAGEN");
    imgFirmas->SetReadOnly(true);
    imgFirmas->setScaledContents(true);
    imgFirmas->setToolTip(QStringLiteral("Registro de firmas"));
    imgFirmas->setMinimumSize(160, 60);
    saldos->addWidget(new TLabel(QStringLiteral("Registro de firmas"), tsSaldos));
    saldos->addWidget(imgFirmas, 1);
    lnkVerNota = new TLabel(QStringLiteral("<a href=\"nota\">Ver Nota</a>"), tsSaldos);
    lnkVerNota->setObjectName(QStringLiteral("lnkVerNota"));
    connect(lnkVerNota, &QLabel::linkActivated, this, [this] { lnkVerNotaPropertiesStartClick(); });
    saldos->addWidget(lnkVerNota);

    tsPerAuth = new TTabSheet(pcCtaData, QStringLiteral("&Autorizados"));
    tsPerAuth->setObjectName(QStringLiteral("tsPerAuth"));
    auto* authorised = new QHBoxLayout(tsPerAuth);
    TDataSource* dsPerAuth = SourceOf(*this, QStringLiteral("dsCtaPerAuth"), RequireModule<TMDO>().tbCtaPerAuth);
    tvPerAuth = CreateComponent<GridTableView>(QStringLiteral("tvPerAuth"), tsPerAuth);
    tvPerAuth->SetDataSource(dsPerAuth);
    tvPerAuth->SetColumns({Column("NRO_DOC"), Column("RZ_SOC"), Column("CTA_PER_CLASIF"), Column("CTA_PER_ID", {}, false),
                           Column("CUIT", {}, false), Column("FEC_ALTA", {}, false), Column("FEC_BAJA", {}, false),
                           Column("NOTA", {}, false), Column("APELLIDO", {}, false), Column("NOMBRES", {}, false),
                           Column("FEC_NAC", {}, false)});
    tvPerAuth->SetMultiSelect(true);
    authorised->addWidget(tvPerAuth, 2);
    imgFirmaAut = Bound<TDBImage>(*this, QStringLiteral("imgFirmaAut"), tsPerAuth, dsPerAuth, "IMAGEN");
    imgFirmaAut->SetReadOnly(true);
    imgFirmaAut->setScaledContents(true);
    imgFirmaAut->setToolTip(QStringLiteral("Registro de firmas"));
    authorised->addWidget(imgFirmaAut, 1);
    dataLayout->addWidget(pcCtaData);
    middleLayout->addWidget(pnlCtaData, 2);
    // Position 1 puts the panel right after the first item of the inherited client area.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, middle, 3);

    // Not added to a layout here: FormCreate moves the panel into the totals tab of the footer.
    pnlDebitos = CreateComponent<QWidget>(QStringLiteral("pnlDebitos"), ClientArea());
    auto* debits = new QVBoxLayout(pnlDebitos);
    debits->setContentsMargins(0, 0, 0, 0);
    auto* title = new TLabel(QStringLiteral(" Débitos "), pnlDebitos);
    title->setStyleSheet(QStringLiteral("background: grey; color: white; font-weight: bold;"));
    debits->addWidget(title);
    // The grid reads the auxiliary table that LoadDebitos fills with one row per article, not the
    // concept lines of the single cheques.
    TDataSource* dsDebitos = SourceOf(*this, QStringLiteral("dsFPCptosAux"), mdc.tbFPCptosAux);
    tvDebitos = CreateComponent<GridTableView>(QStringLiteral("tvDebitos"), pnlDebitos);
    tvDebitos->SetDataSource(dsDebitos);
    GridColumn amount = Column("IMPORTE");
    amount.footerSummary = TcxSummaryKind::skSum;
    tvDebitos->SetColumns({Column("COD_ART"), Column("DESCRIPCION"), Column("CANT"), amount, Column("ART_ID", {}, false),
                           Column("PR_NETO", QStringLiteral("Precio Neto"), false)});
    tvDebitos->SetFooterVisible(true);
    debits->addWidget(tvDebitos);

    const TValoresActions actions = CreateValoresActions(*this, *frmValores, barValores);
    acValInsert = actions.acValInsert;
    acValEdit = actions.acValEdit;
    acValDelete = actions.acValDelete;
    acValFocus = actions.acValFocus;
    acViewNavBar = actions.acViewNavBar;
}

TdlgCliCbteCtaCA::~TdlgCliCbteCtaCA() = default;

int TdlgCliCbteCtaCA::NewCbte(int PRC_ID, int CTA_ID)
{
    return Execute<TdlgCliCbteCtaCA>({int(dmInsert), 1, PRC_ID, CTA_ID});
}

// The one place where the two operations are told apart. It decides on the debits panel, the cash
// limit that applies and the state given to cheques.
bool TdlgCliCbteCtaCA::IsDeposito() const { return PrcID == CliCbteCtaCAUnit::DepositPrc; }

// The inherited part runs first, since the footer pages used below are not made by this class.
void TdlgCliCbteCtaCA::FormCreate()
{
    TdlgCliCbteCta::FormCreate();
    // The totals tab shows the cheques' debits beside the footer.
    TTabSheet* totales = pcCbteFooter()->Pages().value(0);
    auto* totalesLayout = new QVBoxLayout(totales);
    totalesLayout->setContentsMargins(0, 0, 0, 0);
    totalesLayout->addWidget(pnlDebitos);
    // Stays hidden until BeforeShow knows whether the voucher is a deposit.
    pnlDebitos->setVisible(false);
    Valores = frmValores;
    frmValores->ToolBar = barValores;
    OnCuentaChange = [this](TfrmPicker& Sender, bool Found) { accountChanged(Sender, Found); };
    // Insertion, edit and deletion share one handler; the flag tells it about a deletion, which
    // refreshes the debits whatever the type of the value.
    frmValores->OnAfterInsert = [this](TfrmValores&, int ValTipoID) { valuesChanged(ValTipoID, false); };
    frmValores->OnAfterEdit = [this](TfrmValores&, int ValTipoID) { valuesChanged(ValTipoID, false); };
    frmValores->OnDelete = [this](TfrmValores&, int ValTipoID) { valuesChanged(ValTipoID, true); };
    WireGridMouse(*tvDebitos);
    WireGridMouse(*tvPerAuth);
    SetFullWorkArea(true);
}

void TdlgCliCbteCtaCA::BeforeShow()
{
    using namespace CliCbteCtaCAUnit;
    // PostData sets this again for each voucher; clearing it here keeps an earlier result from
    // printing with the next one.
    ImprimeDDJJ = false;
    TdlgCliCbteCta::BeforeShow();
    TMDC& mdc = MDC();
    frmValores->ShowCptos = false;
    pnlDebitos->setVisible(IsDeposito());
    if (IsDeposito()) {
        // The debits table has to be open and empty before the first cheque arrives, because
        // LoadDebitos returns at once on a closed table.
        mdc.tbFPCptosAux->Close();
        mdc.CreateEmpty(*mdc.tbFPCptosAux);
        frmValores->ShowCptos = true;
        frmValores->CptoTipo = DepositCptoTipo;
    }
    // There is no account yet, so the holder and the account id start at 0; accountChanged fills
    // them in. The frame gets its settings before OpenData, which is called with the process
    // alone.
    frmValores->PerID = 0;
    frmValores->BzoID = CbteDef->BzoID;
    frmValores->ID = 0;
    frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmValores->OpenData(PrcID);
    for (TCurrencyEdit* box : {edSaldoPend, edSaldoConfirm, edSaldo})
        SavingsControls::ShowBalance(box, Currency());
    // Both tables may still hold the rows of an account shown earlier, so they are closed until an
    // account is found.
    RequireModule<TMDO>().tbCtaPerAuth->Close();
    RequireModule<TMDP>().tbImages->Close();
    // Shown again by accountChanged, and only for an account that has authorised persons.
    tsPerAuth->SetTabVisible(false);
    pcCtaData->setCurrentWidget(tsSaldos);
    ShowSaldos();
    BuildCbtePie();
    ShowCtaPedido();
}

// The inherited handling also runs for a search that found nothing; the queries below need a valid
// account and run only when one was found.
void TdlgCliCbteCtaCA::accountChanged(TfrmPicker& Sender, bool Found)
{
    using namespace CliCbteCtaCAUnit;
    CuentaChanged(Sender, Found);
    if (!Found)
        return;
    ShowSaldos();
    const int account = frmCta->CtaID();
    // Images are stored by kind of owner and owner id, so both parameters are needed: kind 9 with
    // this account's id gives its signature record.
    reopen(*RequireModule<TMDP>().tbImages, {{QStringLiteral("BZO_ID"), AccountImages}, {QStringLiteral("ID"), account}});
    TFBClientDataSet& authorised = *RequireModule<TMDO>().tbCtaPerAuth;
    reopen(authorised, {{QStringLiteral("CTA_ID"), account}});
    tsPerAuth->SetTabVisible(!authorised.IsEmpty());
    frmValores->ID = frmCta->GetCuentas().ID;
    // The holder costs a call to the service, so it is looked up only when the frame has the
    // transfer type.
    if (frmValores->HasValTipo(TransferValTipo))
        frmValores->PerID = GetCbteService().GetCtaTitularId(CbteDef->BzoID, frmCta->GetCuentas().ID);
}

// Balances are asked for at the session's work date, while the cash limits below go by the
// voucher's FEC_EMISION; the two dates may differ.
Currency TdlgCliCbteCtaCA::saldoPend()
{
    return CtasService().GetSaldoPendAcreditar(frmCta->CtaID(), ::UserSession().GetWorkDate());
}

Currency TdlgCliCbteCtaCA::saldoDisponible()
{
    return CtasService().GetSaldoDisponible(frmCta->CtaID(), ::UserSession().GetWorkDate());
}

// Each balance is fetched once and the total is added from those two figures, so the three boxes
// agree: 200 pending and 1000 available show 1200.
void TdlgCliCbteCtaCA::ShowSaldos()
{
    using namespace CliCbteCtaCAUnit;
    const Currency pending = saldoPend();
    const Currency available = saldoDisponible();
    SavingsControls::ShowBalance(edSaldoPend, pending);
    SavingsControls::ShowBalance(edSaldoConfirm, available);
    SavingsControls::ShowBalance(edSaldo, pending + available);
}

void TdlgCliCbteCtaCA::lnkVerNotaPropertiesStartClick()
{
    // Without an account there is no note to show, and the link does nothing.
    if (frmCta->CtaID() <= 0)
        return;
    TCuentas& account = frmCta->GetCuentas();
    ShowTextDialog(QStringLiteral("Nota de la cuenta"), account.Nota, account.Cuenta, 300, 350);
}

// The footer follows every change of the values. The debits come from the concept lines of
// cheques, so they are rebuilt only in a deposit, after a cheque was entered or edited or after
// any deletion.
void TdlgCliCbteCtaCA::valuesChanged(int ValTipoID, bool Deleted)
{
    BuildCbtePie();
    if (IsDeposito() && (Deleted || ValTipoID == CliCbteCtaCAUnit::ChequeValTipo))
        LoadDebitos();
}

// Replaces the footer total with the sum of the values instead of adding to it, so it may be
// called as often as needed.
void TdlgCliCbteCtaCA::BuildCbtePie() { MDC().SetCbtePieTotal(GetFPValoresTotal()); }

// Rebuilds the summary from nothing, so an edited or deleted cheque leaves no remainder. Lines of
// the same article are merged: two cheques charging article 50 with 10.00 and 15.00 give one row
// of 25.00.
void TdlgCliCbteCtaCA::LoadDebitos()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& debits = *mdc.tbFPCptosAux;
    if (!debits.Active())
        return;
    debits.DeleteAll();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& concepts = *mdc.tbFPCptos;
    // Bound controls would otherwise follow the cursor through every value; the guard switches
    // them on again even if a step throws.
    values.DisableControls();
    const auto enable = qScopeGuard([&values] { values.EnableControls(); });
    const auto keep = values.GetBookmark();
    for (values.First(); !values.Eof(); values.Next()) {
        // Counts on tbFPCptos holding just the lines of the value under the cursor. If it listed
        // the lines of all values, each would be added once per value.
        for (concepts.First(); !concepts.Eof(); concepts.Next()) {
            const int article = concepts.FieldByName(QStringLiteral("ART_ID"))->AsInteger();
            if (debits.Locate(QStringLiteral("ART_ID"), article)) {
                debits.Edit();
                for (const char* name : {"PR_NETO", "PR_FINAL", "IMPORTE"}) {
                    TField* total = debits.FieldByName(QString::fromLatin1(name));
                    total->SetAsCurrency(total->AsCurrency()
                                         + concepts.FieldByName(QString::fromLatin1(name))->AsCurrency());
                }
            } else {
                // The first line of an article is copied whole and becomes the row that later
                // lines of that article add to.
                debits.Append();
                for (const char* name : {"ART_ID", "COD_ART", "DESCRIPCION", "ART_CLASIF_ID", "CANT", "PR_NETO",
                                         "PR_FINAL", "IMPORTE"})
                    debits.FieldByName(QString::fromLatin1(name))
                        ->SetValue(concepts.FieldByName(QString::fromLatin1(name))->Value());
            }
            debits.Post();
        }
    }
    // The cursor returns to the clerk's row before the guard enables the controls, so the grid
    // shows no jump.
    values.GotoBookmark(keep);
}

// Nothing to compare here: the footer total is itself taken from the values, so the payment cannot
// fall short of it.
void TdlgCliCbteCtaCA::CheckPagoTotal(bool) {}

// Refuses a withdrawal once the day's cash passes the limit. Vouchers without cash, or with the
// limit inactive, leave early and are not held back.
void TdlgCliCbteCtaCA::checkLimiteExtEfvo(Currency Cash)
{
    static const QString limit = QStringLiteral("LIMITE_DIA_EXT_EFVO_AMV");
    if (!frmValores->HasValTipo(CliCbteCtaCAUnit::CashValTipo) || Cash <= Currency())
        return;
    TMDU& mdu = RequireModule<TMDU>();
    if (!mdu.IsLimiteActivo(limit))
        return;
    const TDateTime fecha = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    const Variant stored = mdu.GetLimiteValor(limit, fecha);
    // An empty stored value is read as 0 and still enforced; only a negative value means that no
    // limit applies.
    const Currency value = stored.isEmptyOrNull() ? Currency() : stored.toCurrency();
    if (value < Currency())
        return;
    const Currency accumulated = mdu.GetLimiteAcumDia(limit, PrcID, frmCta->CtaID(), fecha, Cash);
    // Reaching the limit exactly is allowed: with a limit of 1000.00, an accumulated 1000.00
    // passes and 1000.01 is refused.
    if (accumulated > value)
        RaiseCliErrorFmt(QStringLiteral("No es posible realizar esta operación.\r\nEl total de extracciones en efectivo "
                                        "en esta fecha [%m] supera el límite máximo permitido [%m]."),
                         {accumulated, value});
}

// Unlike the withdrawal limit this one does not stop the voucher: the answer is kept in
// ImprimeDDJJ and only adds a printout after saving.
bool TdlgCliCbteCtaCA::exceedsLimiteDepEfvo(Currency Cash)
{
    if (!frmValores->HasValTipo(CliCbteCtaCAUnit::CashValTipo) || Cash <= Currency())
        return false;
    return ExceedsDepEfvoLimit(frmCta->CtaID(), DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime(),
                               Cash);
}

// Finds the movements of each cheque on this voucher's account and sets their state. In a deposit
// of cash and two cheques, the cash is skipped and the movements of both cheques get state 4. The
// inner loop counts on tbFPCtas following the current value.
void TdlgCliCbteCtaCA::markChequesPendientes()
{
    using namespace CliCbteCtaCAUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& accounts = *mdc.tbFPCtas;
    const int state = IsDeposito() ? PendingCrediting : NotCredited;
    for (values.First(); !values.Eof(); values.Next()) {
        if (values.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() != ChequeValTipo)
            continue;
        for (accounts.First(); !accounts.Eof(); accounts.Next()) {
            // Movements that the same cheque makes on other accounts keep the state they have.
            if (accounts.FieldByName(QStringLiteral("CTA_ID"))->AsInteger() != CtaID)
                continue;
            accounts.Edit();
            accounts.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->SetAsInteger(state);
            accounts.Post();
        }
    }
}

// The checks come before anything is written to the amount fields, so a refusal leaves the
// voucher's amount as it was. The inherited PostData runs after the total is in place, and the
// cheque states are written last.
void TdlgCliCbteCtaCA::PostData()
{
    using namespace CliCbteCtaCAUnit;
    TFBClientDataSet& cbte = *DataSet();
    // The fields set below can be written only while the record is in an edit state.
    if (!cbte.IsEditing())
        cbte.Edit();
    // Without a talonario, the number is checked for uniqueness within its definition, point of
    // sale and letter.
    if (!HasTalonario())
        GetCbteService().CheckCbteNroUnico(CbteDef->CbteDefID, GetPtoVta(), GetCbteNro(), GetCbteLetra());
    // Cash moves the account on the voucher's own day.
    MDC().SetFPValoresFecha(CashValTipo, cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    const Currency total = GetFPValoresTotal();
    if (total <= Currency())
        RaiseCliError(QStringLiteral("Debe ingresar los valores del comprobante: su importe no puede ser 0."));
    if (ExceedsSaldoDisponible(total))
        RaiseCliError(QStringLiteral("No es posible realizar una extracción por un importe mayor al saldo disponible."));
    // The limits look at the cash part alone: with 500 in cheques and 300 in cash the total is
    // 800, but 300 is what gets compared.
    const Currency cash = frmValores->GetTotalValTipo(CashValTipo);
    if (IsDeposito())
        ImprimeDDJJ = exceedsLimiteDepEfvo(cash);
    else
        checkLimiteExtEfvo(cash);
    // The header field, the detail line and the footer must carry the same total, so all three are
    // set from this one variable before the inherited PostData.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    SetCbteDetPrcCpto(MDC(), PrcID, total);
    BuildCbtePie();
    TdlgCliCbteCta::PostData();
    markChequesPendientes();
}

void TdlgCliCbteCtaCA::ApplyData(bool& Handled)
{
    TdlgCliCbteCta::ApplyData(Handled);
    // Without a positive id there is no saved voucher, so nothing is printed.
    const int cbteID = CbteID();
    if (cbteID <= 0)
        return;
    // Printing failures are caught here because an exception leaving this method would look like a
    // failed save, and the clerk might enter the voucher twice.
    try {
        if (ImprimeDDJJ)
            MDR().PrintDDJJ(CtaID, DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
        MDR().PrintCbteReports(cbteID, true);
    } catch (...) {
        // The voucher is saved: the clerk reads why it did not print and reprints it later.
        MsgError(ExceptionMessage(std::current_exception()));
    }
}

void TdlgCliCbteCtaCA::AfterShow()
{
    // Looks the modules up with Find and tests the result, so a module that is not there is
    // skipped while closing.
    if (TMDO* mdo = TCustomDM::Find<TMDO>())
        mdo->tbCtaPerAuth->Close();
    if (TMDP* mdp = TCustomDM::Find<TMDP>())
        mdp->tbImages->Close();
    frmValores->CloseData();
    if (TMDC* mdc = TCustomDM::Find<TMDC>(); mdc && mdc->tbFPCptosAux->Active()) {
        // Emptied as well as closed, so the debits of this deposit do not turn up in another
        // voucher.
        mdc->tbFPCptosAux->DeleteAll();
        mdc->tbFPCptosAux->Close();
    }
    TdlgCliCbteCta::AfterShow();
}

#include "moc_uCliCbteCtaCA.cpp"
