#pragma once

#include "midas/FBSnap.h"
#include "qntrcli/core/uLocalityServices.h"

// The locality picker where it is not under test: no locality is ever found.
class NoLocalities : public ILocalityServices
{
public:
    TFBClientDataSet& Localidad() override { return rows; }
    void OpenLocalidad(int) override {}
    void OpenLocalidadByCP(const QString&) override {}
    void CloseLocalidad() override {}
    void InsertLocalidad() override {}
    void EditLocalidad(TFBClientDataSet&) override {}
    void ViewLocalidad(TFBClientDataSet&) override {}
    TFBClientDataSet rows;
};
