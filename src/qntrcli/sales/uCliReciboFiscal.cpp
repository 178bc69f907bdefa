/*
 * Runs a fiscal receipt dialog whose lines are built from the client's owed vouchers or typed as
 * concepts. Picking an account or changing the issue date loads the owed and favour lists;
 * imputing a row rebuilds the lines from it and recalculates the footer. The datasets of the
 * shared MDC module carry this state between handlers, while m_mode decides where the subtotal
 * comes from. InitForm makes the balance helper, BeforeShow resets the state and AfterShow drops
 * it. PostData demands payments equal to the total, and ApplyData copies the imputations before
 * the base class applies the voucher.
 */
#include "qntrcli/sales/uCliReciboFiscal.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteHeaderLists.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/sales/ReciboFiscalLines.h"
#include "qntrcli/sales/uCbteFiscalImputDet.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>

namespace CliReciboFiscalUnit {

constexpr int EfectivoValTipo = 1;
// When the values hold one of this type, PostData runs CheckAhorroMutual for the client and issue
// date before posting.
constexpr int AhorroMutualValTipo = 16;

GridColumn receiptColumn(const char* name, bool visible = true, TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

TField* receiptField(TClientDataSet& Row, const char* Name) { return Row.FieldByName(QLatin1String(Name)); }

// Marks whether the current owed row is already imputed: "N" once imputed, "S" when released.
// EditImput reads the mark and imputes the whole voucher first unless it finds "N", so this must
// follow each imputation or release.
void setCpDet(TClientDataSet& Owed, bool Imputed)
{
    // A row already in edit or insert keeps its pending changes, and the Post below stores them
    // together with CPDET.
    if (Owed.State() != dsEdit && Owed.State() != dsInsert)
        Owed.Edit();
    receiptField(Owed, "CPDET")->SetAsString(Imputed ? QStringLiteral("N") : QStringLiteral("S"));
    Owed.Post();
}

} // namespace CliReciboFiscalUnit

TdlgCliReciboFiscal::TdlgCliReciboFiscal(QWidget* owner)
    : TdlgCustomCbteCliFinanciera(owner)
{
    using namespace BoundControls;
    const CbteHeaderLists::TCbteGrupoBox grupo = CbteHeaderLists::AddGrupoRow(*this, pnlCbteHeader, dsCbte);
    dsCbteGruposPrc = grupo.dsCbteGruposPrc;
    cbCbteGrupo = grupo.cbCbteGrupo;
    createModePages();

    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    // The three lambdas are evaluated when an action needs them, not now: frmValores is still null
    // here and is created in FormCreate. The amount left for values is the total less the favour
    // applied, so a total of 1000 with 300 of favour gives 700. Cash is offered only when the
    // setup allows it and the receipt has lines.
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; },
        [this] { return FavorEnabled ? GetTotal() - GetTotalImputFavor() : GetTotal(); },
        [this] { return CashOffered && hasLines(); });
    acInsertVal = m_valueActions->acInsertVal;
    acEditVal = m_valueActions->acEditVal;
    acDelVal = m_valueActions->acDelVal;
    acInsEfvo = m_valueActions->acInsEfvo;

    acEditImput = ShortcutAction(*this, QStringLiteral("acEditImput"), QStringLiteral("Imputación detallada"),
                                 QKeySequence(Qt::Key_F8));
    acEditImput->SetOnExecute([this](TAction&) { EditImput(); });
    acEditImputFavor = ShortcutAction(*this, QStringLiteral("acEditImputFavor"), QStringLiteral("Imputar cbte. a favor"),
                                      QKeySequence(Qt::CTRL | Qt::Key_F8));
    acEditImputFavor->SetOnExecute([this](TAction&) { EditImputFavor(); });
    // Enabled by the rows alone. EditImputFavor also requires the favour page to be in front, so
    // elsewhere the shortcut does nothing.
    acEditImputFavor->SetOnUpdate([this](TAction& Sender) {
        const TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
        Sender.SetEnabled(favour.Active() && !favour.IsEmpty());
    });
    acDelCptos->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
}

// Defaulted here and not in the header, where TCbteSaldos and TCbteValoresActions are only
// declared: unique_ptr needs the complete types to delete them.
TdlgCliReciboFiscal::~TdlgCliReciboFiscal() = default;

// Builds the radio buttons that choose the mode and the page of owed vouchers. With the tab bar
// hidden, the clerk changes page through the radios, so page and m_mode move together in
// recTypeChanged.
void TdlgCliReciboFiscal::createModePages()
{
    using namespace CliReciboFiscalUnit;
    using namespace BoundControls;
    rgRecType = CreateComponent<QGroupBox>(QStringLiteral("rgRecType"), ClientArea());
    auto* radios = new QHBoxLayout(rgRecType);
    rgRecTypeButtons = new QButtonGroup(rgRecType);
    const QString captions[] = {QStringLiteral("Imputación de comprobantes adeudados"),
                                QStringLiteral("Carga manual de conceptos")};
    // The mode number serves both as index into captions and as button id, so the two constants
    // must stay 0 and 1 in the order of the captions.
    for (int mode : {ImputacionMode, ConceptosMode}) {
        auto* radio = new QRadioButton(captions[mode], rgRecType);
        rgRecTypeButtons->addButton(radio, mode);
        radios->addWidget(radio);
    }
    // idClicked comes from user clicks and not from setChecked, which is why SetRecType calls
    // recTypeChanged itself. Exceptions are handled inside the lambda because Qt does not support
    // them leaving a slot.
    QObject::connect(rgRecTypeButtons, &QButtonGroup::idClicked, this, [this](int mode) {
        try {
            recTypeChanged(mode);
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(area->indexOf(pcCbteDet), rgRecType);

    tsCbtes = new TTabSheet(pcCbteDet, QStringLiteral("Comprobantes adeudados"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    pcCbteDet->tabBar()->moveTab(pcCbteDet->indexOf(tsCbtes), 0);
    pcCbteDet->tabBar()->setVisible(false);
    dsCbteSaldos = SourceOf(*this, QStringLiteral("dsCbteSaldos"), MDC().tbCbteSaldos);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbteSaldos);
    tvCbtes->SetColumns({receiptColumn("CbteDscr"), receiptColumn("FEC_EMISION"), receiptColumn("Periodo"), receiptColumn("FEC_VENC"),
                         receiptColumn("IMPORTE"), receiptColumn("SALDO"), receiptColumn("IMP_RGO", true, TcxSummaryKind::skSum),
                         receiptColumn("IMP_DTO", true, TcxSummaryKind::skSum),
                         receiptColumn("SALDO_FINAL", true, TcxSummaryKind::skSum),
                         receiptColumn("MONTO_IMPUT", true, TcxSummaryKind::skSum), receiptColumn("CBTEDEF_ID", false),
                         receiptColumn("CBTE_VENC_FECHA", false)});
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // Keys pressed in the grid reach eventFilter, which turns them into calls to ImputSaldo.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    (new QVBoxLayout(tsCbtes))->addWidget(tvCbtes);
    tvCbteDet->SetColumns({receiptColumn("COD_ART"), receiptColumn("DESCRIPCION"), receiptColumn("CANT"), receiptColumn("PR_NETO"),
                           receiptColumn("PR_FINAL"), receiptColumn("IMPORTE", true, TcxSummaryKind::skSum), receiptColumn("SALDO")});
    tvCbteDet->SetFooterVisible(true);
}

// Needs the footer and its first page in place, since the new tab is moved to position 1. The
// favour total sits in a panel of its own below, outside the pages, so it stays visible whichever
// footer page is active.
void TdlgCliReciboFiscal::createFavorPage()
{
    using namespace CliReciboFiscalUnit;
    using namespace BoundControls;
    tsCbtesFavor = new TTabSheet(pcCbteFooter(), QStringLiteral("Comprobantes a favor"));
    tsCbtesFavor->setObjectName(QStringLiteral("tsCbtesFavor"));
    // Beside the values it settles with, ahead of the note.
    pcCbteFooter()->tabBar()->moveTab(pcCbteFooter()->indexOf(tsCbtesFavor), 1);
    dsCbteSaldosImput = SourceOf(*this, QStringLiteral("dsCbteSaldosImput"), MDC().tbCbteSaldosImput);
    tvCbtesFavor = CreateComponent<GridTableView>(QStringLiteral("tvCbtesFavor"), tsCbtesFavor);
    tvCbtesFavor->SetDataSource(dsCbteSaldosImput);
    tvCbtesFavor->SetColumns({receiptColumn("CbteDscr"), receiptColumn("FEC_EMISION"), receiptColumn("IMPORTE"),
                              receiptColumn("SALDO", true, TcxSummaryKind::skSum),
                              receiptColumn("MONTO_IMPUT", true, TcxSummaryKind::skSum),
                              receiptColumn("SaldoActual", true, TcxSummaryKind::skSum)});
    tvCbtesFavor->SetFooterVisible(true);
    tvCbtesFavor->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtesFavor, *tvCbtes);
    (new QVBoxLayout(tsCbtesFavor))->addWidget(tvCbtesFavor);

    pnlTotFavor = CreateComponent<QWidget>(QStringLiteral("pnlTotFavor"), ClientArea());
    auto* row = new QHBoxLayout(pnlTotFavor);
    row->setContentsMargins(0, 0, 0, 0);
    edTotFavor = CreateComponent<TTextEdit>(QStringLiteral("edTotFavor"), pnlTotFavor);
    edTotFavor->SetReadOnly(true);
    QPalette green = edTotFavor->palette();
    green.setColor(QPalette::Text, Qt::darkGreen);
    edTotFavor->setPalette(green);
    row->addWidget(BuddyLabel(pnlTotFavor, QStringLiteral("Total cbtes. a favor :"), edTotFavor));
    row->addWidget(edTotFavor);
    row->addStretch(1);
    ClientArea()->layout()->addWidget(pnlTotFavor);
}

// The order matters: the base comes first, then the values page on the footer's first tab, then
// the favour page beside it. Tab captions are numbered once the pages exist, and FavorEnabled is
// read from the favour tab after it has been created.
void TdlgCliReciboFiscal::FormCreate()
{
    TdlgCustomCbteCliFinanciera::FormCreate();
    AddImporteTotal();
    // value(0) yields a null page instead of failing when the footer has none. The frame itself
    // may also be null, so its users test frmValores.
    frmValores = CreateValoresPage(pcCbteFooter()->Pages().value(0), barValores, m_valueActions->acValView);
    if (frmValores)
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) {
            // Refreshed before each insertion, because the date, client and total may have changed
            // since the last one. With a total of 1500 and 400 of favour applied, the frame is
            // told 1100.
            Sender.SetFecCbte(fecEmision());
            Sender.SetTitular(frmCliente->GetRzSoc());
            Sender.SetImporteCbte(FavorEnabled ? GetTotal() - GetTotalImputFavor() : GetTotal());
        };
    createFavorPage();
    createDetalleReciboPage();
    SetTabCaptionNumbers(pcCbteFooter(), 0);
    // From here on this flag decides whether favour vouchers are loaded, counted in the payments
    // and copied on saving.
    FavorEnabled = tsCbtesFavor->TabVisible();
    // Handed to ServerTaxSources each time lines are built from an imputation.
    NoGravImptoID = ParamSys().ImptoNoGravID;
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    if (frmCta) {
        frmCta->SetAllowClear(false);
        // The lists hang on the account and not on the client: ClienteChange only unlocks the
        // picker, and the loading happens when an account is found.
        frmCta->OnChange = [this](TfrmPicker&, bool Found) { CuentaChange(Found); };
    }
    edFecVencimiento->setEnabled(false);
    // After the base has taken the new date into the header.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        try {
            FecEmisionChange();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCliReciboFiscal::createDetalleReciboPage()
{
    using namespace CliReciboFiscalUnit;
    tsDetalleRecibo = new TTabSheet(pcCbteFooter(), QStringLiteral("Detalle recibo"));
    tsDetalleRecibo->setObjectName(QStringLiteral("tsDetalleRecibo"));
    tvDetalleRecibo = CreateComponent<GridTableView>(QStringLiteral("tvDetalleRecibo"), tsDetalleRecibo);
    tvDetalleRecibo->SetDataSource(dsCbteDet);
    tvDetalleRecibo->SetColumns({receiptColumn("COD_ART"), receiptColumn("DESCRIPCION"), receiptColumn("CANT"),
                                 receiptColumn("PR_NETO"), receiptColumn("PR_FINAL"), receiptColumn("IMPORTE"),
                                 receiptColumn("CANCEL_CBTEDET_ID")});
    (new QVBoxLayout(tsDetalleRecibo))->addWidget(tvDetalleRecibo);
    tsDetalleRecibo->SetTabVisible(false);
}

void TdlgCliReciboFiscal::InitForm()
{
    TdlgCustomCbteCliFinanciera::InitForm();
    // Lives from here until AfterShow. LoadCbteSaldos quietly does nothing while it is null.
    m_saldos = std::make_unique<TCbteSaldos>(PrcID);
}

// ---- a new receipt ------------------------------------------------------------------------

void TdlgCliReciboFiscal::BeforeShow()
{
    // Puts the shared datasets back to an empty start before the base shows the form, since they
    // may still hold rows from an earlier use.
    TMDC& mdc = MDC();
    mdc.CreateEmpty(*mdc.tbCbte_Imput);
    // The account stays locked until a client is chosen; ClienteChange unlocks it.
    if (frmCta) {
        frmCta->SetCtaID(0);
        frmCta->SetReadOnly(true);
    }
    // While this is closed GetTotalImput answers 0, so no earlier imputation can enter the new
    // receipt's subtotal.
    mdc.tbCbteSaldos->Close();
    // No real mode has this number, so SetRecType below gets past the early return in
    // recTypeChanged. Left at 0 from an earlier showing, the page would not be set again.
    m_mode = -1;
    TdlgCustomCbteCliFinanciera::BeforeShow();
    CbteHeaderLists::OpenCbteGruposPrc(PrcID, *DataSet()->FieldByName(QStringLiteral("CBTEGRP_ID")));
    mdc.CloseCbteSaldosImput();
    pnlTotFavor->setVisible(FavorEnabled);
    ReceiptSupport::ShowAmount(edTotFavor, Currency());
    SetRecType(ImputacionMode);
    rgRecType->setEnabled(true);
    // The date FecEmisionChange compares with; leaving the box with this same date reloads
    // nothing.
    m_fecEmision = fecEmision();
    prepareValores();
}

// Gives the values frame its toolbar, cashier account and client. The result of SetupValores
// becomes CashOffered, which the cash action consults later through the lambda given in the
// constructor.
void TdlgCliReciboFiscal::prepareValores()
{
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    CashOffered = ReceiptSupport::SetupValores(*frmValores, GetCtaCajeroId(), PrcID, GetSubtotal(), CbteDef->BzoID,
                                               frmCliente->CliID(), frmCliente->GetRzSoc(),
                                               ::UserSession().GetWorkDate());
}

void TdlgCliReciboFiscal::AfterShow()
{
    // The modules are looked up with Find and skipped when absent, so closing the form does not
    // depend on them still being there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbte_Imput->Close();
        mdc->tbCbteSaldos->Close();
        mdc->CloseCbteSaldosImput();
    }
    if (frmValores)
        frmValores->CloseData();
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        mdl->List(QStringLiteral("tbCbteGruposPrc"))->Close();
    m_saldos.reset();
    TdlgCustomCbteCliFinanciera::AfterShow();
}

// ---- amounts ---------------------------------------------------------------------------------

Currency TdlgCliReciboFiscal::GetTotalImput() const
{
    // An unopened list counts as 0, so the totals can be asked for before any client is chosen.
    return MDC().tbCbteSaldos->Active() ? ReceiptSupport::TotalImputSaldos() : Currency();
}

// Typed concepts count only in ConceptosMode. Any other value, including the -1 set by BeforeShow,
// takes the imputations.
Currency TdlgCliReciboFiscal::GetSubtotal() const
{
    return m_mode == ConceptosMode ? GetTotalConceptos() : GetTotalImput();
}

// With a subtotal of 1000 and a perception of 30 the total is 1030. This is the figure the
// payments must match.
Currency TdlgCliReciboFiscal::GetTotal() const { return GetSubtotal() + GetImptoPercep(); }

Currency TdlgCliReciboFiscal::GetTotalImputFavor() const
{
    return FavorEnabled && MDC().tbCbteSaldosImput->Active() ? ReceiptSupport::TotalImputFavor() : Currency();
}

Currency TdlgCliReciboFiscal::GetTotalSaldoFavor() const
{
    return FavorEnabled ? ReceiptSupport::TotalSaldoFavor() : Currency();
}

// Favour applied plus values loaded; CheckTotales compares it with GetTotal, and ImputCbteFavor
// uses the difference as the amount still to cover.
Currency TdlgCliReciboFiscal::GetTotalPagos() const { return GetTotalImputFavor() + GetFPValoresTotal(); }

// ---- client, account and lists ------------------------------------------------------------------

void TdlgCliReciboFiscal::ClienteChange()
{
    if (frmCta) {
        frmCta->SetReadOnly(false);
        frmCta->SetAllowClear(false);
    }
    if (frmValores) {
        frmValores->SetID(frmCliente->CliID());
        frmValores->SetPerID(frmCliente->PerID());
    }
}

void TdlgCliReciboFiscal::CuentaChange(bool Found)
{
    // An account not found leaves the lists and lines of the previous one in place.
    if (!Found)
        return;
    LoadCbteSaldos();
    // Lines go here in either mode, unlike in FecEmisionChange, which keeps typed concepts. The
    // footer needs recalculating only if there was something to remove.
    if (hasLines()) {
        clearLines();
        RecalcPie();
    }
    if (FavorEnabled)
        LoadCbtesFavor();
}

void TdlgCliReciboFiscal::FecEmisionChange()
{
    // Leaving the box without changing the date keeps lists and lines.
    const TDateTime fecha = fecEmision();
    if (!DataSet()->Active() || fecha == m_fecEmision)
        return;
    // Stored before the empty date is turned away. Going from the 10th to an empty date and back
    // to the 10th therefore counts as a change and loads the lists again.
    m_fecEmision = fecha;
    if (fecha.value() <= 0)
        return;
    LoadCbteSaldos();
    // Only lines built from the owed list depend on the date; concepts typed by the clerk survive.
    if (m_mode == ImputacionMode && hasLines()) {
        clearLines();
        RecalcPie();
    }
    if (FavorEnabled)
        LoadCbtesFavor();
}

// Replaces the owed list for the current client, account and date. Without a valid date, a client
// or the helper it returns and leaves the list as it was. Imputed amounts belong to those rows, so
// callers also clear the lines built from them.
void TdlgCliReciboFiscal::LoadCbteSaldos()
{
    const TDateTime fecha = fecEmision();
    if (fecha.value() <= 0 || frmCliente->CliID() <= 0 || !m_saldos)
        return;
    m_saldos->CalcDtoLinea = false;
    ReceiptSupport::OpenSaldos(*m_saldos, CbteDef->BzoID, frmCliente->CliID(), ctaID(), fecha);
    // The filter stays at hand; only the parameter switches it on.
    tvCbtes->SetFilterCriteria(ParamSys().CancelVencFilterActive ? ReceiptSupport::VencFilter(fecha)
                                                                 : QList<GridFilterCriterion>());
    // Earliest due date first, so working down the grid settles the oldest debts first.
    tvCbtes->SortByColumn(tvCbtes->ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    MDC().tbCbteSaldos->First();
}

void TdlgCliReciboFiscal::LoadCbtesFavor()
{
    // The date is only required to be there; it is not passed to the query, unlike for the owed
    // vouchers.
    if (fecEmision().value() <= 0 || frmCliente->CliID() <= 0)
        return;
    ReceiptSupport::ShowAmount(
        edTotFavor, ReceiptSupport::OpenSaldosFavor(PrcID, CbteDef->BzoID, frmCliente->CliID(), ctaID()));
}

// ---- modes ----------------------------------------------------------------------------------------

void TdlgCliReciboFiscal::SetRecType(int Mode)
{
    // Mode must be one of the two button ids, as button() returns null for others. Checking the
    // button emits no idClicked, hence the direct call that follows.
    rgRecTypeButtons->button(Mode)->setChecked(true);
    recTypeChanged(Mode);
}

// Switches the source of the lines. Everything made in the old mode is removed first: lines
// deleted, imputed vouchers released.
void TdlgCliReciboFiscal::recTypeChanged(int Mode)
{
    if (Mode == m_mode)
        return;
    // What was built for the other mode goes.
    const bool hadLines = hasLines();
    if (hadLines)
        clearLines();
    if (GetTotalImput() > Currency())
        clearImputSaldos();
    // Set before RecalcPie, because GetSubtotal and the surcharge update there choose their path
    // by m_mode. hadLines was taken earlier since hasLines would be false after the deletion.
    m_mode = Mode;
    if (hadLines)
        RecalcPie();
    // The active page also feeds CanInsertCpto and CanEditCpto, which allow concepts only while
    // tsConceptos is in front.
    pcCbteDet->SetActivePage(Mode == ImputacionMode ? tsCbtes : tsConceptos);
}

// Leaves the footer as it was, so callers follow it with RecalcPie.
void TdlgCliReciboFiscal::clearLines() { MDC().tbCbteDet->DeleteAll(); }

void TdlgCliReciboFiscal::clearImputSaldos()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active())
        return;
    // The walk moves the cursor that the grid shares. The guard returns to the row and turns the
    // controls back on even when a release throws.
    const TBookmark kept = owed.GetBookmark();
    owed.DisableControls();
    const auto restore = qScopeGuard([&owed, kept] {
        if (owed.BookmarkValid(kept))
            owed.GotoBookmark(kept);
        owed.EnableControls();
    });
    for (owed.First(); !owed.Eof(); owed.Next()) {
        // Rows with nothing imputed are passed over, so their CPDET stays untouched.
        if (owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->AsCurrency() <= Currency())
            continue;
        ReceiptSupport::ReleaseSaldo();
        // Released, the balance is again one F8 must impute before detailing.
        CliReciboFiscalUnit::setCpDet(owed, false);
    }
}

bool TdlgCliReciboFiscal::CanInsertCpto() const
{
    return frmCliente->CliID() > 0 && pcCbteDet->ActivePage() == tsConceptos;
}

bool TdlgCliReciboFiscal::CanEditCpto() const { return pcCbteDet->ActivePage() == tsConceptos && hasLines(); }

// ---- imputing ---------------------------------------------------------------------------------------

void TdlgCliReciboFiscal::buildDetFromImput(bool Imputar)
{
    // Gathers what pricing needs, such as decimals, voucher letter and tax sources, then adds or
    // removes the lines of the current owed row according to Imputar.
    ReciboFiscalLines::TBuildContext context;
    context.CantDec = GetCantDec();
    context.Letra = GetCbteLetra();
    context.ArtDscrEdit = ArtDscrEdit();
    context.Sources = ReciboFiscalLines::ServerTaxSources(NoGravImptoID);
    ReciboFiscalLines::BuildDetFromImput(Imputar, context);
}

void TdlgCliReciboFiscal::ImputCbteSaldo(bool Imputar)
{
    // Changes two things that must agree, the owed row and the receipt lines built from it.
    // Imputing spreads the final balance over the voucher's details and stores the returned amount
    // in MONTO_IMPUT; releasing undoes that. The lines are rebuilt only afterwards, because they
    // come from the spread details.
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    const Currency saldoFinal = owed.FieldByName(QStringLiteral("SALDO_FINAL"))->AsCurrency();
    // One save point for the owed rows and one for the receipt, so a failure in either step
    // returns both.
    const int savePoint = owed.SavePoint();
    const int detSavePoint = mdc.tbCbte->SavePoint();
    try {
        if (Imputar) {
            owed.Edit();
            owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->SetAsCurrency(mdc.SpreadCbteImputDet(saldoFinal));
            owed.Post();
        } else {
            ReceiptSupport::ReleaseSaldo();
        }
        buildDetFromImput(Imputar);
    } catch (...) {
        // A line that cannot be priced leaves the balance and the lines as they were.
        if (owed.State() == dsEdit)
            owed.Cancel();
        owed.SetSavePoint(savePoint);
        mdc.tbCbte->SetSavePoint(detSavePoint);
        throw;
    }
    RecalcPie();
}

void TdlgCliReciboFiscal::ImputSaldo(bool Imputar)
{
    using namespace CliReciboFiscalUnit;
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty())
        return;
    if (Imputar) {
        // Runs before anything changes, so an error raised here leaves the voucher as it was.
        CheckImputVencido(receiptField(owed, "CBTEDEF_ID")->AsInteger(), fecEmision(),
                          receiptField(owed, "CBTE_VENC_FECHA")->AsDateTime());
        ImputCbteSaldo(true);
        // Reached only when the imputation succeeded. The cursor then moves on, letting repeated
        // keys work down the list; a release stays on its row.
        setCpDet(owed, true);
        owed.Next();
    } else {
        ImputCbteSaldo(false);
        setCpDet(owed, false);
    }
}

// Opens the detail of the current voucher, first imputing it whole if that has not been done.
// Vouchers without surcharge are ignored.
void TdlgCliReciboFiscal::EditImput()
{
    using namespace CliReciboFiscalUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty() || receiptField(owed, "IMP_RGO")->AsCurrency() <= Currency())
        return;
    CheckImputVencido(receiptField(owed, "CBTEDEF_ID")->AsInteger(), fecEmision(), receiptField(owed, "CBTE_VENC_FECHA")->AsDateTime());
    // The voucher definition chooses between detailing the parent voucher through Execute and the
    // plain edit dialog, and only the first needs CheckCanImputar.
    const bool lineByLine = mdc.IsCbteDefImputDet(receiptField(owed, "CBTEDEF_ID")->AsInteger());
    if (lineByLine && !ReceiptSupport::CheckCanImputar())
        return;
    const int cbteSavePoint = mdc.tbCbte->SavePoint();
    const int owedSavePoint = owed.SavePoint();
    // Remembers whether the imputation was made here, because cancelling must undo that one and
    // not one the clerk had made before pressing F8.
    const bool imputedNow = receiptField(owed, "CPDET")->AsString() != u"N";
    if (imputedNow) {
        ImputCbteSaldo(true);
        setCpDet(owed, true);
    }
    const int result = lineByLine ? TdlgCbteFiscalImputDet::Execute(PrcID, receiptField(owed, "CBTE_PARENT_ID")->AsInteger(),
                                                                  fecEmision())
                                  : ::ExecuteEdit<TdlgCbteFiscalImputDet>(false);
    if (result == mrOk) {
        RecalcPie();
        return;
    }
    // Both datasets go back together and the footer follows. When the voucher was already imputed
    // on entry, nothing is rolled back here.
    if (imputedNow) {
        owed.SetSavePoint(owedSavePoint);
        mdc.tbCbte->SetSavePoint(cbteSavePoint);
        RecalcPie();
    }
}

void TdlgCliReciboFiscal::ImputCbteFavor(bool Imputar)
{
    TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
    if (!FavorEnabled || !favour.Active() || favour.IsEmpty())
        return;
    // The amount offered is what is still unpaid: a total of 1000 with 200 of favour and 300 in
    // values leaves 500.
    ReceiptSupport::ImputSaldoFavor(Imputar, GetTotal() - GetTotalPagos());
    if (Imputar)
        favour.Next();
}

void TdlgCliReciboFiscal::EditImputFavor()
{
    if (pcCbteFooter()->ActivePage() == tsCbtesFavor && MDC().tbCbteSaldosImput->Active())
        ReceiptSupport::EditImputSaldoFavor();
}

bool TdlgCliReciboFiscal::eventFilter(QObject* watched, QEvent* event)
{
    // Each grid is paired with its own handler. A key that was dispatched is consumed, and
    // everything else goes on to the base filter.
    if (ReceiptSupport::DispatchImputKey(watched, event, {{tvCbtes, [this](bool Imputar) { ImputSaldo(Imputar); }}, {tvCbtesFavor, [this](bool Imputar) { ImputCbteFavor(Imputar); }}}))
        return true;
    return TdlgCustomCbteCliFinanciera::eventFilter(watched, event);
}

// ---- footer ------------------------------------------------------------------------------------------

void TdlgCliReciboFiscal::RecalcPie()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.Active())
        return;
    // The header must be in edit for IMPORTE to be written. It is not posted here and stays in
    // edit for the rest of the entry.
    if (!cbte.IsEditing())
        cbte.Edit();
    TClientDataSet lines;
    TClientDataSet taxes;
    CopyCbteDetRows(*mdc.tbCbteDet, *mdc.tbCbteDetImpto, lines, taxes);
    if (lines.Active()) {
        // The surcharge update touches the copies only. PostData repeats it on the real lines when
        // saving.
        if (m_mode == ImputacionMode)
            ReciboFiscalLines::UpdateDetRgoImput(lines, taxes);
        CalcCbtePieRows(mdc, lines, taxes, *mdc.tbCbteDtoRgo, GetCantDec(), FPercepIIBB, false, false);
    }
    // Written last, after the footer calculation, and also when there are no lines, so that a
    // cleared receipt does not keep its former total.
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(GetTotal());
}

// ---- OK and save ----------------------------------------------------------------------------------------

void TdlgCliReciboFiscal::CheckPagoTotal(bool) { TdlgCustomCbteCliFinanciera::CheckPagoTotal(true); }

void TdlgCliReciboFiscal::CheckTotales()
{
    // Refreshes a header amount that has fallen behind before the payments are compared.
    if (DataSet()->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() != GetTotal())
        RecalcPie();
    // Equality is required in both directions. For a total of 1000, values of 700 with 300 of
    // favour pass, while 800 with 300 is refused just as 600 with 300 is.
    if (GetTotalPagos() != GetTotal())
        RaiseCliError(QStringLiteral(
            "El total del comprobante no coincide con la suma de valores cargados y comprobantes a favor imputados."));
}

void TdlgCliReciboFiscal::PostData()
{
    TMDC& mdc = MDC();
    CheckTotales();
    // The account is used only when the receipt settles owed vouchers, not for typed concepts.
    SetUsaCuenta(m_mode == ImputacionMode);
    if (frmValores && frmValores->HasValTipo(CliReciboFiscalUnit::AhorroMutualValTipo))
        frmValores->CheckAhorroMutual(frmCliente->CliID(), fecEmision());
    CheckArtFecBaja(mdc.tbCbteDet, QString());
    // Taken after the checks and before the lines are altered, so a failed save brings back the
    // lines as built and the clerk can correct and try again.
    const int savePoint = mdc.tbCbte->SavePoint();
    try {
        if (m_mode == ImputacionMode)
            ReciboFiscalLines::UpdateDetRgoImput(*mdc.tbCbteDet, *mdc.tbCbteDetImpto);
        // The receipt's lines come from its imputations: no concept is required.
        TdlgCustomCbteCliCptos::PostData();
    } catch (...) {
        // An open edit or insert is cancelled before restoring the save point; the error then
        // continues to the caller.
        if (mdc.tbCbte->State() == dsEdit || mdc.tbCbte->State() == dsInsert)
            mdc.tbCbte->Cancel();
        mdc.tbCbte->SetSavePoint(savePoint);
        throw;
    }
}

void TdlgCliReciboFiscal::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    // Prepares tbCbte_Imput completely before the base applies the data. In ConceptosMode, or
    // without an owed list, it starts empty; favour vouchers are copied after that, since emptying
    // it later would lose them.
    const bool owed = mdc.tbCbteSaldos->Active();
    if (owed)
        mdc.BuildRecImputDtoRgo();
    if (m_mode == ImputacionMode && owed)
        mdc.CopySaldosToCbteImput();
    else
        mdc.CreateEmpty(*mdc.tbCbte_Imput);
    if (FavorEnabled && mdc.tbCbteSaldosImput->Active())
        mdc.CopySaldosImputToCbteImput();
    TdlgCustomCbteCliFinanciera::ApplyData(Handled);
}

bool TdlgCliReciboFiscal::IsDataModified()
{
    // Loaded values count as changes even if the voucher itself has not been touched.
    return TdlgCustomCbteCliFinanciera::IsDataModified() || !IsFPValoresEmpty();
}

#include "moc_uCliReciboFiscal.cpp"
