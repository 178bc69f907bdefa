#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <memory>

// A definition's due-date configuration as the batch generators use it; the
// voucher library's configuration stands behind it.
class IGenVencConfig
{
public:
    virtual ~IGenVencConfig() = default;

    virtual bool IsEmpty() const = 0;
    virtual bool HasVenc1() const = 0;
    virtual bool HasVenc2() const = 0;
    // The first due date of a voucher issued on FecEmision; DiaVenc, 1 to 31,
    // is the party's own due day over the configured one (0: none).
    virtual TDateTime FecVenc1(TDateTime FecEmision, int DiaVenc) = 0;
    // The second due date, counted from the first.
    virtual TDateTime FecVenc2(TDateTime FecVenc1) = 0;
    virtual int Venc2ImpExtFuncID() const = 0;
    virtual int Venc2ArtID() const = 0;
    virtual int CodQryID() const = 0;
    virtual int PunitTasaID() const = 0;
    // The penalty rate's percentage at the last issue date handed in.
    virtual Currency PunitTasaPorc() = 0;
};

class IGenVencServices
{
public:
    virtual ~IGenVencServices() = default;
    virtual std::unique_ptr<IGenVencConfig> LoadCbteConfig(int CbteDefID) = 0;
};

// The voucher library sets it once at start.
void SetGenVencServices(IGenVencServices* Services);
// Raises a Spanish error while none is set.
IGenVencServices& GenVencServices();
