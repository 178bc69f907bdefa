#pragma once

#include "server/Database.h"

#include <QString>

// An invoice of 121.00 (100.00 net of the article and its 21% VAT), book 3,
// number 217, letter A, issued that day; its id.
inline int InsertDemoInvoice(Database& database, const QString& date, int artId)
{
    const int cbte = database
                         .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, "
                                          "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) "
                                          "VALUES (1, 1, 1, ?, 3, 217, 'A', 121, 121, 1)"_qs,
                                          {date}, u"CBTE_ID"_qs)
                         .toInt();
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 100, 121, 1 FROM ARTICULOS "
                  "WHERE ART_ID = ?"_qs,
                  {cbte, artId});
    database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
                  "SELECT ?, 100, IMPUESTO, 17, IMPTO_ID, 21, 21 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
                  {cbte});
    return cbte;
}

// An article whose account assignment was removed: its invoices book no entry.
inline int RemoveArticleAccount(Database& database)
{
    const int article =
        database.scalar(u"SELECT MAX(ART_ID) FROM ARTICULOS WHERE ART_ID IN (SELECT ID FROM CBL_BZO WHERE BZO_ID = 3)"_qs)
            .toInt();
    database.exec(u"DELETE FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {article});
    return article;
}
