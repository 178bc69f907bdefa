#include "qntrcli/datamodules/uMDQ.h"

#include "qntrcli/core/RdmMainInterface.h"
#include "qntrcli/core/uMD.h"

TMDQ::TMDQ(QObject* owner) : TCustomDM(owner), m_shcMDQ(nullptr, SharedConnectionChildName(QStringLiteral("shcMDQ")))
{
    setObjectName(QStringLiteral("MDQ"));
}

TMDQ::~TMDQ() = default;

void TMDQ::DataModuleCreate()
{
    m_shcMDQ.SetParentConnection(MD().SharedConnectionParent());
    TCustomDM::DataModuleCreate();
}

#include "moc_uMDQ.cpp"
