#pragma once

#include "common/Currency.h"
#include "common/Variant.h"

// An article's price for a client: from the client's own list when it has the
// article, else from the base list (0 when neither has it).
struct TCliArtPrecio
{
    int LstPrID = 1;
    Currency PrNeto;
    Currency PrFinal;

    // The server's [LST_PR_ID, PR_NETO, PR_FINAL].
    static TCliArtPrecio FromReply(const Variant& Reply)
    {
        TCliArtPrecio price;
        price.LstPrID = Reply[0].toInt();
        price.PrNeto = Reply[1].toCurrency();
        price.PrFinal = Reply[2].toCurrency();
        return price;
    }
};
