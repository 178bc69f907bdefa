#pragma once

#include <QString>

class TFBClientDataSet;

// What the core's computer and branch windows need from the data modules
// above it: their record datasets, the fiscal printers' list, and the
// single-object branch row with its reads. The persons library sets it once
// at start.
class IBranchServices
{
public:
    virtual ~IBranchServices() = default;

    // The records of the general catalogs module, read by PC_ID and SUC_ID.
    virtual TFBClientDataSet& PcRecord() = 0;
    virtual TFBClientDataSet& SucursalRecord() = 0;
    // The fiscal printers' lookup list.
    virtual TFBClientDataSet& ImprFiscales() = 0;

    // The single-object branch row: by key (closed when the key is not
    // greater than 0), by number, or every branch; and closed again.
    virtual TFBClientDataSet& Sucursal() = 0;
    virtual void OpenSucursal(int SucID) = 0;
    virtual void OpenSucursalByNro(const QString& NroSuc) = 0;
    virtual void OpenSucursales() = 0;
    virtual void CloseSucursal() = 0;
    // The branch of that number among the user's; -1 when the user has none.
    virtual int UsrSucIDByNro(int UsrID, const QString& NroSuc) = 0;
    // The user's default branch as the server keeps it.
    virtual int GetUsrSucID(int UsrID) = 0;
};

void SetBranchServices(IBranchServices* Services);
// Raises a Spanish error while none is set.
IBranchServices& BranchServices();
