/*
 * Collects the choices for two kinds of printed report and runs them for the client the caller
 * passes in. OpenReports has to come first: it sets the dates from the working date, reads the
 * list of reports and selects the first. PrintResumen uses only the consult date, while
 * PrintDeudas uses the month, the year and the chosen report. Both pack their values by name into
 * a TVariables and hand it to RunSysReport of the MDR module.
 */
#include "qntrcli/vouchers/uFrameCtaCteReportes.h"

#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QDate>
#include <QLabel>
#include <QToolButton>

namespace FrameCtaCteReportesUnit {

constexpr int StatementReport = 49;
constexpr int MonthReportsProcess = 140;
constexpr int AllOfTheClients = 4;

// The position in this list is the month number less one. OpenReports and PrintDeudas both convert
// on that basis, so the order must not change.
const QStringList Months{QStringLiteral("Enero"),      QStringLiteral("Febrero"), QStringLiteral("Marzo"),
                         QStringLiteral("Abril"),      QStringLiteral("Mayo"),    QStringLiteral("Junio"),
                         QStringLiteral("Julio"),      QStringLiteral("Agosto"),  QStringLiteral("Septiembre"),
                         QStringLiteral("Octubre"),    QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};

} // namespace FrameCtaCteReportesUnit

TfrmCtaCteReportes::TfrmCtaCteReportes(QWidget* parent)
    : TFrame(parent)
    , edFecConsulta(CreateComponent<TDateEdit>(QStringLiteral("edFecConsulta"), this))
    , cbMeses(CreateComponent<TComboBox>(QStringLiteral("cbMeses"), this))
    , seAnos(CreateComponent<TSpinEdit>(QStringLiteral("seAnos"), this))
    , cbReportes(CreateComponent<TLookupComboBox>(QStringLiteral("cbReportes"), this))
    , tbRepResumen(CreateComponent<TFBClientDataSet>(QStringLiteral("tbRepResumen")))
    , dsRepResumen(CreateComponent<TDataSource>(QStringLiteral("dsRepResumen")))
    , acPrint(CreateComponent<TAction>(QStringLiteral("acPrint")))
    , acPrintDeudas(CreateComponent<TAction>(QStringLiteral("acPrintDeudas")))
{
    using namespace FrameCtaCteReportesUnit;
    tbRepResumen->SetRemoteServer(&MDR().shcMDR());
    tbRepResumen->SetProviderName(QStringLiteral("prReportes"));
    // The parameter is created once here because OpenReports looks it up by name each time before
    // opening.
    tbRepResumen->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsRepResumen->SetDataSet(tbRepResumen);
    cbReportes->SetListSource(dsRepResumen);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    cbMeses->addItems(Months);
    seAnos->SetRange(1900, 2100);
    acPrint->SetCaption(QStringLiteral("Vista Previa"));
    acPrintDeudas->SetCaption(QStringLiteral("Vista Previa"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The button takes its text and enabled state from the action, so whoever binds the action
    // controls the button without touching it.
    const auto button = [this](TAction* action) {
        auto* tool = new QToolButton(this);
        tool->setDefaultAction(action);
        return tool;
    };
    layout->addWidget(new QLabel(QStringLiteral("Fec. Consulta :"), this));
    layout->addWidget(edFecConsulta);
    layout->addWidget(button(acPrint));
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Período :"), this));
    layout->addWidget(cbMeses);
    layout->addWidget(seAnos);
    layout->addWidget(new QLabel(QStringLiteral("Reporte :"), this));
    layout->addWidget(cbReportes, 1);
    layout->addWidget(button(acPrintDeudas));
}

void TfrmCtaCteReportes::OpenReports()
{
    const QDate today = ::UserSession().GetWorkDate().toQDate();
    edFecConsulta->setText(DateToStr(::UserSession().GetWorkDate()));
    cbMeses->setCurrentIndex(today.month() - 1);
    seAnos->setValue(today.year());
    // Closed first so that Open runs the query again with the parameter just set; calling Open on
    // a dataset already open would keep the old rows.
    tbRepResumen->Close();
    tbRepResumen->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(FrameCtaCteReportesUnit::MonthReportsProcess);
    tbRepResumen->Open();
    // The first report can only be read when there is a row. With an empty list the combo's value
    // is not touched here.
    if (!tbRepResumen->IsEmpty()) {
        tbRepResumen->First();
        cbReportes->SetEditValue(tbRepResumen->FieldByName(QStringLiteral("REP_SYS_ID"))->Value());
    }
}

void TfrmCtaCteReportes::CloseReports()
{
    tbRepResumen->Close();
}

// Tests the value of the combo and not the list behind it, so it stays true after CloseReports if
// a report had been chosen.
bool TfrmCtaCteReportes::HasReport() const
{
    return !cbReportes->EditValue().isEmptyOrNull();
}

void TfrmCtaCteReportes::PrintResumen(int CliID)
{
    TDateTime date = TypedDate(edFecConsulta->text());
    // A date that comes out as zero or less counts as not given, and the statement is then printed
    // at the working date.
    if (date.value() <= 0)
        date = ::UserSession().GetWorkDate();
    TVariables variables;
    variables.SetValue(QStringLiteral("PERIODO"), date);
    variables.SetValue(QStringLiteral("CLI_ID"), CliID);
    MDR().RunSysReport(FrameCtaCteReportesUnit::StatementReport, variables);
}

void TfrmCtaCteReportes::PrintDeudas(int CliID)
{
    if (!HasReport())
        return;
    // The combo counts from 0 and QDate from 1. A month must be selected, because an index of -1
    // would ask for month 0, which is not a valid date; OpenReports makes that selection.
    const QDate first(seAnos->value(), cbMeses->currentIndex() + 1, 1);
    TVariables variables;
    variables.SetValue(QStringLiteral("FEC_INI_PER"), TDateTime::fromQDate(first));
    // With Febrero chosen the index is 1, so the period runs from 1 February to the 28th, or to
    // the 29th in a leap year.
    variables.SetValue(QStringLiteral("FEC_FIN_PER"), TDateTime::fromQDate(first.addMonths(1).addDays(-1)));
    // Here PERIODO is a text such as "Marzo de 2020", whereas PrintResumen passes a date under the
    // same name.
    variables.SetValue(QStringLiteral("PERIODO"), cbMeses->currentText() + QStringLiteral(" de ") + seAnos->text());
    // The variable takes a list, so even a single client goes in as an array of one.
    variables.SetValue(QStringLiteral("CLIENTES"), Variant::arrayOf({CliID}));
    variables.SetValue(QStringLiteral("OPC_IMP_ID"), FrameCtaCteReportesUnit::AllOfTheClients);
    MDR().RunSysReport(cbReportes->EditValue().toInt(), variables);
}

#include "moc_uFrameCtaCteReportes.cpp"
