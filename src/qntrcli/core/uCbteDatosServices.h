#pragma once

// What the counterparty pickers below the voucher engine need from it: the
// dialog over the counterparty data of the voucher being entered
// (TMDC.tbCbteDatos). The voucher library sets it once at start.
class ICbteDatosServices
{
public:
    virtual ~ICbteDatosServices() = default;

    // Edits the current counterparty row for a business object kind (its VAT
    // classes); the modal result.
    virtual int EditCbteDatos(int BzoID) = 0;
};

void SetCbteDatosServices(ICbteDatosServices* Services);
// Raises a Spanish error while none is set.
ICbteDatosServices& CbteDatosServices();
