/*
 * Shows a provider's current account in an embedded frame and prints it as a system report. The
 * constructor lays out the frame above a row with the consultation date and the print button, and
 * the base's form events do the rest. BeforeShow resets the shared imputations dataset and the
 * date, and FormClose closes the frame's data. Print reads the provider from the frame and the
 * date from the edit box when it runs.
 */
#include "qntrcli/purchases/uProvCtaCte.h"

#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/FieldText.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/purchases/uFrameProvCtaCte.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QToolButton>

namespace ProvCtaCteUnit {

constexpr int ProvCtaCteReport = 49;

} // namespace ProvCtaCteUnit

TdlgProvCtaCte::TdlgProvCtaCte(QWidget* owner)
    : TBaseDialog(owner)
    , frmProvCtaCte(CreateComponent<TfrmProvCtaCte>(QStringLiteral("frmProvCtaCte"), ClientArea()))
    , edFecConsulta(CreateComponent<TDateEdit>(QStringLiteral("edFecConsulta"), ClientArea()))
    , acPrint(CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa")))
{
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmProvCtaCte, 1);
    auto* bottom = new QWidget(ClientArea());
    auto* row = new QHBoxLayout(bottom);
    row->addWidget(new QLabel(QStringLiteral("Fecha Consulta :"), bottom));
    row->addWidget(edFecConsulta);
    auto* print = new QToolButton(bottom);
    print->setDefaultAction(acPrint);
    row->addWidget(print);
    row->addStretch();
    layout->addWidget(bottom);
    // Printing needs a chosen provider and at least one row in the grid.
    acPrint->SetOnUpdate([this](TAction& Action) {
        Action.SetEnabled(frmProvCtaCte->ProvID() > 0 && frmProvCtaCte->tvProvCbtes->model()->rowCount() > 0);
    });
    acPrint->SetOnExecute([this](TAction&) { Print(); });
    GridTableView* grid = frmProvCtaCte->tvProvCbtes;
    // The row clicked must map to a record position, since a negative one has no voucher to show.
    // Passing the dialog as context ends the connection when the dialog is destroyed.
    connect(grid, &QAbstractItemView::doubleClicked, this, [grid](const QModelIndex& index) {
        TClientDataSet* rows = grid->DataSet();
        if (rows && rows->Active() && !rows->IsEmpty() && grid->DataController()->PositionOfRow(index.row()) >= 0)
            ShowCbteFromDataSet(*rows);
    });
}

void TdlgProvCtaCte::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Cuentas Corrientes"));
    SetViewOnly(true);
    SetFullWorkArea(true);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TdlgProvCtaCte::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // The dataset belongs to a shared module and may still be open from earlier use, so it is
    // closed before the window appears.
    TFBClientDataSet* imputations = TCustomDM::Find<TMDQ>()->tbCtaCteCbteImput;
    if (imputations->Active())
        imputations->Close();
    edFecConsulta->setText(DateToStr(::UserSession().GetWorkDate()));
}

void TdlgProvCtaCte::FormClose(TCloseAction& action)
{
    TBaseDialog::FormClose(action);
    frmProvCtaCte->CloseData();
}

void TdlgProvCtaCte::Print()
{
    // A text that does not parse as a date falls back to the session's work date, so the report
    // still gets a period.
    TDateTime consulta;
    if (!TryTypedTextToDate(edFecConsulta->text(), consulta))
        consulta = ::UserSession().GetWorkDate();
    const QDate date = consulta.toQDate();
    // PERIODO is the last day of the month: 15/02/2024 goes to 01/02, a month on to 01/03, and a
    // day back to 29/02/2024. Starting from day 1 makes leap years and December need no special
    // case.
    TVariables variables;
    variables.SetValue(QStringLiteral("PERIODO"),
                       Variant(TDateTime::fromQDate(QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1))));
    variables.SetValue(QStringLiteral("PROV_ID"), Variant(frmProvCtaCte->ProvID()));
    MDR().RunSysReport(ProvCtaCteUnit::ProvCtaCteReport, variables);
}

#include "moc_uProvCtaCte.cpp"
