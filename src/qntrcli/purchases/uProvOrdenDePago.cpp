/*
 * Pays a provider by imputing amounts to his open vouchers and covering the result with values and
 * credits. Choosing a provider or a date loads the balances; keys and dialogs change their imputed
 * amounts, and UpdateTotales carries the sums to the order and the boxes. Imputed less withheld is
 * what must be paid, and CheckTotales holds that against values plus credits on OK. PostData then
 * writes one concept line, and ApplyData copies the imputations, builds the footer, saves and
 * prints. The data sets are shared ones from MDC(), so BeforeShow resets them and AfterShow closes
 * them.
 */
#include "qntrcli/purchases/uProvOrdenDePago.h"

#include "qntrcli/purchases/ProvCbteGrids.h"

#include "common/CliError.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uReportServices.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/fiscal/uFrameRetenciones.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uMD.h"
#include "vcl/MessageDialogs.h"
#include "qntrcli/vouchers/uCbteImput.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteSaldosImput.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFont>
#include <QHBoxLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace ProvOrdenDePagoUnit {

// The concept article of every payment order is configured for this process,
// whatever process the order's own definition belongs to.
constexpr int PrcOrdenPago = 52;
constexpr int ValTipoEfectivo = 1;
// An order with this F_PAGO_ID hides both the values page and the credits in BeforeShow.
constexpr int FPagoCtaCte = 2;
// The mode in which InitForm opens the withholdings frame.
constexpr int ProviderMode = 2;

// Without further arguments the column is visible and has no footer sum; an empty caption is
// passed on as it is.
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

GridColumn hidden(const char* field, const QString& caption = {}) { return column(field, caption, false); }
GridColumn summed(const char* field, const QString& caption = {})
{
    return column(field, caption, true, TcxSummaryKind::skSum);
}

// The layout below Root that holds Widget itself.
QBoxLayout* boxHolding(QLayout* Root, QWidget* Widget)
{
    if (!Root)
        return nullptr;
    // Depth-first search through the nested layouts. Items that are widgets or spacers return a
    // null layout(), which ends the recursion at the test above. If the widget sits directly in a
    // layout that is not a box, such as a grid, the result is null.
    for (int i = 0; i < Root->count(); ++i) {
        QLayoutItem* item = Root->itemAt(i);
        if (item->widget() == Widget)
            return qobject_cast<QBoxLayout*>(Root);
        if (QBoxLayout* found = boxHolding(item->layout(), Widget))
            return found;
    }
    return nullptr;
}

// Active is tested first, so IsEmpty is not asked of a closed data set.
bool hasRows(const TClientDataSet* DataSet) { return DataSet->Active() && !DataSet->IsEmpty(); }

// The focused grid row shows a voucher, not the head of a group.
bool focusedOnData(const GridTableView& Grid)
{
    // The view's own current cell decides; the data controller's row stands in while the view has
    // none. A group head has a row in the grid but no position in the data, hence the second test.
    const int row = Grid.currentIndex().isValid() ? Grid.currentIndex().row() : Grid.DataController()->CurrentRow();
    return row >= 0 && Grid.DataController()->PositionOfRow(row) >= 0;
}

// Moves one row down in the same column and stays put on the last row: with 5 rows, row 4 would
// lead to 5, which is not below the count. Group heads count as rows here.
void focusNextRow(GridTableView& Grid)
{
    const QModelIndex current = Grid.currentIndex();
    const int row = current.isValid() ? current.row() : Grid.DataController()->CurrentRow();
    if (row + 1 < Grid.model()->rowCount())
        Grid.setCurrentIndex(Grid.model()->index(row + 1, current.isValid() ? current.column() : 0));
}

TField* fieldOf(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QLatin1String(Name));
}

// A footer row without tax: percentage and tax amount are 0, so base and final amount are the same
// figure.
void appendPie(TClientDataSet& Pie, int NroOrden, const QString& Texto, Currency Importe)
{
    Pie.Append();
    fieldOf(Pie, "NRO_ORDEN")->SetAsInteger(NroOrden);
    fieldOf(Pie, "TEXTO")->SetAsString(Texto);
    fieldOf(Pie, "PORC")->SetAsCurrency(Currency());
    fieldOf(Pie, "BASE_IMPONIBLE")->SetAsCurrency(Importe);
    fieldOf(Pie, "MONTO_IMPTO")->SetAsCurrency(Currency());
    fieldOf(Pie, "IMPORTE")->SetAsCurrency(Importe);
    Pie.Post();
}

// Created without a parent; the layout it is added to later gives it one. NoFocus keeps Tab from
// stopping on a box that cannot be typed in.
TCurrencyEdit* totalBox(TdlgProvOrdenDePago& dialog, const QString& name)
{
    auto* box = dialog.CreateComponent<TCurrencyEdit>(name, nullptr);
    box->SetReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAlignment(Qt::AlignRight);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    return box;
}

} // namespace ProvOrdenDePagoUnit

using namespace ProvOrdenDePagoUnit;

// Writes one row when nothing is withheld and four otherwise. With 1000 imputed, 80 withheld of
// which 30 are other debits, and 920 to pay, the rows are 1000, 50, 30 and 920: the other debits
// are taken out of the withholdings so that they are not counted twice.
void BuildOrdenPagoPie(TFBClientDataSet& Pie, Currency TotalImput, Currency TotalRetener, Currency OtrosDebitos,
                       Currency TotalPagar)
{
    // Emptied first, so that saving again after a failure does not add a second set of rows.
    Pie.DeleteAll();
    appendPie(Pie, 0, QStringLiteral("Total"), TotalImput);
    if (TotalRetener <= Currency())
        return;
    appendPie(Pie, 1, QStringLiteral("Retenciones"), TotalRetener - OtrosDebitos);
    appendPie(Pie, 2, QStringLiteral("OTROS DÉBITOS"), OtrosDebitos);
    appendPie(Pie, 3, QStringLiteral("A Pagar"), TotalPagar);
}

// Nothing is built here; the controls are made in FormCreate, after the base has made its own.
TdlgProvOrdenDePago::TdlgProvOrdenDePago(QWidget* owner)
    : TdlgCustomCbteProv(owner)
{
}

// Defined in this file because destroying m_saldos through unique_ptr needs the complete
// TCbteSaldos type.
TdlgProvOrdenDePago::~TdlgProvOrdenDePago() = default;

// The order of the list is a contract with SetParams: the first three entries are left to the
// base, and positions 3 and 4 are read here as the origin.
int TdlgProvOrdenDePago::NewCbte(bool ContinueInsert, int PRC_ID, int OrigenBzoID, int OrigenID)
{
    return Execute<TdlgProvOrdenDePago>({int(dmInsert), ContinueInsert ? 1 : 0, PRC_ID, OrigenBzoID, OrigenID});
}

// ---- creation ---------------------------------------------------------------------

void TdlgProvOrdenDePago::FormCreate()
{
    // The base goes first, since the steps below use its header, footer and provider frame.
    TdlgCustomCbteProv::FormCreate();
    SetDataSet(MDC().tbRecibo);
    m_usaCbtesFavor = false;
    // These calls depend on their order: the credits grid is wired to tvCbtes, which the first one
    // makes, and createActions puts its actions on tbValores, which createFooterPages makes.
    createBalancesGrid();
    createFooterPages();
    createTotalsPanel();
    createActions();
    createHeaderButtons();
    SetFullWorkArea(true);
    edFecVenc->setEnabled(false);
    edFecImput->setEnabled(false);
    OnProveedorChange = [this](TdlgCustomCbteProv&) { ProveedorChange(); };
    // After the base has taken the new date into the order.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        // An exception must not leave a slot into Qt's event loop, so it goes to the application's
        // handler here.
        try {
            FecEmisionChange();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgProvOrdenDePago::createBalancesGrid()
{
    dsCbteSaldos = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), this);
    dsCbteSaldos->SetDataSet(MDC().tbCbteSaldos);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), ClientArea());
    tvCbtes->SetDataSource(dsCbteSaldos);
    // The hidden columns are still part of the grid; CbteParentDscr is one of them and serves as
    // the grouping field below.
    tvCbtes->SetColumns({column("CbteDscr"), column("FEC_EMISION"), column("FEC_VENC"), column("IMPORTE"),
                         column("SALDO"), summed("IMP_RGO"), summed("IMP_DTO"), column("SALDO_FINAL"),
                         summed("MONTO_IMPUT"), hidden("CBTEDEF_ID"), hidden("RZ_SOC"), hidden("CBTE_CLASIF"),
                         hidden("Periodo"), hidden("FEC_IMPUT"), hidden("CUENTA"),
                         hidden("NRO_EXT", QStringLiteral("Nro. Ext.")),
                         hidden("CbteParentDscr", QStringLiteral("Cbte. Principal"))});
    tvCbtes->SetFooterVisible(true);
    FitVoucherDescription(*tvCbtes);
    // Grouping adds head rows that stand for no voucher; ImputSaldo and editImput therefore ask
    // focusedOnData before touching the current record.
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // Sends the grid's keys through eventFilter, where the imputing keys are caught.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    // Placed right under the header with stretch 1, so the balances get the height left over when
    // the window grows.
    area->insertWidget(area->indexOf(pnlHeader) + 1, tvCbtes, 1);
    // Enter from the header's last date reaches the balances, where the plus key imputes.
    setTabOrder(edFecImput, tvCbtes);
}

void TdlgProvOrdenDePago::createFooterPages()
{
    TPageControl* footer = pcCbteFooter();
    // The base's page is recognised by the end of its caption, whatever stands in front. tsTotales
    // is the parent of the values frame and toolbar below, so a change to that caption must be
    // followed here.
    for (TTabSheet* page : footer->Pages())
        if (page->Caption().endsWith(QStringLiteral("Totales")))
            tsTotales = page;
    auto* valuesLayout = new QVBoxLayout(tsTotales);
    frmValores = CreateValoresFrame(tsTotales, QStringLiteral("frmValores"));
    tbValores = new QToolBar(tsTotales);
    tbValores->setObjectName(QStringLiteral("tbValores"));
    // The frame can be null, which is why later uses of frmValores test it or sit behind an action
    // whose condition does.
    if (frmValores) {
        valuesLayout->addWidget(frmValores->Widget());
        frmValores->SetToolBar(tbValores);
        frmValores->OnBeforeInsert = [this](IValoresFrame&) { ValoresBeforeInsert(); };
        frmValores->OnAfterInsert = [this](IValoresFrame&, int) { UpdateTotales(); };
        frmValores->OnAfterEdit = [this](IValoresFrame&, int) { UpdateTotales(); };
        frmValores->OnDelete = [this](IValoresFrame&, int) { UpdateTotales(); };
    }
    valuesLayout->addWidget(tbValores);

    tsRetenciones = new TTabSheet(footer, QStringLiteral("Retenciones"));
    tsRetenciones->setObjectName(QStringLiteral("tsRetenciones"));
    // Created even when withholdings are switched off; in that case the page is hidden and
    // agenteRet() keeps the rest of the dialog from using the frame.
    frmRetenciones = CreateComponent<TfrmRetenciones>(QStringLiteral("frmRetenciones"), tsRetenciones);
    auto* retLayout = new QVBoxLayout(tsRetenciones);
    retLayout->addWidget(frmRetenciones);
    // Withholdings changed by hand alter the amount to pay as much as imputations do, so each
    // change recomputes the totals.
    frmRetenciones->OnAfterInsRet = [this](QObject*, int) { UpdateTotales(); };
    frmRetenciones->OnAfterEditRet = [this](QObject*, int) { UpdateTotales(); };
    frmRetenciones->OnAfterDelRet = [this](QObject*, int) { UpdateTotales(); };

    tsCbtesFavor = new TTabSheet(footer, QStringLiteral("Comprobantes a favor"));
    tsCbtesFavor->setObjectName(QStringLiteral("tsCbtesFavor"));
    dsCbteSaldosImput = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldosImput"), this);
    dsCbteSaldosImput->SetDataSet(MDC().tbCbteSaldosImput);
    tvCbtesFavor = CreateComponent<GridTableView>(QStringLiteral("tvCbtesFavor"), tsCbtesFavor);
    tvCbtesFavor->SetDataSource(dsCbteSaldosImput);
    tvCbtesFavor->SetColumns({column("CBTE_ID", QStringLiteral("CID")), column("CbteDscr"), column("FEC_EMISION"),
                              column("FEC_IMPUT"), column("FEC_VENC"), column("CBTE_ESTADO"), column("IMPORTE"),
                              summed("SALDO"), summed("MONTO_IMPUT"), summed("SaldoActual")});
    tvCbtesFavor->SetFooterVisible(true);
    FitVoucherDescription(*tvCbtesFavor);
    tvCbtesFavor->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtesFavor, *tvCbtes);
    auto* favourLayout = new QVBoxLayout(tsCbtesFavor);
    favourLayout->addWidget(tvCbtesFavor);

    // Totals, withholdings, credits, then the note.
    QTabBar* tabs = footer->tabBar();
    // Each page is put right behind the one placed before it, so the order of the two moves
    // matters. From Totales, note, withholdings, credits, the first move takes index 2 to 1 and
    // the second 3 to 2, which leaves the note last.
    tabs->moveTab(footer->indexOf(tsRetenciones), footer->indexOf(tsTotales) + 1);
    tabs->moveTab(footer->indexOf(tsCbtesFavor), footer->indexOf(tsRetenciones) + 1);
    tsRetenciones->SetTabVisible(ParamSys().AgenteRetEnabled);
    // Done after the moves, so that the numbers follow the final order of the tabs.
    SetTabCaptionNumbers(footer, 0);
}

void TdlgProvOrdenDePago::createTotalsPanel()
{
    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlTotales"), ClientArea());
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // The credits' label and box share a widget of their own so that BeforeShow can hide both at
    // once.
    pnlTotFavor = CreateComponent<QWidget>(QStringLiteral("pnlTotFavor"), panel);
    auto* favourRow = new QHBoxLayout(pnlTotFavor);
    favourRow->setContentsMargins(0, 0, 0, 0);
    edTotFavor = totalBox(*this, QStringLiteral("edTotFavor"));
    auto* favourLabel = new TLabel(QStringLiteral("Total cbtes. a favor :"), pnlTotFavor);
    favourLabel->setBuddy(edTotFavor);
    favourRow->addWidget(favourLabel);
    favourRow->addWidget(edTotFavor);
    row->addWidget(pnlTotFavor);
    row->addStretch(1);
    edTotImput = totalBox(*this, QStringLiteral("edTotImput"));
    edARetener = totalBox(*this, QStringLiteral("edARetener"));
    edAPagar = totalBox(*this, QStringLiteral("edAPagar"));
    // One caption and box pair per total; the buddy ties each label to its box.
    for (auto [caption, box] : {std::pair{QStringLiteral("Total Imput. :"), edTotImput},
                                std::pair{QStringLiteral("A Retener :"), edARetener},
                                std::pair{QStringLiteral("A Pagar :"), edAPagar}}) {
        auto* label = new TLabel(caption, panel);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
    }
    ClientArea()->layout()->addWidget(panel);
}

// Each action gets a condition that enables it and the work it does. The conditions also guard the
// work: the lambdas use frmValores without testing it again, so loosening one means adding a test
// inside.
void TdlgProvOrdenDePago::createActions()
{
    using BoundControls::GuardedAction;
    const auto always = [] { return true; };
    const auto valuesFrame = [this] { return frmValores != nullptr; };
    const auto hasValues = [this] { return frmValores && !frmValores->IsEmpty(); };

    acInsert = GuardedAction(
        *this, "acInsert", QStringLiteral("Nuevo"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
        [this] { return frmValores && frmProveedor->ProvID() > 0; }, [this] { frmValores->InsertValor(); });
    acEditVal = GuardedAction(*this, "acEditVal", QStringLiteral("Editar valor"), QKeySequence(Qt::CTRL | Qt::Key_F2),
        hasValues, [this] { frmValores->EditValor(); });
    acDelete = GuardedAction(*this, "acDelete", QStringLiteral("Borrar"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), hasValues, [this] { frmValores->DeleteValor(); });
    // Cash is offered only if OpenValores found that the order takes it and something is already
    // imputed; without an imputed amount there is nothing pending to fill in.
    acInsEfvo = GuardedAction(
        *this, "acInsEfvo", QStringLiteral("Efectivo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
        [this] { return frmValores && m_aceptaEfectivo && GetTotalImput() > Currency(); },
        [this] {
            frmValores->AddEfectivoPendiente();
            UpdateTotales();
        });
    acValFocus = GuardedAction(*this, "acValFocus", QStringLiteral("Valores"), QKeySequence(Qt::Key_F4), valuesFrame,
        [this] { frmValores->FocusValTipos(); });
    acValView = GuardedAction(*this, "acValView", QStringLiteral("Ver valor"), QKeySequence(Qt::ALT | Qt::Key_Return),
        valuesFrame, [this] { frmValores->ViewValor(); });
    acViewNavBar = GuardedAction(*this, "acViewNavBar", QStringLiteral("Tipos de valores"), QKeySequence(Qt::Key_F11),
        valuesFrame, [this] { frmValores->SetShowValTipos(!frmValores->ShowValTipos()); });
    // Enabled at all times, since editImput itself checks that the balances grid has the focus and
    // stands on a voucher.
    acEditImput = GuardedAction(
        *this, "acEditImput", QStringLiteral("Imputar"), QKeySequence(Qt::Key_F8), always, [this] { editImput(); });
    // Depends on the credits being in use for this run and on at least one credit being loaded.
    acEditImputFavor = GuardedAction(
        *this, "acEditImputFavor", QStringLiteral("Imputar a favor"), QKeySequence(Qt::CTRL | Qt::Key_F8),
        [this] { return m_usaCbtesFavor && hasRows(MDC().tbCbteSaldosImput); }, [this] { editImputFavor(); });

    tbValores->addAction(acInsert);
    tbValores->addAction(acEditVal);
    tbValores->addAction(acDelete);
    tbValores->addAction(acInsEfvo);
}

void TdlgProvOrdenDePago::createHeaderButtons()
{
    acTalonario = CreateAction(QStringLiteral("acTalonario"), QStringLiteral("Talonario"));
    acTalonario->SetOnExecute([this](TAction&) { acTalonarioExecute(); });
    btnTalonario = CreateComponent<QToolButton>(QStringLiteral("btnTalonario"), pnlHeader);
    btnTalonario->setDefaultAction(acTalonario);
    // Hidden until CheckTalonario finds books to choose from.
    btnTalonario->setVisible(false);
    btnRetAutom = CreateComponent<QPushButton>(QStringLiteral("btnRetAutom"), pnlHeader);
    btnRetAutom->setText(QStringLiteral("Ret. Autom."));
    btnRetAutom->setVisible(false);
    QObject::connect(btnRetAutom, &QPushButton::clicked, this, [this] {
        try {
            btnRetAutomClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
    // The buttons go into the row that holds the voucher's letter box, wherever the header nests
    // it.
    if (QBoxLayout* number = boxHolding(pnlHeader->layout(), cbCbteLetra)) {
        number->addWidget(btnTalonario);
        number->addWidget(btnRetAutom);
    }
}

// The button is shown while the candidates' upper bound is above 0 and hidden again when it is
// not. Without a book its state is left alone here; BeforeShow hides it in that case.
void TdlgProvOrdenDePago::CheckTalonario()
{
    TdlgCustomCbteProv::CheckTalonario();
    if (HasTalonario())
        btnTalonario->setVisible(Talonario->GetCandidatosHighBound() > 0);
}

void TdlgProvOrdenDePago::acTalonarioExecute()
{
    // Returning here when the selection is cancelled leaves the order's number as it was.
    if (!HasTalonario() || !SelectTalonario())
        return;
    TFBClientDataSet& order = *MDC().tbRecibo;
    if (!order.IsEditing())
        order.Edit();
    // The header shows the chosen book's point of sale, next number and letter.
    fieldOf(order, "CBTE_PTOVTA")->SetAsInteger(Talonario->PtoVta);
    // The book's next number is read for display in the header; point of sale, number and letter
    // are set together so that they belong to the same book.
    fieldOf(order, "CBTE_NRO")->SetAsInteger(Talonario->GetNextNro());
    fieldOf(order, "CBTE_LETRA")->SetAsString(Talonario->Letra);
    ShowCbteNro();
}

void TdlgProvOrdenDePago::btnRetAutomClick()
{
    if (frmProveedor->ProvID() <= 0)
        return;
    // The frame gets the order's date before it shows the automatic withholdings, so that they are
    // not worked out for an earlier one.
    frmRetenciones->SetFecha(fecEmision());
    frmRetenciones->ViewRetAuto();
}

// ---- life cycle -----------------------------------------------------------------------

void TdlgProvOrdenDePago::SetParams(const Variant& Params)
{
    TdlgCustomCbteProv::SetParams(Params);
    // The origin is optional: a list of three entries gives -1 for both values, and BeforeShow
    // then leaves the provider unset.
    const int count = Params.array().size();
    m_origenBzoID = count > 3 ? Params[3].toInt() : -1;
    m_origenID = count > 4 ? Params[4].toInt() : -1;
}

void TdlgProvOrdenDePago::InitForm()
{
    TdlgCustomCbteProv::InitForm();
    // A new reader of balances for each run, bound to the run's process; AfterShow drops it, and
    // LoadSaldos does nothing while there is none.
    m_saldos = std::make_unique<TCbteSaldos>(PrcID);
    if (agenteRet())
        frmRetenciones->OpenData(ProviderMode);
}

// Leaves the order empty before anything is loaded: data sets reopened, totals and values cleared,
// old balances and withholdings closed. The form of payment then decides which pages take part,
// and the provider comes last.
void TdlgProvOrdenDePago::BeforeShow()
{
    ReceiptSupport::ReopenRecibo();
    TdlgCustomCbteProv::BeforeShow();
    memNota()->clear();
    ClearTotales();
    ReceiptSupport::CloseSaldos();
    MDC().tbCbteRet->Close();
    if (agenteRet()) {
        frmRetenciones->PrepareRetDataSets();
        frmRetenciones->ClearRet();
    }
    if (IsDataModified())
        UpdateTotales();
    // Cash stays off unless OpenValores below says otherwise, so an order on account never keeps
    // the answer of the run before.
    m_aceptaEfectivo = false;
    // The starting point for FecEmisionChange, which acts only when the date differs from this
    // one.
    m_fecEmision = fecEmision();
    const TField* fPago = DataSet()->FindField(QStringLiteral("F_PAGO_ID"));
    if (fPago && fPago->AsInteger() == FPagoCtaCte) {
        tsTotales->SetTabVisible(false);
        m_usaCbtesFavor = false;
    } else {
        tsTotales->SetTabVisible(true);
        // Once hidden, the credits stay out for the rest of the run.
        m_usaCbtesFavor = tsCbtesFavor->TabVisible();
        OpenValores();
    }
    tsCbtesFavor->SetTabVisible(m_usaCbtesFavor);
    pnlTotFavor->setVisible(m_usaCbtesFavor);
    // Must follow OpenValores, which sets the values frame's person to 0, and the choice of
    // m_usaCbtesFavor, which ProveedorChange reads to decide whether to load credits.
    if (m_origenID > 0)
        frmProveedor->SetProvID(m_origenID);
    if (!UsaTalonario() || !HasTalonario())
        btnTalonario->setVisible(false);
}

// The order, balances, values and withholdings opened for the run are closed before the base
// finishes. The frames are touched under the same conditions under which they were opened.
void TdlgProvOrdenDePago::AfterShow()
{
    MDC().tbRecibo->Close();
    ReceiptSupport::CloseSaldos();
    if (frmValores)
        frmValores->CloseData();
    m_saldos.reset();
    if (agenteRet())
        frmRetenciones->CloseData();
    TdlgCustomCbteProv::AfterShow();
}

// Values entered or amounts imputed count as changes even if no header field was touched, since
// they live outside the order's own record.
bool TdlgProvOrdenDePago::IsDataModified()
{
    return TdlgCustomCbteProv::IsDataModified() || (frmValores && !frmValores->IsEmpty())
           || ReceiptSupport::IsSaldosModified();
}

void TdlgProvOrdenDePago::CheckPagoTotal(bool Skip)
{
    Q_UNUSED(Skip);
    // The order holds its values against what it pays in CheckTotales.
    TdlgCustomCbteProv::CheckPagoTotal(true);
}

// The one switch for withholdings: the calls into frmRetenciones outside its creation and its
// button depend on it, and with it off GetTotalRetener gives 0.
bool TdlgProvOrdenDePago::agenteRet() const { return ParamSys().AgenteRetEnabled; }

// Gives a zero date when the order is closed or the field is null, so callers test for value()
// above 0 and need not look at the data set.
TDateTime TdlgProvOrdenDePago::fecEmision() const
{
    const TFBClientDataSet& order = *MDC().tbRecibo;
    const TField* f = order.Active() ? order.FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime();
}

// ---- amounts ---------------------------------------------------------------------------

Currency TdlgProvOrdenDePago::GetTotalImput() const { return ReceiptSupport::TotalImputSaldos(); }

Currency TdlgProvOrdenDePago::GetTotalRetener() const
{
    return agenteRet() ? frmRetenciones->GetTotalRet() : Currency();
}

// With 1000 imputed and 80 withheld, 920 remain to be paid with values and credits.
Currency TdlgProvOrdenDePago::GetTotalPagar() const { return GetTotalImput() - GetTotalRetener(); }

// The credits may never have been opened in this run, so a closed data set counts as 0.
Currency TdlgProvOrdenDePago::GetTotalFavorImput() const
{
    return MDC().tbCbteSaldosImput->Active() ? ReceiptSupport::TotalImputFavor() : Currency();
}

Currency TdlgProvOrdenDePago::GetTotalFavorSaldo() const { return ReceiptSupport::TotalSaldoFavor(); }

// What covers the payment so far; CheckTotales wants it equal to GetTotalPagar, and
// ImputSaldoFavor subtracts it to find what is still lacking.
Currency TdlgProvOrdenDePago::GetTotalPagado() const { return GetTotalFavorImput() + GetFPValoresTotal(); }

// To be called after any change of imputations or withholdings: the order's fields and the boxes
// are copies and do not follow by themselves. The credits' total box is not refreshed here.
void TdlgProvOrdenDePago::UpdateTotales()
{
    // Each total sums every balance: read once for all the boxes.
    const Currency imputado = GetTotalImput();
    const Currency retener = GetTotalRetener();
    const Currency pagar = imputado - retener;
    TFBClientDataSet& order = *MDC().tbRecibo;
    if (order.Active()) {
        if (!order.IsEditing())
            order.Edit();
        // The order's amount is the sum imputed before withholdings, while IMP_DOCUMENTADO is the
        // part left to pay: 1000 and 920 in the example of 80 withheld.
        fieldOf(order, "IMPORTE")->SetAsCurrency(imputado);
        fieldOf(order, "IMP_DOCUMENTADO")->SetAsCurrency(pagar);
        fieldOf(order, "SALDO")->SetAsCurrency(Currency());
    }
    ReceiptSupport::ShowAmount(edTotImput, imputado);
    ReceiptSupport::ShowAmount(edARetener, retener);
    ReceiptSupport::ShowAmount(edAPagar, pagar);
}

void TdlgProvOrdenDePago::ClearTotales()
{
    for (TCurrencyEdit* box : {edTotImput, edARetener, edAPagar, edTotFavor})
        ReceiptSupport::ShowAmount(box, Currency());
    TFBClientDataSet& order = *MDC().tbRecibo;
    // The fields are reset only if the order is already being edited; clearing does not start an
    // edit by itself.
    if (order.Active() && order.IsEditing())
        for (const char* name : {"IMP_DOCUMENTADO", "IMPORTE", "SALDO"})
            fieldOf(order, name)->SetAsCurrency(Currency());
    // Values entered against the old totals go as well, since they would no longer match what is
    // to be paid.
    if (frmValores && !frmValores->IsEmpty())
        frmValores->DeleteAllValores();
}

// ---- loading ---------------------------------------------------------------------------

void TdlgProvOrdenDePago::ProveedorChange()
{
    // The new provider's balances replace the old ones first; credits, person and withholdings
    // then follow from the same provider frame.
    LoadSaldos();
    ReceiptSupport::ShowAmount(edAPagar, Currency());
    if (frmValores)
        frmValores->SetPerID(frmProveedor->PerID());
    if (m_usaCbtesFavor)
        LoadCbtesFavor();
    if (agenteRet()) {
        // The provider's ID and fiscal data go in before the reset, so that the withholdings start
        // again with the new provider's data.
        frmRetenciones->ProvID = frmProveedor->ProvID();
        MDC().FillProvCbteData(frmProveedor->ProvID(), frmRetenciones->Entidad);
        frmRetenciones->ResetRetenciones();
    }
}

void TdlgProvOrdenDePago::LoadSaldos()
{
    const TDateTime fecha = fecEmision();
    // Noted before the early return, so FecEmisionChange compares with the last date seen even if
    // no balances could be loaded for it.
    m_fecEmision = fecha;
    if (fecha.value() <= 0 || frmProveedor->ProvID() <= 0 || !m_saldos)
        return;
    // The account chosen in the header does not restrict what the order pays.
    m_saldos->CalcRgoVto = false;
    m_saldos->CalcDtoLinea = false;
    // The balances are opened as of the order's date, which is why a change of date has to load
    // them again.
    ReceiptSupport::OpenSaldos(*m_saldos, CbteDef->BzoID, frmProveedor->ProvID(), 0, fecha);
}

void TdlgProvOrdenDePago::LoadCbtesFavor()
{
    if (fecEmision().value() <= 0 || frmProveedor->ProvID() <= 0)
        return;
    // OpenSaldosFavor returns the amount for the box, so loading the credits and showing their
    // total is one step.
    ReceiptSupport::ShowAmount(edTotFavor,
                               ReceiptSupport::OpenSaldosFavor(PrcID, CbteDef->BzoID, frmProveedor->ProvID(), -1));
}

// Tells whether a reload would cost the clerk any work: amounts imputed to balances, credits used
// or values entered.
bool TdlgProvOrdenDePago::hasImputaciones() const
{
    return GetTotalImput() > Currency() || GetTotalFavorImput() > Currency()
           || (frmValores && !frmValores->IsEmpty());
}

void TdlgProvOrdenDePago::FecEmisionChange()
{
    TFBClientDataSet& order = *MDC().tbRecibo;
    const TDateTime fecha = fecEmision();
    // editingFinished may arrive without a new date, for example when the box is just left;
    // without this test the balances would be reloaded and the imputations lost.
    if (!order.Active() || fecha == m_fecEmision)
        return;
    // A new date reloads the balances: imputations and values would be lost unseen.
    if (hasImputaciones()
        && AskConfirm(QStringLiteral("Al cambiar la fecha se perderán las imputaciones y los valores cargados.\r\n"
                                     "¿Desea continuar?"))
               != mrYes) {
        // On a refusal the previous date is written back and the base's handler run for it.
        // m_fecEmision has not changed, so the restored date counts as no change the next time.
        if (!order.IsEditing())
            order.Edit();
        fieldOf(order, "FEC_EMISION")->SetAsDateTime(m_fecEmision);
        edFecEmisionPropertiesEditValueChanged();
        return;
    }
    LoadSaldos();
    if (agenteRet()) {
        // An emptied date gives the withholdings the server's date, as they need some date to work
        // with.
        frmRetenciones->SetFecha(fecha.value() > 0 ? fecha : MD().GetServerDate());
        frmRetenciones->ResetRetenciones();
    }
    // Comes after the balances are loaded again: their imputations are gone, so the totals and
    // values drop to nothing with them.
    ClearTotales();
    // Credits were imputed against the old totals: their amounts stay, the totals follow.
    if (m_usaCbtesFavor)
        ReceiptSupport::ShowAmount(edTotFavor, GetTotalFavorSaldo());
}

// ---- imputing ----------------------------------------------------------------------------

void TdlgProvOrdenDePago::ImputSaldo(bool Imputar)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!hasRows(&owed))
        return;
    // On a group head nothing is imputed, yet the focus still moves on below, so holding the key
    // down walks across the heads from voucher to voucher.
    if (focusedOnData(*tvCbtes)) {
        // The balance is updated before the withholdings are worked out and the totals last, since
        // each step reads the result of the one before.
        MDC().UpdateSaldosImput(Imputar);
        if (agenteRet())
            frmRetenciones->CalcRetenciones(Imputar);
        UpdateTotales();
    }
    focusNextRow(*tvCbtes);
}

void TdlgProvOrdenDePago::editImput()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    // The shortcut works from anywhere in the dialog, so the grid must have the focus; otherwise
    // F8 pressed elsewhere would edit a balance the clerk is not looking at.
    if (!tvCbtes->hasFocus() || !hasRows(&owed) || !focusedOnData(*tvCbtes))
        return;
    if (ExecuteEdit<TdlgCbteImput>(false) != mrOk)
        return;
    // The withholdings follow the amount the clerk typed, not the one before.
    if (agenteRet()) {
        // Runs the same call as removing an imputation, then the one for adding it if an amount is
        // left. Changing 500 to 300 makes both calls; changing it to 0 makes just the first.
        frmRetenciones->CalcRetenciones(false);
        if (fieldOf(owed, "MONTO_IMPUT")->AsCurrency() > Currency())
            frmRetenciones->CalcRetenciones(true);
    }
    UpdateTotales();
}

void TdlgProvOrdenDePago::ImputSaldoFavor(bool Imputar)
{
    TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
    if (!hasRows(&favour))
        return;
    // The second argument is what still has to be covered: with 920 to pay, 500 in values and 200
    // in credits it is 220.
    ReceiptSupport::ImputSaldoFavor(Imputar, GetTotalPagar() - GetTotalPagado());
    UpdateTotales();
    // Imputing steps on to the next credit; removing stays on the row, so the clerk sees the
    // result.
    if (Imputar)
        favour.Next();
}

void TdlgProvOrdenDePago::editImputFavor()
{
    // The credits grid must be the page in view, or the shortcut would change a row that is out of
    // sight.
    if (pcCbteFooter()->ActivePage() != tsCbtesFavor)
        return;
    if (ReceiptSupport::EditImputSaldoFavor())
        UpdateTotales();
}

// Pairs each grid with its own way of imputing. A key that is handled stops here with true; other
// events go on to the base.
bool TdlgProvOrdenDePago::eventFilter(QObject* watched, QEvent* event)
{
    if (ReceiptSupport::DispatchImputKey(watched, event,
                                         {{tvCbtes, [this](bool Imputar) { ImputSaldo(Imputar); }},
                                          {tvCbtesFavor, [this](bool Imputar) { ImputSaldoFavor(Imputar); }}}))
        return true;
    return TdlgCustomCbteProv::eventFilter(watched, event);
}

// ---- values --------------------------------------------------------------------------------

void TdlgProvOrdenDePago::OpenValores()
{
    if (!frmValores)
        return;
    // The return value says whether this order may be paid in cash and is what enables acInsEfvo.
    m_aceptaEfectivo = ReceiptSupport::SetupValores(*frmValores, GetCtaCajeroId(), PrcID, GetTotalPagar(),
                                                    CbteDef->BzoID, m_origenID, QString(), fecEmision());
    // No person until a provider is chosen; ProveedorChange sets the real one.
    frmValores->SetPerID(0);
}

// Runs before each new value, because date, provider and amounts can have changed since the frame
// was opened.
void TdlgProvOrdenDePago::ValoresBeforeInsert()
{
    frmValores->SetFecCbte(fecEmision());
    frmValores->SetTitular(frmProveedor->RzSoc());
    // Credits already used lower the amount offered for the value: 920 to pay with 200 in credits
    // gives 720. Values already entered are not subtracted here.
    frmValores->SetImporteCbte(m_usaCbtesFavor ? GetTotalPagar() - GetTotalFavorImput() : GetTotalPagar());
}

// ---- OK ---------------------------------------------------------------------------------------

void TdlgProvOrdenDePago::CheckTotales()
{
    // The checks run from the general to the particular, and the first one that fails decides the
    // message.
    const Currency imputado = GetTotalImput();
    // An order that pays nothing is refused unless its definition takes a zero amount.
    if (imputado == Currency() && !(CbteDef && CbteDef->Props->GetFlag(QStringLiteral("IMPORTE_CERO"))))
        RaiseCliError(QStringLiteral("La orden de pago tiene saldo sin imputar.\r\r\nRealice imputaciones."));
    // Withholding exactly what was imputed is accepted and leaves 0 to pay.
    if (imputado < GetTotalRetener())
        RaiseCliError(QStringLiteral("El total a retener no puede ser mayor al total imputado."));
    // The comparison is exact and applies only to orders that carry values. For 920 to pay, 700 in
    // values and 220 in credits pass; a total of 919.99 is refused, and so is one of 920.01.
    if (TieneValores() && GetTotalPagar() != GetTotalPagado())
        RaiseCliError(m_usaCbtesFavor
                          ? QStringLiteral("El total a pagar no coincide con la suma de los valores cargados y/o "
                                           "comprobantes a favor imputados.")
                          : QStringLiteral("El total a pagar no coincide con la suma de los valores cargados."));
}

void TdlgProvOrdenDePago::AppendConceptLine()
{
    TMDC& mdc = MDC();
    mdc.OpenArtCptosByPrc(PrcOrdenPago);
    // Closes the articles on every way out, including the error raised just below when none is
    // configured.
    const auto close = qScopeGuard([&mdc] { mdc.CloseArtCptos(); });
    TFBClientDataSet& articles = *mdc.tbArtCptos;
    if (!hasRows(&articles))
        RaiseCliError(QStringLiteral("Debe configurar un concepto asociado a la orden de pago!!"));
    // If several articles are configured, the first one is used.
    articles.First();
    TFBClientDataSet& lines = *mdc.tbRecDet;
    // A failed save left its line behind: the next OK writes it again.
    lines.DeleteAll();
    const Currency aPagar = GetTotalPagar();
    lines.Append();
    fieldOf(lines, "CBTE_ID")->SetAsInteger(-1);
    for (const char* name : {"COD_ART", "ART_ID", "ART_CLASIF_ID"})
        fieldOf(lines, name)->SetValue(fieldOf(articles, name)->Value());
    fieldOf(lines, "DESCRIPCION")
        ->SetAsString(fieldOf(articles, "DESCRIPCION")->AsString() + QStringLiteral(": ") + frmProveedor->RzSoc());
    // One unit, so that each of the price fields equals the amount to pay.
    fieldOf(lines, "CANT")->SetAsCurrency(Currency::fromInt(1));
    for (const char* name : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
        fieldOf(lines, name)->SetAsCurrency(aPagar);
    // The prices keep the currency's four decimals while the line's amount is rounded to two:
    // 920.125 stays so as a price and becomes 920.13 here.
    fieldOf(lines, "IMPORTE")->SetAsCurrency(aPagar.roundedHalfAwayFromZero(2));
    lines.Post();
}

void TdlgProvOrdenDePago::PostData()
{
    // The totals are checked before any record is written, so a refused order leaves its line and
    // header untouched.
    CheckTotales();
    AppendConceptLine();
    // An account frame without a valid ID is cleared before the order is posted.
    if (frmCta && frmCta->CtaID() <= 0)
        frmCta->Clear();
    TFBClientDataSet& order = *MDC().tbRecibo;
    // The order must be in edit mode for the note and the base's posting, and it may have left
    // that mode since the last change.
    if (!order.IsEditing())
        order.Edit();
    StoreNota();
    TdlgCustomCbteProv::PostData();
}

void TdlgProvOrdenDePago::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    // The imputations live in the balance data sets while the clerk works; they have to be copied
    // to the order's own before the base saves it.
    mdc.CopySaldosToRecImput();
    // Credits are added after the balances, and only if they take part in this run and were in
    // fact opened.
    if (m_usaCbtesFavor && mdc.tbCbteSaldosImput->Active())
        mdc.CopySaldosImputToRecImput();
    // The footer is built at the last moment from the final totals; without withholdings the other
    // debits are 0 and the footer has just its total row.
    BuildOrdenPagoPie(*mdc.tbRecPie, GetTotalImput(), GetTotalRetener(),
                      agenteRet() ? frmRetenciones->GetTotalOtrosDebitos() : Currency(), GetTotalPagar());
    TdlgCustomCbteProv::ApplyData(Handled);
    // Printing comes after the base has saved, because PrintOrden works from the voucher's ID; an
    // exception during the save skips it.
    PrintOrden();
}

void TdlgProvOrdenDePago::PrintOrden()
{
    const int cbteID = CbteID();
    // Without a saved voucher's ID there is nothing to print.
    if (cbteID <= 0)
        return;
    IReportServices* reports = ReportServices();
    if (!reports)
        return;
    // The order stays saved whatever the printer says.
    try {
        // The withholding certificates are printed only if the order's own report returned true.
        if (reports->PrintCbteReports(cbteID, true))
            reports->PrintOrdenPagoRetenciones(cbteID, true);
    } catch (const Exception& e) {
        // Shown as a message and not passed on, so a printing failure does not look like a failed
        // save to the caller.
        MsgError(e.message());
    } catch (const std::exception& e) {
        MsgError(QString::fromLocal8Bit(e.what()));
    }
}

#include "moc_uProvOrdenDePago.cpp"
