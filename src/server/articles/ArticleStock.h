#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"

#include <QByteArray>
#include <QList>
#include <QString>

class Database;

// The stock of an article at the end of a day: the sum of its movements up
// to that date, in one deposit, or in all of them when depId <= 0.
double ArticleStockAt(Database& database, int artId, int depId, TDateTime date);

// A serial number of an article that is in a deposit now.
struct SerialInStock
{
    QString serial;
    int depId = 0;
    QString depDscr;
    int stkMovId = 0; // the movement that brought it in last
    TDateTime entered;
};
// In the order they came in (first in, first out); depId <= 0 for every deposit.
QList<SerialInStock> SerialsInStock(Database& database, int artId, int depId);

// The serial numbers of an article in a deposit that a voucher line may take:
// those in stock less the ones the other lines of the voucher take. taken is
// either the list of those serial numbers or, as a quantity, how many of the
// first in stock they take. The first `quantity` of the rest come with SELEC
// "S", the others "N". A packet of STK_MOV_ID, FEC_MOV, DEP_DSCR, NRO_SERIE,
// DEP_ID, SELEC.
QByteArray SerialsAvailablePacket(Database& database, int artId, int depId, double quantity, const Variant& taken);

// The serial numbers entering stock in a packet of stock movements (rows
// with ART_ID and NRO_SERIE, and CANT > 0 when the packet carries CANT) that
// are already in stock: [true when there are any, packet of ART_ID, COD_ART,
// DESCRIPCION, NRO_SERIE, DEP_ID, DEP_DSCR].
Variant SerialsAlreadyInStock(Database& database, const QByteArray& movements);
