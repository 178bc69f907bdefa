/*
 * Prints one of the client listings over a date range. FormCreate loads the reports into the combo
 * and makes OK run acPrint, which calls print(). That method turns the chosen report number into a
 * dataset of MDR with a date condition, opens it, and then runs the system report with the same
 * range as variables. An error on the way leaves the dialog open, because the modal result is set
 * last.
 */
#include "qntrcli/persons/uCliReps.h"

#include "qntrcli/core/uAppToolsDates.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace CliRepsUnit {

// Passed as PRC_ID when FormCreate opens the list of reports.
constexpr int ListingsProcess = 4;

// Closes the prepared dataset however the preparation ended.
struct Prepared
{
    // Null when the report needs no dataset; the destructor then does nothing.
    TFBClientDataSet* dataSet = nullptr;
    ~Prepared()
    {
        if (dataSet)
            dataSet->Close();
    }
};

} // namespace CliRepsUnit

TdlgCliReps::TdlgCliReps(QWidget* owner)
    : TBaseDialog(owner)
    , tbReportes(CreateComponent<TFBClientDataSet>(u"tbReportes"_qs))
    , dsReportes(CreateComponent<TDataSource>(u"dsReportes"_qs))
    , deDesde(CreateComponent<TDateEdit>(u"deDesde"_qs, ClientArea()))
    , deHasta(CreateComponent<TDateEdit>(u"deHasta"_qs, ClientArea()))
    , rbActivos(CreateComponent<QRadioButton>(u"rbActivos"_qs, u"Activos"_qs))
    , rbNoActivos(CreateComponent<QRadioButton>(u"rbNoActivos"_qs, u"No Activos"_qs))
    , rbTodos(CreateComponent<QRadioButton>(u"rbTodos"_qs, u"Todos"_qs))
    , cbReportes(CreateComponent<TLookupComboBox>(u"cbReportes"_qs, ClientArea()))
    , acPrint(CreateAction(u"acPrint"_qs, u"Imprimir"_qs))
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(u"prReportes"_qs);
    tbReportes->Params().CreateParam(ftInteger, u"PRC_ID"_qs, TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    cbReportes->SetListSource(dsReportes);
    // EditValue() gives the REP_SYS_ID of the chosen row, the number print() switches on.
    cbReportes->SetKeyFieldNames(u"REP_SYS_ID"_qs);
    cbReportes->SetListFieldNames(u"REP_SYS"_qs);

    auto* fields = new QFormLayout(ClientArea());
    fields->addRow(u"Desde :"_qs, deDesde);
    fields->addRow(u"Hasta :"_qs, deHasta);
    auto* members = CreateComponent<QGroupBox>(u"gbAsociados"_qs, u" Asociados "_qs, ClientArea());
    auto* choices = new QHBoxLayout(members);
    // The layout gives the three buttons the group box as parent, and Qt makes radio buttons with
    // the same parent exclude each other.
    for (QRadioButton* choice : {rbActivos, rbNoActivos, rbTodos})
        choices->addWidget(choice);
    fields->addRow(members);
    fields->addRow(u"Reporte :"_qs, cbReportes);

    acPrint->SetOnExecute([this](TAction&) { print(); });
}

void TdlgCliReps::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(u"Listados"_qs);
    // On Windows the fixed-size hint gives the dialog a border that can't be dragged to resize it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    btnOk()->setText(u"Imprimir"_qs);
    acOk()->SetCaption(u"Imprimir"_qs);
    acCancel()->SetCaption(u"Cerrar"_qs);
    // A failed listing keeps the dialog open with its choices, and so does
    // one without a report, which would otherwise close having printed nothing.
    acOk()->SetOnExecute([this](TAction&) {
        if (cbReportes->EditValue().isEmptyOrNull()) {
            cbReportes->setFocus();
            RaiseCliError(u"Debe seleccionar un reporte."_qs);
        }
        acPrint->Execute();
        // Reached only when printing raised no error.
        SetModalResult(mrOk);
    });
    rbActivos->setChecked(true);
    tbReportes->Close();
    tbReportes->Params().ParamByName(u"PRC_ID"_qs).SetAsInteger(CliRepsUnit::ListingsProcess);
    tbReportes->Open();
}

void TdlgCliReps::print()
{
    using namespace CliRepsUnit;
    const Variant chosen = cbReportes->EditValue();
    // acPrint is public and may be executed without going through OK, so the choice is tested here
    // again.
    if (chosen.isEmptyOrNull())
        return;
    const int report = chosen.toInt();
    // The range is taken as typed: day 0 where there is no date.
    const Variant range = Variant::arrayOf({TypedDate(deDesde->text()), TypedDate(deHasta->text())});
    TMDR& mdr = MDR();
    {
        Prepared prepared;
        // Reports 4 and 5 read clients, 3 and 6 instalments; any other number prepares nothing and
        // goes straight to the report.
        switch (report) {
        case 5:
        case 4:
            prepared.dataSet = mdr.tbClientes;
            break;
        case 3:
        case 6:
            prepared.dataSet = mdr.tbCuotas;
            break;
        default:
            break;
        }
        if (prepared.dataSet) {
            TFBClientDataSet& data = *prepared.dataSet;
            data.Close();
            // Conditions left by an earlier listing would otherwise add to the new ones.
            data.ClearConditions();
            // The field has to belong to the dataset chosen above, so both choices must change
            // together. The last branch stands for 6, as no other number gets here with a dataset.
            // For report 4 from 1 to 31 March, tbClientes is opened with FEC_BAJA between those
            // two dates.
            const char16_t* field = report == 5 ? u"FEC_ALTA" : report == 4 ? u"FEC_BAJA" : report == 3 ? u"FEC_EMISION"
                                                                                                         : u"FEC_IMPUT";
            data.AddCondition(QString::fromUtf16(field), range, coBetween, false);
            // A zero balance narrows report 6 to paid instalments.
            if (report == 6)
                data.AddCondition(u"SALDO"_qs, 0, coEqual, false);
            data.Open();
        }
    }
    // The range is passed on for any report, including one without a dataset.
    TVariables variables;
    variables.SetValue(u"FEC_DESDE"_qs, range[0]);
    variables.SetValue(u"FEC_HASTA"_qs, range[1]);
    variables.SetValue(u"CLI_TIPO_ID"_qs, 2);
    mdr.RunSysReport(report, variables);
}

void ShowCliReps()
{
    ExecuteNoParams<TdlgCliReps>();
}

#include "moc_uCliReps.cpp"
