/*
 * Issues a receipt against the owed vouchers of one client account. Choosing an account or
 * changing the issue date loads the balances into the shared tbCbteSaldos; the clerk then imputes
 * amounts there by key or in an editor, and enters the values that pay them. ShowTotales
 * recomputes the receipt's amount in tbRecibo after such changes. On OK, PostData checks the
 * amounts and builds the detail lines from the imputed vouchers, and ApplyData copies the
 * imputations, saves and prints. The datasets belong to the MDC module and not to the dialog, so
 * they are reopened before showing and closed afterwards.
 */
#include "qntrcli/credit/uCliBoletaExtraccion.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridColumn.h"
#include "vcl/grid/GridFilter.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSizePolicy>
#include <QToolBar>

#include <utility>

namespace CliBoletaExtraccionUnit {

// Values can be inserted or edited, and cash offered, only under this process; under another one
// those actions stay disabled.
constexpr int PaymentPrc = 24;
constexpr int CashValTipo = 1;
// When a value of this type is among those entered, PostData runs the extra CheckAhorroMutual
// before saving.
constexpr int MutualSavingsValTipo = 16;
// The sale condition decides where the receipt's amount comes from: under this one it is the sum
// of the values, under any other the sum of the imputations.
constexpr int CondVtaContado = 1;
// Under this condition BeforeShow hides the values tab and does not set the values up.
constexpr int CondVtaCtaCte = 2;
// A cash receipt is paid on the spot.
constexpr int Paid = 6;

// Casts constness away because callers holding a const data set also need its fields. The field
// returned is writable, so a const argument does not protect the record.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return const_cast<TClientDataSet&>(dataSet).FieldByName(QLatin1String(name));
}

// The defaults describe a visible column with no footer total and an empty caption, so the column
// list has to spell out only the exceptions.
GridColumn column(const char* field, const QString& caption = {}, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

} // namespace CliBoletaExtraccionUnit

// Appends one receipt line per group row. The group's IMPORTE is taken as a unit price: a row with
// CANT 3 and IMPORTE 12.50 gives a line priced at 12.50 with an amount of 37.50. Existing lines
// are kept, so the caller must empty Lines first.
void BuildRecDetFromGroups(TClientDataSet& Groups, TClientDataSet& Lines)
{
    using namespace CliBoletaExtraccionUnit;
    for (Groups.First(); !Groups.Eof(); Groups.Next()) {
        Lines.Append();
        // The line gets -1 here and not the id of the voucher it was grouped from.
        fieldOf(Lines, "CBTE_ID")->SetAsInteger(-1);
        for (const char* name : {"ART_ID", "COD_ART", "DESCRIPCION", "ART_CLASIF_ID", "CANT"})
            fieldOf(Lines, name)->SetValue(fieldOf(Groups, name)->Value());
        const Currency price = fieldOf(Groups, "IMPORTE")->AsCurrency();
        // Net and final prices, with and without the DR suffix, all receive the same figure; no
        // tax or discount is worked out at this point.
        for (const char* name : {"PR_NETO", "PR_NETO_DR", "PR_FINAL", "PR_FINAL_DR"})
            fieldOf(Lines, name)->SetAsCurrency(price);
        // Rounding is applied to the product and not to the price: 3 units at 12.333 make 36.999,
        // stored as 37.00.
        fieldOf(Lines, "IMPORTE")->SetAsCurrency(RoundDecimals(2, fieldOf(Lines, "CANT")->AsCurrency() * price));
        Lines.Post();
    }
}

// FormCreate numbers the tabs and fills the values toolbar with the actions, so both the pages and
// the actions must exist before it runs.
TdlgCliBoletaExtraccion::TdlgCliBoletaExtraccion(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    createPages();
    createActions();
}

TdlgCliBoletaExtraccion::~TdlgCliBoletaExtraccion() = default;

// The order of the list is a contract with SetParams, which reads the process at position 2 and
// the account at position 3.
int TdlgCliBoletaExtraccion::NewCbte(int PRC_ID, int CTA_ID)
{
    return Execute<TdlgCliBoletaExtraccion>({int(dmInsert), 0, PRC_ID, CTA_ID});
}

// ---- creation ---------------------------------------------------------------------

void TdlgCliBoletaExtraccion::createPages()
{
    using namespace CliBoletaExtraccionUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    pcImputaciones = CreateComponent<TPageControl>(QStringLiteral("pcImputaciones"), ClientArea());
    area->insertWidget(1, pcImputaciones, 1);
    tsCbtesSaldos = new TTabSheet(pcImputaciones, QStringLiteral("Comprobantes adeudados"));
    tsCbtesSaldos->setObjectName(QStringLiteral("tsCbtesSaldos"));
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtesSaldos);
    tvCbtes->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteSaldos"), mdc.tbCbteSaldos));
    const TcxSummaryKind sum = TcxSummaryKind::skSum;
    tvCbtes->SetColumns({column("CbteDscr"), column("FEC_EMISION"), column("Periodo"), column("FEC_VENC"),
                         column("IMPORTE"), column("SALDO"), column("IMP_RGO", {}, true, sum),
                         column("IMP_DTO", {}, true, sum), column("SALDO_FINAL"),
                         column("MONTO_IMPUT", {}, true, sum), column("CBTEDEF_ID", {}, false),
                         column("CBTE_CLASIF", {}, false), column("FEC_IMPUT", {}, false),
                         column("RZ_SOC", {}, false), column("CUENTA", {}, false),
                         column("APLICA_COMPENSATORIO", QStringLiteral("Paga por Venc."), false),
                         column("CBTE_PARENT_VENC", QStringLiteral("Cert. Venc"), false),
                         column("FecConsulta", {}, false)});
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // A voucher's description ("Estímulo de plazo fijo 11-3-X") is read whole.
    tvCbtes->SetFitToRows({QStringLiteral("CbteDscr")});
    // Key presses in the grid pass through eventFilter first, which is how the keyboard reaches
    // ImputarItem.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    (new QVBoxLayout(tsCbtesSaldos))->addWidget(tvCbtes);

    // One row of totals at the right, as on every receipt.
    auto* totals = new QWidget(ClientArea());
    totals->setObjectName(QStringLiteral("pnlTotales"));
    auto* totalsLayout = new QHBoxLayout(totals);
    totalsLayout->setContentsMargins(0, 0, 0, 0);
    totalsLayout->addStretch(1);
    edTotPago = CreateComponent<TTextEdit>(QStringLiteral("edTotPago"), totals);
    edSaldo = CreateComponent<TTextEdit>(QStringLiteral("edSaldo"), totals);
    edImporte = CreateComponent<TTextEdit>(QStringLiteral("edImporte"), totals);
    for (auto [caption, box] : {std::pair{QStringLiteral("A Pagar :"), edTotPago},
                                std::pair{QStringLiteral("Saldo :"), edSaldo},
                                std::pair{QStringLiteral("Total :"), edImporte}}) {
        // The boxes are outputs: ShowTotales and ClearTotales write them, and nothing reads an
        // amount back from them.
        box->SetReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        auto* label = new TLabel(caption, totals);
        label->setBuddy(box);
        totalsLayout->addWidget(label);
        totalsLayout->addWidget(box);
    }
    area->insertWidget(2, totals);
}

void TdlgCliBoletaExtraccion::createActions()
{
    using namespace CliBoletaExtraccionUnit;
    using namespace BoundControls;
    // The shared balance list may be closed, as it is before an account is chosen, so Active is
    // tested before IsEmpty.
    const auto owed = [] {
        const TFBClientDataSet& rows = *MDC().tbCbteSaldos;
        return rows.Active() && !rows.IsEmpty();
    };
    // The frame is created later, in FormCreate, and may be null; the test is made whenever the
    // action is updated, not when it is built.
    const auto hasValues = [this] { return frmValores && !frmValores->IsEmpty(); };
    const auto make = [this](const char* name, const QString& caption, const QKeySequence& key,
                             std::function<bool()> enabled, std::function<void()> run) {
        TAction* action = ShortcutAction(*this, QString::fromLatin1(name), caption, key);
        action->SetOnExecute([run](TAction&) { run(); });
        // An action made without a predicate gets no update handler, so nothing here ever disables
        // it.
        if (enabled)
            action->SetOnUpdate([enabled](TAction& Sender) { Sender.SetEnabled(enabled()); });
        return action;
    };
    acEditImput = make("acEditImput", QStringLiteral("Imputar"), QKeySequence(Qt::Key_F8), owed, [this] { editImput(); });
    acInsertVal = make(
        "acInsertVal", QStringLiteral("Insertar valor"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
        [this] { return PrcID == PaymentPrc && frmValores; }, [this] { frmValores->InsertValor(); });
    acEditVal = make(
        "acEditVal", QStringLiteral("Modificar valor"), QKeySequence(Qt::CTRL | Qt::Key_F2),
        [this, hasValues] { return PrcID == PaymentPrc && hasValues(); }, [this] { frmValores->EditValor(); });
    acDelVal = make("acDelVal", QStringLiteral("Eliminar valor"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
                    hasValues, [this] { frmValores->DeleteValor(); });
    // Cash needs four things at once: the payment process, cash offered by setupValores, something
    // already imputed, and a values frame. The totals are refreshed right after, since the added
    // cash changes the sum of the values.
    acInsEfvo = make(
        "acInsEfvo", QStringLiteral("Efectivo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
        [this] { return PrcID == PaymentPrc && EfvoOfrecido && GetTotalImput() > Currency() && frmValores; },
        [this] {
            frmValores->AddEfectivoPendiente();
            ShowTotales();
        });
    acSetFilter = make("acSetFilter", QStringLiteral("Filtrar vencidos"), QKeySequence(Qt::CTRL | Qt::Key_F), {},
                       [this] { toggleFilter(); });
    acValFocus = make("acValFocus", QStringLiteral("Valores"), QKeySequence(Qt::Key_F4), {},
                      [this] { frmValores->FocusValTipos(); });
    acValView = make("acValView", QStringLiteral("Ver valor"), QKeySequence(Qt::ALT | Qt::Key_Return), hasValues,
                     [this] { frmValores->ViewValor(); });
    acViewNavBar = make("acViewNavBar", QStringLiteral("Tipos de valores"), QKeySequence(Qt::Key_F11), {},
                        [this] { frmValores->SetShowValTipos(!frmValores->ShowValTipos()); });
}

void TdlgCliBoletaExtraccion::SetParams(const Variant& Params)
{
    TdlgCustomCbteCli::SetParams(Params);
    // A missing parameter becomes -1, which BeforeShow treats as no account requested.
    PrcID = GetParam(Params, 2, -1).toInt();
    CtaIDPedido = GetParam(Params, 3, -1).toInt();
}

void TdlgCliBoletaExtraccion::FormCreate()
{
    using namespace CliBoletaExtraccionUnit;
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    // The header is edited straight in the shared tbRecibo and the lines in tbRecDet; the amounts
    // shown are written to the same record.
    SetDataSet(mdc.tbRecibo);
    DetDataSet = mdc.tbRecDet;
    SetTabCaptionNumbers(pcImputaciones, 1);
    OnClienteChange = [this](TdlgCustomCbteCli&) { clienteChanged(); };
    SetFullWorkArea(true);
    edFecVencimiento->setEnabled(false);
    if (frmCta)
        frmCta->OnChange = [this](TfrmPicker&, bool Found) { cuentaChanged(Found); };
    frmCliente->SetShowCtaCte(false);

    tsTotales = new TTabSheet(pcCbteFooter(), QStringLiteral("Valores"));
    tsTotales->setObjectName(QStringLiteral("tsTotales"));
    auto* values = new QVBoxLayout(tsTotales);
    frmValores = CreateValoresFrame(tsTotales, QStringLiteral("frmValores"));
    barValores = new QToolBar(tsTotales);
    barValores->setObjectName(QStringLiteral("barValores"));
    // The frame may not have been created, which is why its uses in the totals, closing and
    // posting code are guarded as well.
    if (frmValores) {
        values->addWidget(frmValores->Widget());
        frmValores->SetToolBar(barValores);
        // Before a value is inserted the frame is told the amount being paid, which is the imputed
        // total, or zero if that total is negative.
        frmValores->OnBeforeInsert = [this](IValoresFrame&) {
            frmValores->SetImporteCbte(GetTotalImput() > Currency() ? GetTotalImput() : Currency());
        };
        // Adding, changing or deleting a value recomputes the totals, because in a cash sale the
        // receipt's amount is the sum of the values.
        for (auto* event : {&frmValores->OnAfterInsert, &frmValores->OnAfterEdit, &frmValores->OnDelete})
            *event = [this](IValoresFrame&, int) { ShowTotales(); };
    }
    values->addWidget(barValores);
    for (TAction* action : {acInsertVal, acEditVal, acDelVal, acInsEfvo})
        barValores->addAction(action);
    // The owed vouchers take two thirds of the height and the values the
    // rest, which would otherwise take all they ask for and leave two owed
    // rows in sight; a certificate's vouchers outnumber the values paying them.
    if (auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        for (auto [part, share] : {std::pair{static_cast<QWidget*>(pcImputaciones), 2},
                                   std::pair{static_cast<QWidget*>(pcCbteFooter()), 1}}) {
            // Ignoring the vertical size hints leaves the split to the stretch factors: with 600
            // pixels for both parts, 400 go to the vouchers and 200 to the values. With the hints
            // in force, the 2 to 1 ratio would not hold.
            part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
            area->setStretchFactor(part, share);
        }
    connect(edFecEmision, &QLineEdit::editingFinished, this, [this] { fecEmisionCambiada(); });
}

void TdlgCliBoletaExtraccion::InitForm()
{
    TdlgCustomCbteCli::InitForm();
    // The balance object is built for the process, so SetParams must have run by now. LoadSaldos
    // dereferences it, and AfterShow releases it.
    m_cbteSaldos = std::make_unique<TCbteSaldos>(PrcID);
}

void TdlgCliBoletaExtraccion::BeforeShow()
{
    using namespace CliBoletaExtraccionUnit;
    // The receipt is reopened before the base class prepares the form, so that the bound controls
    // find an open record. The balances are then closed, so that the window does not start with
    // those of an earlier one.
    ReceiptSupport::ReopenRecibo();
    TdlgCustomCbteCli::BeforeShow();
    ReceiptSupport::ShowAmount(edTotPago, Currency());
    ReceiptSupport::CloseSaldos();
    if (IsDataModified())
        ShowTotales();
    const bool values = GetCondVtaId() != CondVtaCtaCte;
    tsTotales->SetTabVisible(values);
    if (values) {
        pcCbteFooter()->SetActivePage(tsTotales);
        setupValores();
    }
    // This comes last, since choosing the account loads its balances and clears the totals. The
    // client goes in before the account because LoadSaldos needs both ids and returns without
    // loading when either is not positive.
    if (CtaIDPedido > 0) {
        if (const int owner = CtasService().GetCtaCliID(CtaIDPedido); owner > 0)
            frmCliente->SetCliID(owner);
        if (frmCta)
            frmCta->SetCtaID(CtaIDPedido);
    }
}

void TdlgCliBoletaExtraccion::setupValores()
{
    using namespace CliBoletaExtraccionUnit;
    EfvoOfrecido = false;
    if (!frmValores)
        return;
    const bool cash = ReceiptSupport::SetupValores(*frmValores, GetCtaCajeroId(), PrcID, GetTotalImput(),
                                                   CbteDef->BzoID, EntidadID, frmCliente->GetRzSoc(),
                                                   ::UserSession().GetWorkDate());
    // Cash being available is not enough: the offer also depends on the process, and the cash
    // action reads this flag at each update.
    EfvoOfrecido = PrcID == PaymentPrc && cash;
}

void TdlgCliBoletaExtraccion::AfterShow()
{
    // The balance list outlives the dialog: the next window must not find it filtered.
    tvCbtes->SetFilterCriteria({});
    // Looked up and checked, and not taken from MDC(), so that closing goes on when the module is
    // no longer there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbRecibo->Close();
    if (frmValores)
        frmValores->CloseData();
    ReceiptSupport::CloseSaldos();
    // From here on LoadSaldos must not run until InitForm has built a new balance object.
    m_cbteSaldos.reset();
    TdlgCustomCbteCli::AfterShow();
}

bool TdlgCliBoletaExtraccion::IsDataModified()
{
    // Unsaved work can sit in three places: the form's own data, the values entered, and the
    // imputations made since the balances were loaded. The last is measured from the save point
    // taken by LoadSaldos, so loading does not itself count as a change.
    return TdlgCustomCbteCli::IsDataModified() || (frmValores && !frmValores->IsEmpty())
           || ReceiptSupport::IsSaldosModifiedSince(m_saldosLoadedAt);
}

// The argument is ignored and the base is told to skip its check; PostData makes its own
// comparison of values and imputations.
void TdlgCliBoletaExtraccion::CheckPagoTotal(bool) { TdlgCustomCbteCli::CheckPagoTotal(true); }

// ---- amounts ------------------------------------------------------------------------

Currency TdlgCliBoletaExtraccion::GetTotalImput() const { return ReceiptSupport::TotalImputSaldos(); }

Currency TdlgCliBoletaExtraccion::GetSaldo() const
{
    const Currency values = GetFPValoresTotal();
    const Currency imputed = GetTotalImput();
    // The difference is meaningful only once both sides have an amount. Values of 1000 against 800
    // imputed give 200, values of 500 give -300, and with nothing imputed yet the result is zero
    // and not the whole 1000.
    return values > Currency() && imputed > Currency() ? values - imputed : Currency();
}

// Gives an empty date when the receipt is closed or has no date; callers that need a real one test
// for a value above zero.
TDateTime TdlgCliBoletaExtraccion::fecEmision() const
{
    const TFBClientDataSet& receipt = *MDC().tbRecibo;
    const TField* f = receipt.Active() ? receipt.FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime();
}

void TdlgCliBoletaExtraccion::ShowTotales()
{
    using namespace CliBoletaExtraccionUnit;
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    // With 800 imputed and 1000 in values, a cash receipt amounts to 1000 and any other to 800.
    const Currency amount = GetCondVtaId() == CondVtaContado ? GetFPValoresTotal() : GetTotalImput();
    if (receipt.Active()) {
        // Fields can be assigned only while the record is being edited, so a browsing record is
        // put in edit first; one already being inserted or edited is left in its state.
        if (receipt.State() == dsBrowse)
            receipt.Edit();
        fieldOf(receipt, "IMPORTE")->SetAsCurrency(amount);
        fieldOf(receipt, "SALDO")->SetAsCurrency(Currency());
    }
    ReceiptSupport::ShowAmount(edTotPago, GetTotalImput() > Currency() ? GetTotalImput() : Currency());
    ReceiptSupport::ShowAmount(edSaldo, GetSaldo(), true);
    ReceiptSupport::ShowAmount(edImporte, amount);
}

// Takes the shown totals and the receipt's amounts back to zero and also deletes the values
// entered, so changing the account or the date makes the clerk enter them again. The imputations
// in the balance list are not touched here.
void TdlgCliBoletaExtraccion::ClearTotales()
{
    using namespace CliBoletaExtraccionUnit;
    ReceiptSupport::ShowAmount(edTotPago, Currency());
    ReceiptSupport::ShowAmount(edSaldo, Currency(), true);
    ReceiptSupport::ShowAmount(edImporte, Currency());
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    if (receipt.Active()) {
        if (receipt.State() == dsBrowse)
            receipt.Edit();
        fieldOf(receipt, "IMPORTE")->SetAsCurrency(Currency());
        fieldOf(receipt, "SALDO")->SetAsCurrency(Currency());
    }
    if (frmValores && !frmValores->IsEmpty())
        frmValores->DeleteAllValores();
}

// ---- the balances -----------------------------------------------------------------------

void TdlgCliBoletaExtraccion::LoadSaldos(int CLI_ID, int CTA_ID)
{
    // Without an issue date, a client and an account there is nothing to ask for, and the current
    // list is left as it is.
    const TDateTime fecha = fecEmision();
    if (fecha.value() <= 0 || CLI_ID <= 0 || CTA_ID <= 0)
        return;
    ReceiptSupport::OpenSaldos(*m_cbteSaldos, CbteDef->BzoID, CLI_ID, CTA_ID, fecha);
    // Loading turns the due-date filter on again even if the clerk had switched it off; the flag
    // must match the grid or the next toggle would do the opposite.
    m_filterOn = true;
    tvCbtes->SetFilterCriteria(ReceiptSupport::VencFilter(fecha));
    tvCbtes->SortByColumn(tvCbtes->ColumnByFieldName(QStringLiteral("FEC_VENC")), Qt::AscendingOrder);
    MDC().tbCbteSaldos->First();
    // Taken after the load, so IsDataModified compares with the list as it was first shown.
    m_saldosLoadedAt = MDC().tbCbteSaldos->SavePoint();
}

void TdlgCliBoletaExtraccion::toggleFilter()
{
    m_filterOn = !m_filterOn;
    // The filter is built again from the current issue date each time it is switched on; an empty
    // list of criteria shows all the rows.
    tvCbtes->SetFilterCriteria(m_filterOn ? ReceiptSupport::VencFilter(fecEmision()) : QList<GridFilterCriterion>());
    if (MDC().tbCbteSaldos->Active())
        MDC().tbCbteSaldos->First();
}

void TdlgCliBoletaExtraccion::cuentaChanged(bool Found)
{
    // The totals and values of the previous account are cleared before the new balances come in.
    ClearTotales();
    if (Found && frmCta)
        LoadSaldos(EntidadID, frmCta->CtaID());
}

void TdlgCliBoletaExtraccion::clienteChanged()
{
    // The balances are dropped only when no account is chosen; with one chosen, replacing them is
    // left to cuentaChanged.
    if (!frmCta || frmCta->CtaID() <= 0) {
        ClearTotales();
        MDC().ResetCbteSaldos();
    }
    if (frmValores)
        frmValores->SetID(EntidadID);
}

void TdlgCliBoletaExtraccion::fecEmisionCambiada()
{
    if (!MDC().tbRecibo->Active())
        return;
    // Both the balances and the due-date filter depend on the issue date, so a new date loads them
    // again. If the date was emptied, neither the list nor the totals change.
    LoadSaldos(EntidadID, frmCta ? frmCta->CtaID() : 0);
    if (fecEmision().value() > 0)
        ClearTotales();
}

// A certificate paid at its due date gives nothing before it: neither an
// imputation nor its release.
void TdlgCliBoletaExtraccion::ImputarItem(bool Imputar)
{
    using namespace CliBoletaExtraccionUnit;
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty())
        return;
    // Rows marked "S" skip the due-date test. For the others only the day counts, not the time:
    // with a certificate due on the 20th, a receipt dated the 15th changes nothing, while one
    // dated the 20th goes through. A row without a certificate due date is not held back.
    if (owed.FieldByName(QStringLiteral("APLICA_COMPENSATORIO"))->AsString() != u"S") {
        const TField* due = owed.FieldByName(QStringLiteral("CBTE_PARENT_VENC"));
        if (!due->IsNull() && fecEmision().datePart() < due->AsDateTime().datePart())
            return;
    }
    MDC().UpdateSaldosImput(Imputar);
    ShowTotales();
    // Moving on after an imputation lets the clerk go down the list by repeating the key;
    // releasing one stays on the row.
    if (Imputar)
        owed.Next();
}

bool TdlgCliBoletaExtraccion::eventFilter(QObject* watched, QEvent* event)
{
    // A key handled as an imputation stops here, so the grid does not act on it too; everything
    // else goes to the base class.
    if (ReceiptSupport::DispatchImputKey(watched, event, {{tvCbtes, [this](bool Imputar) { ImputarItem(Imputar); }}}))
        return true;
    return TdlgCustomCbteCli::eventFilter(watched, event);
}

void TdlgCliBoletaExtraccion::editImput()
{
    TFBClientDataSet& lines = *MDC().tbRecDet;
    // Detail lines left from an earlier attempt no longer match once the imputations change;
    // BuildRecDet makes them again on OK.
    if (lines.Active() && !lines.IsEmpty())
        lines.DeleteAll();
    if (ReceiptSupport::EditImputSaldo(PrcID, fecEmision(), false))
        ShowTotales();
}

// ---- OK ---------------------------------------------------------------------------------------

void TdlgCliBoletaExtraccion::BuildRecDet()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& owed = *mdc.tbCbteSaldos;
    TFBClientDataSet& groups = *mdc.tbCbtesDetGrup;
    TFBClientDataSet& lines = *mdc.tbRecDet;
    // The walk below moves the cursor of the list on screen, so the position is kept and the
    // controls are detached meanwhile.
    const auto keep = owed.GetBookmark();
    owed.DisableControls();
    // Runs on every way out, exceptions included; otherwise a failed query would leave the grid
    // detached from its data.
    const auto restore = qScopeGuard([&] {
        groups.Close();
        owed.GotoBookmark(keep);
        owed.EnableControls();
    });
    // OK may be pressed again after a failed save, and the lines would then be added twice.
    if (!lines.IsEmpty())
        lines.DeleteAll();
    // Collects the ids of the vouchers with a positive imputation: with 500 on voucher 11, nothing
    // on 12 and 200 on 13, the list holds 11 and 13.
    VariantArray paid;
    for (owed.First(); !owed.Eof(); owed.Next())
        if (owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->AsCurrency() > Currency())
            paid.append(owed.FieldByName(QStringLiteral("CBTE_ID"))->Value());
    // The query keeps its conditions between uses, so the old ones are cleared before the new list
    // of ids is added.
    groups.Close();
    groups.ClearConditions();
    groups.AddCondition(QStringLiteral("CBTEDET.CBTE_ID"), Variant(paid), coInList, false);
    groups.Open();
    BuildRecDetFromGroups(groups, lines);
}

void TdlgCliBoletaExtraccion::PostData()
{
    using namespace CliBoletaExtraccionUnit;
    // Both amount checks come before anything is written, so a refusal leaves the receipt and its
    // lines as they were.
    if (GetTotalImput() <= Currency())
        RaiseCliError(QStringLiteral("Debe realizar imputaciones antes de emitir el comprobante."));
    // Only a shortfall stops a cash receipt: with 800 imputed, values of 700 are refused and
    // values of 1000 pass.
    if (GetCondVtaId() == CondVtaContado && GetTotalImput() > GetFPValoresTotal())
        RaiseCliError(QStringLiteral("El importe no coincide con la suma de los valores cargados."));
    BuildRecDet();
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    if (receipt.State() == dsBrowse)
        receipt.Edit();
    fieldOf(receipt, "SALDO")->SetAsCurrency(Currency());
    // The requested and documented amounts take the imputed total, which can be lower than IMPORTE
    // when the cash values exceed it.
    fieldOf(receipt, "IMP_SOLICITADO")->SetAsCurrency(GetTotalImput());
    fieldOf(receipt, "IMP_DOCUMENTADO")->SetAsCurrency(GetTotalImput());
    if (frmCta && frmCta->CtaID() > 0)
        fieldOf(receipt, "CTA_ID")->SetAsInteger(frmCta->CtaID());
    if (frmValores && frmValores->HasValTipo(MutualSavingsValTipo))
        frmValores->CheckAhorroMutual(EntidadID, fecEmision());
    // Only a cash receipt is marked as paid here; under other conditions the state is left to the
    // rest of the code.
    if (GetCondVtaId() == CondVtaContado)
        fieldOf(receipt, "CBTE_EST_ID")->SetAsInteger(Paid);
    // The base class runs last, so it finds the lines and the header fields already filled in.
    TdlgCustomCbteCli::PostData();
}

void TdlgCliBoletaExtraccion::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    // The imputations and the footer total must be in the receipt's own datasets before the base
    // class saves them.
    mdc.CopySaldosToRecImput();
    mdc.FillRecPieTotal();
    TdlgCustomCbteCli::ApplyData(Handled);
    // Printing needs the id of the saved receipt, so it follows the save and is not reached if
    // saving raises an error.
    ReceiptSupport::PrintRecibo(CbteID());
}

#include "moc_uCliBoletaExtraccion.cpp"
