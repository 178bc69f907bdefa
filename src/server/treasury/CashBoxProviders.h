#pragma once

#include <memory>

struct ProviderDecl;

// "prEfvoDisp" (CTA_ID): the cash a box holds, one row per currency (the
// box's own), with IMPORTE available and IMP_MOV, the amount a transfer
// moves, starting at 0; no row while the box never held cash.
std::shared_ptr<const ProviderDecl> CashAvailableProvider();

// "prValCtasMov" (CTA_ID, CTAMOV_EST_ID): the values other than cash that
// sit in an account, having come in with a movement in that state and not
// gone out since, each with its collection date (a cheque's, else the day
// it came in), its text and an unticked SELEC.
std::shared_ptr<const ProviderDecl> HeldValuesProvider();
