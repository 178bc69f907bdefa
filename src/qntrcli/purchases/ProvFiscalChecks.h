#pragma once

class TClientDataSet;

// The checks of a provider voucher's fiscal data, on the dataset that holds
// its header (REGISTRO_FISCAL, CBTE_ELECTR, CAE, CAE_FEC_VENC, FEC_EMISION,
// CBTE_PTOVTA, CBTE_NRO), shared by the entry dialogs and the stored-voucher
// edit. Each raises the business error, or aborts when the clerk answers No.

// A voucher that counts for the VAT book carries its code and due date.
void CheckProvCAE(const TClientDataSet& Cbte);
// A printed voucher's CAI due before the issue date is confirmed.
void CheckProvCAEFecVenc(const TClientDataSet& Cbte);
// A fiscal or electronic voucher has its point of sale and number.
void CheckProvCbteNro(const TClientDataSet& Cbte);
