/*
 * Builds and runs the dialog for a client's receipt, keeping its lists and amounts in tables
 * shared through the MDC() data module. FormCreate makes the widgets once; each showing then
 * passes through InitForm, BeforeShow and AfterShow, which prepare and release the data. Picking a
 * client unlocks the account frame, and a found account loads the owed and favour lists. Changes
 * to imputations, concepts and values end in RecalcTotales, which works the sums out again from
 * the tables and the values frame instead of keeping running totals. On OK, PostData checks the
 * amounts and completes the record, and ApplyData copies the imputations, saves and prints.
 */
#include "qntrcli/sales/uCliRecibo.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCbtePrint.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPalette>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace CliReciboUnit {

// The processes of this receipt.
constexpr int PrcRecibo = 3;
// Under this process values can still be inserted and deleted, but editing a value and the cash
// action stay disabled, and the favour list is neither loaded nor shown.
constexpr int PrcReciboDebitoAut = 35;
// Value types the receipt looks for among the process's.
constexpr int ValTipoEfectivo = 1;
// When the values frame reports this type, PostData runs CheckAhorroMutual with the client's
// entity and the issue date before the receipt is posted.
constexpr int ValTipoAhorroMutual = 16;
// The concept articles offered (with group 1).
constexpr int GrupoConceptos = 3;

// The field name must be plain Latin-1 text. A column has no footer figure unless one is asked
// for, here or by setting footerSummary afterwards.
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

// The column still goes into the list given to SetColumns, so the grid knows the field although it
// starts out of sight.
GridColumn hidden(const char* field, const QString& caption = {})
{
    return column(field, caption, false);
}

GridColumn summed(const char* field, const QString& caption = {})
{
    return column(field, caption, true, TcxSummaryKind::skSum);
}

// The order of the tests matters: the lists are closed until an account is found, and IsEmpty is
// asked only of an open table. The pointer itself must not be null.
bool hasRows(const TClientDataSet* DataSet)
{
    return DataSet->Active() && !DataSet->IsEmpty();
}

// The box is created with a null parent and gets the right one when createTotalsPanel adds it to a
// layout. Being read-only and without focus, it is skipped by Tab and shows only what the code
// puts there.
TCurrencyEdit* totalBox(TdlgCliRecibo& dialog, const QString& name)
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

} // namespace CliReciboUnit

using namespace CliReciboUnit;

// Nothing is built yet: the widget and action pointers stay null until FormCreate has run, so no
// method that touches them may be called before it.
TdlgCliRecibo::TdlgCliRecibo(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
}

// Defined here because the header only forward-declares TCbteSaldos, and the unique_ptr that owns
// one needs the complete type to delete it.
TdlgCliRecibo::~TdlgCliRecibo() = default;

// ---- creation ---------------------------------------------------------------------

void TdlgCliRecibo::FormCreate()
{
    // The base goes first because the header panel, the date boxes and the client and account
    // frames used below are inherited, not made here.
    TdlgCustomCbteCli::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbRecibo);

    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Cobrador :"));
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout()))
        grid->addWidget(frmPersonal, 4, 0, 1, 2);

    // The order counts: the footer pages wire their grid to tvCbtes, which the first call creates,
    // and createActions fills the two toolbars made by the page functions.
    createImputPages();
    createFooterPages();
    createTotalsPanel();
    createActions();

    SetFullWorkArea(true);
    // The due date can't be typed on a receipt. Its label is found through its buddy, so that
    // caption and box are greyed together.
    edFecVencimiento->setEnabled(false);
    for (auto* label : pnlCbteHeader->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy() == edFecVencimiento)
            label->setEnabled(false);
    // The account frame may be absent, so each use of it tests the pointer. When it is there, its
    // change event is what loads the lists.
    if (frmCta) {
        frmCta->SetAllowClear(false);
        frmCta->OnChange = [this](TfrmPicker&, bool Found) { CuentaChange(Found); };
    }
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    // After the base has taken the new date into the receipt.
    QObject::connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        // Reloading the lists may throw, and an exception must not escape from a slot into Qt's
        // event loop, so it is handed to the application's handler here.
        try {
            FecEmisionChange();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

void TdlgCliRecibo::createImputPages()
{
    TMDC& mdc = MDC();
    pcImput = CreateComponent<TPageControl>(QStringLiteral("pcImput"), ClientArea());
    tsCbtes = new TTabSheet(pcImput, QStringLiteral("Comprobantes adeudados"));
    tsCbtes->setObjectName(QStringLiteral("tsCbtes"));
    tsConceptos = new TTabSheet(pcImput, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));

    dsCbteSaldos = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), this);
    dsCbteSaldos->SetDataSet(mdc.tbCbteSaldos);
    // A notification that names a field concerns one value and is ignored; only those without a
    // field, as a move to another row gives, update what the values frame knows about the voucher.
    dsCbteSaldos->OnDataChange = [this](TDataSource&, TField* changed) {
        if (!changed)
            owedRowChanged();
    };
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    tvCbtes->SetDataSource(dsCbteSaldos);
    QList<GridColumn> owed = {
        column("CbteDscr"), column("FEC_EMISION"), column("Periodo"), column("FEC_VENC"), column("IMPORTE"),
        column("SALDO"), summed("IMP_RGO"), summed("IMP_DTO"), summed("SALDO_FINAL"), summed("MONTO_IMPUT"),
        hidden("CBTEDEF_ID"), hidden("CBTE_CLASIF"), hidden("FEC_IMPUT"),
        hidden("IMP_RGO_VTO", QStringLiteral("Rgo. 2do. Vto.")), hidden("RZ_SOC"), hidden("CUENTA"),
        hidden("CUOTA_DTO"), hidden("APLIC_DTOS_LINEA", QStringLiteral("Aplica Dtos. Línea")), hidden("CONV_DSCR"),
        hidden("CBTE_VENC_FECHA"), hidden("LN_DESCRIPCION", QStringLiteral("Línea")),
        hidden("CBTE_PARENT_CONV_PROV", QStringLiteral("Proveedor"))};
    // The button column rests on CBTE_ID but ignores the row index it is given: the three ids for
    // printing come from the current row of tbCbteSaldos, so the clicked row has to be the current
    // one.
    GridColumn print = hidden("CBTE_ID", QStringLiteral("Imprimir"));
    print.buttonColumn = true;
    print.buttonText = QStringLiteral("Imprimir");
    print.onButtonClick = [](int) {
        TFBClientDataSet& rows = *MDC().tbCbteSaldos;
        PrintCbte(rows.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
                  rows.FieldByName(QStringLiteral("TAL_ID"))->AsInteger(),
                  rows.FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger());
    };
    owed << print << hidden("GRP_DSCR");
    tvCbtes->SetColumns(owed);
    tvCbtes->SetFooterVisible(true);
    tvCbtes->SetGroupFields({QStringLiteral("CbteParentDscr")});
    // The filter brings the grid's key presses to eventFilter, which turns them into ImputSaldo
    // calls.
    tvCbtes->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtes, *tvCbtes);
    auto* owedLayout = new QVBoxLayout(tsCbtes);
    owedLayout->addWidget(tvCbtes);

    dsRecDet = CreateComponent<TDataSource>(QStringLiteral("dsRecDet"), this);
    dsRecDet->SetDataSet(mdc.tbRecDet);
    tbConceptos = new QToolBar(tsConceptos);
    tbConceptos->setObjectName(QStringLiteral("tbConceptos"));
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsConceptos);
    tvCbteDet->SetDataSource(dsRecDet);
    // The footer under the quantity counts lines instead of adding units: two lines of 5 and 3
    // show 2, not 8.
    GridColumn quantity = column("CANT");
    quantity.footerSummary = TcxSummaryKind::skCount;
    tvCbteDet->SetColumns({column("COD_ART"), column("DESCRIPCION"), quantity,
                           column("PR_NETO", QStringLiteral("Imp. Unitario")), summed("IMPORTE")});
    tvCbteDet->SetFooterVisible(true);
    auto* conceptsLayout = new QVBoxLayout(tsConceptos);
    conceptsLayout->addWidget(tbConceptos);
    conceptsLayout->addWidget(tvCbteDet);

    // The client area must be laid out by a box layout, since both the insert position and the
    // stretch factors below depend on it.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(area->indexOf(pnlCbteHeader) + 1, pcImput, 1);
    // The owed vouchers share the height with the values, which would
    // otherwise take all they ask for and leave two owed rows in sight.
    for (QWidget* half : {static_cast<QWidget*>(pcImput), static_cast<QWidget*>(pcCbteFooter())}) {
        // Ignored makes the layout disregard the size hint, so the equal stretch factors alone
        // decide and the two halves get the same height however many rows each holds.
        half->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        area->setStretchFactor(half, 1);
    }
    SetTabCaptionNumbers(pcImput, 1);
}

// Adds the values and favour pages to the footer inherited from the base. The base's totals page
// is recognised by how its caption ends, so text in front of that word doesn't matter; it is
// hidden, not deleted.
void TdlgCliRecibo::createFooterPages()
{
    TMDC& mdc = MDC();
    TPageControl* footer = pcCbteFooter();
    // The receipt shows its totals in the bottom panel instead.
    for (TTabSheet* page : footer->Pages())
        if (page->Caption().endsWith(QStringLiteral("Totales")))
            page->SetTabVisible(false);

    tsValores = new TTabSheet(footer, QStringLiteral("Valores"));
    tsValores->setObjectName(QStringLiteral("tsValores"));
    auto* valuesLayout = new QVBoxLayout(tsValores);
    frmValores = CreateValoresFrame(tsValores, QStringLiteral("frmValores"));
    tbValores = new QToolBar(tsValores);
    tbValores->setObjectName(QStringLiteral("tbValores"));
    // Without a values frame the page keeps only its toolbar. With one, the insert, edit and
    // delete events recompute the totals, which is why insertVal and the edit and delete actions
    // don't call RecalcTotales themselves.
    if (frmValores) {
        valuesLayout->addWidget(frmValores->Widget());
        frmValores->SetToolBar(tbValores);
        frmValores->OnBeforeInsert = [this](IValoresFrame&) { ValoresBeforeInsert(); };
        frmValores->OnAfterInsert = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnAfterEdit = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnDelete = [this](IValoresFrame&, int) { RecalcTotales(); };
    }
    valuesLayout->addWidget(tbValores);

    tsCbtesFavor = new TTabSheet(footer, QStringLiteral("Comprobantes a favor"));
    tsCbtesFavor->setObjectName(QStringLiteral("tsCbtesFavor"));
    dsCbteSaldosImput = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldosImput"), this);
    dsCbteSaldosImput->SetDataSet(mdc.tbCbteSaldosImput);
    tvCbtesFavor = CreateComponent<GridTableView>(QStringLiteral("tvCbtesFavor"), tsCbtesFavor);
    tvCbtesFavor->SetDataSource(dsCbteSaldosImput);
    tvCbtesFavor->SetColumns({column("CBTE_ID", QStringLiteral("CID")), column("CbteDscr"), column("FEC_EMISION"),
                              column("FEC_IMPUT"), column("FEC_VENC"), column("CBTE_ESTADO"), column("IMPORTE"),
                              summed("SALDO"), summed("MONTO_IMPUT"), summed("SaldoActual"), hidden("RZ_SOC"),
                              hidden("CBTE_DSCR", QStringLiteral("Comprobante")),
                              hidden("CBTE_CLASIF", QStringLiteral("Clasificación")), hidden("COND_VTA"),
                              hidden("LN_DESCRIPCION"), hidden("CONV_CLI"), hidden("CUENTA"), hidden("GRP_DSCR")});
    tvCbtesFavor->SetFooterVisible(true);
    tvCbtesFavor->installEventFilter(this);
    ReceiptSupport::WireVoucherGrid(*tvCbtesFavor, *tvCbtes);
    auto* favourLayout = new QVBoxLayout(tsCbtesFavor);
    favourLayout->addWidget(tvCbtesFavor);

    // Values first, the favour vouchers next, the notes last.
    QTabBar* tabs = footer->tabBar();
    tabs->moveTab(footer->indexOf(tsValores), 0);
    // The index is looked up again because the move before it may have shifted this page. Both
    // positions are fixed before the captions are numbered.
    tabs->moveTab(footer->indexOf(tsCbtesFavor), 1);
    SetTabCaptionNumbers(footer, 0);
}

void TdlgCliRecibo::createTotalsPanel()
{
    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlTotales"), ClientArea());
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    // Label and box share a panel of their own so that BeforeShow can hide them together when the
    // process takes no favour vouchers.
    pnlTotFavor = CreateComponent<QWidget>(QStringLiteral("pnlTotFavor"), panel);
    auto* favourRow = new QHBoxLayout(pnlTotFavor);
    favourRow->setContentsMargins(0, 0, 0, 0);
    edTotFavor = totalBox(*this, QStringLiteral("edTotFavor"));
    QPalette green = edTotFavor->palette();
    green.setColor(QPalette::Text, QColor(Qt::darkGreen));
    edTotFavor->setPalette(green);
    auto* favourLabel = new TLabel(QStringLiteral("Total cbtes. a favor :"), pnlTotFavor);
    favourLabel->setBuddy(edTotFavor);
    favourRow->addWidget(favourLabel);
    favourRow->addWidget(edTotFavor);
    row->addWidget(pnlTotFavor);
    // The stretch keeps the favour total at the left and pushes the other three boxes to the right
    // edge, also when the favour panel is hidden.
    row->addStretch(1);
    edAPagar = totalBox(*this, QStringLiteral("edAPagar"));
    edSaldo = totalBox(*this, QStringLiteral("edSaldo"));
    edTotal = totalBox(*this, QStringLiteral("edTotal"));
    for (auto [caption, box] : {std::pair{QStringLiteral("A Pagar :"), edAPagar},
                                std::pair{QStringLiteral("Saldo :"), edSaldo},
                                std::pair{QStringLiteral("Total :"), edTotal}}) {
        auto* label = new TLabel(caption, panel);
        label->setBuddy(box);
        row->addWidget(label);
        row->addWidget(box);
    }
    ClientArea()->layout()->addWidget(panel);
}

void TdlgCliRecibo::createActions()
{
    using BoundControls::GuardedAction;
    // These conditions capture the dialog, not its present state: they read the active tab, the
    // tables and PrcID each time they are called, so the handlers need no code to switch actions
    // on or off.
    const auto always = [] { return true; };
    const auto owed = [this] { return isUpperTab(tsCbtes) && hasRows(MDC().tbCbteSaldos); };
    // The sum of the concepts stands for the presence of lines, so editing and deleting are
    // offered only while that sum is above zero.
    const auto concepts = [this] { return isUpperTab(tsConceptos) && GetTotalConceptos() > Currency(); };
    const auto hasValues = [this] { return frmValores && !frmValores->IsEmpty(); };

    acEditImput = GuardedAction(
        *this, "acEditImput", QStringLiteral("Imputar"), QKeySequence(Qt::Key_F8), owed, [this] { editImput(); });
    acLoadDto = GuardedAction(
        *this, "acLoadDto", QStringLiteral("Descuento"), QKeySequence(Qt::Key_F7), owed, [this] { loadDto(); });
    acSetFilter = GuardedAction(*this, "acSetFilter", QStringLiteral("Filtrar vencidos"),
        QKeySequence(Qt::CTRL | Qt::Key_F), always, [this] { toggleVencFilter(); });
    acInsConcepto = GuardedAction(
        *this, "acInsConcepto", QStringLiteral("Insertar concepto"), QKeySequence(Qt::Key_Insert),
        [this] { return EntidadID > 0 && isUpperTab(tsConceptos); }, [this] { insConcepto(); });
    acEditConcepto = GuardedAction(*this, "acEditConcepto", QStringLiteral("Editar"), QKeySequence(Qt::Key_F2),
        concepts, [this] { editConcepto(); });
    acDelConcepto = GuardedAction(*this, "acDelConcepto", QStringLiteral("Borrar concepto"),
        QKeySequence(Qt::SHIFT | Qt::Key_Delete), concepts, [this] { delConcepto(); });
    acInsertVal = GuardedAction(
        *this, "acInsertVal", QStringLiteral("Insertar valor"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
        [this] { return frmValores && (PrcID == PrcRecibo || PrcID == PrcReciboDebitoAut); }, [this] { insertVal(); });
    acEditVal = GuardedAction(
        *this, "acEditVal", QStringLiteral("Editar valor"), QKeySequence(Qt::CTRL | Qt::Key_F2),
        [this, hasValues] { return PrcID == PrcRecibo && hasValues(); }, [this] { frmValores->EditValor(); });
    acDelVal = GuardedAction(*this, "acDelVal", QStringLiteral("Borrar valor"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete), hasValues, [this] { frmValores->DeleteValor(); });
    // Cash needs all of these at once: a frame, process 3, the flag SetupValores worked out for
    // this showing, and something to pay. With nothing imputed and no concepts there is no amount
    // for it to cover.
    acInsEfvo = GuardedAction(
        *this, "acInsEfvo", QStringLiteral("Efectivo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
        [this] { return frmValores && PrcID == PrcRecibo && m_efvoEnabled && GetTotalAPagar() > Currency(); },
        [this] {
            // This path calls RecalcTotales itself and doesn't count on the frame's insert event.
            frmValores->AddEfectivoPendiente();
            RecalcTotales();
        });
    const auto valuesFrame = [this] { return frmValores != nullptr; };
    acValFocus = GuardedAction(*this, "acValFocus", QStringLiteral("Valores"), QKeySequence(Qt::Key_F4), valuesFrame,
        [this] { frmValores->FocusValTipos(); });
    acValView = GuardedAction(*this, "acValView", QStringLiteral("Ver valor"), QKeySequence(Qt::ALT | Qt::Key_Return),
        valuesFrame, [this] { frmValores->ViewValor(); });
    acViewNavBar = GuardedAction(*this, "acViewNavBar", QStringLiteral("Tipos de valores"), QKeySequence(Qt::Key_F11),
        valuesFrame, [this] { frmValores->SetShowValTipos(!frmValores->ShowValTipos()); });
    // The condition looks only at whether favour rows are loaded; which footer tab is in front is
    // tested in editImputFavor.
    acEditImputFavor = GuardedAction(
        *this, "acEditImputFavor", QStringLiteral("Imputar a favor"), QKeySequence(Qt::CTRL | Qt::Key_F8),
        [] { return hasRows(MDC().tbCbteSaldosImput); }, [this] { editImputFavor(); });

    tbValores->addAction(acInsertVal);
    tbValores->addAction(acEditVal);
    tbValores->addAction(acDelVal);
    tbValores->addAction(acInsEfvo);
    tbConceptos->addAction(acInsConcepto);
    tbConceptos->addAction(acEditConcepto);
    tbConceptos->addAction(acDelConcepto);
}

// ---- life cycle -----------------------------------------------------------------------

void TdlgCliRecibo::InitForm()
{
    // The balance loader is made for the process of this showing and dropped in AfterShow.
    // OpenSaldos does nothing while it is null, so a stray change event outside a showing loads no
    // list.
    TdlgCustomCbteCli::InitForm();
    m_cbteSaldos = std::make_unique<TCbteSaldos>(PrcID);
}

void TdlgCliRecibo::BeforeShow()
{
    // AfterShow closes the receipt table, so every showing has to reopen it, and this happens
    // before the base prepares the form.
    ReceiptSupport::ReopenRecibo();
    TdlgCustomCbteCli::BeforeShow();
    if (frmCta) {
        // No account can be chosen until there is a client: the frame is emptied and locked here,
        // and ClienteChange unlocks it.
        frmCta->Clear();
        frmCta->SetReadOnly(true);
    }
    frmPersonal->Clear();
    memNota()->clear();
    // The starting date is remembered so that merely passing through the date box isn't taken for
    // a change.
    m_fecEmision = fecEmision();
    ReceiptSupport::ShowAmount(edAPagar, Currency());
    // The saved receipt's balance and total must not read as the new one's.
    ReceiptSupport::ShowAmount(edSaldo, Currency(), true);
    ReceiptSupport::ShowAmount(edTotal, Currency());
    ReceiptSupport::ShowAmount(edTotFavor, Currency());
    // Lists left from an earlier client are closed before the test below, which would otherwise
    // look at their imputations.
    ReceiptSupport::CloseSaldos();
    if (IsDataModified())
        RecalcTotales();
    tsCbtesFavor->SetTabVisible(usesFavor());
    pnlTotFavor->setVisible(usesFavor());
    tsValores->SetTabVisible(true);
    pcCbteFooter()->SetActivePage(tsValores);
    // Runs again at each showing, since the process, client and cashier account it passes on may
    // differ from the last time.
    SetupValores();
}

void TdlgCliRecibo::AfterShow()
{
    // The balance list outlives the dialog: the next window must not find it filtered.
    tvCbtes->SetFilterCriteria({});
    // The tables belong to the shared data module and not to this window, so they are closed by
    // hand; the values frame's data and the balance loader go with them.
    MDC().tbRecibo->Close();
    if (frmValores)
        frmValores->CloseData();
    ReceiptSupport::CloseSaldos();
    m_cbteSaldos.reset();
    TdlgCustomCbteCli::AfterShow();
}

// Values and imputations live outside the receipt record the base knows about, so a receipt with
// only a value entered or a voucher imputed counts as modified too.
bool TdlgCliRecibo::IsDataModified()
{
    return TdlgCustomCbteCli::IsDataModified() || (frmValores && !frmValores->IsEmpty())
           || ReceiptSupport::IsSaldosModified();
}

void TdlgCliRecibo::CheckPagoTotal(bool Skip)
{
    Q_UNUSED(Skip);
    // The receipt's values are held against what it pays by CheckTotales.
    TdlgCustomCbteCli::CheckPagoTotal(true);
}

// ---- amounts ---------------------------------------------------------------------------

Currency TdlgCliRecibo::GetTotalImput() const { return ReceiptSupport::TotalImputSaldos(); }
Currency TdlgCliRecibo::GetTotalConceptos() const { return ReceiptSupport::TotalConceptos(); }
Currency TdlgCliRecibo::GetTotalImputFavor() const { return ReceiptSupport::TotalImputFavor(); }
Currency TdlgCliRecibo::GetTotalSaldoFavor() const { return ReceiptSupport::TotalSaldoFavor(); }
// What the client is paying: imputations of 1000 and concepts of 200 give 1200. Favour vouchers
// are not subtracted here; they count as means of payment in GetTotalDisponible.
Currency TdlgCliRecibo::GetTotalAPagar() const { return GetTotalImput() + GetTotalConceptos(); }
// What the client pays with: 300 imputed from favour vouchers and 900 in values give 1200.
Currency TdlgCliRecibo::GetTotalDisponible() const { return GetTotalImputFavor() + GetFPValoresTotal(); }

// Both sums are taken once, so the boxes and the receipt get the same figures. With 1000 to pay
// and 1200 available the balance is 200; with 900 available it is -100, meaning 100 is still
// uncovered. CheckTotales decides later whether such a balance is accepted.
void TdlgCliRecibo::RecalcTotales()
{
    const Currency aPagar = GetTotalAPagar();
    const Currency disponible = GetTotalDisponible();
    ReceiptSupport::ShowAmount(edAPagar, aPagar);
    ReceiptSupport::SetImporteSaldo(disponible, aPagar);
    ReceiptSupport::ShowAmount(edSaldo, disponible - aPagar, true);
    ReceiptSupport::ShowAmount(edTotal, disponible);
}

// Writes zeros outright instead of adding up the tables. CuentaChange and FecEmisionChange call it
// after reloading the lists.
void TdlgCliRecibo::ResetTotales()
{
    ReceiptSupport::ShowAmount(edAPagar, Currency());
    ReceiptSupport::ShowAmount(edSaldo, Currency(), true);
    ReceiptSupport::ShowAmount(edTotal, Currency());
    ReceiptSupport::SetImporteSaldo(Currency(), Currency());
    // A new client, account or date discards the values already entered.
    if (frmValores && !frmValores->IsEmpty())
        frmValores->DeleteAllValores();
}

// ---- loading ---------------------------------------------------------------------------

TDateTime TdlgCliRecibo::fecEmision() const
{
    // The date comes from the receipt record, not from the edit box. A closed table, a missing
    // field or a null gives an empty date, which the loading methods recognise by a value of zero
    // or less.
    const TFBClientDataSet& receipt = *MDC().tbRecibo;
    const TField* f = receipt.Active() ? receipt.FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    return f && !f->IsNull() ? f->AsDateTime() : TDateTime();
}

// The single test for favour vouchers: it governs their tab and total, their loading, the amount
// proposed for a new value and what ApplyData copies.
bool TdlgCliRecibo::usesFavor() const { return PrcID == PrcRecibo; }

bool TdlgCliRecibo::isUpperTab(TTabSheet* Tab) const { return pcImput->ActivePage() == Tab; }

void TdlgCliRecibo::OpenSaldos()
{
    // The date is noted even when the load is then given up for want of a date, a client or the
    // loader.
    const TDateTime fecha = fecEmision();
    m_fecEmision = fecha;
    if (fecha.value() <= 0 || frmCliente->CliID() <= 0 || !m_cbteSaldos)
        return;
    // Without a chosen account the query gets -1 in place of an account id.
    const int ctaID = frmCta && frmCta->CtaID() > 0 ? frmCta->CtaID() : -1;
    ReceiptSupport::OpenSaldos(*m_cbteSaldos, CbteDef->BzoID, frmCliente->CliID(), ctaID, fecha);
    // The filter depends on the issue date, so it is rebuilt at each load. Whether it starts on
    // comes from the system parameter, so a toggle made by the clerk lasts only until the next
    // load.
    m_vencFilter = ReceiptSupport::VencFilter(fecha);
    m_vencFilterOn = ParamSys().CancelVencFilterActive;
    tvCbtes->SetFilterCriteria(m_vencFilterOn ? m_vencFilter : QList<GridFilterCriterion>());
    const int vencColumn = tvCbtes->ColumnByFieldName(QStringLiteral("FEC_VENC"));
    tvCbtes->SortByColumn(vencColumn, Qt::AscendingOrder);
    MDC().tbCbteSaldos->First();
}

// The issue date only has to exist here; unlike in OpenSaldos it isn't passed to the query. The
// loader's result goes straight into the favour total box.
void TdlgCliRecibo::OpenSaldosFavor()
{
    if (!usesFavor() || fecEmision().value() <= 0 || frmCliente->CliID() <= 0)
        return;
    const int ctaID = frmCta && frmCta->CtaID() > 0 ? frmCta->CtaID() : -1;
    ReceiptSupport::ShowAmount(
        edTotFavor, ReceiptSupport::OpenSaldosFavor(PrcID, CbteDef->BzoID, frmCliente->CliID(), ctaID));
}

// A search that found nothing leaves lists and values as they are. A found account, even the same
// one again, reloads both lists and discards the values entered.
void TdlgCliRecibo::CuentaChange(bool Found)
{
    if (!Found)
        return;
    OpenSaldos();
    OpenSaldosFavor();
    ResetTotales();
}

void TdlgCliRecibo::FecEmisionChange()
{
    // Leaving the box without changing the date keeps lists and values.
    const TDateTime fecha = fecEmision();
    if (!MDC().tbRecibo->Active() || fecha == m_fecEmision)
        return;
    // Stored before the empty test, so clearing the date counts as a change although nothing is
    // reloaded. Going from the 5th to blank and back to the 5th therefore does reload the lists
    // and discard the values.
    m_fecEmision = fecha;
    if (fecha.value() <= 0)
        return;
    OpenSaldos();
    OpenSaldosFavor();
    ResetTotales();
}

void TdlgCliRecibo::ClienteChange()
{
    // Nothing is loaded yet: a new client only opens the account frame, and the lists wait for
    // CuentaChange.
    if (frmCta) {
        frmCta->SetReadOnly(false);
        frmCta->SetAllowClear(false);
    }
    if (frmValores)
        frmValores->SetID(EntidadID);
}

// The criteria stay in m_vencFilter while the filter is off, so it can be put back without another
// load.
void TdlgCliRecibo::toggleVencFilter()
{
    m_vencFilterOn = !m_vencFilterOn;
    tvCbtes->SetFilterCriteria(m_vencFilterOn ? m_vencFilter : QList<GridFilterCriterion>());
}

// ---- imputing ----------------------------------------------------------------------------

void TdlgCliRecibo::checkImputVencido()
{
    // Works on the current owed row, so callers must make sure there is one. No result comes back:
    // the imputation goes ahead unless the free function CheckImputVencido throws.
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    CheckImputVencido(owed.FieldByName(QStringLiteral("CBTEDEF_ID"))->AsInteger(), fecEmision(),
                      owed.FieldByName(QStringLiteral("CBTE_VENC_FECHA"))->AsDateTime());
}

void TdlgCliRecibo::ImputSaldo(bool Imputar)
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!owed.Active() || owed.IsEmpty())
        return;
    // After a successful imputation the cursor moves down, so repeated key presses pay one voucher
    // after another; if it is not made, the cursor stays put. Undoing skips the due-date check and
    // doesn't move.
    if (Imputar) {
        checkImputVencido();
        if (!ReceiptSupport::ImputSaldo(true))
            return;
        RecalcTotales();
        owed.Next();
        return;
    }
    ReceiptSupport::ImputSaldo(false);
    RecalcTotales();
}

void TdlgCliRecibo::editImput()
{
    // The row isn't tested here because the action is enabled only on the owed tab with rows
    // loaded. The same holds for loadDto.
    checkImputVencido();
    if (ReceiptSupport::EditImputSaldo(PrcID, fecEmision(), true))
        RecalcTotales();
}

void TdlgCliRecibo::loadDto()
{
    checkImputVencido();
    if (ReceiptSupport::LoadDtoSaldo(fecEmision()))
        RecalcTotales();
}

void TdlgCliRecibo::ImputSaldoFavor(bool Imputar)
{
    TFBClientDataSet& favour = *MDC().tbCbteSaldosImput;
    if (!favour.Active() || favour.IsEmpty())
        return;
    // The second argument is what is still uncovered: 1000 to pay less 700 already available
    // leaves 300. It is zero or negative once the receipt is covered, and it has to be taken
    // before this voucher changes the sums.
    ReceiptSupport::ImputSaldoFavor(Imputar, GetTotalAPagar() - GetTotalDisponible());
    RecalcTotales();
    if (Imputar)
        favour.Next();
}

void TdlgCliRecibo::editImputFavor()
{
    // Only from the favour vouchers' own tab.
    if (pcCbteFooter()->ActivePage() != tsCbtesFavor)
        return;
    if (ReceiptSupport::EditImputSaldoFavor())
        RecalcTotales();
}

bool TdlgCliRecibo::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps a handled key from reaching the grid as well. Each grid is paired with
    // its own method, and other events go on to the base.
    if (ReceiptSupport::DispatchImputKey(watched, event, {{tvCbtes, [this](bool Imputar) { ImputSaldo(Imputar); }}, {tvCbtesFavor, [this](bool Imputar) { ImputSaldoFavor(Imputar); }}}))
        return true;
    return TdlgCustomCbteCli::eventFilter(watched, event);
}

// ---- concepts ------------------------------------------------------------------------------

void TdlgCliRecibo::insConcepto()
{
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    dialog->SetDataSet(MDC().tbRecDet);
    dialog->IncluirGrupo1 = true;
    // The dialog works directly on the lines table, so after an OK only the totals are left to
    // refresh.
    if (dialog->ExecuteInsert(GrupoConceptos, -1, ArtDscrEdit(), GetCantDec(), fecEmision()) == mrOk)
        RecalcTotales();
}

void TdlgCliRecibo::editConcepto()
{
    TFBClientDataSet& lines = *MDC().tbRecDet;
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    dialog->SetDataSet(&lines);
    dialog->IncluirGrupo1 = true;
    if (dialog->ExecuteEdit(lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(), GrupoConceptos, -1,
                            ArtDscrEdit(), GetCantDec()) == mrOk)
        RecalcTotales();
}

void TdlgCliRecibo::delConcepto()
{
    TFBClientDataSet& lines = *MDC().tbRecDet;
    // Tested again although the action's condition looks at the concepts' sum, since Delete needs
    // a current row.
    if (lines.IsEmpty())
        return;
    lines.Delete();
    RecalcTotales();
}

// ---- values --------------------------------------------------------------------------------

void TdlgCliRecibo::SetupValores()
{
    // Cleared first so that a flag left from an earlier showing can't keep the cash action enabled
    // when there is no frame.
    m_efvoEnabled = false;
    if (!frmValores)
        return;
    const bool cash = ReceiptSupport::SetupValores(*frmValores, GetCtaCajeroId(), PrcID, GetTotalConceptos(),
                                                   CbteDef->BzoID, EntidadID, frmCliente->GetRzSoc(),
                                                   ::UserSession().GetWorkDate());
    // The support call reports whether cash is among the values, but outside process 3 that answer
    // is overruled.
    m_efvoEnabled = PrcID == PrcRecibo && cash;
}

void TdlgCliRecibo::ValoresBeforeInsert()
{
    frmValores->SetFecCbte(fecEmision());
    frmValores->SetTitular(frmCliente->GetRzSoc());
    // The amount proposed for the new value leaves out what favour vouchers cover: 1000 to pay
    // with 300 in favour gives 700. Values already entered are not subtracted here.
    const Currency aCubrir = usesFavor() ? GetTotalAPagar() - GetTotalImputFavor() : GetTotalAPagar();
    frmValores->SetImporteCbte(aCubrir);
}

void TdlgCliRecibo::insertVal()
{
    // Concept lines take precedence: when there are any, they replace the voucher and base that
    // owedRowChanged left in the frame. Without them, the last imputed voucher visited stays as
    // the reference.
    TFBClientDataSet& lines = *MDC().tbRecDet;
    if (lines.Active() && !lines.IsEmpty()) {
        // Withholdings on concepts take the lines as their base.
        frmValores->SetCbteImputID(0);
        frmValores->SetBaseImponible(GetTotalConceptos());
    }
    frmValores->SetID(EntidadID);
    frmValores->InsertValor();
}

// Tells the values frame which voucher a new value refers to. A row with nothing imputed leaves
// the previous voucher in place, so browsing the list doesn't lose it. If the list has no BI_NETO
// field, the base is zero.
void TdlgCliRecibo::owedRowChanged()
{
    TFBClientDataSet& owed = *MDC().tbCbteSaldos;
    if (!frmValores || !owed.Active() || owed.IsEmpty())
        return;
    if (owed.FieldByName(QStringLiteral("MONTO_IMPUT"))->AsCurrency() <= Currency())
        return;
    frmValores->SetCbteImputID(owed.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
    const TField* base = owed.FindField(QStringLiteral("BI_NETO"));
    frmValores->SetBaseImponible(base ? base->AsCurrency() : Currency());
}

// ---- OK ---------------------------------------------------------------------------------------

void TdlgCliRecibo::CheckTotales()
{
    // For process 35 any difference is an error. For process 3, with 1000 to pay, 900 available is
    // refused; 1200 made up of values alone passes with 200 left over; 1200 that includes 300 from
    // favour vouchers is refused, because a surplus may not arise while any favour credit is
    // imputed.
    const Currency aPagar = GetTotalAPagar();
    const Currency disponible = GetTotalDisponible();
    if (PrcID == PrcReciboDebitoAut) {
        if (disponible != aPagar)
            RaiseCliError(QStringLiteral("El importe del Recibo no coincide con el total a pagar."));
        return;
    }
    if (aPagar > disponible)
        RaiseCliError(QStringLiteral(
            "El total de imputaciones y conceptos es mayor que la suma de valores y comprobantes a favor."));
    if (disponible > aPagar && GetTotalImputFavor() > Currency())
        RaiseCliError(QStringLiteral("El Recibo puede tener Saldo sólo si se cargan Valores."));
}

void TdlgCliRecibo::PostData()
{
    // The totals are checked before anything is written to the record. Collector and note are then
    // set ahead of the base's PostData so that they are posted with the receipt; an empty memo
    // leaves NOTA untouched.
    CheckTotales();
    TFBClientDataSet& receipt = *MDC().tbRecibo;
    // A receipt the server saved before the session was lost was answered for
    // before its save.
    if (receipt.FieldByName(QStringLiteral("SALDO"))->AsCurrency() > Currency() && !CbteAlreadySaved())
        ReceiptSupport::ConfirmSaldoSinImputar();
    if (frmValores && frmValores->HasValTipo(ValTipoAhorroMutual))
        frmValores->CheckAhorroMutual(EntidadID, fecEmision());
    ReceiptSupport::SetCobrador(frmPersonal->PersonalID());
    // The notes tab's memo is the receipt's NOTA.
    if (const QString nota = memNota()->toPlainText(); !nota.isEmpty())
        receipt.FieldByName(QStringLiteral("NOTA"))->SetAsString(nota);
    CheckArtFecBaja(MDC().tbRecDet, QString());
    TdlgCustomCbteCli::PostData();
}

void TdlgCliRecibo::ApplyData(bool& Handled)
{
    // The imputations have to be in place before the base saves. Printing comes last, once the
    // save has returned, so a save that throws prints nothing.
    ReceiptSupport::CopyImputaciones(usesFavor());
    TdlgCustomCbteCli::ApplyData(Handled);
    ReceiptSupport::PrintRecibo(CbteID());
}

#include "moc_uCliRecibo.cpp"
