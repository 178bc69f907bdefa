#pragma once

#include <QString>

class TFBClientDataSet;

// What the core's locality pickers need from the layers above it: the
// single-object locality row with its reads, and the locality record
// dialogs. The persons library sets it once at start.
class ILocalityServices
{
public:
    virtual ~ILocalityServices() = default;

    // The single-object locality row: opened by key (left closed when the
    // key is not greater than 0) or by postal code, and closed again.
    virtual TFBClientDataSet& Localidad() = 0;
    virtual void OpenLocalidad(int LocID) = 0;
    virtual void OpenLocalidadByCP(const QString& CP) = 0;
    virtual void CloseLocalidad() = 0;

    // The locality dialogs; edit and view take the list positioned on the row.
    virtual void InsertLocalidad() = 0;
    virtual void EditLocalidad(TFBClientDataSet& List) = 0;
    virtual void ViewLocalidad(TFBClientDataSet& List) = 0;
};

void SetLocalityServices(ILocalityServices* Services);
// Raises a Spanish error while none is set.
ILocalityServices& LocalityServices();
