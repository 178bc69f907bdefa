/*
 * Implements the branch services interface by forwarding its calls to three data modules. Records
 * and user lookups come from TMDG, branch queries from TMDO and the fiscal printer list from TMDL.
 * Callers reach it through the single instance that RegisterBranchServices hands to the core.
 */
#include "qntrcli/persons/uBranchServicesImpl.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBranchServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"

namespace BranchServicesImplUnit {

class TBranchServices : public IBranchServices
{
public:
    TFBClientDataSet& PcRecord() override { return *mdg().tbPc; }
    TFBClientDataSet& SucursalRecord() override { return *mdg().tbSucursal; }
    TFBClientDataSet& ImprFiscales() override
    {
        return *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbImpFiscales"));
    }
    TFBClientDataSet& Sucursal() override { return *mdo().tbSucursal; }
    void OpenSucursal(int SucID) override { mdo().OpenSucursal(SucID); }
    void OpenSucursalByNro(const QString& NroSuc) override { mdo().OpenSucursalByNro(NroSuc); }
    void OpenSucursales() override
    {
        // The close comes first so that the reopen fetches the list anew instead of keeping rows
        // from an earlier OpenSucursal.
        mdo().CloseSucursal();
        mdo().ReopenSucursal();
    }
    void CloseSucursal() override { mdo().CloseSucursal(); }
    // Opens the user's branch by number, copies its id and closes the query again. No matching
    // row, or a query that did not open, gives -1.
    int UsrSucIDByNro(int UsrID, const QString& NroSuc) override
    {
        TMDO& module = mdo();
        module.OpenUsrSucByNro(UsrID, NroSuc);
        const int found = module.tbUsrSuc->Active() && !module.tbUsrSuc->IsEmpty()
                              ? module.tbUsrSuc->FieldByName(QStringLiteral("SUC_ID"))->AsInteger()
                              : -1;
        // The id has to be read before this line, since a closed dataset has no current row.
        module.CloseUsrSuc();
        return found;
    }
    int GetUsrSucID(int UsrID) override { return mdg().GetUsrSucID(UsrID); }

private:
    // The module is looked up on every call and must exist by then; registration itself touches no
    // module.
    static TMDG& mdg() { return *TCustomDM::Find<TMDG>(); }
    static TMDO& mdo() { return *TCustomDM::Find<TMDO>(); }
};

} // namespace BranchServicesImplUnit

void RegisterBranchServices()
{
    // The static instance lives until the program ends, so the pointer given to the core stays
    // valid after this function returns.
    static BranchServicesImplUnit::TBranchServices services;
    SetBranchServices(&services);
}
