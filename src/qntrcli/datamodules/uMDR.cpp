#include "qntrcli/datamodules/uMDR.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"

#include <utility>

namespace MDRUnit {

TMDR::SysReportRunner& runner()
{
    static TMDR::SysReportRunner installed;
    return installed;
}

} // namespace MDRUnit

TMDR::TMDR(QObject* owner)
    : TCustomDM(owner)
    , tbClientes(CreateComponent<TFBClientDataSet>(u"tbClientes"_qs))
    , tbCuotas(CreateComponent<TFBClientDataSet>(u"tbCuotas"_qs))
    , m_shcMDR(nullptr, u"rdmMDR"_qs)
{
    setObjectName(u"MDR"_qs);
    for (const auto& [dataSet, provider] :
         {std::pair{tbClientes, u"prClientes"_qs}, std::pair{tbCuotas, u"prCuotas"_qs}}) {
        dataSet->SetRemoteServer(&m_shcMDR);
        dataSet->SetProviderName(provider);
        dataSet->SetFetchOnDemand(false);
    }
}

TMDR::~TMDR() = default;

void TMDR::DataModuleCreate()
{
    TCustomDM::DataModuleCreate();
    m_shcMDR.SetParentConnection(MD().SharedConnectionParent());
}

bool TMDR::CanRunSysReports()
{
    return bool(MDRUnit::runner());
}

TMDR::SysReportRunner TMDR::SetSysReportRunner(SysReportRunner Runner)
{
    return std::exchange(MDRUnit::runner(), std::move(Runner));
}

void TMDR::RunSysReport(int RepSysID, const TVariables& Variables)
{
    if (!CanRunSysReports())
        RaiseCliError(u"Los reportes del sistema todavía no están disponibles en este programa."_qs);
    MDRUnit::runner()(RepSysID, Variables);
}

// --- Fiscal printer -----------------------------------------------------

TFBClientDataSet* TMDR::CreateImprFiscalDataSet()
{
    auto* dataSet = CreateComponent<TFBClientDataSet>(u"tbImprFiscal"_qs);
    dataSet->SetRemoteServer(&m_shcMDR);
    dataSet->SetProviderName(u"prImprFiscal"_qs);
    dataSet->Params().CreateParam(ftInteger, u"IMPR_FISCAL_ID"_qs, TParamType::Input);
    return dataSet;
}

void TMDR::OpenImprFiscal(int ImprFiscalID)
{
    tbImprFiscal->Close();
    tbImprFiscal->Params().ParamByName(u"IMPR_FISCAL_ID"_qs).SetAsInteger(ImprFiscalID);
    tbImprFiscal->Open();
}

void TMDR::CloseImprFiscal()
{
    tbImprFiscal->Close();
}

// ------------------------------------------------------------------------

TMDR& MDR()
{
    if (TMDR* module = TCustomDM::Find<TMDR>())
        return *module;
    throw Exception(u"El módulo de datos TMDR no está disponible."_qs);
}
