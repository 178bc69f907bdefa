#pragma once

#include "server/ServerModule.h"

// Child module rdmMDN: annulment, rejection and reversal of vouchers. The
// voucher is never deleted; the server, which knows what depends on it,
// changes its state and undoes what it moved. Its provider prCbtesAnul lists
// every voucher for the annulment browser.
//
// Its calls (the session id first in each; 1, 2 and 4 only for members of
// the annulment group):
//
//  1 AnnulCbte         CBTE_ID: [refused, message, packet of blocking items];
//                      refused is true when live vouchers impute it
//  2 ReverseCbteElec   CBTE_ID, mode (72, or 145 for a credit invoice),
//                      annulment code, note, computer name: the key of the
//                      credit note that reverted it, 0 when the tax
//                      authority refused the note
//  3 AnnulCbteFactAlq  settlement CBTE_ID, invoice CBTE_ID, rental id, client
//                      id: the invoice's key once annulled
//  4 RejectCbte        CBTE_ID, reason, rejection class: as 1, leaving the
//                      rejected state and the reason as a note
//  5 AnnulCbteFactSrv  settlement CBTE_ID, invoice CBTE_ID, client id: as 3
class RdmMDN : public ServerModule
{
public:
    RdmMDN();

private:
    static Variant AnnulCbte(CallContext& context);
    static Variant ReverseCbteElec(CallContext& context);
    static Variant AnnulCbteFactAlq(CallContext& context);
    static Variant RejectCbte(CallContext& context);
    static Variant AnnulCbteFactSrv(CallContext& context);
};
