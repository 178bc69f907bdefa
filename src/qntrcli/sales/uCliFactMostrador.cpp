/*
 * Counter-sale variant of the invoice dialog, built around quick entry: picking an article adds a
 * line at once, and a cash shortcut settles the sale. The article frame reports to
 * AgregarArticuloMostrador, which opens the line dialog for serial-numbered articles and otherwise
 * prices and posts the line directly, then resets the frame for the next one. Payment and change
 * boxes mirror the values frame, except while acInsEfvoVueltoExecute runs: m_pagoFromVuelto then
 * stops the frame's events from overwriting the cash and change just typed. BeforeShow puts a new
 * sale into its starting state.
 */
#include "qntrcli/sales/uCliFactMostrador.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/sales/uCliCbteDetArt.h"
#include "qntrcli/sales/uCliFactVuelto.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>

namespace CliFactMostradorUnit {

using namespace BoundControls;

// Only goods are sold at the counter.
constexpr int GoodsGroup = 2;
// The article frame offers the articles of the base price list.
constexpr int PriceListSearch = 1;
// The counter sells for process 39; another process takes no values here.
constexpr int FacturaPrc = 39;
// Sale conditions: a new sale starts with 1, and PostData clears the payment boxes for 2 when no
// values were entered.
constexpr int Contado = 1;
constexpr int CuentaCorriente = 2;
constexpr int ClientesBzo = 1;
// Quick lines are priced to four decimals by their net price.
constexpr int QuickLineDecimals = 4;
constexpr int NetPriceMethod = 1;

// For fields that must exist; flag below uses FindField instead, so a missing field simply reads
// as not set.
TField* fieldOf(const TClientDataSet& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name));
}

bool flag(const TClientDataSet& row, const char* name)
{
    const TField* found = row.FindField(QString::fromLatin1(name));
    // Only the text "S" counts as set; a missing, null or differently filled field gives false.
    return found && found->AsString() == u"S";
}

} // namespace CliFactMostradorUnit

TdlgCliFactMostrador::TdlgCliFactMostrador(QWidget* owner)
    : TdlgCliFactura(owner)
{
    FUsaGrupo = false;
    FAlertaStkMin = false;
    FFiltraCtaTipo = false;
    createArticlePanel();
    createPaymentBoxes();
}

TdlgCliFactMostrador::~TdlgCliFactMostrador() = default;

void TdlgCliFactMostrador::createArticlePanel()
{
    using namespace BoundControls;
    pnlArt = CreateComponent<QWidget>(QStringLiteral("pnlArt"), ClientArea());
    auto* layout = new QHBoxLayout(pnlArt);
    layout->setContentsMargins(0, 0, 0, 0);
    edCant = CreateComponent<TTextEdit>(QStringLiteral("edCant"), pnlArt);
    edCant->setMaximumWidth(90);
    edCant->setAlignment(Qt::AlignRight);
    m_frmArticulo = CreateArticleFrame(pnlArt);
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    layout->addWidget(BuddyLabel(pnlArt, QStringLiteral("Cantidad :"), edCant));
    layout->addWidget(edCant);
    layout->addWidget(m_frmArticulo->Widget(), 1);
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    // Inserting at the index of the lines' page control pushes that control down, so the entry
    // panel ends up right above the lines. This needs the client area to have a box layout.
    area->insertWidget(area->indexOf(pcCbteDet), pnlArt);
    // QLineEdit emits this on Enter as well as on leaving the box, so both ways of finishing
    // correct the quantity.
    QObject::connect(edCant, &QLineEdit::editingFinished, this, [this] { edCantExit(); });
}

void TdlgCliFactMostrador::createPaymentBoxes()
{
    using namespace BoundControls;
    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlPago"), tsTotalFactura);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    // The edit is passed as a reference to the pointer, so each call also fills in the dialog's
    // member for that box.
    const auto box = [&](TCurrencyEdit*& edit, const char* name, const QString& caption, int row) {
        edit = CreateComponent<TCurrencyEdit>(QString::fromLatin1(name), panel);
        ReceiptDialogTools::StyleMoneyBox(edit);
        grid->addWidget(BuddyLabel(panel, caption, edit), row, 0);
        grid->addWidget(edit, row, 1);
    };
    box(edTotPago, "edTotPago", QStringLiteral("Total :"), 0);
    box(edPago, "edPago", QStringLiteral("Pago :"), 1);
    box(edVuelto, "edVuelto", QStringLiteral("Vuelto :"), 2);
    tsTotalFactura->layout()->addWidget(panel);
}

void TdlgCliFactMostrador::FormCreate()
{
    using namespace CliFactMostradorUnit;
    TdlgCliFactura::FormCreate();
    pcCbteDet->tabBar()->setVisible(false);
    // The counter reads a line's unit total and its subtotal, and sums only
    // what adds up: unit prices summed make no figure.
    QList<GridColumn> columns = tvCbteDet->Columns();
    // The loop changes a copy of the column list; nothing shows in the grid until SetColumns hands
    // it back.
    for (GridColumn& column : columns) {
        if (column.fieldName == u"PR_FINAL_DR")
            column.caption = QStringLiteral("Precio Unit. Total");
        else if (column.fieldName == u"IMPORTE")
            column.caption = QStringLiteral("SubTotal");
        if (column.fieldName != u"IMP_DTO_RGO" && column.fieldName != u"IMPORTE")
            column.footerSummary = TcxSummaryKind::skNone;
    }
    tvCbteDet->SetColumns(columns);

    acInsCantidad = ShortcutAction(*this, QStringLiteral("acInsCantidad"), QStringLiteral("Cantidad"),
                                   QKeySequence(Qt::Key_F7));
    acInsCantidad->SetOnExecute([this](TAction&) { acInsCantidadExecute(); });
    // A second name for the base's action, not a new one: both pointers lead to the same object,
    // whose object name changes with the next line.
    acInsEfvoFast = acInsEfvo;
    acInsEfvoFast->setObjectName(QStringLiteral("acInsEfvoFast"));
    acInsEfvoVuelto = ShortcutAction(*this, QStringLiteral("acInsEfvoVuelto"), QStringLiteral("Efectivo con vuelto"),
                                     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2));
    acInsEfvoVuelto->SetOnExecute([this](TAction&) { acInsEfvoVueltoExecute(); });
    acInsEfvoVuelto->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(insertsValues() && FEfvoEnabled && GetTotalDet() > Currency() && !valoresReadOnly());
    });
    barValores->addAction(acInsEfvoVuelto);
    // Lines come from the article panel too: no client needed to insert.
    acInsert->SetOnUpdate([](TAction& Sender) { Sender.SetEnabled(true); });
    acInsertVal->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(insertsValues() && !valoresReadOnly()); });

    if (frmValores) {
        // A payment short of the sale is all the cash there is.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) {
            // The smaller of cash and sale applies only to cash from the change dialog. For a sale
            // of 1000, cash of 600 offers 600 and cash of 1500 offers 1000; a value entered by
            // hand is offered the full 1000.
            const Currency importe = GetImporte();
            Sender.SetImporteCbte(m_pagoFromVuelto && FPago < importe ? FPago : importe);
        };
        frmValores->OnAfterInsert = [this](IValoresFrame&, int) { valoresChanged(true); };
        frmValores->OnAfterEdit = [this](IValoresFrame&, int) { valoresChanged(true); };
        frmValores->OnDelete = [this](IValoresFrame&, int) {
            // While the change dialog's cash is being entered, its own figures stay in the boxes.
            if (m_pagoFromVuelto)
                return;
            const Currency pago = GetFPValoresTotal();
            const Currency vuelto = ReceiptDialogTools::TypedMoney(edVuelto);
            // Change larger than what is still paid makes no sense and is cleared: with 80 of
            // change shown, 50 left in values gives 0, while 200 left keeps the 80.
            showPago(pago, pago < vuelto ? Currency() : vuelto);
        };
    }

    IArticleFrame& frame = frmArticulo();
    // Search mode and group are set before the handler is attached, so whatever these settings
    // trigger cannot add a line.
    frame.SetSearchMode(PriceListSearch);
    frame.SetFilterArtGrpID(GoodsGroup);
    frame.SetOnChange([this](bool Valid) { AgregarArticuloMostrador(Valid); });
}

void TdlgCliFactMostrador::InitForm()
{
    TdlgCliFactura::InitForm();
    SetCaption(QStringLiteral("Factura Mostrador"));
}

bool TdlgCliFactMostrador::insertsValues() const { return PrcID == CliFactMostradorUnit::FacturaPrc; }

// ---- a new sale ------------------------------------------------------------------

void TdlgCliFactMostrador::BeforeShow()
{
    using namespace CliFactMostradorUnit;
    TdlgCliFactura::BeforeShow();
    frmArticulo().SetDepID(GetDepID());
    edCant->setText(QStringLiteral("1"));
    // Clears the boxes and, on the next line, the two amounts kept from the change dialog, so that
    // an earlier sale leaves nothing behind.
    showPago(Currency(), Currency());
    FPago = FVuelto = Currency();
    RecalcTotales();
    if (frmValores)
        frmValores->SetFecCbte(fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    cbCondVta->SetEditValue(Contado);
    // Called directly so that the effects of the condition just set from code apply from the
    // start, without waiting for the user to choose it.
    cbCondVtaPropertiesEditValueChanged();
    frmCliente->SetCliGenerico();
}

void TdlgCliFactMostrador::showEvent(QShowEvent* event)
{
    // The focus is set from a zero-delay timer, which runs once the event loop is reached again,
    // so the window's own focus handling during showing does not override it.
    TdlgCliFactura::showEvent(event);
    // The clerk starts on the article code.
    QTimer::singleShot(0, this, [this] { frmArticulo().FocusCodArt(); });
}

void TdlgCliFactMostrador::ClienteChange()
{
    // Keeps the page with the total and the payment boxes in front whenever the client changes.
    // The base's handling of the change is not called here.
    pcCbtePie->setCurrentWidget(tsTotalFactura);
    if (frmValores)
        frmValores->SetTitular(frmCliente->GetRzSoc());
}

// ---- quick entry -------------------------------------------------------------------

void TdlgCliFactMostrador::acInsCantidadExecute()
{
    edCant->setFocus();
    edCant->selectAll();
}

double TdlgCliFactMostrador::typedCant() const
{
    Currency cant;
    // Text that is not a number, zero and negative amounts all count as 1, so quick entry always
    // has a positive quantity: "abc", "0" and "-3" give 1, "12" gives 12.
    if (!TryStrToCurr(edCant->text().trimmed(), cant) || cant <= Currency())
        return 1;
    return cant.toDouble();
}

void TdlgCliFactMostrador::edCantExit()
{
    // Rewrites the box when the text was not usable, so the clerk sees the quantity that will
    // really be applied.
    if (typedCant() == 1)
        edCant->setText(QStringLiteral("1"));
}

void TdlgCliFactMostrador::resetArticleFrame()
{
    using namespace CliFactMostradorUnit;
    // Clearing the frame can fire its change event, which would come back here through
    // AgregarArticuloMostrador. The flag cuts that loop, and the guard lowers it even if a call
    // below raises.
    m_resettingFrame = true;
    const auto done = qScopeGuard([this] { m_resettingFrame = false; });
    edCant->setText(QStringLiteral("1"));
    IArticleFrame& frame = frmArticulo();
    frame.Clear();
    frame.FocusCodArt();
    // The group filter and search mode are applied again after Clear, so the next search offers
    // the same goods as the first one.
    frame.SetFilterArtGrpID(GoodsGroup);
    frame.SetSearchMode(PriceListSearch);
    frame.SetDepID(GetDepID());
}

void TdlgCliFactMostrador::AgregarArticuloMostrador(bool Found)
{
    if (m_resettingFrame)
        return;
    if (Found) {
        // A removed article is refused with the frame cleared and the quantity kept.
        RefuseRemovedArticle(frmArticulo());
        const TFBClientDataSet& article = *RequireModule<TMDO>().tbArticulo;
        const bool serial = CliFactMostradorUnit::flag(article, "SERIAL");
        const bool stock = CliFactMostradorUnit::flag(article, "STOCK");
        // Armed only after the refusal above, which has to keep the typed quantity. From here on
        // the frame is reset whether the line is added, cancelled or fails, and not before the
        // line methods have read article and quantity from it.
        const auto reset = qScopeGuard([this] { resetArticleFrame(); });
        if (serial)
            addSerialLine();
        else
            addQuickLine(stock);
        return;
    }
    // An article that was not found also clears the frame and puts the quantity back to 1.
    resetArticleFrame();
}

// Serials are chosen in the line dialog, which prices the line by the base list.
void TdlgCliFactMostrador::addSerialLine()
{
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    lines.Append();
    // The id is kept because the dialog may post the new row. If the row is still being inserted,
    // discard can cancel it; once posted, it has to be found by this id and deleted.
    const Variant lineID = CliFactMostradorUnit::fieldOf(lines, "CBTEDET_ID")->Value();
    const auto discard = [&lines, &lineID] {
        if (lines.State() == TDataSetState::dsInsert)
            lines.Cancel();
        else if (lines.Locate(QStringLiteral("CBTEDET_ID"), lineID))
            lines.Delete();
    };
    int result = mrCancel;
    try {
        result = TdlgCustomCbteDet::ExecuteEditArt<TdlgCliCbteDetArt>(
            frmArticulo().ArtID(), GetDepID(), GetStockOperacion(), false, GetCantDec(), GetMetCalcId());
    } catch (...) {
        // An error in the dialog must not leave a half-filled line in the voucher, so the row is
        // removed before the error goes on.
        discard();
        throw;
    }
    if (result != mrOk) {
        discard();
        return;
    }
    // Reached only for an accepted line; a discarded one leaves the totals as they were.
    RecalcTotales();
    ApplyDtoRgo();
}

void TdlgCliFactMostrador::addQuickLine(bool KeepsStock)
{
    using namespace CliFactMostradorUnit;
    TMDC& mdc = MDC();
    IArticleFrame& frame = frmArticulo();
    const int artID = frame.ArtID();
    const double cant = typedCant();
    // The price depends on the client chosen at this moment as well as on the article.
    const TCliArtPrecio price = RequireModule<TMDA>().GetCliArtPrecio(frmCliente->CliID(), artID);

    TFBClientDataSet& lines = *mdc.tbCbteDet;
    lines.Append();
    try {
        fieldOf(lines, "ART_ID")->SetAsInteger(artID);
        fieldOf(lines, "ART_CLASIF_ID")->SetAsInteger(frame.ArtClasifID());
        fieldOf(lines, "COD_ART")->SetAsString(frame.CodArt());
        fieldOf(lines, "DESCRIPCION")->SetAsString(frame.GetArtDscr());
        fieldOf(lines, "DEP_ID")->SetAsInteger(LineDepID(GetDepID()));
        fieldOf(lines, "FEC_BAJA")->SetValue(frame.FecBaja());
        // List price and line price start out equal, so the line enters without a discount or
        // surcharge of its own.
        fieldOf(lines, "PR_LST_NETO")->SetAsCurrency(price.PrNeto);
        fieldOf(lines, "PR_NETO")->SetAsCurrency(price.PrNeto);
        fieldOf(lines, "PR_LST_FINAL")->SetAsCurrency(price.PrFinal);
        fieldOf(lines, "PR_FINAL")->SetAsCurrency(price.PrFinal);
        // Needs the row still in insertion and its price fields filled, so it stands between the
        // assignments and Post. It also works on the tax table that goes with the lines.
        CalcCbteDetLinea(mdc, lines, *mdc.tbCbteDetImpto, ClientesBzo, artID, LineDepID(GetDepID()), price.LstPrID,
                         -1, cant, QuickLineDecimals, NetPriceMethod, price.PrNeto, Currency(), Currency(),
                         mdc.CalcDtoRgoFactor(GetCantDec()), false);
        lines.Post();
    } catch (...) {
        // Cancels only a row that is still being inserted, then passes the error on, so a failed
        // calculation leaves no empty line.
        if (lines.State() == TDataSetState::dsInsert)
            lines.Cancel();
        throw;
    }
    RecalcTotales();
    ApplyDtoRgo();
    if (!KeepsStock)
        return;
    // Goods sold at the counter leave the deposit, whatever the definition's stock operation.
    TFBClientDataSet& moves = *mdc.tbStockMov;
    // A movement for this line may already exist; it is then corrected instead of adding a second
    // one, which would take the goods out twice.
    if (moves.Locate(QStringLiteral("CBTEDET_ID"), fieldOf(lines, "CBTEDET_ID")->Value())) {
        moves.Edit();
    } else {
        moves.Append();
        fieldOf(moves, "DEP_ID")->SetAsInteger(GetDepID());
        fieldOf(moves, "CBTEDET_ID")->SetValue(fieldOf(lines, "CBTEDET_ID")->Value());
        fieldOf(moves, "ART_ID")->SetAsInteger(artID);
        fieldOf(moves, "FEC_MOV")->SetValue(fieldOf(*DataSet(), "FEC_EMISION")->Value());
        fieldOf(moves, "NRO_SERIE")->SetAsString(QString());
    }
    // Outgoing goods are negative: a line of 3 units gives a movement of -3. The quantity is read
    // back from the posted line, not from the entry box.
    fieldOf(moves, "CANT_MOV")->SetAsFloat(-fieldOf(lines, "CANT")->AsFloat());
    moves.Post();
}

// ---- totals and payment ------------------------------------------------------------

void TdlgCliFactMostrador::RecalcTotales()
{
    // The base goes first so that IMPORTE already holds the new total when it is shown.
    TdlgCliFactura::RecalcTotales();
    ReceiptSupport::ShowAmount(edTotPago, CliFactMostradorUnit::fieldOf(*DataSet(), "IMPORTE")->AsCurrency());
}

void TdlgCliFactMostrador::showPago(Currency Pago, Currency Vuelto)
{
    // Changes what the boxes show and nothing else; FPago and FVuelto are set separately by the
    // change dialog.
    ReceiptSupport::ShowAmount(edPago, Pago);
    ReceiptSupport::ShowAmount(edVuelto, Vuelto);
}

void TdlgCliFactMostrador::valoresChanged(bool Added)
{
    // Cash of 1500 for a sale of 1000 enters a value of 1000; updating the box from the values
    // would then replace the 1500 the client handed over.
    if (m_pagoFromVuelto || !Added)
        return;
    showPago(GetFPValoresTotal(), ReceiptDialogTools::TypedMoney(edVuelto));
}

void TdlgCliFactMostrador::acInsEfvoExecute()
{
    const Currency importe = GetImporte();
    ReceiptSupport::ShowAmount(edPago, importe);
    if (importe <= Currency() || valoresReadOnly() || !FEfvoEnabled)
        return;
    // Cleared before the value is added, because valoresChanged keeps whatever change the box
    // shows at that time.
    ReceiptSupport::ShowAmount(edVuelto, Currency());
    frmValores->SetImporteCbte(importe);
    frmValores->SetFecCbte(CliFactMostradorUnit::fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    frmValores->AddEfectivoPendiente();
    btnOk()->setFocus();
}

void TdlgCliFactMostrador::acInsEfvoVueltoExecute()
{
    // Repeats the conditions of the action's update handler, so a call that does not pass through
    // an enabled action is held to the same rules.
    if (!insertsValues() || !FEfvoEnabled || valoresReadOnly() || GetTotalDet() <= Currency())
        return;
    const Currency importe = GetImporte();
    Variant result;
    if (ExecuteWithResult<TdlgCliFactVuelto>({importe}, result) != mrOk)
        return;
    // The dialog returns the cash received first and the change second.
    FPago = result[0].toCurrency();
    FVuelto = result[1].toCurrency();
    showPago(FPago, FVuelto);
    // With no cash received the boxes show the result, but no value is added.
    if (FPago <= Currency())
        return;
    // Raised before the value is added, since the frame's handlers test it; the guard lowers it
    // again on leaving, also after an error.
    m_pagoFromVuelto = true;
    const auto done = qScopeGuard([this] { m_pagoFromVuelto = false; });
    // The cash taken is what the sale costs; a short payment is all cash there is.
    frmValores->SetImporteCbte(FPago >= importe ? importe : FPago);
    frmValores->SetFecCbte(CliFactMostradorUnit::fieldOf(*DataSet(), "FEC_EMISION")->AsDateTime());
    frmValores->AddEfectivoPendiente();
    btnOk()->setFocus();
}

// ---- OK -------------------------------------------------------------------------------

void TdlgCliFactMostrador::PostData()
{
    const Variant condVta = cbCondVta->EditValue();
    // A sale on account without values has received no money, so figures left in the boxes are
    // cleared before the base posts. The blank test comes first because an empty condition has no
    // number to compare.
    if (!condVta.isEmptyOrNull() && condVta.toInt() == CliFactMostradorUnit::CuentaCorriente && !TieneValores())
        showPago(Currency(), Currency());
    TdlgCliFactura::PostData();
}

#include "moc_uCliFactMostrador.cpp"
