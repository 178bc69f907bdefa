/*
 * Builds SQL text and runs nothing; Address() reads the alias DOM, so a select using it must also
 * carry DefaultAddressJoin.
 */
#include "server/persons/PersonContactSql.h"

namespace PersonContactSql {

// The first one when several rows are defaults, the first row when none is.
QString DefaultAddressJoin(QStringView owner)
{
    // The LEFT JOINs keep a person without an address, and IVA_CLASIF hangs on PERSONAS whatever
    // owner is.
    return u"LEFT JOIN PER_DOM DOM ON DOM.PER_DOM_ID = (SELECT x.PER_DOM_ID FROM PER_DOM x WHERE x.PER_ID = "
           "%1.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 END, x.PER_DOM_ID LIMIT 1) "
           "LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = DOM.LOC_ID "
           "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = LOCALIDADES.PCIA_ID "
           "LEFT JOIN IVA_CLASIF IVA_CLASIF ON IVA_CLASIF.IVA_CLASIF_ID = PERSONAS.IVA_CLASIF_ID"_qs.arg(owner);
}

QString Address()
{
    // A null CALLE makes the whole text null.
    return u"DOM.CALLE || COALESCE(' ' || DOM.NUMERO, '') || COALESCE(' Piso ' || DOM.PISO, '') || "
           "COALESCE(' Dto. ' || DOM.DEPTO, '')"_qs;
}

QString DefaultOf(QStringView table, QStringView column, QStringView owner)
{
    // %1 also names the key: PER_TEL is ordered by PER_TEL_ID.
    return u"(SELECT x.%2 FROM %1 x WHERE x.PER_ID = %3.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 "
           "END, x.%1_ID LIMIT 1)"_qs.arg(table, column, owner);
}

} // namespace PersonContactSql
