/*
 * Joins two frames, one with a client's account and one with its reports, and passes the client ID
 * held by the first to the printing methods of the second. The dialog works in two modes, told
 * apart by m_cliID: a positive ID is a client given by the caller and locked in, while anything
 * else leaves the choice to the clerk. SetParams must have stored that ID before BeforeShow acts
 * on it. The reports opened in FormCreate are closed in AfterShow, and the account's data in
 * FormClose.
 */
#include "qntrcli/vouchers/uCliCuentaCte.h"

#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "qntrcli/vouchers/uFrameCliCtaCte.h"
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

TdlgCliCuentaCte::TdlgCliCuentaCte(QWidget* owner)
    : TBaseDialog(owner)
    , frmCtaCte(CreateComponent<TfrmCliCtaCte>(QStringLiteral("frmCtaCte"), ClientArea()))
    , frmReportes(CreateComponent<TfrmCtaCteReportes>(QStringLiteral("frmReportes"), ClientArea()))
    , acViewCliNotas(CreateAction(QStringLiteral("acViewCliNotas"), QStringLiteral("Notas del cliente")))
{
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1 gives the spare height to the account; the reports below keep the height they ask
    // for.
    layout->addWidget(frmCtaCte, 1);
    layout->addWidget(frmReportes);
    // The frames' actions answer the dialog's updates and shortcuts.
    for (TAction* action : {frmCtaCte->acQuery, frmCtaCte->acPreviewCbtes, frmCtaCte->acPreviewCbtesFavor,
                            frmCtaCte->acQryChqs, frmCtaCte->acSetFilter, frmReportes->acPrint,
                            frmReportes->acPrintDeudas})
        ActionList()->Add(action);
    // Asks the frame each time instead of keeping an ID, so the actions follow the client as the
    // clerk changes it.
    const auto hasClient = [this] { return frmCtaCte->CliID() > 0; };
    // The statement prints only from the menu's dialog; a caller's client
    // prints its period reports.
    frmReportes->acPrint->SetOnUpdate(
        [this, hasClient](TAction& Action) { Action.SetEnabled(hasClient() && m_cliID <= 0); });
    // The client is read when the action runs, so the statement is for whoever the frame shows at
    // that moment.
    frmReportes->acPrint->SetOnExecute([this](TAction&) { frmReportes->PrintResumen(frmCtaCte->CliID()); });
    frmReportes->acPrintDeudas->SetOnUpdate(
        [this, hasClient](TAction& Action) { Action.SetEnabled(hasClient() && frmReportes->HasReport()); });
    frmReportes->acPrintDeudas->SetOnExecute([this](TAction&) { frmReportes->PrintDeudas(frmCtaCte->CliID()); });
    acViewCliNotas->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_F3));
    acViewCliNotas->SetOnUpdate([hasClient](TAction& Action) { Action.SetEnabled(hasClient()); });
    acViewCliNotas->SetOnExecute([this](TAction&) { frmCtaCte->frmCliente->ShowNotas(); });
    connectGrids();
}

// Adds what the account frame's grids need from outside it: the viewers opened by a double click,
// the cell styles and the group summaries.
void TdlgCliCuentaCte::connectGrids()
{
    // The data set is fetched at the click and tested for null, closed and empty before the row's
    // position is asked. The viewer receives the data set, not the clicked index, so it shows the
    // record the cursor stands on.
    const auto viewer = [this](GridTableView* grid, auto open) {
        connect(grid, &QAbstractItemView::doubleClicked, this, [grid, open](const QModelIndex& index) {
            TClientDataSet* rows = grid->DataSet();
            if (rows && rows->Active() && !rows->IsEmpty() && grid->DataController()->PositionOfRow(index.row()) >= 0)
                open(*rows);
        });
    };
    viewer(frmCtaCte->tvCliCbtes, [](const TClientDataSet& row) { ShowCbteFromDataSet(row); });
    viewer(frmCtaCte->tvCliCtaDet, [](const TClientDataSet& row) { ShowCbteFromDataSet(row); });
    viewer(frmCtaCte->tvCliCbtesFavor, [](const TClientDataSet& row) { ShowCbteFromDataSet(row); });
    // Rows of this grid open in the valores viewer; the other three grids share the voucher
    // viewer.
    viewer(frmCtaCte->tvChqs, [](const TClientDataSet& row) { ShowValorFromDataSet(row); });
    frmCtaCte->tvCliCtaDet->DataController()->SetCellStyle(
        [this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
            DrawCbteEstCell(frmCtaCte->tvCliCtaDet->Columns(), Row, Style, true, false);
        });
    frmCtaCte->tvChqs->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawValEstCell(frmCtaCte->tvChqs->Columns(), Row, Style);
    });
    GridTableView* pending = frmCtaCte->tvCliCtaDet;
    pending->SetGroupSummary(pending->ColumnByFieldName(QStringLiteral("IMPORTE")), TcxSummaryKind::skSum);
    pending->SetGroupSummary(pending->ColumnByFieldName(QStringLiteral("SALDO")), TcxSummaryKind::skSum);
    pending->SetGroupSummary(pending->ColumnByFieldName(QStringLiteral("DiasAtraso")), TcxSummaryKind::skAverage);
}

void TdlgCliCuentaCte::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Cuentas Corrientes"));
    SetViewOnly(true);
    frmReportes->OpenReports();
}

void TdlgCliCuentaCte::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // The first parameter is the client's ID. Without one it is -1, which selects the mode where
    // the clerk chooses.
    m_cliID = GetParam(Params, 0, -1).toInt();
}

void TdlgCliCuentaCte::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // This table belongs to the TMDQ module and not to the dialog, so it can still be open from
    // earlier use; it is closed so that no old rows are carried over.
    TFBClientDataSet* imputations = TCustomDM::Find<TMDQ>()->tbCtaCteCbteImput;
    if (imputations->Active())
        imputations->Close();
    frmReportes->edFecConsulta->setText(DateToStr(::UserSession().GetWorkDate()));
    const int tab = ParamSys().CliCtaCteTabActive;
    TPageControl* tabs = frmCtaCte->pcCtaCte;
    // The remembered tab is used only if it is a valid page index: with four pages, 3 is kept,
    // while -1 or 4 falls back to the first page.
    tabs->setCurrentIndex(tab >= 0 && tab < tabs->PageCount() ? tab : 0);
    // Set before SetCliID and turned off after it, so for a caller's client the flag holds only
    // while that client is being set. When the clerk chooses, it stays as set here.
    frmCtaCte->frmCliente->SetShowNotas(acViewCliNotas->Enabled() && acViewCliNotas->OnExecute());
    if (m_cliID > 0) {
        frmCtaCte->frmCliente->SetReadOnly(true);
        frmCtaCte->frmCliente->SetCliID(m_cliID);
        frmCtaCte->frmCliente->SetShowNotas(false);
    } else {
        // Opened from the menu, the clerk's first word is a client's code.
        frmCtaCte->frmCliente->FocusEdit();
    }
}

void TdlgCliCuentaCte::AfterShow()
{
    frmReportes->CloseReports();
    TBaseDialog::AfterShow();
}

void TdlgCliCuentaCte::FormClose(TCloseAction& action)
{
    TBaseDialog::FormClose(action);
    // Runs whatever the base class has decided in action.
    frmCtaCte->CloseData();
}

void TdlgCliCuentaCte::ShowCtaCte(int CliID)
{
    // The ID travels as element 0 of the parameters, where SetParams looks for it. Zero or a
    // negative ID opens the dialog as the menu does.
    Execute<TdlgCliCuentaCte>({CliID});
}

void RegisterCliCuentaCte()
{
    // The client frame calls back through this function and so needs no knowledge of the dialog,
    // which itself depends on that frame. Register it before a client frame has to open an
    // account.
    TfrmCliente::SetCtaCteViewer([](int CliID) { TdlgCliCuentaCte::ShowCtaCte(CliID); });
}

#include "moc_uCliCuentaCte.cpp"
