/*
 * Fills a combo with the reports of one process and prints the chosen one. The constructor links
 * the dataset, its source and the combo; Open must run before there is a list to choose from, and
 * Print works from the combo's value.
 */
#include "qntrcli/accounting/CblReportList.h"

#include "common/Variables.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/ComboBoxes.h"

TCblReportList::TCblReportList(QWidget* parent)
    : QObject(parent)
    , tbReportes(new TFBClientDataSet(this))
    , dsReportes(new TDataSource(this))
    , cbReportes(new TLookupComboBox(parent))
{
    tbReportes->SetRemoteServer(&MDR().shcMDR());
    tbReportes->SetProviderName(QStringLiteral("prReportes"));
    tbReportes->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    dsReportes->SetDataSet(tbReportes);
    cbReportes->SetListSource(dsReportes);
    cbReportes->SetKeyFieldNames(QStringLiteral("REP_SYS_ID"));
    cbReportes->SetListFieldNames(QStringLiteral("REP_SYS"));
    cbReportes->SetClearKey(Qt::Key_Delete);
}

void TCblReportList::Open(int PrcID)
{
    // The parameter takes effect when the dataset opens, so a new process needs a close first.
    tbReportes->Close();
    tbReportes->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(PrcID);
    tbReportes->Open();
    cbReportes->RefreshList();
}

void TCblReportList::Close() { tbReportes->Close(); }

void TCblReportList::Print(const std::function<void(TVariables& Variables)>& Fill)
{
    const Variant chosen = cbReportes->EditValue();
    if (chosen.isEmptyOrNull())
        return;
    TVariables variables;
    // Filled before the company data is refreshed, so an exception here leaves nothing to close.
    Fill(variables);
    TMDR& mdr = MDR();
    mdr.RefreshEmpresa();
    try {
        mdr.RunSysReport(chosen.toInt(), variables);
    } catch (...) {
        // The exception still reaches the caller, but only once the company data is closed.
        mdr.CloseEmpresa();
        throw;
    }
    mdr.CloseEmpresa();
}

#include "moc_CblReportList.cpp"
