/*
 * Builds a navigation group of report filters on a browser form and prints the chosen report with
 * them. The constructor creates the datasets, editors and action, Open fills them, and Close
 * empties the datasets again. Preview takes the chosen report and lets the caller's Fill set the
 * variables, for which ReportVariables and VoucherIds are at hand. The two shared connections
 * belong to this object and the datasets point at them, while the components are created through
 * the form.
 */
#include "qntrcli/credit/LoanReportsNavGroup.h"

#include "common/Conversions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomBrowser.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

namespace LoanReportsNavGroupUnit {

// Sent as PRC_ID when the report list is opened, so it decides which reports the combo offers.
constexpr int LoanReportsPrc = 12;
// This report and the next are told apart only in ReportVariables, where each gets its own SALDOS
// value.
constexpr int ArrearsReport = 18;
constexpr int BalancesReport = 45;

// Creates a dataset and its data source together and hands the source back through Source. The
// source's name swaps the two-letter prefix for "ds", so tbReportes gives dsReportes; Name
// therefore has to start with a two-character prefix.
TFBClientDataSet* list(TCustomBrowser& Form, const char* Name, TDataSource*& Source, TSharedConnection& Module,
                       const char* Provider)
{
    auto* made = Form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(Name));
    made->SetRemoteServer(&Module);
    made->SetProviderName(QString::fromLatin1(Provider));
    // With fetching on demand off, the lists do not wait for scrolling to bring in further rows.
    made->SetFetchOnDemand(false);
    Source = Form.CreateComponent<TDataSource>(QStringLiteral("ds") + QString::fromLatin1(Name).mid(2));
    Source->SetDataSet(made);
    return made;
}

TLookupComboBox* lookup(TCustomBrowser& Form, const char* Name, QWidget* Parent, TDataSource* Source, const char* Key,
                        const char* List)
{
    return CreateLookupCombo(Form, QString::fromLatin1(Name), Parent, Source, QString::fromLatin1(Key),
                             QString::fromLatin1(List));
}

// A combo's key, -1 when none is chosen.
Variant keyOrNone(const TLookupComboBox& Box)
{
    // The reports receive -1 instead of an empty value when the clerk leaves a combo blank.
    const Variant key = Box.EditValue();
    return key.isEmptyOrNull() ? Variant(-1) : key;
}

} // namespace LoanReportsNavGroupUnit

// The connections are set up in the initializer list because the datasets created in the body take
// their addresses. The report list uses rdmMDR; the agreements, states and groups use rdmMDL.
LoanReportsNavGroup::LoanReportsNavGroup(TCustomBrowser& Form)
    : m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDR(MD().SharedConnectionParent(), QStringLiteral("rdmMDR"))
{
    using namespace LoanReportsNavGroupUnit;
    tbReportes = list(Form, "tbReportes", dsReportes, m_shcMDR, "prReportes");
    // Only the parameter is created here; its value is set in Open, just before the dataset is
    // opened.
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    tbConvenioCli = list(Form, "tbConvenioCli", dsConvenioCli, m_shcMDL, "prConvenioCli");
    tbCbteEstados = list(Form, "tbCbteEstados", dsCbteEstados, m_shcMDL, "prCbteEstados");
    tbCbteGrupos = list(Form, "tbCbteGrupos", dsCbteGrupos, m_shcMDL, "prCbteGrupos");
    acPrint = Form.CreateAction(QStringLiteral("acPrint"), QStringLiteral("Vista Previa"));

    // The group has to exist before the editors, which take it as their parent, and the data
    // sources before the combos that look up in them.
    TNavBarGroup* group = Form.nbNavBar()->AddGroup(QStringLiteral("Listados"));
    Form.InsertComponent(group, QStringLiteral("nbListados"));
    QFormLayout* fields = Form.AddNavGroupFields(group);
    edFecDesde = Form.CreateComponent<TDateEdit>(QStringLiteral("edFecDesde"), group);
    edFecHasta = Form.CreateComponent<TDateEdit>(QStringLiteral("edFecHasta"), group);
    cbConvenio = lookup(Form, "cbConvenio", group, dsConvenioCli, "CONV_ID", "CONV_DSCR");
    cbReportes = lookup(Form, "cbReportes", group, dsReportes, "REP_SYS_ID", "REP_SYS");
    cbCbteEstados = lookup(Form, "cbCbteEstados", group, dsCbteEstados, "CBTE_EST_ID", "CBTE_ESTADO");
    cbCbteGrupos = lookup(Form, "cbCbteGrupos", group, dsCbteGrupos, "CBTEGRP_ID", "GRP_DSCR");
    fields->addRow(QStringLiteral("Desde :"), edFecDesde);
    fields->addRow(QStringLiteral("Hasta :"), edFecHasta);
    fields->addRow(QStringLiteral("Convenio :"), cbConvenio);
    fields->addRow(QStringLiteral("Reporte :"), cbReportes);
    fields->addRow(QStringLiteral("Estado :"), cbCbteEstados);
    fields->addRow(QStringLiteral("Grupo :"), cbCbteGrupos);
    group->AddLink(acPrint);
}

// Each list is closed before it is opened, so calling this again reads the lists anew and puts
// both dates back to WorkDate.
void LoanReportsNavGroup::Open(TDateTime WorkDate)
{
    using namespace LoanReportsNavGroupUnit;
    for (TDateEdit* date : {edFecDesde, edFecHasta})
        date->setText(DateToStr(WorkDate));
    tbReportes->Close();
    // Set while the dataset is closed, so that the query that follows already carries it.
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetValue(LoanReportsPrc);
    tbReportes->Open();
    tbConvenioCli->Close();
    tbConvenioCli->Open();
    tbCbteGrupos->Close();
    tbCbteGrupos->Open();
    tbCbteEstados->Close();
    // Without this a second Open would add the state condition on top of the earlier one.
    tbCbteEstados->ClearConditions();
    // Limits the state combo to these six ids; other voucher states cannot be chosen as a filter.
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({0, 5, 7, 8, 9, 10}), coInList, false);
    tbCbteEstados->Open();
}

void LoanReportsNavGroup::Close()
{
    // A window may have added rows of its own to the agreements; they go unsent.
    tbConvenioCli->CancelUpdates();
    for (TFBClientDataSet* dataSet : {tbConvenioCli, tbCbteEstados, tbCbteGrupos, tbReportes})
        dataSet->Close();
}

// Reads the editors as they stand at the time of the call. The three combos pass -1 when nothing
// is chosen, and Ids goes through unchanged as CBTES.
void LoanReportsNavGroup::ReportVariables(int RepSysID, const Variant& Ids, TVariables& Variables) const
{
    using namespace LoanReportsNavGroupUnit;
    Variables.SetValue(QStringLiteral("FEC_DESDE"), TypedDate(edFecDesde->text()));
    Variables.SetValue(QStringLiteral("FEC_HASTA"), TypedDate(edFecHasta->text()));
    Variables.SetValue(QStringLiteral("CONV_CLI_ID"), keyOrNone(*cbConvenio));
    Variables.SetValue(QStringLiteral("CBTE_EST_ID"), keyOrNone(*cbCbteEstados));
    Variables.SetValue(QStringLiteral("CBTEGRP_ID"), keyOrNone(*cbCbteGrupos));
    Variables.SetValue(QStringLiteral("CBTES"), Ids);
    // SALDOS is 1 for report 18 and -1 for report 45; for any other report it is not set at all.
    if (RepSysID == ArrearsReport)
        Variables.SetValue(QStringLiteral("SALDOS"), 1);
    else if (RepSysID == BalancesReport)
        Variables.SetValue(QStringLiteral("SALDOS"), -1);
}

void LoanReportsNavGroup::Preview(const std::function<void(int RepSysID, TVariables& Variables)>& Fill) const
{
    const Variant report = cbReportes->EditValue();
    // Returns before Fill is called, so the caller's work of gathering vouchers is not done for
    // nothing.
    if (report.isEmptyOrNull())
        return;
    TVariables variables;
    // Fill receives the same report id that is run below, so it can set variables that depend on
    // the report.
    Fill(report.toInt(), variables);
    MDR().RunSysReport(report.toInt(), variables);
}

// Rows must be bookmarks of List. No rows give an empty array, and a bookmark given twice gives
// its id twice.
Variant LoanReportsNavGroup::VoucherIds(TClientDataSet& List, const QList<TBookmark>& Rows)
{
    VariantArray ids;
    TClientDataSet clone;
    // The clone has a cursor of its own, so visiting the rows leaves List on its current row.
    clone.CloneCursor(&List, true);
    for (const TBookmark& row : Rows) {
        clone.GotoBookmark(row);
        ids.append(clone.FieldByName(QStringLiteral("CBTE_ID"))->Value());
    }
    return Variant(ids);
}
