#include "server/fiscal/GovernmentReportsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/accounting/LedgerQueries.h"
#include "server/files/FixedWidthSql.h"
#include "server/vouchers/VouchersSchema.h"

namespace GovernmentReportsDemoDetail {

constexpr int SalesBook = 101;
constexpr int PurchasesBook = 102;
// The formats a process allows are its filter list of this kind.
constexpr int FileFormatsList = 15;

using namespace FixedWidthSql;

// A record is one column, its fields joined in order (each named in a
// comment): a book of many thousand vouchers travels as one text a line.
QString record(const QStringList& fields)
{
    QStringList parts;
    for (const QString& field : fields) {
        const qsizetype as = field.lastIndexOf(u" AS "_qs);
        parts << u"(%1) -- %2\n"_qs.arg(field.left(as), field.mid(as + 4));
    }
    return parts.join(u"       || "_qs) + u"       AS REGISTRO"_qs;
}

// How a version of the queries treats a loan's instalments.
enum class Instalments {
    Listed,       // as the first versions: listed with their loan
    LeftOut,      // left out, whatever their loan
    OfListedLoan, // left out when their loan is listed: the loan carries their VAT
};

// Where a version of the queries reads the client's name and documents.
enum class ClientData {
    Own,        // the voucher's own data row only
    Coalesced,  // each column of it, else the client's
    RowElseClient, // the voucher's own data row, else (none made) the client's
};

// What the queries select, as each version shipped them: the last one
// takes what the VAT book lists.
struct Shipped
{
    QString stateCondition;
    Instalments instalments = Instalments::OfListedLoan;
    ClientData clientData = ClientData::RowElseClient;
    // Every amount of a voucher in its field: not taxed, exempt, each kind
    // of tax; a voucher without VAT at a rate has its 0 % rate record.
    bool everyAmount = true;
};

// The book's vouchers with the tax agency's voucher type (alias l) and
// their data (alias x; the client's person xp), in the period, of the states
// the condition keeps.
QString bookVouchers(const Shipped& shipped)
{
    if (shipped.instalments == Instalments::Listed)
        return uR"(FROM CBTES v
  JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID
  JOIN CBTE_TIPOS_LETRAS l ON l.CBTETIPO_ID = v.CBTETIPO_ID AND l.CBTE_LETRA = v.CBTE_LETRA
  LEFT JOIN CBTE_DATOS x ON x.CBTE_ID = v.CBTE_ID
 WHERE d.BZO_ID = 1 AND v.CBTETIPO_ID IN (%2) AND %1 AND l.AFIP_CBTETIPO_ID IS NOT NULL
   AND v.FEC_EMISION >= :FEC_INI AND v.FEC_EMISION <= :FEC_FIN)"_qs.arg(shipped.stateCondition,
                                                                      QString::fromUtf16(FiscalBookTypes));
    const QString instalmentOfLoan =
        shipped.instalments == Instalments::LeftOut
            ? u"SELECT 1 FROM CBTE_CBTE s WHERE s.CBTE_ID = v.CBTE_ID AND s.CBTEREL_CLASIF_ID = 2"_qs
            : uR"(SELECT 1 FROM CBTE_CBTE s
     JOIN CBTES sl ON sl.CBTE_ID = s.CBTE_REL_ID JOIN CBTE_DEF sd ON sd.CBTEDEF_ID = sl.CBTEDEF_ID
     WHERE s.CBTE_ID = v.CBTE_ID AND s.CBTEREL_CLASIF_ID = 2 AND sd.BZO_ID = 1
       AND sl.CBTETIPO_ID IN (%1) AND COALESCE(sl.CBTE_LETRA, '') <> 'X')"_qs.arg(QString::fromUtf16(FiscalBookTypes));
    return uR"(FROM CBTES v
  JOIN CBTE_DEF d ON d.CBTEDEF_ID = v.CBTEDEF_ID
  JOIN CBTE_TIPOS_LETRAS l ON l.CBTETIPO_ID = v.CBTETIPO_ID AND l.CBTE_LETRA = v.CBTE_LETRA
  LEFT JOIN CBTE_DATOS x ON x.CBTE_ID = v.CBTE_ID
  LEFT JOIN CLIENTES xc ON xc.CLI_ID = v.ID
  LEFT JOIN PERSONAS xp ON xp.PER_ID = xc.PER_ID
 WHERE d.BZO_ID = 1 AND v.CBTETIPO_ID IN (%3) AND %1 AND l.AFIP_CBTETIPO_ID IS NOT NULL
   AND NOT EXISTS (%2)
   AND v.FEC_EMISION >= :FEC_INI AND v.FEC_EMISION <= :FEC_FIN)"_qs.arg(shipped.stateCondition, instalmentOfLoan,
                                                                      QString::fromUtf16(FiscalBookTypes));
}

// The voucher's own data of the client, else (a voucher the server made)
// its client's.
QString clientData(const Shipped& shipped, const QString& column)
{
    switch (shipped.clientData) {
    case ClientData::Own:
        return u"x."_qs + column;
    case ClientData::Coalesced:
        return u"COALESCE(x.%1, xp.%1)"_qs.arg(column);
    case ClientData::RowElseClient:
        break;
    }
    return u"CASE WHEN x.CBTE_ID IS NULL THEN xp.%1 ELSE x.%1 END"_qs.arg(column);
}

// The vouchers the books count; those the queries first took, every one
// not annulled, pending approval and rejected ones too.
QString inBooks() { return LedgerQueries::CountsInBooksCondition(u"v"_qs); }
const QString NotAnnulled = u"v.CBTE_EST_ID <> 0"_qs;

// A footer row p of VAT: its tax hangs from a class under "IVA".
const QString VatTaxes = uR"(JOIN IMPUESTOS i ON i.IMPTO_ID = p.ID
  JOIN IMPTO_CLASIF c ON c.IMPTOCLASIF_ID = i.IMPTOCLASIF_ID
  JOIN IMPTO_CLASIF g ON g.IMPTOCLASIF_ID = c.PARENT_ID AND g.IMPTO_CLASIF = 'IVA')"_qs;

// The sum of a column over the voucher's footer tax rows p that meet the
// condition (their tax i, its class c and the class's parent g).
QString footerSum(const QString& column, const QString& condition)
{
    return u"(SELECT COALESCE(SUM(p.%1), 0) FROM CBTE_PIE p JOIN IMPUESTOS i ON i.IMPTO_ID = p.ID "
           "JOIN IMPTO_CLASIF c ON c.IMPTOCLASIF_ID = i.IMPTOCLASIF_ID "
           "LEFT JOIN IMPTO_CLASIF g ON g.IMPTOCLASIF_ID = c.PARENT_ID "
           "WHERE p.CBTE_ID = v.CBTE_ID AND p.BZO_ID = 17 AND %2)"_qs.arg(column, condition);
}

const QString IsVat = u"COALESCE(g.IMPTO_CLASIF, '') = 'IVA'"_qs;
const QString NotVat = u"COALESCE(g.IMPTO_CLASIF, '') <> 'IVA'"_qs;

// The voucher's other taxes whose class has one of the tax agency's codes
// (Cód. AFIP); the codes no field names are other taxes.
QString otherTaxes(const QString& codes, bool named = true)
{
    return footerSum(u"MONTO_IMPTO"_qs, u"%1 AND COALESCE(c.AFIP_IMPTO_ID, 0) %2 (%3)"_qs.arg(
                                            NotVat, named ? u"IN"_qs : u"NOT IN"_qs, codes));
}

const QString NotCategorized = u"13"_qs;
const QString National = u"1, 6, 9"_qs;
const QString Provincial = u"2, 5, 7"_qs;
const QString Municipal = u"3, 8"_qs;
const QString Internal = u"4"_qs;

// The amount fields of the voucher record, from its footer: the net at a
// VAT rate in the rate records, a rate of 0 % not taxed, each other tax by
// the code of its class, and what no footer row states exempt, so the
// fields add up to the total as the tax agency checks.
QStringList everyAmount()
{
    const QString taxedNet = footerSum(u"BASE_IMPONIBLE"_qs, IsVat + u" AND p.PORC <> 0"_qs);
    const QString vat = footerSum(u"MONTO_IMPTO"_qs, IsVat);
    const QString notTaxed = footerSum(u"BASE_IMPONIBLE"_qs, IsVat + u" AND p.PORC = 0"_qs);
    const QString taxes = footerSum(u"MONTO_IMPTO"_qs, NotVat);
    const QString rest = u"(v.IMPORTE - %1 - %2 - %3 - %4)"_qs.arg(taxedNet, vat, notTaxed, taxes);
    const QString exempt = u"CASE WHEN %1 > 0.004 THEN %1 ELSE 0 END"_qs.arg(rest);
    const QString vatRates = u"(SELECT COUNT(*) FROM CBTE_PIE p %1 WHERE p.CBTE_ID = v.CBTE_ID AND p.BZO_ID = 17)"_qs.arg(
        VatTaxes);
    return {
        amount(notTaxed, 15) + u" AS IMP_NO_GRAVADO"_qs,
        amount(otherTaxes(NotCategorized), 15) + u" AS PERC_NO_CATEG"_qs,
        amount(exempt, 15) + u" AS IMP_EXENTO"_qs,
        amount(otherTaxes(National), 15) + u" AS PERC_NACIONALES"_qs,
        amount(otherTaxes(Provincial), 15) + u" AS PERC_IIBB"_qs,
        amount(otherTaxes(Municipal), 15) + u" AS PERC_MUNICIPALES"_qs,
        amount(otherTaxes(Internal), 15) + u" AS IMP_INTERNOS"_qs,
        u"'PES' AS MONEDA"_qs,
        u"'0001000000' AS TIPO_CAMBIO"_qs,
        // A voucher without VAT rows has one record of 0 %.
        u"CASE WHEN %1 = 0 THEN '1' ELSE CAST(%1 AS TEXT) END AS CANT_ALICUOTAS"_qs.arg(vatRates),
        u"CASE WHEN %1 <> 0 THEN '0' WHEN %2 > 0.004 THEN 'E' WHEN %3 > 0 THEN 'N' ELSE '0' END "
        "AS COD_OPERACION"_qs.arg(taxedNet, rest, notTaxed),
        amount(otherTaxes(QStringList{NotCategorized, National, Provincial, Municipal, Internal}.join(u", "_qs), false),
               15)
            + u" AS OTROS_TRIBUTOS"_qs,
    };
}

// The voucher record (266 characters).
QString voucherQuery(const Shipped& shipped = {inBooks()})
{
    const QString cuit = clientData(shipped, u"CUIT"_qs);
    const QString document = clientData(shipped, u"NRO_DOC"_qs);
    const QString documentIsCuit = u"LENGTH(COALESCE(%1, '')) = 11"_qs.arg(cuit);
    QStringList fields{
        u"REPLACE(SUBSTR(CAST(v.FEC_EMISION AS TEXT), 1, 10), '-', '') AS FECHA"_qs,
        number(u"l.AFIP_CBTETIPO_ID"_qs, 3) + u" AS TIPO"_qs,
        number(u"v.CBTE_PTOVTA"_qs, 5) + u" AS PTO_VTA"_qs,
        number(u"v.CBTE_NRO"_qs, 20) + u" AS NUMERO"_qs,
        number(u"v.CBTE_NRO"_qs, 20) + u" AS NUMERO_HASTA"_qs,
        u"CASE WHEN %1 THEN '80' WHEN COALESCE(%2, 0) > 0 THEN '96' ELSE '99' END AS COD_DOC"_qs.arg(documentIsCuit,
                                                                                                      document),
        zeroPadded(u"CASE WHEN %1 THEN %2 WHEN COALESCE(%3, 0) > 0 THEN CAST(%3 AS TEXT) "
                   "ELSE '0' END"_qs.arg(documentIsCuit, cuit, document),
                   20)
            + u" AS NRO_DOC"_qs,
        u"SUBSTR(COALESCE(%1, '') || '%2', 1, 30) AS DENOMINACION"_qs.arg(clientData(shipped, u"RZ_SOC"_qs),
                                                                          QString(30, u' ')),
        amount(u"v.IMPORTE"_qs, 15) + u" AS IMP_TOTAL"_qs,
    };
    if (shipped.everyAmount)
        fields << everyAmount();
    else
        fields << zeros(15) + u" AS IMP_NO_GRAVADO"_qs << zeros(15) + u" AS PERC_NO_CATEG"_qs
               << zeros(15) + u" AS IMP_EXENTO"_qs << zeros(15) + u" AS PERC_NACIONALES"_qs
               << zeros(15) + u" AS PERC_IIBB"_qs << zeros(15) + u" AS PERC_MUNICIPALES"_qs
               << zeros(15) + u" AS IMP_INTERNOS"_qs << u"'PES' AS MONEDA"_qs << u"'0001000000' AS TIPO_CAMBIO"_qs
               << u"CAST((SELECT COUNT(*) FROM CBTE_PIE p %1 WHERE p.CBTE_ID = v.CBTE_ID AND p.BZO_ID = 17) AS TEXT) "
                  "AS CANT_ALICUOTAS"_qs.arg(VatTaxes)
               << u"'0' AS COD_OPERACION"_qs << zeros(15) + u" AS OTROS_TRIBUTOS"_qs;
    fields << zeros(8) + u" AS FEC_VTO_PAGO"_qs;
    return u"SELECT %1\n%2\n ORDER BY v.FEC_EMISION, v.CBTE_ID"_qs.arg(record(fields), bookVouchers(shipped));
}

// The rate record (62 characters): one per VAT rate of each voucher.
QString rateQuery(const Shipped& shipped = {inBooks()})
{
    QString vouchers = bookVouchers(shipped);
    if (!shipped.everyAmount) {
        const QStringList fields{
            number(u"l.AFIP_CBTETIPO_ID"_qs, 3) + u" AS TIPO"_qs,
            number(u"v.CBTE_PTOVTA"_qs, 5) + u" AS PTO_VTA"_qs,
            number(u"v.CBTE_NRO"_qs, 20) + u" AS NUMERO"_qs,
            amount(u"p.BASE_IMPONIBLE"_qs, 15) + u" AS NETO_GRAVADO"_qs,
            u"CASE WHEN p.PORC = 0 THEN '0003' WHEN p.PORC = 10.5 THEN '0004' WHEN p.PORC = 21 THEN '0005' "
            "WHEN p.PORC = 27 THEN '0006' WHEN p.PORC = 5 THEN '0008' WHEN p.PORC = 2.5 THEN '0009' END AS ALICUOTA"_qs,
            amount(u"p.MONTO_IMPTO"_qs, 15) + u" AS IMPUESTO"_qs,
        };
        vouchers.replace(u"LEFT JOIN CBTE_DATOS x ON x.CBTE_ID = v.CBTE_ID"_qs,
                         u"JOIN CBTE_PIE p ON p.CBTE_ID = v.CBTE_ID AND p.BZO_ID = 17 %1"_qs.arg(VatTaxes));
        return u"SELECT %1\n%2\n ORDER BY v.FEC_EMISION, v.CBTE_ID, p.NRO_ORDEN"_qs.arg(record(fields), vouchers);
    }
    // A voucher without VAT rows has one record of 0 %, and a rate of 0 %
    // has its base not taxed, in the voucher record: no net here.
    const QStringList fields{
        number(u"l.AFIP_CBTETIPO_ID"_qs, 3) + u" AS TIPO"_qs,
        number(u"v.CBTE_PTOVTA"_qs, 5) + u" AS PTO_VTA"_qs,
        number(u"v.CBTE_NRO"_qs, 20) + u" AS NUMERO"_qs,
        amount(u"CASE WHEN COALESCE(p.PORC, 0) = 0 THEN 0 ELSE p.BASE_IMPONIBLE END"_qs, 15) + u" AS NETO_GRAVADO"_qs,
        u"CASE WHEN COALESCE(p.PORC, 0) = 0 THEN '0003' WHEN p.PORC = 10.5 THEN '0004' WHEN p.PORC = 21 THEN '0005' "
        "WHEN p.PORC = 27 THEN '0006' WHEN p.PORC = 5 THEN '0008' WHEN p.PORC = 2.5 THEN '0009' END AS ALICUOTA"_qs,
        amount(u"COALESCE(p.MONTO_IMPTO, 0)"_qs, 15) + u" AS IMPUESTO"_qs,
    };
    vouchers.replace(u"LEFT JOIN CBTE_DATOS x ON x.CBTE_ID = v.CBTE_ID"_qs,
                     u"LEFT JOIN (SELECT p.CBTE_ID, p.NRO_ORDEN, p.PORC, p.BASE_IMPONIBLE, p.MONTO_IMPTO FROM CBTE_PIE p "
                     "%1 WHERE p.BZO_ID = 17) p ON p.CBTE_ID = v.CBTE_ID"_qs.arg(VatTaxes));
    return u"SELECT %1\n%2\n ORDER BY v.FEC_EMISION, v.CBTE_ID, p.NRO_ORDEN"_qs.arg(record(fields), vouchers);
}

QString VoucherQueryWithClientDataCoalesced()
{
    return voucherQuery({inBooks(), Instalments::OfListedLoan, ClientData::Coalesced, false});
}

int insertFixedWidthFormat(Database& database, const QString& name, const QString& note, const QString& sql)
{
    const QVariant query = database.insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID, NOTA) VALUES (?, ?, 'S', 1, ?)"_qs,
        {name, sql, note}, u"QRY_ID"_qs);
    const int format =
        database
            .insertReturning(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) "
                             "SELECT ?, MIN(ARCH_TIPO_ID), ?, 'S' FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs,
                             {name, note}, u"ARCH_ID"_qs)
            .toInt();
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, QRY_ID, SAVE_HEADERS, "
                  "MONTO_IMPUT_DEC_SEP) VALUES (?, ?, 1, '*', ?, 'N', '*')"_qs,
                  {format, name, query});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {SalesBook, FileFormatsList, format});
    return format;
}

void insertDemo(Database& database)
{
    for (const auto& [process, name, business] : {std::tuple{SalesBook, u"Registro de Ventas"_qs, 1},
                                                  std::tuple{PurchasesBook, u"Registro de Compras"_qs, 2}})
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, ?, ? WHERE NOT EXISTS "
                      "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                      {process, name, business, process});
    insertFixedWidthFormat(database, u"Libro IVA Digital - Ventas comprobantes"_qs,
                           u"Registro de comprobantes de ventas: 266 caracteres por comprobante, importes con 2 "
                           "decimales implícitos."_qs,
                           voucherQuery());
    insertFixedWidthFormat(database, u"Libro IVA Digital - Ventas alícuotas"_qs,
                           u"Registro de alícuotas de ventas: 62 caracteres por alícuota de IVA de cada "
                           "comprobante."_qs,
                           rateQuery());
}

// Databases made before the records became one column take the queries again.
void updateQueries(Database& database)
{
    const QString update = u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = ?"_qs;
    database.exec(update, {voucherQuery(), u"Libro IVA Digital - Ventas comprobantes"_qs});
    database.exec(update, {rateQuery(), u"Libro IVA Digital - Ventas alícuotas"_qs});
}

// The queries as the demo made them leave out what the books leave out; a
// query the clerk changed stays as it is.
void leaveOutWhatTheBooksDo(Database& database)
{
    const QString update = u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = ? AND QRY_SQL = ?"_qs;
    const Shipped first{NotAnnulled, Instalments::Listed, ClientData::Own, false};
    database.exec(update, {voucherQuery(), u"Libro IVA Digital - Ventas comprobantes"_qs, voucherQuery(first)});
    database.exec(update, {rateQuery(), u"Libro IVA Digital - Ventas alícuotas"_qs, rateQuery(first)});
}

// The queries as the demo shipped them in a version take the current ones; a
// query the clerk changed stays as it is.
void takeCurrentQueries(Database& database, const Shipped& shipped)
{
    const QString update = u"UPDATE QUERYS SET QRY_SQL = ? WHERE QRY_DSCR = ? AND QRY_SQL = ?"_qs;
    database.exec(update, {voucherQuery(), u"Libro IVA Digital - Ventas comprobantes"_qs, voucherQuery(shipped)});
    database.exec(update, {rateQuery(), u"Libro IVA Digital - Ventas alícuotas"_qs, rateQuery(shipped)});
}

} // namespace GovernmentReportsDemoDetail

void AddGovernmentReportsDemoMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = GovernmentReportsDemoDetail::insertDemo;
    MigrationStep oneColumn;
    oneColumn.version = 2;
    oneColumn.code = GovernmentReportsDemoDetail::updateQueries;
    MigrationStep inBooks;
    inBooks.version = 3;
    inBooks.code = GovernmentReportsDemoDetail::leaveOutWhatTheBooksDo;
    MigrationStep oneLoan;
    oneLoan.version = 4;
    using GovernmentReportsDemoDetail::ClientData;
    using GovernmentReportsDemoDetail::Instalments;
    oneLoan.code = [](Database& database) {
        GovernmentReportsDemoDetail::takeCurrentQueries(
            database, {GovernmentReportsDemoDetail::inBooks(), Instalments::Listed, ClientData::Own, false});
    };
    // A loan the book does not list (a letter X one) leaves its instalments
    // in, as the book does.
    MigrationStep listedLoan;
    listedLoan.version = 5;
    listedLoan.code = [](Database& database) {
        GovernmentReportsDemoDetail::takeCurrentQueries(
            database, {GovernmentReportsDemoDetail::inBooks(), Instalments::LeftOut, ClientData::Coalesced, false});
    };
    // A voucher's own data row without a CUIT (a consumer's document) keeps
    // its document rather than taking its client's CUIT.
    MigrationStep ownRow;
    ownRow.version = 6;
    ownRow.code = [](Database& database) {
        GovernmentReportsDemoDetail::takeCurrentQueries(
            database, {GovernmentReportsDemoDetail::inBooks(), Instalments::OfListedLoan, ClientData::Coalesced, false});
    };
    // Every amount of a voucher in its field, and a voucher without VAT
    // with its record of 0 %.
    MigrationStep everyAmount;
    everyAmount.version = 7;
    everyAmount.code = [](Database& database) {
        GovernmentReportsDemoDetail::takeCurrentQueries(database, {GovernmentReportsDemoDetail::inBooks(),
                                                               Instalments::OfListedLoan, ClientData::RowElseClient,
                                                               false});
    };
    migrations.add(u"government_reports_demo"_qs,
                   {demo, oneColumn, inBooks, oneLoan, listedLoan, ownRow, everyAmount});
}
