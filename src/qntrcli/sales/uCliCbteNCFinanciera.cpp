/*
 * Builds a credit note from concept lines and settles it by the sale condition held in the header.
 * On condition 2 the client's owed vouchers are loaded into the shared tbCbteSaldos, ImputSaldo
 * writes MONTO_IMPUT on its rows, and ApplyData copies them to the note's imputations; on
 * condition 1 the values frame must add up to the note. Whether tbCbteSaldos is active is the
 * state the methods lean on: closed means no imputations and a list still to be loaded. Concepts,
 * values and imputations all report to RecalcTotales, which reads the sums again instead of
 * keeping its own.
 */
#include "qntrcli/sales/uCliCbteNCFinanciera.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/CbteHeaderLists.h"
#include "qntrcli/sales/CbteValoresActions.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QToolBar>

namespace CliCbteNCFinancieraUnit {

constexpr int Contado = 1;
constexpr int CuentaCorriente = 2;
constexpr int NCFinancieraPrc = 72;
constexpr int EfectivoValTipo = 1;
// Tabs lettered A, B.
constexpr int LetteredTabs = 1;

GridColumn column(const char* name, bool visible = true, TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// Looked up in the live header at each call, so no field pointer is kept while the dataset is
// closed and opened again.
TField* header(const char* name) { return MDC().tbCbte->FieldByName(QLatin1String(name)); }

// Must run before a header field is set; an edit already open is carried on, not started again.
void editHeader()
{
    TFBClientDataSet& cbte = *MDC().tbCbte;
    if (!cbte.IsEditing())
        cbte.Edit();
}

} // namespace CliCbteNCFinancieraUnit

TdlgCliCbteNCFinanciera::TdlgCliCbteNCFinanciera(QWidget* owner)
    : TdlgCustomCbteCliFinanciera(owner)
{
    using namespace BoundControls;
    const CbteHeaderLists::TCbteGrupoBox grupo = CbteHeaderLists::AddGrupoRow(*this, pnlCbteHeader, dsCbte);
    dsCbteGruposPrc = grupo.dsCbteGruposPrc;
    cbCbteGrupo = grupo.cbCbteGrupo;
    createImputacion();
    createTotales();
}

// Defined here because the header only forward-declares TCbteSaldos and TCbteValoresActions, and
// unique_ptr needs the complete types to delete them.
TdlgCliCbteNCFinanciera::~TdlgCliCbteNCFinanciera() = default;

void TdlgCliCbteNCFinanciera::createImputacion()
{
    using namespace CliCbteNCFinancieraUnit;
    using namespace BoundControls;
    // The voucher tab joins the base's own detail pages, so pcDetalle and pcCbteDet are the same
    // control.
    pcDetalle = pcCbteDet;
    tsCbtes = new TTabSheet(pcDetalle, QStringLiteral("Comprobantes"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    dsCbteSaldos = SourceOf(*this, QStringLiteral("dsCbteSaldos"), MDC().tbCbteSaldos);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbteSaldos);
    // Hiding a column affects the grid alone: ImputSaldo reads CBTEDEF_ID and CBTE_VENC_FECHA from
    // the dataset.
    tvCbtes->SetColumns({column("CbteDscr"), column("FEC_EMISION"), column("Periodo"), column("FEC_VENC"),
                         column("IMPORTE"), column("SALDO"), column("IMP_RGO", true, TcxSummaryKind::skSum),
                         column("IMP_DTO", true, TcxSummaryKind::skSum), column("SALDO_FINAL"),
                         column("MONTO_IMPUT", true, TcxSummaryKind::skSum), column("CBTEDEF_ID", false),
                         column("CBTE_CLASIF", false), column("FEC_IMPUT", false), column("RZ_SOC", false),
                         column("CUENTA", false), column("CBTE_VENC_FECHA", false), column("GRP_DSCR", false)});
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // Lets this dialog's eventFilter see the grid's keys first, which is how "+" and "-" reach
    // ImputSaldo.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    auto* layout = new QVBoxLayout(tsCbtes);
    layout->addWidget(tvCbtes);
    QObject::connect(pcDetalle, &QTabWidget::currentChanged, this, [this] {
        try {
            saldosTabShown();
        } catch (...) {
            // Qt calls this from its signal dispatch, which an exception must not cross, so it is
            // handled on the spot.
            HandleException(std::current_exception());
        }
    });

    acSetFilter = ShortcutAction(*this, QStringLiteral("acSetFilter"), QStringLiteral("Filtrar vencidos"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F));
    acSetFilter->SetOnExecute([this](TAction&) { toggleVencFilter(); });
}

void TdlgCliCbteNCFinanciera::createTotales()
{
    ClientArea()->layout()->addWidget(ReceiptDialogTools::CreateMoneyBoxes(
        *this, ClientArea(), QStringLiteral("pnlTotales"),
        {{&edTotCbte, "edTotCbte", QStringLiteral("Total Cbte. :")},
         {&edTotImput, "edTotImput", QStringLiteral("Total Imput.:")},
         {&edSaldo, "edSaldo", QStringLiteral("Saldo :")}}));
    barValores = new QToolBar(this);
    barValores->setObjectName(QStringLiteral("barValores"));
    // The lambdas read frmValores and FEfvoEnabled when they run, not now: the frame is created
    // only in FormCreate and the flag set in setupValores. The last one holds only when cash is
    // offered and the concepts add up to more than 0.
    m_valueActions = std::make_unique<TCbteValoresActions>(
        *this, barValores, [this] { return frmValores; }, [this] { return GetImporte(); },
        [this] { return FEfvoEnabled && GetTotalConceptos() > Currency(); });
    acInsertVal = m_valueActions->acInsertVal;
    acEditVal = m_valueActions->acEditVal;
    acDelVal = m_valueActions->acDelVal;
    acInsEfvo = m_valueActions->acInsEfvo;
    acValFocus = m_valueActions->acValFocus;
    acValView = m_valueActions->acValView;
    acViewNavBar = m_valueActions->acViewNavBar;
}

void TdlgCliCbteNCFinanciera::FormCreate()
{
    using namespace CliCbteNCFinancieraUnit;
    TdlgCustomCbteCliFinanciera::FormCreate();
    // The page may come back without a frame, so each use of frmValores outside the constructor's
    // lambdas tests it first.
    frmValores = CreateValoresPage(pcCbteFooter()->Pages().value(0), barValores, acValView);
    if (frmValores) {
        // The note's amount changes with its concepts, so the frame gets the current one just
        // before a value is added.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetImporte()); };
        // Insert, edit and delete share one handler, since outside condition 2 the balance box
        // depends on the values' sum.
        const auto valuesChanged = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnAfterInsert = valuesChanged;
        frmValores->OnAfterEdit = valuesChanged;
        frmValores->OnDelete = valuesChanged;
    }
    SetTabCaptionNumbers(pcDetalle, LetteredTabs);
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    if (frmCta) {
        frmCta->SetAllowClear(false);
        frmCta->OnChange = [this](TfrmPicker&, bool Found) { CuentaChange(Found); };
    }
    // This note's own handler takes the place of the base's.
    QObject::disconnect(cbCondVta, &QComboBox::activated, this, nullptr);
    // Has to come after the disconnect, which drops every activated connection from this box to
    // the dialog and would take this one as well.
    QObject::connect(cbCondVta, &QComboBox::activated, this, [this] {
        try {
            cbCondVtaPropertiesEditValueChanged();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCliCbteNCFinanciera::InitForm()
{
    TdlgCustomCbteCliFinanciera::InitForm();
    // Lives until AfterShow; OpenSaldos returns without loading while it is null.
    m_saldos = std::make_unique<TCbteSaldos>(PrcID);
}

// ---- a new note ---------------------------------------------------------------------

void TdlgCliCbteNCFinanciera::BeforeShow()
{
    // Going to the concepts first means the tab handler finds another page in front and does not
    // load the owed list in the middle of the set-up.
    showConceptos();
    MDC().tbCbte_Imput->Close();
    TdlgCustomCbteCliFinanciera::BeforeShow();
    // Needs the header that the base has made ready, as it is given the header's own CBTEGRP_ID
    // field.
    CbteHeaderLists::OpenCbteGruposPrc(PrcID, *DataSet()->FieldByName(QStringLiteral("CBTEGRP_ID")));
    // With 0 here, the first account found on condition 2 differs from the last one loaded, so
    // CuentaChange loads its list.
    m_saldosCtaID = 0;
    closeSaldos();
    setupValores();
    RecalcTotales();
}

void TdlgCliCbteNCFinanciera::setupValores()
{
    using namespace CliCbteNCFinancieraUnit;
    if (!frmValores)
        return;
    frmValores->SetToolBar(barValores);
    frmValores->SetCtaDstID(GetCtaCajeroId());
    frmValores->OpenData(PrcID);
    frmValores->SetImporteCbte(GetImporte());
    frmValores->SetBzoID(CbteDef->BzoID);
    frmValores->SetID(frmCliente->CliID());
    // Cash needs both process 72 and a value type 1 among those the frame has.
    FEfvoEnabled = PrcID == NCFinancieraPrc && frmValores->HasValTipo(EfectivoValTipo);
    // Values can be entered on condition 1 only; a note with no condition yet is read-only too.
    frmValores->SetReadOnly(GetCondVtaId() != Contado);
}

void TdlgCliCbteNCFinanciera::updateValoresReadOnly()
{
    if (frmValores)
        frmValores->SetReadOnly(!TieneValores());
}

void TdlgCliCbteNCFinanciera::AfterShow()
{
    // The modules are looked up with Find and tested, so closing the dialog goes through even when
    // one of them does not exist.
    if (TCustomDM::Find<TMDC>()) {
        closeSaldos();
        MDC().tbCbte_Imput->Close();
    }
    if (frmValores)
        frmValores->CloseData();
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        mdl->List(QStringLiteral("tbCbteGruposPrc"))->Close();
    m_saldos.reset();
    TdlgCustomCbteCliFinanciera::AfterShow();
}

// ---- the client, the account and the owed list ---------------------------------------------

void TdlgCliCbteNCFinanciera::ClienteChange()
{
    if (frmValores) {
        frmValores->SetID(frmCliente->CliID());
        frmValores->SetPerID(frmCliente->PerID());
        frmValores->SetTitular(frmCliente->GetRzSoc());
    }
    // Imputations made for another client go.
    closeSaldos();
    // The new client's list is not loaded here: since the old one is closed, saldosTabShown loads
    // it the next time the voucher tab comes up.
    showConceptos();
    RecalcTotales();
}

// Reloads only for another account, because loading again would lose the imputations. With the
// list loaded for account 5, picking 5 again does nothing, while picking 8 calls OpenSaldos.
void TdlgCliCbteNCFinanciera::CuentaChange(bool Found)
{
    if (Found && GetCondVtaId() == CliCbteNCFinancieraUnit::CuentaCorriente && ctaID() != m_saldosCtaID)
        OpenSaldos();
}

// Loads the list on first sight of the tab. An active list is left alone, so moving between the
// tabs keeps what was imputed.
void TdlgCliCbteNCFinanciera::saldosTabShown()
{
    if (pcDetalle->ActivePage() == tsCbtes && GetCondVtaId() == CliCbteNCFinancieraUnit::CuentaCorriente
        && !MDC().tbCbteSaldos->Active())
        OpenSaldos();
}

void TdlgCliCbteNCFinanciera::OpenSaldos()
{
    // Without an issue date, a client or the helper there is nothing to load by, and the call ends
    // with the list and filter unchanged.
    const TDateTime fecha = fecEmision();
    if (fecha.value() <= 0 || frmCliente->CliID() < 1 || !m_saldos)
        return;
    {
        const int cuenta = ctaID();
        // Runs on leaving the block even if loading throws, so CuentaChange does not try the same
        // account again; the tab handler still does while the list is closed.
        const auto loaded = qScopeGuard([this, cuenta] { m_saldosCtaID = cuenta; });
        m_saldos->FecField = 0;
        m_saldos->ConvID = 0;
        // No surcharge, interest or credit-line discount: each owed voucher's
        // final balance is its balance.
        m_saldos->CalcRgoVto = false;
        m_saldos->CalcDtoLinea = false;
        ReceiptSupport::OpenSaldos(*m_saldos, CbteDef->BzoID, frmCliente->CliID(), cuenta, fecha);
    }
    // The filter depends on the issue date, so it is built again at each load and switched on,
    // whatever the user had toggled before.
    m_vencFilter = ReceiptSupport::VencFilter(fecha);
    m_vencFilterOn = true;
    tvCbtes->SetFilterCriteria(m_vencFilter);
    // The earliest due dates come first.
    tvCbtes->SortByColumn(tvCbtes->ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    MDC().tbCbteSaldos->First();
    RecalcTotales();
}

// After this GetTotalImput gives 0 and saldosTabShown will load the list again.
void TdlgCliCbteNCFinanciera::closeSaldos()
{
    // Closing drops whatever was imputed.
    MDC().tbCbteSaldos->Close();
}

void TdlgCliCbteNCFinanciera::showConceptos() { pcDetalle->SetActivePage(tsConceptos); }

// CanInsertCpto and CanEditCpto both rest on this: while the voucher tab is in front, concepts can
// be neither added nor edited.
bool TdlgCliCbteNCFinanciera::onConceptos() const { return pcDetalle->ActivePage() == tsConceptos; }

void TdlgCliCbteNCFinanciera::toggleVencFilter()
{
    m_vencFilterOn = !m_vencFilterOn;
    // An empty criteria list shows the whole list; m_vencFilter itself is kept, so switching back
    // needs no new load.
    tvCbtes->SetFilterCriteria(m_vencFilterOn ? m_vencFilter : QList<GridFilterCriterion>());
    if (MDC().tbCbteSaldos->Active())
        MDC().tbCbteSaldos->First();
}

// ---- imputing --------------------------------------------------------------------------

Currency TdlgCliCbteNCFinanciera::GetTotalImput() const
{
    return MDC().tbCbteSaldos->Active() ? ReceiptSupport::TotalImputSaldos() : Currency();
}

// Acts on the focused row of the owed list. Releasing is allowed at any total, while imputing
// needs concepts that add up to more than 0.
void TdlgCliCbteNCFinanciera::ImputSaldo(bool Imputar)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty())
        return;
    if (!Imputar) {
        ReceiptSupport::ReleaseSaldo();
        RecalcTotales();
        return;
    }
    if (GetTotalConceptos() <= Currency())
        return;
    // Comes before Edit, so if it raises, the row has not been put into edit.
    CheckImputVencido(owed.FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger(), fecEmision(),
                      owed.FieldByName(QStringLiteral("CBTE_VENC_FECHA"))->AsDateTime());
    // Read before the row changes: the row's own earlier imputation counts.
    const Currency rest = GetImporte() - GetTotalImput();
    owed.Edit();
    // For a note of 1,000 with 300 already laid on another voucher, rest is 700;
    // SpreadCbteImputDet turns that into the amount for this row.
    owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->SetAsCurrency(mdc.SpreadCbteImputDet(rest));
    owed.Post();
    RecalcTotales();
    // Moves on after the totals are shown, so pressing "+" repeatedly goes down the list voucher
    // by voucher.
    owed.Next();
}

bool TdlgCliCbteNCFinanciera::eventFilter(QObject* watched, QEvent* event)
{
    // A true result stops the key here, so the grid does not handle it as well.
    if (ReceiptSupport::DispatchImputKey(watched, event, {{tvCbtes, [this](bool Imputar) { ImputSaldo(Imputar); }}}))
        return true;
    return TdlgCustomCbteCliFinanciera::eventFilter(watched, event);
}

// ---- concepts and totals -------------------------------------------------------------------

bool TdlgCliCbteNCFinanciera::CanInsertCpto() const { return onConceptos(); }

bool TdlgCliCbteNCFinanciera::CanEditCpto() const { return onConceptos() && hasLines(); }

void TdlgCliCbteNCFinanciera::CptosChanged()
{
    // The footer is worked out before the boxes are filled.
    RecalcPie();
    RecalcTotales();
}

void TdlgCliCbteNCFinanciera::RecalcTotales()
{
    const Currency importe = GetImporte();
    const Currency imputed = GetTotalImput();
    ReceiptSupport::ShowAmount(edTotCbte, importe);
    ReceiptSupport::ShowAmount(edTotImput, imputed);
    // On condition 2 a note of 1,000 with 600 imputed shows 400. On any other condition, none
    // included, the values are taken off instead, so 1,000 in values shows 0.
    const Currency saldo = GetCondVtaId() == CliCbteNCFinancieraUnit::CuentaCorriente ? importe - imputed
                                                                                        : importe - GetFPValoresTotal();
    ReceiptSupport::ShowAmount(edSaldo, saldo, true);
}

// ---- the sale condition ----------------------------------------------------------------------

bool TdlgCliCbteNCFinanciera::confirmCondVta(const QString& First, const QString& Second, int Previous)
{
    using namespace CliCbteNCFinancieraUnit;
    const QString& lineBreak = ReceiptDialogTools::LineBreak;
    // Anything but Yes, closing the question included, counts as a refusal and restores the
    // earlier condition.
    if (AskWarning(First + lineBreak + Second + lineBreak + QStringLiteral("¿Desea continuar?")) == mrYes)
        return true;
    // The caller passes 0 when the header had no condition, and that goes back as null, not as an
    // ID of 0.
    const Variant previous = Previous > 0 ? Variant(Previous) : Variant::null();
    editHeader();
    header("COND_VTA_ID")->SetValue(previous);
    // The change handler hangs on activated, which Qt emits for the user's choices, so setting the
    // box from code does not ask the question again.
    cbCondVta->SetEditValue(previous);
    return false;
}

void TdlgCliCbteNCFinanciera::cbCondVtaPropertiesEditValueChanged()
{
    using namespace CliCbteNCFinancieraUnit;
    if (!DataSet() || !DataSet()->Active())
        return;
    // Has to be read before the header is overwritten below, as it is what confirmCondVta
    // restores.
    const int previous = header("COND_VTA_ID")->AsInteger();
    const Variant chosen = cbCondVta->EditValue();
    const int condVta = chosen.isEmptyOrNull() ? 0 : chosen.toInt();
    if (condVta != previous) {
        // The header takes the new condition before any question is asked; a refusal makes
        // confirmCondVta write the old one back.
        editHeader();
        header("COND_VTA_ID")->SetValue(condVta > 0 ? Variant(condVta) : Variant::null());
    }
    // Loads at once only if the voucher tab is already in front; otherwise saldosTabShown does it
    // when the user goes there.
    const auto openIfShown = [this] {
        if (pcDetalle->ActivePage() == tsCbtes && !MDC().tbCbteSaldos->Active())
            OpenSaldos();
    };
    if (condVta == Contado) {
        // Asks only when something would be lost. Going from 2 to 1 with 300 imputed and answering
        // No puts 2 back in header and box and returns with the list untouched.
        if (GetTotalImput() > Currency()
            && !confirmCondVta(QStringLiteral("El comprobante no acepta imputaciones para la cond. de venta seleccionada."),
                               QStringLiteral("Si cambia de cond. de venta se cancelarán las imputaciones cargadas."),
                               previous))
            return;
        // Pending imputations are cancelled before the list is closed.
        if (MDC().tbCbteSaldos->Active())
            MDC().tbCbteSaldos->CancelUpdates();
        closeSaldos();
        showConceptos();
    } else if (condVta == CuentaCorriente) {
        if (!IsFPValoresEmpty()) {
            if (!confirmCondVta(QStringLiteral("El comprobante no acepta valores para la cond. de venta seleccionada."),
                                QStringLiteral("Si cambia de cond. de venta se borrarán los valores cargados."),
                                previous))
                return;
            // Reached only with the user's consent, since a refusal has already returned.
            ClearFPValores();
        }
        openIfShown();
    }
    // Comes after the lists and values have been cleared or loaded, so the boxes show the final
    // state.
    RecalcTotales();
    updateValoresReadOnly();
}

// ---- OK and save ---------------------------------------------------------------------------------

void TdlgCliCbteNCFinanciera::CheckTotales()
{
    using namespace CliCbteNCFinancieraUnit;
    // Imputing the whole note is allowed, one cent more is not. With the owed list closed the
    // imputed total is 0.
    if (GetImporte() < GetTotalImput())
        RaiseCliError(QStringLiteral("El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."));
    // The match must be exact: 999.99 in values is refused for a note of 1,000.
    if (GetCondVtaId() == Contado && GetFPValoresTotal() != GetImporte())
        RaiseCliError(QStringLiteral("El importe de la Nota de Crédito no coincide con la suma de los valores cargados."));
}

void TdlgCliCbteNCFinanciera::PostData()
{
    using namespace CliCbteNCFinancieraUnit;
    TMDC& mdc = MDC();
    // The checks come before the header is edited, so a total that is refused leaves SALDO and the
    // lines as they were.
    CheckBeforeConfirm();
    CheckTotales();
    editHeader();
    if (GetCondVtaId() == CuentaCorriente) {
        const Currency imputed = GetTotalImput();
        header("SALDO")->SetAsCurrency(GetImporte() - imputed);
        // The header's balance starts from the note's amount, the lines' share from the concepts'
        // sum. With an amount of 1,000, concepts of 900 and 950 imputed, SALDO is 50 and the
        // difference here is -50, so 0 is spread.
        const Currency unimputed = GetTotalConceptos() - imputed;
        mdc.SpreadImporteOverSaldo(*mdc.tbCbteDet, unimputed > Currency() ? unimputed : Currency());
    } else {
        // Off current account nothing stays open on the note.
        header("SALDO")->SetAsCurrency(Currency());
    }
    TdlgCustomCbteCliFinanciera::PostData();
}

void TdlgCliCbteNCFinanciera::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    // Has to be settled before the base applies: an active owed list becomes the note's
    // imputations, and without one the set is closed so no earlier rows go along.
    if (mdc.tbCbteSaldos->Active())
        mdc.CopySaldosToCbteImput();
    else
        mdc.tbCbte_Imput->Close();
    TdlgCustomCbteCliFinanciera::ApplyData(Handled);
}

bool TdlgCliCbteNCFinanciera::IsDataModified()
{
    // Values entered or imputations made count as changes even when the base sees none.
    return TdlgCustomCbteCliFinanciera::IsDataModified() || !IsFPValoresEmpty()
           || ReceiptSupport::IsSaldosModified();
}

#include "moc_uCliCbteNCFinanciera.cpp"
