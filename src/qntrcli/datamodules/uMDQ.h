#pragma once

#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"

#include <QObject>

// The read-only voucher queries: current accounts, vouchers in favour of an
// entity, cheques received, quotas, generation lists and process logs, and
// the numbered calls of the server's query module rdmMDQ.
class TMDQ : public TCustomDM
{
    Q_OBJECT

public:
    explicit TMDQ(QObject* owner = nullptr);
    ~TMDQ() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDQ() { return m_shcMDQ; }

private:
    TSharedConnection m_shcMDQ;
};
