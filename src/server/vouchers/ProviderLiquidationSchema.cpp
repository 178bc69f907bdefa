/*
 * Prepares a database for provider liquidations in four migration steps: the columns they need on
 * CBTES, the demo data, a credit line for the demo vouchers, and an end date for that line. The
 * demo step builds in order, since the agreement adds its commission to the process the definition
 * sets up, and the report is attached to the book assignments made with that definition. The
 * credit line step then finds the demo agreement by its description. Most inserts do not look for
 * existing rows, so each step counts on running once per database.
 */
#include "server/vouchers/ProviderLiquidationSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/purchases/PurchasesSchema.h"
#include "server/reports/VoucherPrintDemo.h"
#include "server/vouchers/VouchersSchema.h"

#include <QString>
#include <QVariant>

namespace ProviderLiquidationSchemaDetail {

// The type, the provider kind and the draft state repeat the values ProviderLiquidation.cpp tests;
// a liquidation issued with others would not be recognised there.
constexpr int LiquidationType = 5;
constexpr int Providers = 2;
constexpr int BzoCbteDef = 6;
constexpr int Draft = 11;
constexpr int LiquidationReport = 68;
constexpr int Preview = 4;
constexpr int NoMail = 1;
// The same two concept classes that readSurchargeTerms counts when it decides which interests a
// liquidation may charge.
constexpr int CompensatoryClass = 4;
constexpr int PunitiveClass = 5;

// For COUNT(*) queries: true when the count is above 0. A null result converts to 0 and so reads
// as false.
bool exists(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds).toInt() > 0;
}

// Process 54 issues definition 8250, a draft by default, in a book of
// letter X at every demo computer; its concepts are the late-payment
// interests and the agreements' commission.
void insertDefinition(Database& database)
{
    // The process and the letter may already be there, so they are looked up first; the definition
    // and its book are inserted without a test.
    if (!exists(database, u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = ?"_qs, {ProviderLiquidationProcess}))
        database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Liquidación a proveedores', 2)"_qs,
                      {ProviderLiquidationProcess});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'X'"_qs,
                {LiquidationType}))
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {LiquidationType});
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, 'Liquidación a proveedor', ?)"_qs,
                  {ProviderLiquidationDefinition, Providers, LiquidationType, ProviderLiquidationProcess});
    // The property's key is looked up by its name. If BZO_PROPS has no such name the statement
    // inserts nothing and raises no error, leaving that property unset.
    const QString property = u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                             "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs;
    // CBTE_EST_ID 11 is what makes new liquidations start as drafts; the binds follow the order of
    // the placeholders, with the kind given once for the new row and once for the lookup.
    for (const auto& [name, value] : {std::pair{u"USA_TALONARIO"_qs, u"S"_qs}, std::pair{u"COND_VTA_ID"_qs, u"2"_qs},
                                      std::pair{u"IMPORTE_CERO"_qs, u"S"_qs},
                                      std::pair{u"CBTE_EST_ID"_qs, QString::number(Draft)}})
        database.exec(property, {BzoCbteDef, ProviderLiquidationDefinition, value, BzoCbteDef, name});
    // The generated key is needed right away, to tie the book to the definition and to every
    // computer and user.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Liquidaciones a proveedores X - Punto de venta 13', 13, 'X', ?, "
        "'S', 1, 0, 2, 1)"_qs,
        {LiquidationType}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs,
                  {book, ProviderLiquidationDefinition});
    // The select without a join condition pairs every computer with every user: 3 computers and 4
    // users give 12 rows. Those added after this step get none from it.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                  "'S' FROM PCS p, USUARIOS u"_qs,
                  {book, ProviderLiquidationDefinition});
    // An article must match both the class and the code; a missing one is skipped silently, and
    // readSurchargeTerms then finds no concept of that class to charge interest under.
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) SELECT ?, ART_ID FROM ARTICULOS WHERE ART_CLASIF_ID IN (?, ?) "
                  "AND COD_ART IN ('INTCOMP', 'INTPUNIT')"_qs,
                  {ProviderLiquidationProcess, CompensatoryClass, PunitiveClass});
}

// Copies the group, class, unit and other references of the article with the lowest key, so that
// the new one points to rows that exist, and sets its prices to 0. On an empty ARTICULOS nothing
// is inserted and the result is null.
QVariant insertArticle(Database& database, const QString& code, const QString& name)
{
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
                  "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) SELECT ?, ?, "
                  "ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, 0, 0, "
                  "AFIP_ART_TIPO_ID, FEC_ALTA FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS)"_qs,
                  {code, name});
    // The key is found again by its code, so the code must not already belong to another article.
    return database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code});
}

// A provider of the members' orders, its agreement (a retention of 2.50 %
// through the commission concept, late-payment interests computed), and
// three of its vouchers owed through the agreement, due on 2024-07-10, each
// standing for an instalment of a demo member and charging the demo credit
// line's rates (36.50 % compensatory, 18.25 % punitive).
void insertAgreement(Database& database)
{
    using namespace PurchasesDemo;
    // Each row below needs the key of an earlier one: person, provider, account, then the
    // agreement, which also takes this commission article as its ART_ID.
    const QVariant commission = insertArticle(database, u"COMLIQ"_qs, u"Comisión por liquidación a proveedor"_qs);
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) VALUES ('Óptica Visión Norte', "
        "'30712345673', 1, (SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = 'RI'), 1)"_qs,
        {}, u"PER_ID"_qs);
    const QVariant provider = database.insertReturning(
        u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA, PROVTIPO_ID) VALUES (?, '8250', 'Visión Norte', 1)"_qs,
        {person}, u"PROV_ID"_qs);
    const QVariant account = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "VALUES (?, ?, ?, 'Cta. Cte. Óptica Visión Norte', 1, '2020-01-01', 'S')"_qs,
        {Providers, provider, ProviderAccountType}, u"CTA_ID"_qs);
    // One above the highest agreement number, or 1 when there are none: a highest of 41 gives 42.
    const int number = database.scalar(u"SELECT COALESCE(MAX(CONV_NRO), 0) + 1 FROM CONVENIOS"_qs).toInt();
    const QVariant agreement = database.insertReturning(
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, ART_ID, "
        "PORC_DTO_RGO, CONVGRUPO_ID, DIAS_VENC, CALC_RGOS, ORDEN_ABIERTA_ENABLED) VALUES (?, 'Óptica Visión Norte - "
        "Órdenes', 2, 2, ?, ?, '2024-01-01', '2030-12-31', ?, '2.50', 1, 10, 'S', 'N')"_qs,
        {number, provider, account, commission}, u"CONV_ID"_qs);
    // The commission becomes a concept of the liquidation process, next to the interests
    // insertDefinition added.
    database.exec(u"INSERT INTO PRC_CPTOS (PRC_ID, ART_ID) VALUES (?, ?)"_qs, {ProviderLiquidationProcess, commission});

    const QVariant user = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    const QVariant member = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs);
    // The member's lowest-keyed voucher of definition 34 stands for the instalment; the result is
    // null when the member has none.
    const QVariant instalment = database.scalar(
        u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34 AND ID = ?"_qs, {member});
    // Raised before each use, so the three vouchers are numbered 8251, 8252 and 8253.
    int voucherNumber = 8250;
    for (const QString& amount : {u"1000.00"_qs, u"2500.00"_qs, u"640.00"_qs}) {
        const QVariant voucher = database.insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
            "FEC_INGRESO, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, DISCRIMINA_IVA, USR_ID, "
            "PRC_ID, CONV_PROV_ID, LN_CRED_ID, PORC_INTERES, PUNIT_TASA_PORC) VALUES (?, 1, 1, ?, ?, '2024-06-20', "
            "'2024-06-20', '2024-07-10', '2024-06-21', 7, ?, 'A', ?, ?, 2, 'S', ?, ?, ?, 1, '36.5000', '18.2500')"_qs,
            {InvoiceDefinition, account, provider, ++voucherNumber, amount, amount, user, InvoiceProcess, agreement},
            u"CBTE_ID"_qs);
        database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, COD_BZO, RZ_SOC, CUIT) VALUES (?, '8250', "
                      "'Óptica Visión Norte', '30712345673')"_qs,
                      {voucher});
        // Without a demo instalment the vouchers are still created, but no relation is written
        // that would point to nothing.
        if (!instalment.isNull())
            database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 2)"_qs,
                          {voucher, instalment});
    }
}

// A saved liquidation prints by its book: report 68, the vouchers it pays,
// previewed at every computer.
void insertReport(Database& database)
{
    const QString name = u"Liquidación a proveedor"_qs;
    // The report may already be registered, so it is added only if absent; the template below is
    // inserted in either case.
    if (!exists(database, u"SELECT COUNT(*) FROM REP_SYS WHERE REP_SYS_ID = ?"_qs, {LiquidationReport}))
        database.exec(u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS, REP_DSCR) VALUES (?, ?, ?)"_qs,
                      {LiquidationReport, name, u"Los comprobantes que la liquidación paga al proveedor."_qs});
    const QVariant layout =
        database.insertReturning(u"INSERT INTO REP_TPL (TPL_NOMBRE, REP_TPL, NOTA) VALUES (?, ?, ?)"_qs,
                                 {name, DemoTemplateFile(u"rep_sys_068.xml"_qs), u"Plantilla de demostración"_qs},
                                 u"REP_TPL_ID"_qs);
    // Any earlier template of the report loses its default mark before the new one takes it; in
    // the opposite order this update would clear the new one too.
    database.exec(u"UPDATE REP_SYS_TPL SET DEFECTO = 'N' WHERE REP_SYS_ID = ?"_qs, {LiquidationReport});
    database.exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                  {LiquidationReport, layout});
    // Works from the computer and user rows insertDefinition created, so it has to run after it.
    // Assignments that already have a report are left as they are.
    database.exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, "
                  "MAIL_OPC_ID) SELECT ?, a.PC_USR_TAL_ID, 1, ?, 1, ? FROM PC_USR_TAL a WHERE a.CBTEDEF_ID = ? "
                  "AND NOT EXISTS (SELECT 1 FROM PCUSRTAL_REPSYS r WHERE r.PC_USR_TAL_ID = a.PC_USR_TAL_ID)"_qs,
                  {LiquidationReport, Preview, NoMail, ProviderLiquidationDefinition});
}

// The members' orders charge compensatory interest too: the agreement's
// vouchers take a line that applies it, with the rates they already carry.
void insertOrdersLine(Database& database)
{
    // The table's key is supplied by hand: one above the highest in use, or 1 in an empty table.
    const int line = database.scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs).toInt();
    database.exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, TASA_CLASIF_ID, CUOTA_MIN, "
                  "CUOTA_MAX, FEC_INI, FEC_FIN, CAP_SIST_CALC_ID, SIS_CALCULO, PUNIT_SIST_CALC_ID, CUOTAS_IGUALES, "
                  "REDONDEO_CUOTA, APLICA_COMPENSATORIO) VALUES (?, 'OCPV', 'Órdenes de compra a proveedores', 1, 1, 12, "
                  "'2024-01-01', '2049-12-31', 1, 'Francés', 1, 'S', 2, 'S')"_qs,
                  {line});
    // The agreement is found by its exact description, so the text must stay equal to the one
    // insertAgreement writes; if they differ, no voucher is updated. The definition filter
    // confines the change to the agreement's invoices.
    database.exec(u"UPDATE CBTES SET LN_CRED_ID = ? WHERE CONV_PROV_ID IN (SELECT CONV_ID FROM CONVENIOS "
                  "WHERE CONV_DSCR = 'Óptica Visión Norte - Órdenes') AND CBTEDEF_ID = ?"_qs,
                  {line, PurchasesDemo::InvoiceDefinition});
}

} // namespace ProviderLiquidationSchemaDetail

void AddProviderLiquidationMigrations(Migrations& migrations)
{
    using namespace ProviderLiquidationSchemaDetail;
    // Comes first because the liquidation code reads and writes both columns: the payments date
    // and the commission live on the voucher itself.
    MigrationStep columns;
    columns.version = 1;
    columns.addedColumns = {{&Tables::Cbtes(), u"FEC_PAGOS"_qs}, {&Tables::Cbtes(), u"IMP_COMISION"_qs}};
    MigrationStep demo;
    demo.version = 2;
    // The order of the three calls matters: the agreement adds its commission to the process the
    // definition prepared, and the report is attached to the definition's book assignments.
    demo.code = [](Database& database) {
        insertDefinition(database);
        insertAgreement(database);
        insertReport(database);
    };
    MigrationStep ordersLine;
    ordersLine.version = 3;
    // Depends on the vouchers and the agreement that the demo step inserted.
    ordersLine.code = [](Database& database) { insertOrdersLine(database); };
    // The orders' line was shipped without the end of its validity, and the
    // line editor refused to save it.
    MigrationStep ordersLineEnd;
    ordersLineEnd.version = 4;
    // Touches the line only while its end is still null, so a date entered by hand is kept, and
    // nothing changes where insertOrdersLine already wrote one.
    ordersLineEnd.code = [](Database& database) {
        database.exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = '2049-12-31' WHERE LN_COD = 'OCPV' "
                      "AND LN_DESCRIPCION = 'Órdenes de compra a proveedores' AND FEC_INI = '2024-01-01' "
                      "AND FEC_FIN IS NULL"_qs);
    };
    // Listed in ascending version, the order in which each step finds what it builds on.
    migrations.add(u"provider liquidations"_qs, {columns, demo, ordersLine, ordersLineEnd});
}
