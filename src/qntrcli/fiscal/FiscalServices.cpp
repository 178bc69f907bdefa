#include "qntrcli/fiscal/FiscalServices.h"

#include "qntrcli/core/uProvRetServices.h"
#include "qntrcli/fiscal/uProvRet.h"

namespace FiscalServicesUnit {

class ProvRetServices : public IProvRetServices
{
public:
    int ExecuteProvRet(int Mode) override
    {
        return Mode == dmInsert ? ExecuteInsert<TdlgProvRet>(false) : ExecuteEdit<TdlgProvRet>(false);
    }
};

} // namespace FiscalServicesUnit

void RegisterFiscalServices()
{
    static FiscalServicesUnit::ProvRetServices provRet;
    SetProvRetServices(&provRet);
}
