#pragma once

#include "server/ServerModule.h"

// Child module rdmMDA: articles and what hangs on them (goods data and codes,
// provider articles with their chained discounts, costs, taxes, price lists,
// deposits, stock settings and movements, retentions and their scales,
// images), through its providers and the multi-dataset apply.
//
// Its calls (the session id first in each):
//
//  1 GetArtStock            ART_ID, DEP_ID, date: Double, the sum of the article's
//                           movements up to the end of that day, in the deposit or,
//                           with DEP_ID <= 0, in all; a date <= 0 means today
//  2 GetArtCosto            ART_ID, option: Currency; option 1 the article's last cost
//                           (PR_CTO), 2 its purchase price (PR_CPRA)
//  3 GetArtClasifID         ART_ID: its ART_CLASIF_ID, -1 for no such article
//  5 UpdateLstPrArtPorc     option, LST_PR_ID, ART_IDs, percentage P (Currency, not 0,
//                           not below -100): the list rows of those articles changed,
//                           each in one transaction with the others:
//                             0 margin: PORC_MARGEN x (1 + P/100) at 2 decimals; when
//                               the article has a cost, PR_NETO := PR_CTO x (1 + margin/100)
//                             1 net: PR_NETO x (1 + P/100); with a cost the margin
//                               follows, (net - cost) x 100 / cost at 2 decimals
//                             2 purchase price (P > 0): the article's PR_CPRA and PR_CTO
//                               x (1 + P/100); with a cost PR_NETO := PR_CTO x (1 + margin/100)
//                           and then PR_FINAL := PR_NETO + PR_NETO x rates / 100 + fixed
//                           amounts, over the article's sale taxes (profiles 1 and 3).
//                           Every product is rounded half away from zero at 4 decimals
//                           from its exact value. An article without cost keeps its
//                           prices under option 0 and 2.
//  6 GetCbteDepOrgDscr      CBTE_ID: the name of the deposit the voucher's stock left,
//                           empty when it moved none out
//  7 CheckArtSerialesExist  packet of stock movements: [true when serial numbers that
//                           enter are already in stock, packet of them]
//  8 CheckRetEscalaPeriodo  first date, last date, RET_ESCALA_ID, RET_TIPO_ID: false when
//                           the period overlaps another scale of the type
//  9 GetArtSerialesStock    ART_ID, DEP_ID, quantity, taken by the other lines (their
//                           serial numbers, or how many of the first in stock): packet of
//                           the serial numbers in stock the line may take, first in first
// 10 GetCliArtPrecio        CLI_ID, ART_ID: [LST_PR_ID, PR_NETO, PR_FINAL] of the article in
//                           the client's first list that has it, else in the base list
//                           (LST_PR_ID 1; both prices 0 when it is not there either)
class RdmMDA : public ServerModule
{
public:
    RdmMDA();

private:
    static Variant GetArtStock(CallContext& context);
    static Variant GetArtCosto(CallContext& context);
    static Variant GetArtClasifID(CallContext& context);
    static Variant UpdateLstPrArtPorc(CallContext& context);
    static Variant GetCbteDepOrgDscr(CallContext& context);
    static Variant CheckArtSerialesExist(CallContext& context);
    static Variant CheckRetEscalaPeriodo(CallContext& context);
    static Variant GetArtSerialesStock(CallContext& context);
    static Variant GetCliArtPrecio(CallContext& context);
};
