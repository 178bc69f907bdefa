/*
 * Splits the lines area of the voucher dialog into a concepts page and a page of the provider's
 * pending vouchers, with three running totals beside the taxes' button. On account, opening the
 * second page fills the shared tbCbteSaldos dataset, the keys caught in eventFilter spread the
 * note over its rows, and ApplyData copies them to tbCbte_Imput before the base saves. In cash no
 * balances are loaded and the values have to add up to the note. The methods take an open
 * tbCbteSaldos to mean that imputations may exist, so a new provider or a change to cash closes
 * it.
 */
#include "qntrcli/purchases/uProvCbteNCFinanciera.h"

#include "qntrcli/purchases/ProvCbteGrids.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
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
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>

namespace ProvCbteNCFinancieraUnit {

const QString kBreak = QStringLiteral("\r\r\n");

// Only columns asked for as summed get a footer total; IMPORTE, SALDO and SALDO_FINAL are shown
// without one.
GridColumn column(const char* name, const QString& caption = {}, bool summed = false)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.footerSummary = summed ? TcxSummaryKind::skSum : TcxSummaryKind::skNone;
    return made;
}

// Total() makes sure that tbCbte is open before it reads a field through here.
TField* header(const char* name) { return MDC().tbCbte->FieldByName(QLatin1String(name)); }

// A field can be set only in edit or insert mode; a header already in one of them is left as it
// is, with its pending changes.
void editHeader()
{
    TFBClientDataSet& cbte = *MDC().tbCbte;
    if (cbte.State() != dsEdit && cbte.State() != dsInsert)
        cbte.Edit();
}

} // namespace ProvCbteNCFinancieraUnit

TdlgProvCbteNCFinanciera::TdlgProvCbteNCFinanciera(QWidget* owner)
    : TdlgProvCbteFinanciera(owner)
{
    // Has to follow the base constructor, because it takes apart the layout and the pnlCbteDet
    // panel found there.
    createImputacion();
}

TdlgProvCbteNCFinanciera::~TdlgProvCbteNCFinanciera() = default;

void TdlgProvCbteNCFinanciera::createImputacion()
{
    using namespace ProvCbteNCFinancieraUnit;
    using namespace BoundControls;
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    QWidget* lines = ClientArea()->findChild<QWidget*>(QStringLiteral("pnlCbteDet"), Qt::FindDirectChildrenOnly);
    // The position is read before the panel is taken out, so that the page control can later go in
    // at the same place.
    const int at = area->indexOf(lines);
    area->removeWidget(lines);
    pcDetalle = CreateComponent<TPageControl>(QStringLiteral("pcDetalle"), ClientArea());
    tsConceptos = new TTabSheet(pcDetalle, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    tsCbtes = new TTabSheet(pcDetalle, QStringLiteral("Comprobantes"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    auto* conceptos = new QVBoxLayout(tsConceptos);
    conceptos->setContentsMargins(0, 0, 0, 0);
    // The layout makes the new page the panel's parent, so from here on the panel is no longer a
    // direct child of the client area.
    conceptos->addWidget(lines);

    dsCbteSaldos = SourceOf(*this, QStringLiteral("dsCbteSaldos"), MDC().tbCbteSaldos);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbteSaldos);
    tvCbtes->SetColumns({column("CbteDscr", QStringLiteral("Comprobante")), column("FEC_EMISION"),
                         column("FEC_IMPUT"), column("FEC_VENC"), column("IMPORTE"), column("SALDO"),
                         column("IMP_RGO", {}, true), column("IMP_DTO", {}, true), column("SALDO_FINAL"),
                         column("MONTO_IMPUT", {}, true)});
    tvCbtes->SetFooterVisible(true);
    FitVoucherDescription(*tvCbtes);
    // The dialog sees the grid's key presses before the grid does, which is how "+" and "-" reach
    // ImputSaldo.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    auto* cbtes = new QVBoxLayout(tsCbtes);
    cbtes->setContentsMargins(0, 0, 0, 0);
    cbtes->addWidget(tvCbtes);
    area->insertWidget(at, pcDetalle, 3);
    // Balances are loaded on a visit to the page, not when the dialog opens. LoadSaldos leaves
    // balances that are already open alone, so moving between the pages keeps what was imputed.
    QObject::connect(pcDetalle, &QTabWidget::currentChanged, this, [this] {
        if (pcDetalle->ActivePage() == tsCbtes)
            LoadSaldos();
    });

    auto* totals = new QWidget(ClientArea());
    totals->setObjectName(QStringLiteral("pnlTotales"));
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(0, 0, 0, 0);
    // The boxes take neither input nor focus; their text comes from UpdateTotales.
    const auto amountBox = [this, totals, row](const char* name, const QString& caption) {
        auto* box = CreateComponent<TTextEdit>(QString::fromLatin1(name), totals);
        box->SetReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        row->addWidget(BuddyLabel(totals, caption, box));
        row->addWidget(box, 1);
        return box;
    };
    edTotConceptos = amountBox("edTotConceptos", QStringLiteral("Total Conceptos :"));
    edTotImput = amountBox("edTotImput", QStringLiteral("Total Imput.:"));
    edSaldo = amountBox("edSaldo", QStringLiteral("Saldo :"));
    // Beside the taxes' button, which the note shows without an amount of its own.
    m_rowImptosImporte->addWidget(totals, 1);
    SetImptosPercepsCaption(QStringLiteral("Impuestos / Percepciones :"));

    acSetFilter = ShortcutAction(*this, QStringLiteral("acSetFilter"), QStringLiteral("Filtrar vencidos"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F));
    acSetFilter->SetOnExecute([this](TAction&) { toggleVencFilter(); });
}

void TdlgProvCbteNCFinanciera::FormCreate()
{
    TdlgProvCbteFinanciera::FormCreate();
    // Lines are edited and deleted only where they are shown.
    for (TAction* lineAction : {acEdit, acDelete})
        lineAction->SetOnUpdate([this](TAction& Sender) {
            Sender.SetEnabled(hasLines() && pcDetalle->ActivePage() == tsConceptos);
        });
    // The values frame can be absent. Its three events share one handler because an added, changed
    // or deleted value moves the balance shown in cash.
    if (frmValores) {
        const auto valuesChanged = [this](IValoresFrame&, int) { UpdateTotales(); };
        frmValores->OnAfterInsert = valuesChanged;
        frmValores->OnAfterEdit = valuesChanged;
        frmValores->OnDelete = valuesChanged;
    }
}

void TdlgProvCbteNCFinanciera::InitForm()
{
    TdlgProvCbteFinanciera::InitForm();
    // LoadSaldos does nothing until this object exists.
    m_saldos = std::make_unique<TCbteSaldos>(PrcID);
}

void TdlgProvCbteNCFinanciera::BeforeShow()
{
    // Imputations and balances live in the shared data module, so whatever is still open there is
    // dropped before this voucher is shown.
    MDC().tbCbte_Imput->Close();
    closeSaldos();
    TdlgProvCbteFinanciera::BeforeShow();
    pnlImporte->setVisible(false);
    pcDetalle->SetActivePage(tsConceptos);
    // Kept as the condition to go back to when the user refuses a later change.
    m_condVta = GetCondVtaId();
    UpdateTotales();
}

void TdlgProvCbteNCFinanciera::AfterShow()
{
    // Find gives null when the data module does not exist, and then there is nothing to close.
    if (TCustomDM::Find<TMDC>()) {
        closeSaldos();
        MDC().tbCbte_Imput->Close();
    }
    TdlgProvCbteFinanciera::AfterShow();
}

// ---- totals ---------------------------------------------------------------------------

Currency TdlgProvCbteNCFinanciera::Total() const
{
    using namespace ProvCbteNCFinancieraUnit;
    const TFBClientDataSet* cbte = MDC().tbCbte;
    // A closed header counts as zero, so the totals can be refreshed before there is a voucher.
    return cbte->Active() ? header("IMPORTE")->AsCurrency() : Currency();
}

Currency TdlgProvCbteNCFinanciera::TotalImput() const
{
    // Balances that are not loaded mean that nothing is imputed.
    return saldosOpen() ? ReceiptSupport::TotalImputSaldos() : Currency();
}

void TdlgProvCbteNCFinanciera::UpdateTotales()
{
    const Currency total = Total();
    const Currency imputed = TotalImput();
    ReceiptSupport::ShowAmount(edTotConceptos, total);
    ReceiptSupport::ShowAmount(edTotImput, imputed);
    // On account the imputations are taken off: a note of 1000 with 300 imputed shows 700. Under
    // any other condition the values count instead, so 1000 against values of 400 shows 600.
    const Currency rest = GetCondVtaId() == CuentaCorriente ? total - imputed : total - GetFPValoresTotal();
    ReceiptSupport::ShowAmount(edSaldo, rest, true);
}

void TdlgProvCbteNCFinanciera::ImporteChanged() { UpdateTotales(); }

// ---- pending vouchers --------------------------------------------------------------------

bool TdlgProvCbteNCFinanciera::saldosOpen() const { return MDC().tbCbteSaldos->Active(); }

void TdlgProvCbteNCFinanciera::closeSaldos()
{
    // Closing drops whatever was imputed.
    MDC().tbCbteSaldos->Close();
}

void TdlgProvCbteNCFinanciera::LoadSaldos()
{
    using namespace ProvCbteNCFinancieraUnit;
    // The query depends on the provider and the issue date, so both must be known. Balances
    // already open are kept together with their imputations, which is why they have to be closed
    // first to be loaded again.
    if (GetCondVtaId() != CuentaCorriente || saldosOpen() || !m_saldos || frmProveedor->ProvID() <= 0
        || header("FEC_EMISION")->IsNull())
        return;
    const TDateTime fecha = header("FEC_EMISION")->AsDateTime();
    m_saldos->BzoID = CbteDef->BzoID;
    m_saldos->ID = frmProveedor->ProvID();
    m_saldos->Fecha = fecha;
    m_saldos->FecField = 0;
    m_saldos->ConvID = 0;
    m_saldos->CtaID = 0;
    m_saldos->CalcRgoVto = false;
    m_saldos->CalcDtoLinea = false;
    m_saldos->Execute();
    // The criteria come from the issue date and start switched on. They are stored so that
    // toggleVencFilter can put them back without a new query.
    m_vencFilter = ReceiptSupport::VencFilter(fecha);
    m_vencFilterOn = true;
    tvCbtes->SetFilterCriteria(m_vencFilter);
    tvCbtes->SortByColumn(tvCbtes->ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    MDC().tbCbteSaldos->First();
    UpdateTotales();
}

void TdlgProvCbteNCFinanciera::toggleVencFilter()
{
    m_vencFilterOn = !m_vencFilterOn;
    // An empty list of criteria takes the filter off the grid; the balances stay loaded.
    tvCbtes->SetFilterCriteria(m_vencFilterOn ? m_vencFilter : QList<GridFilterCriterion>());
    if (saldosOpen())
        MDC().tbCbteSaldos->First();
}

void TdlgProvCbteNCFinanciera::ImputSaldo(bool Imputar)
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty())
        return;
    if (Imputar) {
        // A note without a positive total has nothing to spread.
        if (Total() <= Currency())
            return;
        const Currency current = owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->AsCurrency();
        // The row's own imputation is added back because TotalImput() already counts it. With a
        // note of 1000 and 600 imputed, 200 of them on this row, the row can draw on 1000 - 600 +
        // 200 = 600.
        const Currency rest = Total() - TotalImput() + current;
        owed.Edit();
        // The result replaces the row's earlier imputation instead of adding to it, so imputing
        // the same row twice does not count it twice.
        owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->SetAsCurrency(mdc.SpreadCbteImputDet(rest));
        owed.Post();
        // Moving on lets repeated presses of the key impute one voucher after another.
        owed.Next();
    } else {
        mdc.UpdateSaldosImput(false);
    }
    UpdateTotales();
}

bool TdlgProvCbteNCFinanciera::eventFilter(QObject* watched, QEvent* event)
{
    // A positive sign imputes the focused voucher and a negative one takes it back; with zero the
    // key goes on to the base.
    if (watched == tvCbtes && event->type() == QEvent::KeyPress) {
        const int sign = ReceiptSupport::ImputKeyOf(*static_cast<QKeyEvent*>(event));
        if (sign != 0) {
            // Qt does not support exceptions that leave an event handler, so an error is reported
            // here.
            try {
                ImputSaldo(sign > 0);
            } catch (...) {
                HandleException(std::current_exception());
            }
            // The key counts as handled even after an error, so the grid does not also take it as
            // input.
            return true;
        }
    }
    return TdlgProvCbteFinanciera::eventFilter(watched, event);
}

// ---- the provider and the condition ---------------------------------------------------------

void TdlgProvCbteNCFinanciera::ProveedorChanged()
{
    // The open balances belong to the previous provider. Going back to the concepts page makes the
    // next visit to the vouchers load those of the new one.
    closeSaldos();
    pcDetalle->SetActivePage(tsConceptos);
    TdlgProvCbteFinanciera::ProveedorChanged();
    UpdateTotales();
}

void TdlgProvCbteNCFinanciera::cbCondVtaPropertiesEditValueChanged()
{
    using namespace ProvCbteNCFinancieraUnit;
    const Variant chosen = cbCondVta->EditValue();
    // An empty choice becomes -1, which is neither of the two conditions below, so it asks nothing
    // and clears nothing.
    const int condVta = chosen.isEmptyOrNull() ? -1 : chosen.toInt();
    // The header takes the new condition before the user is asked, so a refusal has to put back
    // both the header and the combo box.
    const auto restore = [this] {
        editHeader();
        header("COND_VTA_ID")->SetValue(m_condVta > 0 ? Variant(m_condVta) : Variant::null());
        cbCondVta->SetEditValue(m_condVta > 0 ? Variant(m_condVta) : Variant::null());
    };
    if (condVta != header("COND_VTA_ID")->AsInteger()) {
        editHeader();
        header("COND_VTA_ID")->SetValue(chosen);
    }
    if (condVta == CuentaCorriente) {
        // Values and imputations exclude each other: going on account clears the values, going to
        // cash drops the imputations, and the user is asked first if there is something to lose.
        if (!IsFPValoresEmpty()) {
            if (AskWarning(QStringLiteral("El comprobante no acepta valores para la cond. de compra seleccionada.") +
                           kBreak + QStringLiteral("Si cambia de cond. de compra se borrarán los Valores cargados.") +
                           kBreak + QStringLiteral("¿Desea continuar?")) != mrYes) {
                restore();
                return;
            }
            ClearFPValores();
        }
        // With the vouchers page already in front no page change will come to load the balances,
        // so it is done here.
        if (pcDetalle->ActivePage() == tsCbtes)
            LoadSaldos();
    } else if (condVta == Contado) {
        // Balances loaded but not imputed are closed without a question.
        if (TotalImput() != Currency()) {
            if (AskWarning(QStringLiteral("El comprobante no acepta imputaciones para la cond. de compra seleccionada.") +
                           kBreak +
                           QStringLiteral("Si cambia de cond. de compra se cancelarán las imputaciones cargadas.") +
                           kBreak + QStringLiteral("¿Desea continuar?")) != mrYes) {
                restore();
                return;
            }
        }
        closeSaldos();
        pcDetalle->SetActivePage(tsConceptos);
    }
    // Reached only when the change is accepted; the refusals above return while m_condVta still
    // holds the earlier condition.
    m_condVta = condVta;
    TdlgProvCbteFinanciera::cbCondVtaPropertiesEditValueChanged();
    UpdateTotales();
}

// ---- OK and save ------------------------------------------------------------------------------

void TdlgProvCbteNCFinanciera::PostData()
{
    if (hasLines()) {
        // Imputing the whole note is allowed: 1000 against a note of 1000 passes, 1000.01 does
        // not.
        if (TotalImput() > Total())
            RaiseCliError(
                QStringLiteral("El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."));
        // In cash the values must match the note exactly, neither more nor less.
        if (GetCondVtaId() == Contado && GetFPValoresTotal() != Total())
            RaiseCliError(QStringLiteral("El importe de la Nota de Crédito no coincide con la suma de los valores cargados."));
    }
    TdlgProvCbteFinanciera::PostData();
}

void TdlgProvCbteNCFinanciera::ApplyData(bool& Handled)
{
    using namespace ProvCbteNCFinancieraUnit;
    TMDC& mdc = MDC();
    // What the note leaves unimputed stays as its balance, laid over its lines.
    const Currency rest = GetCondVtaId() == CuentaCorriente ? Total() - TotalImput() : Currency();
    editHeader();
    // A note of 1000 with 700 imputed on account is stored with a balance of 300, and the same 300
    // goes to its lines below. In cash the balance is zero.
    header("SALDO")->SetAsCurrency(rest);
    mdc.tbCbte->Post();
    mdc.SpreadImporteOverSaldo(*mdc.tbCbteDet, rest);
    // Without balances to copy, the imputations are closed so that no earlier rows stay open for
    // the base's save.
    if (GetCondVtaId() == CuentaCorriente && saldosOpen())
        mdc.CopySaldosToCbteImput();
    else
        mdc.tbCbte_Imput->Close();
    // Comes last, since the balance and the imputations must be in their datasets before the base
    // applies them.
    TdlgProvCbteFinanciera::ApplyData(Handled);
}

#include "moc_uProvCbteNCFinanciera.cpp"
