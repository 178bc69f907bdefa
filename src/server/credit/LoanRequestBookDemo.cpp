/*
 * Prepares voucher definition 110 for numbering from a book, in three migration steps that work on
 * stored rows. The first finds or creates the book, ties it to the definition, to the computers
 * and users and to a print template. The second moves the requests numbered earlier into that
 * book, and the third changes the voucher type in the tables that carry it. Each step looks at
 * what is stored before it writes, and the second depends on the book link left by the first.
 */
#include "server/credit/LoanRequestBookDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/DemoBookPrints.h"
#include "server/credit/LoanVoucherProviders.h"
#include "server/reports/ReportDemoTemplates.h"
#include "server/treasury/TreasuryDemoRows.h"

#include <QString>
#include <QVariant>

namespace LoanRequestBookDemoDetail {

constexpr int RequestDefinition = 110;
constexpr int RequestReport = 116;
// Stored as the book's PTO_VTA and also written out in the description literal in requestBook, so
// the two must change together. LoanRequestProcess has the same value but is a separate number.
constexpr int RequestPointOfSale = 147;
constexpr int ShippedRequestType = 30;

int count(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt();
}

// The book's letter is the one the dialog looks its book up by: the only
// letter of the definition's type, so a type without one gets "X".
QString requestLetter(Database& database, const QVariant& type)
{
    if (count(database, u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ?"_qs, {type}) == 0)
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {type});
    // Read after the insert above, so there is a letter to find. With 'A' and 'B' stored, MIN
    // returns 'A' on every run.
    return database.scalar(u"SELECT MIN(CBTE_LETRA) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ?"_qs, {type})
        .toString();
}

QVariant requestBook(Database& database, const QVariant& type)
{
    // MIN without a matching link still returns one row, holding null, which is why null is tested
    // as well as validity. With several books linked, the lowest id is taken.
    const QVariant existing =
        database.scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs, {RequestDefinition});
    if (!existing.isNull() && existing.isValid())
        return existing;
    // The new book counts from 1 with RESET_NRO_BY 0, the value numberShippedRequests requires
    // before it moves any request. The returned id is needed at once for the link row, by which
    // later lookups find the book.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES ('Solicitud de préstamo - Punto de venta 147', ?, ?, ?, 'S', 1, "
        "0, 2, 1)"_qs,
        {RequestPointOfSale, requestLetter(database, type), type}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, RequestDefinition});
    return book;
}

void insertDemo(Database& database)
{
    const QVariant type =
        database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {RequestDefinition});
    // Without definition 110 there is no type to number under, so nothing is written.
    if (!type.isValid() || type.isNull())
        return;
    const QVariant book = requestBook(database, type);
    if (count(database, u"SELECT COUNT(*) FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                        "WHERE d.BZO_ID = ? AND d.ID = ? AND p.PROP_NAME = 'USA_TALONARIO'"_qs,
              {BzoCbteDef, RequestDefinition})
        == 0)
        InsertDefinitionProperty(database, RequestDefinition, u"USA_TALONARIO"_qs, u"S"_qs);
    // Every computer and user that has no request book yet gets this one.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, "
                  "?, 'S' FROM PCS p CROSS JOIN USUARIOS u WHERE NOT EXISTS (SELECT 1 FROM PC_USR_TAL x "
                  "WHERE x.PC_ID = p.PC_ID AND x.USR_ID = u.USR_ID AND x.CBTEDEF_ID = ?)"_qs,
                  {book, RequestDefinition, RequestDefinition});
    if (count(database, u"SELECT COUNT(*) FROM REP_SYS_TPL WHERE REP_SYS_ID = ?"_qs, {RequestReport}) == 0)
        InsertDemoReportTemplate(database, RequestReport, u"Solicitud de préstamo"_qs,
                                 u"La solicitud con su línea, importe y cuotas simuladas."_qs);
    PreviewOnDemoBook(database, book, RequestDefinition, {RequestReport});
}

// The demo's own requests, 9101 to 9103, were numbered before the book:
// those still as shipped take it, so they reprint and list with their book.
void numberShippedRequests(Database& database)
{
    const QVariant book =
        database.scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs, {RequestDefinition});
    if (book.isNull() || !book.isValid())
        return;
    // The inner SELECT gives no row when the book has another RESET_NRO_BY, and then no request
    // changes. The vouchers keep their CBTE_NRO. Once moved they have a TAL_ID, so a second run
    // would not match them.
    database.exec(u"UPDATE CBTES SET TAL_ID = t.TAL_ID, CBTE_PTOVTA = t.PTO_VTA, CBTE_LETRA = t.LETRA_CBTE, "
                  "NRO_PERIODO = 0 FROM (SELECT TAL_ID, PTO_VTA, LETRA_CBTE FROM TALONARIOS WHERE TAL_ID = ? "
                  "AND RESET_NRO_BY = 0) t WHERE CBTES.CBTEDEF_ID = ? AND CBTES.TAL_ID IS NULL "
                  "AND CBTES.CBTE_PTOVTA = 0 AND CBTES.CBTE_LETRA = 'X' AND CBTES.CBTE_NRO BETWEEN 9101 AND 9103"_qs,
                  {book, RequestDefinition});
}

// Requests were shipped as a type of their own, 30, that no viewer knows:
// they take the loan request's type, with their book, letter and vouchers,
// where the shipped definition still has it and nothing else took 36.
void requestsTakeTheRequestType(Database& database)
{
    // Any one of three findings stops the step: definition 110 no longer pairs type 30 with
    // process 147, another definition also uses 30, or type 36 already exists.
    if (count(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ? AND CBTETIPO_ID = ? AND PRC_ID = ?"_qs,
              {RequestDefinition, ShippedRequestType, LoanRequestProcess})
            == 0
        || count(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = ? AND CBTEDEF_ID <> ?"_qs,
                 {ShippedRequestType, RequestDefinition})
            > 0
        || count(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {LoanRequestVoucherType})
            > 0)
        return;
    // The new type copies the old one's name and SIGN column, and exists before the updates below
    // point rows at it. The row for 30 stays.
    database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT ?, CBTE_TIPO, SIGNO FROM CBTE_TIPOS "
                  "WHERE CBTETIPO_ID = ?"_qs,
                  {LoanRequestVoucherType, ShippedRequestType});
    // These tables must move together: a book or voucher left on 30 would no longer match its
    // definition on 36.
    for (const QString& table :
         {u"CBTE_TIPOS_LETRAS"_qs, u"TALONARIOS"_qs, u"CBTES"_qs, u"CBTE_DEF"_qs, u"CBTE_CTRLFEC"_qs})
        database.exec(u"UPDATE %1 SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ?"_qs.arg(table),
                      {LoanRequestVoucherType, ShippedRequestType});
}

} // namespace LoanRequestBookDemoDetail

void AddLoanRequestBookDemoMigrations(Migrations& migrations)
{
    // The order matters: step 1 may create the book under type 30, step 2 needs that book, and
    // step 3 then carries book and requests over to 36.
    migrations.add(u"loan_request_book_demo"_qs, {MigrationStep(1, {}, LoanRequestBookDemoDetail::insertDemo),
                                                  MigrationStep(2, {}, LoanRequestBookDemoDetail::numberShippedRequests),
                                                  MigrationStep(3, {}, LoanRequestBookDemoDetail::requestsTakeTheRequestType)});
}
