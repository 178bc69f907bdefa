/*
 * Declares the tables for the tax agency's classes and for the withholdings made by payment
 * orders, and registers the migrations that create and fill them. AddWithholdingsMigrations lists
 * five steps whose order matters: the tables come first, then demo data that writes to them, then
 * the return's file format and the update of its stored query. The demo step builds a chain in
 * which each insert needs the ids of earlier ones: voucher definition, types, articles,
 * withholdings, certificates and finally the CBTE_RETENCIONES rows that tie a certificate to its
 * order. The table declarations are function statics, so the pointers the steps keep to them stay
 * valid.
 */
#include "server/fiscal/WithholdingsSchema.h"
#include "server/fiscal/WithholdingsReturnFormat.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QSqlQuery>
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/DeclaredColumns.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

const TableDecl& Tables::AfipImptoClasif()
{
    using namespace TableColumns;
    // Ids are given by the insert rather than generated, because other code refers to them by
    // number. AFIP_PARENT_ID cannot be null, so the root names itself as its parent, and a walk up
    // the tree has to stop there.
    static const TableDecl table{u"AFIP_IMPTO_CLASIF", {
        GivenKey(u"AFIP_IMPTOCLASIF_ID", ftSmallint),
        Smallint(u"AFIP_PARENT_ID").notNull(),
        Text(u"AFIP_IMPTO_CLASIF", 60).required(),
    }};
    return table;
}

// The withheld party's data and the definition's settings are copied as they
// were when the order was saved: the certificate states them.
const TableDecl& Tables::CbteRetenciones()
{
    using namespace TableColumns;
    // A row can point at three vouchers: CBTE_ID is the payment order, CBTE_ORG_ID the voucher the
    // withholding was made on, with -1 for none, and CBTE_RET_ID the certificate, null while there
    // is none. The amounts default to 0 and cannot be null, so sums over them need no null
    // handling. Base and rates keep four decimals, the calculated and withheld amounts two. The
    // first two indexes serve the lookups by order and by certificate in the providers, the third
    // those by party and withholding.
    static const TableDecl table{u"CBTE_RETENCIONES", {
        Key(u"CBTE_RETENCION_ID"),
        Integer(u"CBTE_ID").required().referencesLater(Cbtes()),
        Integer(u"CBTE_ORG_ID").notNull().byDefault(-1),
        Text(u"CBTE_ORG_DSCR", 75),
        Text(u"CBTE_LETRA", 1),
        Flag(u"DISCRIMINA_IVA", u'N'),
        Flag(u"REGISTRO_FISCAL", u'N'),
        Integer(u"CBTE_RET_ID"),
        Integer(u"RET_ID").required().references(Retenciones()),
        Smallint(u"RET_TIPO_ID").required().references(RetTipos()),
        Smallint(u"EMP_CBTEDEF_ID"),
        Integer(u"ART_ID"),
        Smallint(u"ART_CLASIF_ID"),
        Text(u"COD_RET", 15),
        Text(u"DESCRIPCION", 150),
        Text(u"COD_REG", 10),
        Integer(u"EXT_FUNC_ID"),
        Smallint(u"PCIA_ID").references(Provincias()),
        Smallint(u"BASE_CALC_ID"),
        Smallint(u"ACUM_PERIODO_ID"),
        Flag(u"ACUMULA", u'N'),
        Date(u"FEC_INI_PERIODO"),
        Date(u"FEC_FIN_PERIODO"),
        Flag(u"USA_ESCALA", u'N'),
        Flag(u"AGRUPA_RET", u'N'),
        Bcd(u"PORC_I", 18, 4).notNull().byDefault(0),
        Bcd(u"PORC_NI", 18, 4).notNull().byDefault(0),
        Bcd(u"ALICUOTA", 18, 4).notNull().byDefault(0),
        Bcd(u"MIN_NO_IMPONIBLE", 18, 2).notNull().byDefault(0),
        Bcd(u"MIN_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"BI_NETO", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_TOTAL", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_NETO_II", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_IVA", 18, 4).notNull().byDefault(0),
        Bcd(u"PAGOS_SUJ_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"PAGOS_ANT", 18, 2).notNull().byDefault(0),
        Bcd(u"PAGOS_TOT", 18, 2).notNull().byDefault(0),
        Bcd(u"RET_ANT", 18, 2).notNull().byDefault(0),
        Bcd(u"RET_CORRESP", 18, 2).notNull().byDefault(0),
        Bcd(u"BASE_IMPONIBLE", 18, 4).notNull().byDefault(0),
        Bcd(u"IMPORTE_CALC", 18, 2).notNull().byDefault(0),
        Bcd(u"IMPORTE_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"ESC_MONTO_RET", 18, 4).notNull().byDefault(0),
        Bcd(u"ESC_PORC_ADIC", 18, 4).notNull().byDefault(0),
        Bcd(u"ESC_MONTO_EXCED", 18, 4).notNull().byDefault(0),
        Text(u"EXENCION_NRO_CERT", 30),
        Bcd(u"EXENCION_PORC", 18, 4).notNull().byDefault(0),
        Date(u"EXENCION_FEC_INI"),
        Date(u"EXENCION_FEC_FIN"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Text(u"RZ_SOC", 170),
        Text(u"CUIT", 13),
        Smallint(u"IVA_CLASIF_ID").references(IvaClasif()),
        Smallint(u"IMPTO_GAN_CLASIF_ID"),
        Smallint(u"IMPTO_SS_CLASIF_ID"),
        Smallint(u"IB_TIPO_ID"),
        Flag(u"CONV_MULTI", u'N'),
        Smallint(u"TAL_ID"),
        Flag(u"AUTO_CALC", u'S'),
        Text(u"NOTA", 256),
        Integer(u"COUNT_CBTES").notNull().byDefault(1),
    }, {
        Index(u"CBTE_RETENCIONES_CBTE", u"CBTE_ID"),
        Index(u"CBTE_RETENCIONES_CERT", u"CBTE_RET_ID"),
        Index(u"CBTE_RETENCIONES_PARTE", u"BZO_ID, ID, RET_ID"),
    }};
    return table;
}

namespace WithholdingsSchemaDetail {

// The classes of the tax agency's tax codes ("tributos"); 1 is the root,
// the default of a tax that was never placed.
void insertTaxAgencyClasses(Database& database)
{
    // The root is inserted as (1, 1), its own parent. Ids 1, 3, 4 and 8 are used again by the
    // update below, so they cannot be renumbered here alone.
    database.exec(u"INSERT INTO AFIP_IMPTO_CLASIF (AFIP_IMPTOCLASIF_ID, AFIP_PARENT_ID, AFIP_IMPTO_CLASIF) VALUES "
                  "(1, 1, 'Tributos'), (2, 1, 'IVA'), (3, 2, 'IVA 21%'), (4, 2, 'IVA 10,5%'), "
                  "(5, 1, 'Impuestos nacionales'), (6, 1, 'Impuestos provinciales'), "
                  "(7, 1, 'Impuestos municipales'), (8, 1, 'Impuestos internos'), (9, 1, 'Otros tributos')"_qs);
    // The column has to exist before the update that fills it. In that CASE the first match wins:
    // an internal tax at 21 % gets class 8, not 3, and a tax at 27 % that is not internal falls
    // through to the root, 1.
    AddDeclaredColumnIfAbsent(database, Tables::Impuestos(), u"AFIP_IMPTOCLASIF_ID"_qs);
    // The demo's taxes by their own class's tax agency code (5: 21 %, 4: 10.5 %
    // or internal taxes).
    database.exec(u"UPDATE IMPUESTOS SET AFIP_IMPTOCLASIF_ID = CASE "
                  "WHEN IMPTOCLASIF_ID IN (SELECT IMPTOCLASIF_ID FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = "
                  "'Impuestos internos') THEN 8 "
                  "WHEN ALICUOTA = 21 THEN 3 WHEN ALICUOTA = 10.5 THEN 4 ELSE 1 END"_qs);
}

constexpr int CertificateType = 29;

// The certificate voucher definition (type 29) of every type; the social
// security and other debits types; a VAT definition by rate and a gross
// income one by a stored function; the VAT one assigned to the first
// provider; and two certificates of its payment orders.
void insertDemo(Database& database)
{
    // The type is inserted under a fixed id, so it is added only if no earlier step has put it
    // there; a second insert would clash.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {CertificateType}).toInt() == 0)
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Constancia de retención', 1)"_qs,
                      {CertificateType});
    // Takes the next id after the highest one below 100, ignoring those from 100 up: with 1 to 12
    // and 150 present it gives 13, and with none below 100 it gives 1.
    const int definition =
        database.scalar(u"SELECT COALESCE(MAX(CBTEDEF_ID), 0) + 1 FROM CBTE_DEF WHERE CBTEDEF_ID < 100"_qs).toInt();
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
                  "VALUES (?, 2, ?, 1, 'Constancia de retención')"_qs,
                  {definition, CertificateType});
    // There is no condition on purpose of the rule that each type present gets this definition;
    // the two types inserted next bring it themselves.
    database.exec(u"UPDATE RET_TIPOS SET EMP_CBTEDEF_ID = ?"_qs, {definition});
    const QString insertType = u"INSERT INTO RET_TIPOS (RET_ABREV, RET_TIPO, EMP_CBTEDEF_ID) VALUES (?, ?, ?)"_qs;
    // The return's query selects the types GAN, IVA and SS by this abbreviation, so certificates
    // of this type would go into it, while those of OD stay out.
    database.exec(insertType, {u"SS"_qs, u"Retención de Seguridad Social"_qs, definition});
    database.exec(insertType, {u"OD"_qs, u"Otros débitos"_qs, definition});
    // The ids are looked up by abbreviation because they are generated; the types IVA and IB must
    // already be stored when this step runs.
    const QVariant vatType = database.scalar(u"SELECT RET_TIPO_ID FROM RET_TIPOS WHERE RET_ABREV = 'IVA'"_qs);
    const QVariant grossIncomeType = database.scalar(u"SELECT RET_TIPO_ID FROM RET_TIPOS WHERE RET_ABREV = 'IB'"_qs);

    // The article goes first, since the withholding's row carries its ART_ID.
    const QVariant vatArticle = InsertWithholdingArticle(database, u"RIVA01"_qs, u"Retención de IVA - RG 2854"_qs);
    // PORC_I is 10.5 and PORC_NI 21, with a minimum withholding of 100.00; the demo certificate's
    // 262.50 lies above it. Amounts are passed as text literals, which keeps them out of floating
    // point on this side.
    const QVariant vat = database.insertReturning(
        u"INSERT INTO RETENCIONES (ART_ID, RET_TIPO_ID, COD_REG, FEC_VIG_INI, FEC_VIG_FIN, BASE_CALC_ID, PORC_I, "
        "PORC_NI, MIN_NO_IMPONIBLE, MIN_RET, USA_ESCALA) "
        "VALUES (?, ?, '831', '2026-01-01', '2050-01-01', 2, '10.5000', '21.0000', '0.00', '100.00', 'N')"_qs,
        {vatArticle, vatType}, u"RET_ID"_qs);
    // The script is only stored here, not run. It has to be inserted before the gross income
    // withholding, which keeps its EXT_FUNC_ID.
    const QVariant function = database.insertReturning(
        u"INSERT INTO EXT_FUNCTIONS (FUNCION, DESCRIPCION, EVENTO_ID, ENABLED, EXT_FUNC_CATEG_ID) "
        "VALUES (?, 'Retención IIBB por padrón', 1, 'S', 3)"_qs,
        {u"var\n  Importe: Currency;\nbegin\n  // El 3 % del padrón sobre los pagos del día.\n"
         "  Importe := GetRetPagosPeriodo(2, 0, 0, Fecha, Fecha) * 3 / 100;\nend."_qs},
        u"EXT_FUNC_ID"_qs);
    const QVariant grossIncomeArticle =
        InsertWithholdingArticle(database, u"RIB01"_qs, u"Retención IIBB - Padrón de riesgo"_qs);
    // Both rates are 3, the same percentage the script applies to the payments.
    const QVariant grossIncome = database.insertReturning(
        u"INSERT INTO RETENCIONES (ART_ID, RET_TIPO_ID, COD_REG, FEC_VIG_INI, FEC_VIG_FIN, BASE_CALC_ID, PORC_I, "
        "PORC_NI, MIN_NO_IMPONIBLE, MIN_RET, USA_ESCALA, EXT_FUNC_ID) "
        "VALUES (?, ?, '1', '2026-01-01', '2050-01-01', 1, '3.0000', '3.0000', '0.00', '0.00', 'N', ?)"_qs,
        {grossIncomeArticle, grossIncomeType, function}, u"RET_ID"_qs);

    // MIN over an empty table gives null. Without a provider the step ends here, and the types,
    // articles and withholdings inserted so far remain.
    const QVariant provider = database.scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs);
    if (provider.isNull())
        return;
    // Just the VAT withholding is assigned; the gross income one exists without belonging to the
    // provider.
    database.exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) "
                  "VALUES (?, ?, 'S', '2026-01-01', '2026-12-31')"_qs,
                  {provider, vat});
    // The demo's certificates. The two QVariant members are references to the ids read or inserted
    // above, so the array is only usable inside this function.
    const struct
    {
        // The payment order's CBTE_NRO, not its CBTE_ID.
        int order;
        const QVariant& retention;
        const QVariant& type;
        const char* code;
        // Holds accented letters, which is why it is read with fromUtf8 while the plain ASCII
        // members go through fromLatin1.
        const char* name;
        const char* regime;
        const char* base;
        const char* rate;
        // Written out rather than computed, so it must be kept in step with base and rate: 2500.00
        // at 10.5 % is 262.50, and 1300.00 at 3 % is 39.00.
        const char* withheld;
    } certificates[] = {
        {3401, vat, vatType, "RIVA01", "Retención de IVA - RG 2854", "831", "2500.00", "10.5000", "262.50"},
        {3403, grossIncome, grossIncomeType, "RIB01", "Retención IIBB - Padrón de riesgo", "1", "1300.00", "3.0000",
         "39.00"},
    };
    // Numbers no other demo voucher carries.
    int number = 90000;
    for (const auto& certificate : certificates) {
        // Declared inside the loop so that an order not found leaves it null, instead of keeping
        // the id from the previous round.
        QVariant order;
        QString issued;
        database.select(u"SELECT CBTE_ID, FEC_EMISION FROM CBTES WHERE CBTEDEF_ID IN (SELECT CBTEDEF_ID FROM CBTE_DEF "
                        "WHERE CBTE_DSCR = 'Orden de pago') AND CBTE_NRO = ?"_qs,
                        {certificate.order}, [&](const QSqlQuery& row) {
                            order = row.value(0);
                            // Keeps the day alone, the first ten characters of a text like
                            // 2026-03-05 00:00:00.000. It dates the certificate and the
                            // withholding's period, and gets a time of its own appended for
                            // FEC_ALTA.
                            issued = row.value(1).toString().left(10);
                        });
        // Skipped before the number is raised, so the certificates that are made count on from
        // 90001 without a hole.
        if (order.isNull())
            continue;
        // The certificate's voucher is stored first because the withholding's row needs its id as
        // CBTE_RET_ID. Its amount is the sum withheld and its balance 0.
        const QVariant voucher = database.insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
            "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) VALUES (?, ?, 1, ?, ?, ?, 1, ?, 'X', ?, 0, "
            "(SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
            {definition, CertificateType, provider, issued, issued, ++number, QString::fromLatin1(certificate.withheld),
             issued + u" 11:30:00.000"_qs},
            u"CBTE_ID"_qs);
        // The values follow the column list by position: the rate is passed three times (PORC_I,
        // PORC_NI, ALICUOTA), the base three times and the withheld amount twice. Name and CUIT
        // are copied from the provider's person by the SELECT. As both percentages are equal here,
        // the return's query gives these rows the condition code '01'.
        database.exec(
            u"INSERT INTO CBTE_RETENCIONES (CBTE_ID, CBTE_ORG_ID, CBTE_RET_ID, RET_ID, RET_TIPO_ID, EMP_CBTEDEF_ID, "
            "COD_RET, DESCRIPCION, COD_REG, BASE_CALC_ID, PORC_I, PORC_NI, ALICUOTA, BI_TOTAL, PAGOS_SUJ_RET, "
            "BASE_IMPONIBLE, IMPORTE_CALC, IMPORTE_RET, BZO_ID, ID, RZ_SOC, CUIT, FEC_INI_PERIODO, FEC_FIN_PERIODO) "
            "SELECT ?, -1, ?, ?, ?, ?, ?, ?, ?, 2, ?, ?, ?, ?, ?, ?, ?, ?, 2, v.PROV_ID, p.RZ_SOC, p.CUIT, ?, ? "
            "FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID WHERE v.PROV_ID = ?"_qs,
            {order, voucher, certificate.retention, certificate.type, definition, QString::fromLatin1(certificate.code),
             QString::fromUtf8(certificate.name), QString::fromLatin1(certificate.regime),
             QString::fromLatin1(certificate.rate), QString::fromLatin1(certificate.rate),
             QString::fromLatin1(certificate.rate), QString::fromLatin1(certificate.base),
             QString::fromLatin1(certificate.base), QString::fromLatin1(certificate.base),
             QString::fromLatin1(certificate.withheld), QString::fromLatin1(certificate.withheld), issued, issued,
             provider});
    }
}

} // namespace WithholdingsSchemaDetail

// Only code and name vary between withholding articles. The group, class and other ids are
// literals, so the catalogue rows they stand for have to match, and both prices are 0.
QVariant InsertWithholdingArticle(Database& database, const QString& code, const QString& name)
{
    return database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
        "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
        "VALUES (?, ?, 8, 15, 1, 1, 1, 3, 1, 0, 0, 2, '2026-01-01 10:00:00.000')"_qs,
        {code, name}, u"ART_ID"_qs);
}

// The versions rise from 1 to 5 in the order of the list at the end; each step relies on what the
// earlier ones stored.
void AddWithholdingsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::AfipImptoClasif()};
    // Inserts into the table named in this same step, so it depends on the tables being made
    // before the code runs.
    schema.code = WithholdingsSchemaDetail::insertTaxAgencyClasses;
    MigrationStep orderRows;
    orderRows.version = 2;
    // A step with a table and no code. It comes before the demo, whose certificates write rows to
    // this table.
    orderRows.tables = {&Tables::CbteRetenciones()};
    MigrationStep demo;
    demo.version = 3;
    demo.code = WithholdingsSchemaDetail::insertDemo;
    MigrationStep returnFormat;
    returnFormat.version = 4;
    returnFormat.code = InsertWithholdingsReturnFormat;
    MigrationStep countedCertificates;
    // On a new database the previous step has already stored the present query, so this one has
    // nothing to change; it matters where step 4 ran with the earlier text.
    countedCertificates.version = 5;
    countedCertificates.code = LeaveUncountedCertificatesOutOfTheReturn;
    migrations.add(u"withholdings"_qs, {schema, orderRows, demo, returnFormat, countedCertificates});
}
