/*
 * Runs the counter receipt, in which the clerk types a delivered amount and a favour amount and
 * has them imputed to the client's owed vouchers, automatically or row by row. A new client or
 * issue date reopens both voucher lists, refreshes the information page and clears totals and
 * values. Typing feeds m_totalImputar, which ImputAutomatic spreads; RecalcTotales then works out
 * total, imputed and balance from what was really applied. FormCreate binds the grids, while
 * InitForm and AfterShow bound the life of the balance helper. Saving checks the amounts, copies
 * the imputations, applies the receipt and prints it.
 */
#include "qntrcli/sales/uCliReciboMostrador.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "qntrcli/vouchers/uCbteSaldosVenc.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QTabBar>
#include <QToolBar>

#include <algorithm>

namespace CliReciboMostradorUnit {

using namespace ReceiptDialogTools;
using namespace ReceiptSupport;

// Hidden columns may carry an empty caption, as their headings do not appear.
GridColumn mostradorColumn(const char* field, const QString& caption, bool visible = true,
                  TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.visible = visible;
    made.footerSummary = footer;
    return made;
}

// Disables a dataset's controls until the scope ends.
class MostradorControlsOff
{
public:
    // Released by the destructor, so the controls come back on when the scope is left by an
    // exception too. The dataset is held by reference and must outlive the guard.
    explicit MostradorControlsOff(TClientDataSet& DataSet) : m_dataSet(DataSet) { m_dataSet.DisableControls(); }
    ~MostradorControlsOff() { m_dataSet.EnableControls(); }
    // A copy would enable the controls a second time when destroyed, so copying is ruled out.
    MostradorControlsOff(const MostradorControlsOff&) = delete;
    MostradorControlsOff& operator=(const MostradorControlsOff&) = delete;

private:
    TClientDataSet& m_dataSet;
};

void mostradorFirstRow(TClientDataSet& DataSet)
{
    // Only an open dataset is moved, so callers may pass a list that was never loaded.
    if (DataSet.Active())
        DataSet.First();
}

// What a box shows, an amount not valid (yet) counting as 0.
Currency validAmount(const TCurrencyEdit* Box)
{
    // Negative amounts also count as 0: -50 gives 0 and 120 gives 120. Only ECliError, raised for
    // text that is no amount, is absorbed; other exceptions go on.
    try {
        const Currency value = TypedMoney(Box);
        return value > Currency() ? value : Currency();
    } catch (const ECliError&) {
        return Currency();
    }
}

} // namespace CliReciboMostradorUnit

using namespace CliReciboMostradorUnit;

// Creates the widgets that need no data. The order counts: createActions adds buttons to the
// information page made before it, and createFooter, run later from FormCreate, puts the actions
// on the values toolbar.
TdlgCliReciboMostrador::TdlgCliReciboMostrador(QWidget* owner)
    : TdlgCustomCbteCli(owner)
{
    frmPersonal = CreateComponent<TfrmPersonal>(QStringLiteral("frmPersonal"), pnlCbteHeader);
    frmPersonal->lbPersonal()->setText(QStringLiteral("Cobrador :"));
    if (auto* grid = qobject_cast<QGridLayout*>(pnlCbteHeader->layout()))
        grid->addWidget(frmPersonal, 3, 2, 1, 2);
    // Left unconnected here; FormCreate attaches the datasets of the data module.
    dsCbteSaldos = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), this);
    dsCbteSaldosImput = CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldosImput"), this);
    pcImput = CreateComponent<TPageControl>(QStringLiteral("pcImput"), ClientArea());
    createInformacion();
    createCbtes();
    if (auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout()))
        area->insertWidget(1, pcImput, 1);
    createActions();
    // Errors are handled inside the lambda because Qt does not support exceptions leaving a slot.
    connect(edFecEmision, &QLineEdit::editingFinished, this, [this] {
        try {
            FecEmisionChange();
        } catch (...) {
            HandleException(std::current_exception());
        }
    });
}

TdlgCliReciboMostrador::~TdlgCliReciboMostrador() = default;

// ---- creation ----------------------------------------------------------------

void TdlgCliReciboMostrador::createInformacion()
{
    // Lays out the money boxes in two groups: the client's situation on the left, which is only
    // read, and on the right the two typed amounts with their sum.
    tsInformacion = new TTabSheet(pcImput, QStringLiteral("Información"));
    auto* grid = new QGridLayout(tsInformacion);
    // Takes the member pointer by reference, so the call both creates the box and fills the
    // member. The label goes in col and the box in col + 1, which is why the right-hand group
    // starts at column 2.
    const auto box = [this, grid](TCurrencyEdit*& edit, const char* name, const QString& caption, int row, int col,
                                  bool editable = false, const QString& hint = QString()) {
        edit = CreateComponent<TCurrencyEdit>(QString::fromLatin1(name), tsInformacion);
        StyleMoneyBox(edit, editable);
        edit->setToolTip(hint);
        auto* label = new TLabel(caption, tsInformacion);
        label->setBuddy(edit);
        grid->addWidget(label, row, col);
        grid->addWidget(edit, row, col + 1);
    };
    box(edSaldoFavor, "edSaldoFavor", QStringLiteral("Saldo a favor :"), 0, 0);
    box(edSaldoVencido, "edSaldoVencido", QStringLiteral("Saldo Vencido :"), 1, 0);
    box(edRecargo, "edRecargo", QStringLiteral("Recargo :"), 2, 0);
    box(edSubtotalVencido, "edSubtotalVencido", QStringLiteral("Subtotal Vencido :"), 3, 0, false,
        QStringLiteral("Saldo Vencido + Recargo"));
    box(edSaldoAVencer, "edSaldoAVencer", QStringLiteral("Saldo a Vencer :"), 4, 0);
    box(edDescuento, "edDescuento", QStringLiteral("Descuento :"), 5, 0);
    box(edSaldoTotal, "edSaldoTotal", QStringLiteral("SALDO TOTAL :"), 6, 0, false,
        QStringLiteral("Subtotal Vencido + Saldo a Vencer - Descuento"));
    box(edImputFavor, "edImputFavor", QStringLiteral("Imput. Saldo a Favor :"), 0, 2, true);
    box(edEntrega, "edEntrega", QStringLiteral("Entrega :"), 1, 2, true);
    box(edTotalImputar, "edTotalImputar", QStringLiteral("TOTAL A IMPUTAR :"), 2, 2);
    grid->setRowStretch(7, 1);
    // Two signals share the work. textEdited comes with each keystroke of the user, but not when
    // the program sets the text, so reformatting a box does not set it off again. editingFinished
    // then validates and reformats the amount.
    for (TCurrencyEdit* typed : {edImputFavor, edEntrega}) {
        // The total follows the typing, so Ctrl+I right after it imputes what is shown.
        connect(typed, &QLineEdit::textEdited, this, [this] { showTotalImputar(); });
        connect(typed, &QLineEdit::editingFinished, this, [this, typed] {
            try {
                // Raises an error for a negative amount, which is shown here and not passed into
                // Qt.
                MontosChange(typed);
            } catch (...) {
                HandleException(std::current_exception());
            }
        });
    }
}

void TdlgCliReciboMostrador::createCbtes()
{
    tsCbtes = new TTabSheet(pcImput, QStringLiteral("Comprobantes adeudados"));
    auto* layout = new QVBoxLayout(tsCbtes);
    tvCbtes = CreateComponent<GridTableView>(QStringLiteral("tvCbtes"), tsCbtes);
    layout->addWidget(tvCbtes);
}

void TdlgCliReciboMostrador::createFooter()
{
    // Adds the values and favour pages to the footer the base made, and the panel of totals below
    // it. It relies on the actions existing already.
    TPageControl& footer = *pcCbteFooter();
    // The voucher's totals live in the bottom panel here.
    for (TTabSheet* page : footer.Pages())
        if (page->Caption().endsWith(QStringLiteral("Totales")))
            page->SetTabVisible(false);
    // New pages are added at the end, so the notes page has to be moved back behind them
    // afterwards.
    tsValores = new TTabSheet(&footer, QStringLiteral("Valores"));
    tsCbtesFavor = new TTabSheet(&footer, QStringLiteral("Comprobantes a favor"));
    // The notes stay last.
    footer.tabBar()->moveTab(footer.indexOf(memNota()->parentWidget()), footer.count() - 1);

    auto* values = new QVBoxLayout(tsValores);
    frmValores = CreateValoresFrame(tsValores, QStringLiteral("frmValores"));
    tbValores = new QToolBar(tsValores);
    tbValores->setObjectName(QStringLiteral("tbValores"));
    for (TAction* action : {acInsertVal, acEditVal, acDelVal, acInsEfvo})
        tbValores->addAction(action);
    // The frame may be missing; the page and its toolbar are built regardless, and the actions
    // test for it before acting.
    if (frmValores) {
        values->addWidget(frmValores->Widget(), 1);
        frmValores->SetToolBar(tbValores);
        // Before each insertion the frame learns the delivered amount as typed at that moment,
        // because the values must add up to it when saving.
        frmValores->OnBeforeInsert = [this](IValoresFrame& Sender) { Sender.SetImporteCbte(GetEntrega()); };
        // Inserting, editing and deleting all end in the same recalculation, so the bottom panel
        // follows the values.
        frmValores->OnAfterInsert = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnAfterEdit = [this](IValoresFrame&, int) { RecalcTotales(); };
        frmValores->OnDelete = [this](IValoresFrame&, int) { RecalcTotales(); };
    }
    values->addWidget(tbValores);

    auto* favour = new QVBoxLayout(tsCbtesFavor);
    tvCbtesFavor = CreateComponent<GridTableView>(QStringLiteral("tvCbtesFavor"), tsCbtesFavor);
    favour->addWidget(tvCbtesFavor);

    auto* bottom = new QWidget(ClientArea());
    bottom->setObjectName(QStringLiteral("pnlTotales"));
    auto* row = new QHBoxLayout(bottom);
    row->addStretch(1);
    // Like the information boxes, each total is created through a reference to its member.
    // RecalcTotales and ResetTotales fill them.
    const auto total = [this, bottom, row](TCurrencyEdit*& edit, const char* name, const QString& caption) {
        edit = CreateComponent<TCurrencyEdit>(QString::fromLatin1(name), bottom);
        StyleMoneyBox(edit);
        row->addWidget(new TLabel(caption, bottom));
        row->addWidget(edit);
    };
    total(edTotalImputado, "edTotalImputado", QStringLiteral("Total Imputado :"));
    total(edSaldo, "edSaldo", QStringLiteral("Saldo :"));
    total(edTotal, "edTotal", QStringLiteral("Total :"));
    ClientArea()->layout()->addWidget(bottom);
}

void TdlgCliReciboMostrador::createActions()
{
    // Pairs what an action does with the condition that enables it. An empty condition, written
    // {}, is given to the actions that only move the focus or the view.
    const auto make = [this](TAction*& action, const char* name, const QString& caption, const QKeySequence& key,
                             std::function<void()> run, std::function<bool()> enabled) {
        action = BoundControls::GuardedAction(*this, QString::fromLatin1(name), caption, key, std::move(enabled),
                                              std::move(run));
    };
    // Needs a client, a positive total to impute and a positive balance, so the automatic run
    // cannot start with nothing to spread or nothing to settle.
    make(acImputAutomatic, "acImputAutomatic", QStringLiteral("Imput. automática"), QKeySequence(Qt::CTRL | Qt::Key_I),
         [this] { ImputAutomatic(); },
         [this] { return hasCliente() && m_totalImputar > Currency() && GetTotalSaldo() > Currency(); });
    acImputAutomatic->setToolTip(QStringLiteral("Aplicar automáticamente el Total a Imputar"));
    make(acEditImput, "acEditImput", QStringLiteral("Imputar"), QKeySequence(Qt::Key_F8), [this] { EditImput(); },
         [this] {
             // Row-by-row imputation is offered only while the owed vouchers are in front and
             // there are rows, so F8 cannot change a row the clerk does not see.
             const TClientDataSet& rows = *MDC().tbCbteSaldos;
             return pcImput->ActivePage() == tsCbtes && rows.Active() && !rows.IsEmpty();
         });
    make(acInsertVal, "acInsertVal", QStringLiteral("Insertar valor"), QKeySequence(Qt::CTRL | Qt::Key_Insert),
         [this] {
             if (frmValores)
                 frmValores->InsertValor();
         },
         [this] { return hasCliente(); });
    make(acEditVal, "acEditVal", QStringLiteral("Editar valor"), QKeySequence(Qt::CTRL | Qt::Key_F2),
         [this] {
             if (frmValores)
                 frmValores->EditValor();
         },
         [this] { return hasValores(); });
    make(acDelVal, "acDelVal", QStringLiteral("Borrar valor"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
         [this] {
             if (frmValores)
                 frmValores->DeleteValor();
         },
         [this] { return hasValores(); });
    make(acInsEfvo, "acInsEfvo", QStringLiteral("Efectivo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert),
         [this] {
             if (!frmValores)
                 return;
             // The totals are refreshed explicitly after adding the cash, whatever events the
             // frame raises for it.
             frmValores->AddEfectivoPendiente();
             RecalcTotales();
         },
         [this] { return m_efvoHabilitado && hasCliente() && GetEntrega() > Currency(); });
    acInsEfvo->setToolTip(QStringLiteral("Cargar Efectivo por el monto de Entrega"));
    // Captured by copy in the two actions below, since this local lambda ends with createActions.
    // Mode 0 lists what is overdue and 1 what falls due later, both reckoned at GetFechaCalc.
    const auto saldosVenc = [this](int Mode) {
        TdlgCbteSaldosVenc::Execute(Mode, GetFechaCalc(),
                                    QStringLiteral("%1 - %2").arg(frmCliente->CodCli(), frmCliente->GetRzSoc()));
    };
    // Also asks for the helper, which does not exist before InitForm or after AfterShow; the same
    // holds for the action that follows.
    make(acViewCbtesVenc, "acViewCbtesVenc", QStringLiteral("Vencidos"), QKeySequence(),
         [saldosVenc] { saldosVenc(0); },
         [this] { return hasCliente() && m_cbteSaldos && m_cbteSaldos->TotVencido > Currency(); });
    acViewCbtesVenc->setToolTip(QStringLiteral("Detalle de comprobantes vencidos"));
    make(acViewCbtesPorVenc, "acViewCbtesPorVenc", QStringLiteral("Por vencer"), QKeySequence(),
         [saldosVenc] { saldosVenc(1); },
         [this] { return hasCliente() && m_cbteSaldos && m_cbteSaldos->TotNoVencido > Currency(); });
    acViewCbtesPorVenc->setToolTip(QStringLiteral("Detalle de comprobantes por vencer"));
    make(acValFocus, "acValFocus", QStringLiteral("Valores"), QKeySequence(Qt::Key_F4),
         [this] {
             if (frmValores)
                 frmValores->FocusValTipos();
         },
         {});
    make(acValView, "acValView", QStringLiteral("Ver valor"), QKeySequence(Qt::ALT | Qt::Key_Return),
         [this] {
             if (frmValores)
                 frmValores->ViewValor();
         },
         {});
    make(acViewNavBar, "acViewNavBar", QStringLiteral("Tipos de valores"), QKeySequence(Qt::Key_F11),
         [this] {
             if (frmValores)
                 frmValores->SetShowValTipos(!frmValores->ShowValTipos());
         },
         {});

    // The buttons take caption, shortcut and state from their actions, so they are enabled and
    // disabled along with them.
    auto* buttons = new QHBoxLayout();
    for (TAction* action : {acInsEfvo, acViewCbtesVenc, acViewCbtesPorVenc, acImputAutomatic}) {
        auto* button = new TButton(tsInformacion);
        button->SetAction(action);
        buttons->addWidget(button);
    }
    if (auto* grid = qobject_cast<QGridLayout*>(tsInformacion->layout()))
        grid->addLayout(buttons, 3, 2, 1, 2);
}

// The footer is created after the base and before the grids are bound, because tvCbtesFavor is
// born in createFooter.
void TdlgCliReciboMostrador::FormCreate()
{
    TdlgCustomCbteCli::FormCreate();
    createFooter();
    // The header's client code and data read whole.
    resize(std::max(width(), 960), height());
    SetTabCaptionNumbers(pcImput, 1);
    // The receipt works on tbRecibo, and later reads of DataSet(), such as the issue date and
    // SALDO, come from there.
    SetDataSet(MDC().tbRecibo);
    OnClienteChange = [this](TdlgCustomCbteCli&) { ClienteChange(); };
    m_totalImputar = Currency();
    edFecVencimiento->setEnabled(false);
    // Disables the caption that belongs to the due date box. It is found by its buddy, as the
    // label has no member of its own here.
    for (QLabel* label : pnlCbteHeader->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        if (label->buddy() == edFecVencimiento)
            label->setEnabled(false);
    // The account cannot be chosen in this receipt, and the balances are opened with 0 in its
    // place.
    if (frmCta)
        frmCta->SetReadOnly(true);

    TMDC& mdc = MDC();
    // From here on the grids follow the shared datasets, so opening or closing a list shows at
    // once.
    dsCbteSaldos->SetDataSet(mdc.tbCbteSaldos);
    dsCbteSaldosImput->SetDataSet(mdc.tbCbteSaldosImput);
    using Kind = TcxSummaryKind;
    GridTableView& owed = *tvCbtes;
    owed.SetDataSource(dsCbteSaldos);
    // Footer sums go on surcharge, discount, final balance and imputed amount, the figures that
    // make up what is being settled. Columns passed with false are defined but start hidden.
    owed.SetColumns({
        mostradorColumn("CbteDscr", QStringLiteral("Comprobante")),
        mostradorColumn("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        mostradorColumn("FEC_VENC", QStringLiteral("Fec. Venc.")),
        mostradorColumn("SALDO", QStringLiteral("Saldo")),
        mostradorColumn("IMP_RGO", QStringLiteral("Recargo"), true, Kind::skSum),
        mostradorColumn("IMP_DTO", QStringLiteral("Descuento"), true, Kind::skSum),
        mostradorColumn("SALDO_FINAL", QStringLiteral("Saldo Final"), true, Kind::skSum),
        mostradorColumn("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, Kind::skSum),
        mostradorColumn("IMP_RGO_VTO", QStringLiteral("Rgo. 2do. Venc.")),
        mostradorColumn("CBTEDEF_ID", QString(), false),
        mostradorColumn("CBTE_CLASIF", QString(), false),
        mostradorColumn("FEC_IMPUT", QStringLiteral("Fec. Imput."), false),
        mostradorColumn("IMPORTE", QStringLiteral("Importe"), false),
        mostradorColumn("RZ_SOC", QString(), false),
        mostradorColumn("CUENTA", QString(), false),
        mostradorColumn("CbteParentDscr", QString(), false),
        mostradorColumn("CUOTA_DTO", QString(), false),
        mostradorColumn("CONV_DSCR", QStringLiteral("Convenio"), false),
    });
    owed.SetFooterVisible(true);
    WireVoucherGrid(owed, owed);

    GridTableView& favour = *tvCbtesFavor;
    favour.SetDataSource(dsCbteSaldosImput);
    // Sums the balance, the part imputed and what remains, so the clerk can see how much favour is
    // left after applying some.
    favour.SetColumns({
        mostradorColumn("CBTE_ID", QStringLiteral("CID")),
        mostradorColumn("CbteDscr", QStringLiteral("Comprobante")),
        mostradorColumn("FEC_EMISION", QStringLiteral("Fec. Emisión")),
        mostradorColumn("FEC_VENC", QStringLiteral("Fec. Venc.")),
        mostradorColumn("SALDO", QStringLiteral("Saldo"), true, Kind::skSum),
        mostradorColumn("MONTO_IMPUT", QStringLiteral("Monto Imput."), true, Kind::skSum),
        mostradorColumn("SaldoActual", QStringLiteral("Saldo Actual"), true, Kind::skSum),
        mostradorColumn("FEC_IMPUT", QStringLiteral("Fec. Imput."), false),
        mostradorColumn("RZ_SOC", QString(), false),
        mostradorColumn("CBTE_DSCR", QStringLiteral("Comprobante"), false),
        mostradorColumn("CBTE_CLASIF", QStringLiteral("Clasificación"), false),
        mostradorColumn("COND_VTA", QString(), false),
        mostradorColumn("IMPORTE", QStringLiteral("Importe"), false),
        mostradorColumn("CBTE_ESTADO", QString(), false),
        mostradorColumn("LN_DESCRIPCION", QString(), false),
        mostradorColumn("CONV_CLI", QString(), false),
        mostradorColumn("CUENTA", QString(), false),
    });
    favour.SetFooterVisible(true);
    WireVoucherGrid(favour, owed);
}

void TdlgCliReciboMostrador::InitForm()
{
    TdlgCustomCbteCli::InitForm();
    // One helper per showing, dropped in AfterShow. Until it exists OpenSaldos returns at once and
    // GetTotalSaldo answers 0.
    m_cbteSaldos = std::make_unique<TCbteSaldos>(PrcID);
}

// ---- amounts -------------------------------------------------------------------

TDateTime TdlgCliReciboMostrador::GetFechaCalc() const
{
    // Takes the receipt's issue date when the dataset is open and the date is filled in, and the
    // session's work date otherwise. Unless CalcRgosByFecEmision is set, the date moves to the
    // month's end: a receipt of 10 March is reckoned at 31 March.
    const TFBClientDataSet* receipt = DataSet();
    const TField* issued = receipt && receipt->Active() ? receipt->FindField(QStringLiteral("FEC_EMISION")) : nullptr;
    TDateTime fecha = issued && !issued->IsNull() && issued->AsDateTime().value() > 0 ? issued->AsDateTime()
                                                                                        : ::UserSession().GetWorkDate();
    // Surcharges run to the end of the month the receipt falls in.
    if (!ParamSys().CalcRgosByFecEmision)
        fecha = LastDayOfMonth(fecha);
    return fecha;
}

// Strict reading: text that is no amount raises an error. While the clerk is still typing, totals
// are worked out with validAmount instead, which counts such text as 0.
Currency TdlgCliReciboMostrador::GetEntrega() const { return TypedMoney(edEntrega); }

Currency TdlgCliReciboMostrador::GetMontoFavor() const { return TypedMoney(edImputFavor); }

Currency TdlgCliReciboMostrador::GetTotalSaldo() const
{
    // Without the helper there is no balance, and the 0 keeps the automatic imputation disabled.
    return m_cbteSaldos ? m_cbteSaldos->GetTotalSaldo() : Currency();
}

Currency TdlgCliReciboMostrador::GetTotalImput() const { return TotalImputSaldos(); }

Currency TdlgCliReciboMostrador::GetTotalImputFavor() const { return TotalImputFavor(); }

Currency TdlgCliReciboMostrador::GetTotalSaldoFavor() const { return TotalSaldoFavor(); }

// The most that may be imputed: favour vouchers actually applied plus values loaded, not the
// amounts typed in the boxes.
Currency TdlgCliReciboMostrador::GetTotalDisponible() const { return GetTotalImputFavor() + GetFPValoresTotal(); }

bool TdlgCliReciboMostrador::hasCliente() const { return frmCliente->CliID() > 0; }

bool TdlgCliReciboMostrador::hasValores() const { return !IsFPValoresEmpty(); }

// ---- loading ---------------------------------------------------------------------

void TdlgCliReciboMostrador::ClienteChange()
{
    // The values frame gets the new client first. The favour list is opened after the owed one
    // because it compares both totals to enable its box, and ResetTotales comes last, deleting
    // values loaded for the previous client.
    if (frmValores)
        frmValores->SetID(EntidadID);
    OpenSaldos();
    OpenSaldosFavor();
    ResetTotales();
}

void TdlgCliReciboMostrador::FecEmisionChange()
{
    const TFBClientDataSet* receipt = DataSet();
    // With the receipt closed there is no date to compare, as can happen when the box loses focus
    // while the form closes.
    if (!receipt || !receipt->Active())
        return;
    const TDateTime fecha = receipt->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    if (fecha == m_fecEmision)
        return;
    // Kept even when the new date is empty, so that typing the former date again counts as a
    // change and reloads the lists.
    m_fecEmision = fecha;
    if (fecha.value() <= 0)
        return;
    OpenSaldos();
    OpenSaldosFavor();
    ResetTotales();
}

void TdlgCliReciboMostrador::OpenSaldos()
{
    // Without a client or the helper the list stays as it is.
    if (!hasCliente() || !m_cbteSaldos)
        return;
    TCbteSaldos& saldos = *m_cbteSaldos;
    // Both settings have to be in place before the query opens. The order by due date puts the
    // oldest debts first.
    saldos.OrderBy = QStringLiteral("CBTES_SALDOS.FEC_VENC");
    saldos.ExcluirPorPrc = true;
    // The qualifier is needed because the member of the same name hides the free function.
    // Balances are reckoned at GetFechaCalc, which may be the end of the month and not the issue
    // date itself.
    ReceiptSupport::OpenSaldos(saldos, CbteDef->BzoID, frmCliente->CliID(), 0, GetFechaCalc());
    showInformacion();
    // The clerk returns to the summary, where the amounts for the new client or date are typed.
    pcImput->SetActivePage(tsInformacion);
}

void TdlgCliReciboMostrador::showInformacion()
{
    // Surcharge and discount are read only from an open list; the helper alone is not enough. For
    // 1000 overdue and 50 of surcharge the overdue subtotal shows 1050.
    const TCbteSaldos* saldos = m_cbteSaldos.get();
    const Currency vencido = saldos ? saldos->TotVencido : Currency();
    const Currency recargo = saldos && MDC().tbCbteSaldos->Active() ? saldos->GetTotalRgo() : Currency();
    const Currency descuento = saldos && MDC().tbCbteSaldos->Active() ? saldos->GetTotalDto() : Currency();
    ShowAmount(edSaldoVencido, vencido);
    ShowAmount(edRecargo, recargo);
    ShowAmount(edSubtotalVencido, vencido + recargo);
    ShowAmount(edSaldoAVencer, saldos ? saldos->TotNoVencido : Currency());
    ShowAmount(edDescuento, descuento);
    // The grand total comes from the helper and is not added up from the boxes, so it agrees with
    // the limit ImputAutomatic checks against.
    ShowAmount(edSaldoTotal, GetTotalSaldo());
}

void TdlgCliReciboMostrador::OpenSaldosFavor()
{
    // Opens the favour vouchers, shows their total and empties the typed amounts, which were meant
    // for the previous lists.
    if (!hasCliente())
        return;
    ShowAmount(edSaldoFavor, ReceiptSupport::OpenSaldosFavor(PrcID, CbteDef->BzoID, frmCliente->CliID(), 0));
    ShowAmount(edImputFavor, Currency());
    ShowAmount(edEntrega, Currency());
    // Must be cleared with its box: showTotalImputar redraws only when the sum differs from this
    // field, so a stale value could leave the box wrong.
    m_totalImputar = Currency();
    ShowAmount(edTotalImputar, m_totalImputar);
    // Favour can be typed only when there is both something to settle and something to settle it
    // with. The owed balance is read here, hence the need to open that list first.
    edImputFavor->setEnabled(GetTotalSaldo() > Currency() && GetTotalSaldoFavor() > Currency());
}

// ---- totals ------------------------------------------------------------------------

void TdlgCliReciboMostrador::ResetTotales()
{
    // Brings boxes, receipt amounts and loaded values back to nothing together, so no payment
    // remains from an earlier client or date.
    for (TCurrencyEdit* box : {edTotalImputado, edTotal})
        ShowAmount(box, Currency());
    ShowAmount(edSaldo, Currency(), true);
    SetImporteSaldo(Currency(), Currency());
    if (frmValores && !frmValores->IsEmpty())
        frmValores->DeleteAllValores();
}

void TdlgCliReciboMostrador::RecalcTotales()
{
    // The receipt is what is delivered and the favour actually applied: a
    // favour amount typed that no favour voucher covers is no credit.
    const Currency imputed = GetTotalImput();
    // With 500 delivered, 200 of favour applied and 600 imputed, the total is 700 and the balance
    // 100. An amount half typed counts as 0 instead of raising an error.
    const Currency total = validAmount(edEntrega) + GetTotalImputFavor();
    ShowAmount(edTotalImputado, imputed);
    // Stores both figures in the receipt too, so the record and the bottom panel are set from the
    // same numbers.
    SetImporteSaldo(total, imputed);
    // Turns negative when more is imputed than the receipt provides; CheckTotales refuses to save
    // in that case.
    ShowAmount(edSaldo, total - imputed, true);
    ShowAmount(edTotal, total);
}

void TdlgCliReciboMostrador::MontosChange(TCurrencyEdit* Box)
{
    // Text that is no amount raises an error here, before the box or the total has changed.
    const Currency typed = TypedMoney(Box);
    const bool negative = typed < Currency();
    // What was typed reads back as an amount, as every money box shows it.
    ShowAmount(Box, negative ? Currency() : typed);
    // Done before the error is raised, so after a negative entry the box shows 0 and the total
    // already agrees with it.
    showTotalImputar();
    if (negative)
        RaiseCliError(QStringLiteral("El monto ingresado no es válido."));
}

// The total to impute is what the two boxes show, an amount not valid (yet)
// counting as 0.
void TdlgCliReciboMostrador::showTotalImputar()
{
    const Currency total = validAmount(edEntrega) + validAmount(edImputFavor);
    // Repeated signals with the same sum stop here. m_totalImputar is the amount ImputAutomatic
    // spreads, so it has to match what the box shows.
    if (total == m_totalImputar)
        return;
    m_totalImputar = total;
    ShowAmount(edTotalImputar, total);
}

// ---- imputing ------------------------------------------------------------------------

// Each favour voucher in turn gives its whole balance while the amount lasts.
void TdlgCliReciboMostrador::imputFavor(Currency Importe)
{
    TMDC& mdc = MDC();
    TClientDataSet& favour = *mdc.tbCbteSaldosImput;
    // Keeps the grid still during the walk and turns the controls on again even if a row fails.
    const MostradorControlsOff off(favour);
    // For 500 over vouchers that can give 300 and 400, the first gives 300 and the second 200;
    // nothing is left then and the loop ends.
    for (favour.First(); !favour.Eof() && Importe > Currency(); favour.Next()) {
        favour.Edit();
        // The row is in edit while its amount is spread over the details, and the part taken is
        // stored in the same edit. Only what was really taken is subtracted below.
        const Currency taken = mdc.SpreadSaldosImputDet(Importe);
        favour.FieldByName(QStringLiteral("MONTO_IMPUT"))->SetAsCurrency(taken);
        favour.Post();
        Importe = Importe - taken;
    }
}

void TdlgCliReciboMostrador::ImputAutomatic()
{
    // Amounts typed and not yet left are checked as when leaving them.
    for (TCurrencyEdit* box : {edEntrega, edImputFavor})
        MontosChange(box);
    // Both limits are checked before anything is cleared, so a refused amount leaves the
    // imputations already made as they were.
    const Currency favor = GetMontoFavor();
    if (favor > GetTotalSaldoFavor())
        RaiseCliError(QStringLiteral(
            "El monto a imputar de comprobantes a favor no puede ser mayor que el saldo a favor."));
    if (favor > GetTotalSaldo())
        RaiseCliError(QStringLiteral(
            "El monto a imputar de comprobantes a favor no puede ser mayor que el saldo a imputar."));
    TMDC& mdc = MDC();
    {
        const auto hourglass = NewCursorSnapshot();
        // A new run starts from nothing instead of adding to the last one: earlier imputations on
        // both lists are cleared before spreading again.
        if (GetTotalImput() > Currency())
            ClearCbteSaldosImput();
        ClearSaldosFavorImput();
        if (m_totalImputar > Currency()) {
            // The whole sum of delivery and favour goes to the owed vouchers first, and this can
            // settle less than asked. The amount really imputed then limits the favour.
            ImputarSaldosAuto(m_totalImputar);
            // Favour never exceeds what was settled: with 400 typed and only 350 imputed, 350 is
            // taken and the other 50 stays with the client.
            if (favor > Currency())
                imputFavor(std::min(favor, GetTotalImput()));
        }
        // Runs after both spreads, since the total counts the favour applied and the balance needs
        // the imputed sum.
        RecalcTotales();
        mostradorFirstRow(*mdc.tbCbteSaldos);
        mostradorFirstRow(*mdc.tbCbteSaldosImput);
    }
    // Checked outside the block, so the hourglass is gone before the message appears.
    if (GetTotalImput() == Currency())
        MsgWarning(QStringLiteral("No se realizaron imputaciones sobre los comprobantes.") + LineBreak +
                   QStringLiteral("Posiblemente, el monto total a imputar no alcance para cubrir el mínimo de "
                                  "recargos."));
}

void TdlgCliReciboMostrador::EditImput()
{
    TClientDataSet& rows = *MDC().tbCbteSaldos;
    // The action tests the same before enabling; this check covers direct calls.
    if (!rows.Active() || rows.IsEmpty())
        return;
    // The counter receipt asks neither about overdue rows nor about the bank.
    if (EditImputSaldo(PrcID, DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime(), false))
        RecalcTotales();
}

// ---- values ----------------------------------------------------------------------------

void TdlgCliReciboMostrador::SetupValores()
{
    if (!frmValores)
        return;
    // Passes a zero amount, because the delivered one is given before each insertion. The result
    // tells whether cash is offered and feeds the enabling of acInsEfvo.
    m_efvoHabilitado = ReceiptSupport::SetupValores(*frmValores, GetCtaCajeroId(), PrcID, Currency(), CbteDef->BzoID,
                                                    EntidadID, QString(), ::UserSession().GetWorkDate());
}

// ---- life cycle -------------------------------------------------------------------------

void TdlgCliReciboMostrador::BeforeShow()
{
    // The receipt is reopened before the base shows the form, so the date read just below comes
    // from the fresh record.
    ReopenRecibo();
    TdlgCustomCbteCli::BeforeShow();
    // Reference for FecEmisionChange: only a date different from this one reloads the lists.
    m_fecEmision = MDC().tbRecibo->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmPersonal->Clear();
    for (TCurrencyEdit* box : {edSaldoFavor, edSaldoVencido, edRecargo, edSubtotalVencido, edSaldoAVencer,
                               edDescuento, edSaldoTotal, edTotalImputado, edImputFavor, edEntrega, edTotalImputar})
        ShowAmount(box, Currency());
    m_totalImputar = Currency();
    // Stays off until OpenSaldosFavor finds a balance on both sides.
    edImputFavor->setEnabled(false);
    // Closes the lists so that no rows of the previous client are seen or counted before a new one
    // is chosen.
    CloseSaldos();
    // When the receipt already carries data, the totals just blanked are worked out again from it.
    if (IsDataModified())
        RecalcTotales();
    pcImput->SetActivePage(tsInformacion);
    pcCbteFooter()->SetActivePage(tsValores);
    SetupValores();
}

void TdlgCliReciboMostrador::AfterShow()
{
    MDC().tbRecibo->Close();
    if (frmValores)
        frmValores->CloseData();
    CloseSaldos();
    // Dropped once the lists are closed; InitForm makes a new one for the next showing.
    m_cbteSaldos.reset();
    TdlgCustomCbteCli::AfterShow();
}

bool TdlgCliReciboMostrador::IsDataModified()
{
    // Loaded values, or changes in the voucher lists, count as unsaved work even when the receipt
    // record itself is unchanged.
    if (TdlgCustomCbteCli::IsDataModified() || hasValores())
        return true;
    return IsSaldosModified();
}

void TdlgCliReciboMostrador::CheckPagoTotal(bool)
{
    // The receipt checks its own totals.
    TdlgCustomCbteCli::CheckPagoTotal(true);
}

void TdlgCliReciboMostrador::CheckTotales()
{
    // Two conditions with different strictness. The delivery must equal the values exactly, while
    // imputations may only not exceed the available amount: with 500 in values and 200 of favour,
    // 700 imputed passes and 750 does not.
    if (GetEntrega() != GetFPValoresTotal())
        RaiseCliError(QStringLiteral("El monto de entrega debe ser igual al total de valores cargados."));
    if (GetTotalImput() > GetTotalDisponible())
        RaiseCliError(QStringLiteral("El total de imputaciones es mayor que la suma de valores y comprobantes a favor."));
}

void TdlgCliReciboMostrador::PostData()
{
    CheckTotales();
    // Imputing less than the total is allowed, but the unimputed remainder has to be confirmed.
    // The question comes after the checks, so the clerk is not asked about a receipt that would be
    // refused anyway.
    if (DataSet()->FieldByName(QStringLiteral("SALDO"))->AsCurrency() > Currency())
        ConfirmSaldoSinImputar();
    // The collector is set before the base posts, so it goes into the same record.
    SetCobrador(frmPersonal->PersonalID());
    TdlgCustomCbteCli::PostData();
}

void TdlgCliReciboMostrador::ApplyData(bool& Handled)
{
    // The favour vouchers go with the receipt whatever the process.
    CopyImputaciones(true);
    // The imputations must be copied before this call so they are applied along with the receipt.
    // Printing follows it, using the voucher id, and is not reached if applying throws.
    TdlgCustomCbteCli::ApplyData(Handled);
    PrintRecibo(CbteID());
}

#include "moc_uCliReciboMostrador.cpp"
