#include "server/vouchers/BalancesSchema.h"

#include "server/Database.h"
#include "server/TableDecl.h"
#include "server/vouchers/CreditLinesSchema.h"

#include <QString>
#include <QVariant>

namespace BalancesSchemaDetail {

using namespace TableColumns;

// The day after a date column: the databases share no date arithmetic.
QString dayAfter(const Database& database, const QString& column)
{
    // PostgreSQL adds whole days to a date with +, while SQLite needs its date() function:
    // 2024-03-10 gives 2024-03-11 either way. A NULL date stays NULL in both.
    return database.dialect().isPostgres() ? column + u" + 1"_qs : u"date(%1, '+1 day')"_qs.arg(column);
}

// The issue date of the last live receipt that charged the voucher interest
// (compensatory or punitive): interest was charged up to that day.
const char16_t* const LastInterestCharged =
    u"(SELECT MAX(IR.FEC_EMISION) FROM IMPUT_DTO_RGO IX JOIN CBTES IR ON IR.CBTE_ID = IX.CBTE_APLIC_ID "
    "WHERE IX.CBTE_ID = C.CBTE_ID AND IX.ART_DTO_RGO_ID = 2 AND IX.ART_CLASIF_ID IN (4, 5) AND IR.CBTE_EST_ID <> 0)";

// Arrears start the day after a due date, or after the day interest was last
// charged when that is later: a part payment that charged it leaves what
// remains to run from then, not from the due date again.
QString arrearsAfter(const Database& database, const QString& dueDate)
{
    const QString charged = QString::fromUtf16(LastInterestCharged);
    // With no interest charged yet the subquery is NULL, the comparison is not true and ELSE takes
    // the due date. Due 2024-03-10 and charged on 2024-03-25, arrears start on 2024-03-26; charged
    // on 2024-03-05, they start on 2024-03-11. A NULL due date also falls to ELSE, so a voucher
    // with no second due date gets a NULL MORA_VENC2 even if interest was charged.
    return dayAfter(database, u"CASE WHEN %1 > %2 THEN %1 ELSE %2 END"_qs.arg(charged, dueDate));
}

// An instalment's principal voucher is the one its relation of class 2
// ("Asociado") names; the rates and the line are the instalment's own, else
// its principal's.
QString pendingVouchersView(const Database& database)
{
    // The MIN subqueries pick one principal and one second due date, so a voucher with several
    // relations still gives a single row. A voucher with no principal is its own CBTE_PARENT_ID,
    // but its other CBTE_PARENT columns stay NULL, except CBTE_PARENT_DEF_ID, which falls back
    // too. The joins on TASAS_INT and LINEAS_CREDITO repeat the COALESCE of the selected columns
    // and must change with them, or the flags would describe another rate or line. With no rate at
    // all, the variable-rate flags read 'N'.
    return u"CREATE VIEW CBTES_PENDIENTES AS SELECT C.CBTE_ID, C.CBTEDEF_ID, D.BZO_ID, C.ID, C.CTA_ID, "
           "D.CBTETIPO_ID, D.CBTECLASIF_ID, D.CBTE_DSCR, K.CBTE_CLASIF, C.CBTE_PTOVTA, C.CBTE_NRO, C.CBTE_LETRA, "
           "C.CBTE_EST_ID, COALESCE(P.CBTE_ID, C.CBTE_ID) AS CBTE_PARENT_ID, PD.CBTE_DSCR AS CBTE_PARENT_DSCR, "
           "P.CBTE_PTOVTA AS CBTE_PARENT_PTOVTA, P.CBTE_NRO AS CBTE_PARENT_NRO, P.CBTE_LETRA AS CBTE_PARENT_LETRA, "
           "PK.CBTE_CLASIF AS CBTE_PARENT_CLASIF, P.CUOTAS AS CBTE_PARENT_CUOTAS, "
           "COALESCE(P.CBTEDEF_ID, C.CBTEDEF_ID) AS CBTE_PARENT_DEF_ID, C.FEC_EMISION, C.FEC_IMPUT, C.FEC_VENC, "
           "C.IMPORTE, C.SALDO, COALESCE(C.LN_CRED_ID, P.LN_CRED_ID) AS LN_CRED_ID, "
           "COALESCE(C.CONV_CLI_ID, C.CONV_PROV_ID) AS CONV_ID, C.CONV_PROV_ID, V2.FECHA AS VENC2_FECHA, "
           "V2.IMPORTE AS VENC2_IMPORTE, %1 AS MORA_VENC1, %2 AS MORA_VENC2, "
           "COALESCE(L.APLICA_COMPENSATORIO, 'N') AS APLICA_COMPENSATORIO, "
           "COALESCE(C.TASA_INT_ID, P.TASA_INT_ID) AS TASA_INT_ID, "
           "CASE WHEN TC.IS_FIXED = 'N' THEN 'S' ELSE 'N' END AS TASA_INT_VAR, "
           "COALESCE(C.PORC_INTERES, P.PORC_INTERES, 0) AS PORC_INTERES, "
           "COALESCE(C.PUNIT_TASA_ID, P.PUNIT_TASA_ID, L.PUNIT_TASA_ID) AS PUNIT_TASA_ID, "
           "CASE WHEN TP.IS_FIXED = 'N' THEN 'S' ELSE 'N' END AS PUNIT_TASA_VAR, "
           "COALESCE(C.PUNIT_TASA_PORC, P.PUNIT_TASA_PORC, 0) AS PUNIT_TASA_PORC, "
           "COALESCE(L.CUOTA_DTO, 0) AS CUOTA_DTO, "
           "CASE WHEN L.LN_CRED_ID IS NULL THEN 'N' ELSE 'S' END AS APLIC_DTOS_LINEA "
           "FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
           "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
           "LEFT JOIN CBTES P ON P.CBTE_ID = (SELECT MIN(R.CBTE_REL_ID) FROM CBTE_CBTE R "
           "WHERE R.CBTE_ID = C.CBTE_ID AND R.CBTEREL_CLASIF_ID = 2) "
           "LEFT JOIN CBTE_DEF PD ON PD.CBTEDEF_ID = P.CBTEDEF_ID "
           "LEFT JOIN CBTES_CLASIF PK ON PK.CBTECLASIF_ID = PD.CBTECLASIF_ID "
           "LEFT JOIN CBTE_VENC V2 ON V2.CBTE_VENC_ID = (SELECT MIN(W.CBTE_VENC_ID) FROM CBTE_VENC W "
           "WHERE W.CBTE_ID = C.CBTE_ID AND W.NRO_VENC = 2) "
           "LEFT JOIN LINEAS_CREDITO L ON L.LN_CRED_ID = COALESCE(C.LN_CRED_ID, P.LN_CRED_ID) "
           "LEFT JOIN TASAS_INT TC ON TC.TASAS_INT_ID = COALESCE(C.TASA_INT_ID, P.TASA_INT_ID) "
           "LEFT JOIN TASAS_INT TP ON TP.TASAS_INT_ID = COALESCE(C.PUNIT_TASA_ID, P.PUNIT_TASA_ID, L.PUNIT_TASA_ID)"_qs
        .arg(arrearsAfter(database, u"C.FEC_VENC"_qs), arrearsAfter(database, u"V2.FECHA"_qs));
}

// The fourteen values are positional: definition, owner, account, issue date, due date, number,
// amount, balance, line, instalment count, compensatory rate and percentage, punitive rate and
// percentage. State 1, point of sale 3 and letter X are fixed in the statement. Returns the new
// CBTE_ID, which lines and relations need.
QVariant insertVoucher(Database& database, const QVariantList& values)
{
    return database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, CTA_ID, FEC_EMISION, FEC_VENC, CBTE_PTOVTA, CBTE_NRO, "
        "CBTE_LETRA, IMPORTE, SALDO, LN_CRED_ID, CUOTAS, TASA_INT_ID, PORC_INTERES, PUNIT_TASA_ID, PUNIT_TASA_PORC, "
        "USR_ID) VALUES (?, 1, ?, ?, ?, ?, 3, ?, 'X', ?, ?, ?, ?, ?, ?, ?, ?, (SELECT MIN(USR_ID) FROM USUARIOS))"_qs,
        values, u"CBTE_ID"_qs);
}

// Copies code, description and class from the article, so an article id that matches nothing adds
// no line. The quantity is 1, which is why one amount serves as both prices, the balance and the
// line total.
void insertLine(Database& database, const QVariant& voucher, const QVariant& article, double amount)
{
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, "
                  "IMPORTE, ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, ?, ?, ART_CLASIF_ID "
                  "FROM ARTICULOS WHERE ART_ID = ?"_qs,
                  {voucher, amount, amount, amount, amount, article});
}

} // namespace BalancesSchemaDetail

using namespace BalancesSchemaDetail;

const TableDecl& Tables::PrcCptos()
{
    // Built once, on the first call, and shared by later callers through the reference. The unique
    // index lets a process list an article once.
    static const TableDecl table{u"PRC_CPTOS", {
        Key(u"PRC_CPTO_ID"),
        Smallint(u"PRC_ID").required(),
        Integer(u"ART_ID").required(),
    }, {UniqueIndex(u"PRC_CPTOS_ARTICULO", u"PRC_ID, ART_ID")}};
    return table;
}

const TableDecl& Tables::CbtesPendientes()
{
    // Names just the key; the remaining columns are defined by the SELECT in pendingVouchersView.
    static const TableDecl table{u"CBTES_PENDIENTES", {Key(u"CBTE_ID")}};
    return table;
}

void CreatePendingVouchersView(Database& database)
{
    database.exec(pendingVouchersView(database));
}

void ReplacePendingVouchersView(Database& database)
{
    // There is no IF EXISTS, so this fails on a database where CreatePendingVouchersView has not
    // run. The drop comes first because a plain CREATE VIEW fails while the name is taken.
    database.exec(u"DROP VIEW CBTES_PENDIENTES"_qs);
    CreatePendingVouchersView(database);
}

// A loan of the demo line (definition 33) whose three instalments the first
// demo client owes: the first two with a second due date ten days later
// that costs 50 more. Its rates are the fixed compensatory 36 % and the
// punitive table; the line's articles allow early-payment discounts. An
// invoice with no line and no second due date owes alongside.
void InsertBalanceDemoRows(Database& database)
{
    // Classes 4 and 5 are the ones LastInterestCharged looks for in a receipt's lines; other ids
    // here would leave arrears running from the due date.
    database.exec(u"INSERT INTO ART_CLASIF (ART_CLASIF_ID, ART_CLASIF) VALUES (4, 'Interés compensatorio'), "
                  "(5, 'Interés punitorio'), (10, 'Recargo por vencimiento'), (11, 'Capital de préstamos')"_qs);
    // The columns not given are copied from the article with the lowest id, which supplies valid
    // references for them. With no article stored, the SELECT is empty and nothing is inserted.
    const QString article = u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                            "ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, "
                            "FEC_ALTA) SELECT ?, ?, ART_GRP_ID, ?, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, "
                            "MDA_CTO_ID, 0, 0, AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS "
                            "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs;
    // Reads the new id back by code, so each code must be unused before the call.
    auto addArticle = [&](const QString& code, const QString& name, int articleClass) {
        database.exec(article, {code, name, articleClass});
        return database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
    };
    const QVariant surcharge = addArticle(u"RGOVTO"_qs, u"Recargo por vencimiento"_qs, 10);
    const QVariant compensatory = addArticle(u"INTCOMP"_qs, u"Interés compensatorio"_qs, 4);
    const QVariant punitive = addArticle(u"INTPUNIT"_qs, u"Interés punitorio"_qs, 5);
    // The instalment's own parts, capital and interest, are both of class 11, so they stay apart
    // from the late charges above.
    const QVariant capital = addArticle(u"CAPITAL"_qs, u"Amortización de capital"_qs, 11);
    const QVariant interest = addArticle(u"INTCUOTA"_qs, u"Interés de la cuota"_qs, 11);
    // Receipts (process 3) charge with them.
    for (const QVariant& charge : {surcharge, compensatory, punitive})
        database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (3, ?)"_qs, {charge});

    // Rate 3 has IS_FIXED 'N', which the view turns into TASA_INT_VAR 'S'. Rate 1, the punitive
    // one on the vouchers below, is not inserted here.
    database.exec(u"INSERT INTO TASAS_INT (TASAS_INT_ID, DESCRIPCION, TASASCATEG_ID, TASAS_TIPO, IS_FIXED) VALUES "
                  "(2, 'Compensatorio fijo', 1, 'Nominal anual', 'S'), "
                  "(3, 'Compensatorio variable', 1, 'Nominal anual', 'N')"_qs);
    // The variable rate's periods meet without gap or overlap: 30 through 2024-03-15 and 42 from
    // the next day. A NULL end leaves the period open.
    database.exec(u"INSERT INTO TASAS_INT_DET (TASAS_INT_ID, FEC_INI, FEC_FIN, PORC_TASA) VALUES "
                  "(2, '2024-01-01', NULL, 36), (3, '2024-01-01', '2024-03-15', 30), (3, '2024-03-16', NULL, 42)"_qs);
    database.exec(u"UPDATE LINEAS_CREDITO SET CUOTA_DTO = 2, APLICA_COMPENSATORIO = 'S' WHERE LN_CRED_ID = 1"_qs);
    database.exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, REQUERIDO, ENABLED, NRO_ORDEN, "
                  "PORC_MAX_DTO) VALUES (1, ?, 1, 'S', 'S', 1, 0), (1, ?, 1, 'S', 'S', 2, 100)"_qs,
                  {capital, interest});

    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) VALUES "
                  "(33, 1, 6, 1, 'Ayuda económica', NULL), (34, 1, 2, 1, 'Cuota de ayuda económica', NULL)"_qs);
    const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    // CUENTAS.ID holds the owner's id and BZO_ID its kind, so both are needed to find the client's
    // account.
    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client});
    // The loan owes what its three instalments owe.
    const QVariant loan = insertVoucher(database, {33, client, account, u"2024-02-01"_qs, QVariant(), 1, 3000, 3000, 1,
                                                   3, 2, 36, 1, 12});
    // A null secondDue marks an instalment without a second due date.
    const struct
    {
        const char16_t* due;
        const char16_t* secondDue;
    } instalments[] = {{u"2024-03-10", u"2024-03-20"}, {u"2024-04-10", u"2024-04-20"}, {u"2024-05-10", nullptr}};
    int number = 0;
    for (const auto& [due, secondDue] : instalments) {
        // The amounts must add up to the loan: three of 1000 make its 3000. Each instalment
        // carries its own line and rates, so the view does not need the loan's.
        const QVariant instalment = insertVoucher(database, {34, client, account, u"2024-02-01"_qs, QString::fromUtf16(due),
                                                             ++number, 1000, 1000, 1, QVariant(), 2, 36, 1, 12});
        // Capital 900 and interest 100 add up to the voucher's 1000.
        insertLine(database, instalment, capital, 900);
        insertLine(database, instalment, interest, 100);
        // The direction matters: CBTE_ID is the instalment and CBTE_REL_ID the loan, as the view
        // looks up the principal from the instalment's side.
        database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                      {instalment, loan});
        // IMPORTE is the whole amount due by the second date, 1000 plus 50, not the surcharge
        // alone. The third instalment skips this, so its VENC2 columns and MORA_VENC2 are NULL.
        if (secondDue)
            database.exec(u"INSERT INTO CBTE_VENC (CBTE_ID, NRO_VENC, FECHA, IMPORTE) VALUES (?, 2, ?, 1050)"_qs,
                          {instalment, QString::fromUtf16(secondDue)});
    }
    // With neither line nor principal, the view gives it APLIC_DTOS_LINEA 'N' and its own id as
    // CBTE_PARENT_ID. It has variable rate 3 and no percentage, so PORC_INTERES reads 0.
    const QVariant invoice = insertVoucher(database, {1, client, account, u"2024-02-15"_qs, u"2024-03-01"_qs, 10, 200,
                                                      200, QVariant(), QVariant(), 3, QVariant(), 1, 12});
    insertLine(database, invoice, capital, 200);
}
