/*
 * Sets up the query categories and a pair of demo file formats as two migration steps. The order
 * of the steps matters, because the demo's query is stored under category 1, which the first step
 * inserts. Within the demo, the file type and the query come first, then the formats and their
 * sections, and last the links to an agreement and an account, since each insert uses ids returned
 * by earlier ones.
 */
#include "server/files/FilesSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"

const TableDecl& Tables::QuerysCateg()
{
    using namespace TableColumns;
    // Built on the first call and kept for the life of the program, so the address that the
    // migration step stores stays valid.
    static const TableDecl table{u"QUERYS_CATEG", {
        GivenKey(u"QRY_CATEG_ID"),
        Text(u"QRY_CATEGORIA", 50).required(),
    }};
    return table;
}

namespace FilesSchemaDetail {

// What the payroll agreement's employer receives every month: the member's
// code, the voucher and its balance, from the settlement's agreement.
const QString PayrollQuery = uR"(SELECT COALESCE(D.COD_EXT, ''), C.CBTE_ID, C.SALDO
  FROM CBTES C
  LEFT JOIN CBTE_DATOS D ON D.CBTE_ID = C.CBTE_ID
 WHERE C.CONV_CLI_ID = (SELECT X.CONV_CLI_ID FROM CBTES X WHERE X.CBTE_ID = :CBTE_ID)
   AND C.SALDO > 0
 ORDER BY C.CBTE_ID)"_qs;

int insertFormat(Database& database, const QVariant& type, const QString& name, const QString& note)
{
    // The values follow the column list, name before type, which is not the order of this
    // function's parameters.
    return database
        .insertReturning(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, NOTA, ACTIVO) VALUES (?, ?, ?, 'S')"_qs,
                         {name, type, note}, u"ARCH_ID"_qs)
        .toInt();
}

// A delimited file the payroll agreement sends its employer, and the
// fixed-width file a bank returns: a heading line, then the voucher (10
// digits), the amount paid with two implied decimals (12) and the result
// code (2, "00" paid).
void insertDemoFormats(Database& database)
{
    // Both demo formats share this file type.
    const QVariant text = database.insertReturning(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('txt', 'Texto')"_qs,
                                                   {}, u"ARCH_TIPO_ID"_qs);
    const QVariant query = database.insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID, NOTA) VALUES (?, ?, 'S', 1, ?)"_qs,
        {u"Descuentos de la planilla del convenio"_qs, PayrollQuery,
         u"Una línea por comprobante con saldo del convenio de la liquidación."_qs},
        u"QRY_ID"_qs);
    const int payroll = insertFormat(database, text, u"Planilla de descuentos (convenio)"_qs,
                                     u"Código externo;comprobante;saldo"_qs);
    // This section has a query to produce its lines and no search positions. The bank's section
    // further down is the reverse: positions and masks for reading, and no query.
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, QRY_ID, SAVE_HEADERS, "
                  "MONTO_IMPUT_DEC_SEP) VALUES (?, 'Descuentos', 1, ';', ?, 'N', '*')"_qs,
                  {payroll, query});
    const int bank = insertFormat(database, text, u"Rendición de débitos (banco)"_qs,
                                  u"Cabecera; comprobante 1-10, importe 11-22 (2 decimales implícitos), código 23-24"_qs);
    // Positions are first and last character, counted from 1 and both included, and each mask must
    // ask for as many digits as its field holds: '1,10' is 10, '11,22' is 12 and '23,24' is 2.
    // With two implied decimals, an amount field of 000000012550 stands for 125.50.
    database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SAVE_HEADERS, LINEA_INI_DATOS, "
                  "SEARCH_FIELD, SEARCH_FIELD_POS, SEARCH_FIELD_MASK, MONTO_IMPUT_POS, MONTO_IMPUT_DEC, "
                  "MONTO_IMPUT_DEC_SEP, MONTO_IMPUT_MASK, COD_ACEPTADO, COD_ACEPTADO_POS, COD_ACEPTADO_MASK) "
                  "VALUES (?, 'Detalle', 1, '*', 'N', 1, 'CBTE_ID', '1,10', '^[0-9]{10}$', '11,22', 2, '*', "
                  "'^[0-9]{12}$', '00', '23,24', '^[0-9]{2}$')"_qs,
                  {bank});
    const QVariant agreement = database.scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE CONV_NRO = 1"_qs);
    // MIN over no rows yields NULL, so without an agreement numbered 1 the two links are skipped
    // and the formats stay unlinked to any agreement.
    if (!agreement.isNull()) {
        // The format that is sent out is linked with ARCH_CLASIF_ID 2 and the one that comes back
        // from the bank with 1, here and in the account's link below.
        database.exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 2, ?)"_qs,
                      {agreement, payroll, u"descuentos.txt"_qs});
        database.exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 1, ?)"_qs,
                      {agreement, bank, u"rendicion.txt"_qs});
    }
    const QVariant account = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID IN (201, 202)"_qs);
    // The bank format is linked to one account only, the lowest id of the two types; with no such
    // account nothing is inserted.
    if (!account.isNull())
        database.exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 1, ?)"_qs,
                      {account, bank, u"rendicion.txt"_qs});
}

} // namespace FilesSchemaDetail

void AddFilesMigrations(Migrations& migrations)
{
    MigrationStep categories;
    categories.version = 1;
    categories.tables = {&Tables::QuerysCateg()};
    // The ids are written out because other rows refer to them by number. The categories go in
    // before the UPDATE, so that category 2 exists when queries without a category are moved to
    // it; queries that have one keep it.
    categories.statements = {
        u"INSERT INTO QUERYS_CATEG (QRY_CATEG_ID, QRY_CATEGORIA) VALUES (1, 'Archivos de salida'), "
        "(2, 'Consultas generales')"_qs,
        u"UPDATE QUERYS SET QRY_CATEG_ID = 2 WHERE QRY_CATEG_ID IS NULL"_qs,
    };
    MigrationStep demo;
    demo.version = 2;
    // This step is code and not a list of statements because its later inserts need the keys
    // generated by the earlier ones.
    demo.code = FilesSchemaDetail::insertDemoFormats;
    migrations.add(u"files"_qs, {categories, demo});
}
