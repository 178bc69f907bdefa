/*
 * Adapts TCbteConfig to the due-date interfaces and installs one service object that makes a
 * configuration for each definition asked for.
 */
#include "qntrcli/vouchers/GenVencConfig.h"

#include "qntrcli/datamodules/uGenVencServices.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

namespace GenVencConfigUnit {

class TGenVencConfig : public IGenVencConfig
{
public:
    explicit TGenVencConfig(int CbteDefID)
        : m_config(CbteDefID)
    {
    }

    bool IsEmpty() const override { return m_config.IsEmpty(); }
    bool HasVenc1() const override { return m_config.HasVenc1(); }
    bool HasVenc2() const override { return m_config.HasVenc2(); }
    // GetFecVenc1 takes no arguments, so the issue date and day are stored in the configuration
    // first. A day outside 1 to 31 becomes 0: 31 is kept, while 32 or -1 is not.
    TDateTime FecVenc1(TDateTime FecEmision, int DiaVenc) override
    {
        m_config.FecEmision = FecEmision;
        m_config.DiaVenc = DiaVenc >= 1 && DiaVenc <= 31 ? DiaVenc : 0;
        return m_config.GetFecVenc1();
    }
    // Works from the first due date passed in, which need not be the one FecVenc1 returned.
    TDateTime FecVenc2(TDateTime FecVenc1) override
    {
        m_config.FecVenc1 = FecVenc1;
        return m_config.GetFecVenc2();
    }
    int Venc2ImpExtFuncID() const override { return m_config.Venc2ImpExtFuncID; }
    int Venc2ArtID() const override { return m_config.Venc2ArtID; }
    int CodQryID() const override { return m_config.CodQryID; }
    int PunitTasaID() const override { return m_config.PunitTasaID; }
    Currency PunitTasaPorc() override { return m_config.GetPunitTasaPorc(); }

private:
    TCbteConfig m_config;
};

class TGenVencServices : public IGenVencServices
{
public:
    std::unique_ptr<IGenVencConfig> LoadCbteConfig(int CbteDefID) override
    {
        return std::make_unique<TGenVencConfig>(CbteDefID);
    }
};

} // namespace GenVencConfigUnit

void RegisterGenVencServices()
{
    // Static because SetGenVencServices receives its address, which must stay valid after this
    // function returns.
    static GenVencConfigUnit::TGenVencServices services;
    SetGenVencServices(&services);
}
