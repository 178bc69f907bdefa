/*
 * Gives the demo data voucher books for its aids, in two migration steps. The first finds or
 * creates a book for each letter the aid's type can have, hands it to the computer and user pairs
 * that lack one, and sets the definition's USA_TALONARIO property. The second moves the aids
 * shipped without a book into those books, so it depends on the first having run. Rows already
 * there are reused or left alone.
 */
#include "server/credit/AidBookDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/DemoBookPrints.h"
#include "server/treasury/TreasuryDemoRows.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace AidBookDemoDetail {

constexpr int AidDefinition = 33;
// Used only for books created here; a book that already exists keeps its own point of sale.
constexpr int AidPointOfSale = 15;
// The aid, its promissory note and its guarantees.
const QList<int> AidReports{11, 50, 56};

int count(Database& database, const QString& sql, const QVariantList& binds)
{
    return database.scalar(sql, binds).toInt();
}

// The letters of the aid's type the association issues to a member of any
// VAT class; a type of one letter has only that one.
QStringList aidLetters(Database& database, const QVariant& type)
{
    QStringList letters;
    // The issuer is the person SISTEMA points to, and his VAT class decides. If the type has A, B
    // and C and that class issues only B and C, the result is B and C; a type with the single
    // letter X gives X without asking the class. A type with no letters gives an empty list, and
    // no book is made.
    database.select(u"SELECT DISTINCT l.CBTE_LETRA FROM CBTE_TIPOS_LETRAS l WHERE l.CBTETIPO_ID = ? AND "
                    "((SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS o WHERE o.CBTETIPO_ID = l.CBTETIPO_ID) = 1 "
                    "OR l.CBTE_LETRA IN (SELECT d.CBTE_LETRA FROM IVA_CLASIF_DEF d JOIN PERSONAS p "
                    "ON p.IVA_CLASIF_ID = d.IVA_EMISOR_ID JOIN SISTEMA s ON s.PER_ID = p.PER_ID)) "
                    "ORDER BY l.CBTE_LETRA"_qs,
                    {type}, [&](const QSqlQuery& row) { letters.append(row.value(0).toString()); });
    return letters;
}

// Returns the book of the aid definition for the letter, the one with the lowest TAL_ID if there
// are several, and creates it only when there is none.
QVariant aidBook(Database& database, const QVariant& type, const QString& letter)
{
    const QVariant existing = database.scalar(u"SELECT MIN(t.TAL_ID) FROM TALONARIOS t JOIN TALONARIO_CBTEDEF c "
                                              "ON c.TAL_ID = t.TAL_ID WHERE c.CBTEDEF_ID = ? AND t.LETRA_CBTE = ?"_qs,
                                              {AidDefinition, letter});
    // MIN over no rows still answers one row, holding null, so a missing book shows as a null
    // value.
    if (!existing.isNull() && existing.isValid())
        return existing;
    // The new book numbers automatically from 1. Its RESET_NRO_BY of 0 matters later:
    // numberShippedAids only takes books with that value.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, ?, ?, ?, 'S', 1, 0, 2, 1)"_qs,
        {u"Ayudas económicas %1 - Punto de venta %2"_qs.arg(letter).arg(AidPointOfSale), AidPointOfSale, letter, type},
        u"TAL_ID"_qs);
    // Ties the book to the definition. The search above goes through this table, so without the
    // row the book would not be found again.
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, AidDefinition});
    return book;
}

void insertDemo(Database& database)
{
    // Without the aid definition there is nothing to attach books to, and the step ends without an
    // error.
    const QVariant type = database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {AidDefinition});
    if (!type.isValid() || type.isNull())
        return;
    for (const QString& letter : aidLetters(database, type)) {
        const QVariant book = aidBook(database, type, letter);
        // Every computer and user without an aid book of the letter gets this one.
        database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, "
                      "?, ?, 'S' FROM PCS p CROSS JOIN USUARIOS u WHERE NOT EXISTS (SELECT 1 FROM PC_USR_TAL x "
                      "JOIN TALONARIOS t ON t.TAL_ID = x.TAL_ID WHERE x.PC_ID = p.PC_ID AND x.USR_ID = u.USR_ID "
                      "AND x.CBTEDEF_ID = ? AND t.LETRA_CBTE = ?)"_qs,
                      {book, AidDefinition, AidDefinition, letter});
        PreviewOnDemoBook(database, book, AidDefinition, AidReports);
    }
    // Inserted only when the definition lacks the property, so a value already set is kept,
    // whatever it is.
    if (count(database, u"SELECT COUNT(*) FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                        "WHERE d.BZO_ID = ? AND d.ID = ? AND p.PROP_NAME = 'USA_TALONARIO'"_qs,
              {BzoCbteDef, AidDefinition})
        == 0)
        InsertDefinitionProperty(database, AidDefinition, u"USA_TALONARIO"_qs, u"S"_qs);
}

// The demo's aids 9001 to 9005 were numbered before the aid had a book:
// those still as shipped take the book of their member's letter, as an aid
// saved today does, keeping their numbers.
void numberShippedAids(Database& database)
{
    // Collected before updating, because the updates change the columns this query filters on.
    QList<std::pair<QVariant, QVariant>> shipped;
    // An aid is still as shipped when it has no book, point of sale 0, letter X and a number from
    // 9001 to 9005; one changed in any of these is left out. The new letter is the one for the
    // issuer's and the member's VAT classes together, and must be among those of the aid's type.
    database.select(u"SELECT c.CBTE_ID, d.CBTE_LETRA FROM CBTES c JOIN CLIENTES m ON m.CLI_ID = c.ID "
                    "JOIN PERSONAS p ON p.PER_ID = m.PER_ID JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN IVA_CLASIF_DEF d ON d.IVA_RECEPTOR_ID = p.IVA_CLASIF_ID AND d.IVA_EMISOR_ID = "
                    "(SELECT e.IVA_CLASIF_ID FROM SISTEMA s JOIN PERSONAS e ON e.PER_ID = s.PER_ID) "
                    "WHERE c.CBTEDEF_ID = ? AND c.TAL_ID IS NULL AND c.CBTE_PTOVTA = 0 AND c.CBTE_LETRA = 'X' "
                    "AND c.CBTE_NRO BETWEEN 9001 AND 9005 AND d.CBTE_LETRA IN (SELECT l.CBTE_LETRA "
                    "FROM CBTE_TIPOS_LETRAS l WHERE l.CBTETIPO_ID = f.CBTETIPO_ID)"_qs,
                    {AidDefinition}, [&](const QSqlQuery& row) { shipped.append({row.value(0), row.value(1)}); });
    // With a book of letter B and point of sale 15, aid X 0 9003 becomes B 15 9003, as CBTE_NRO is
    // not set. If the letter has no such book, MIN gives null, the join to TALONARIOS finds no row
    // and the aid stays unchanged.
    for (const auto& [aid, letter] : shipped)
        database.exec(u"UPDATE CBTES SET TAL_ID = t.TAL_ID, CBTE_PTOVTA = t.PTO_VTA, CBTE_LETRA = t.LETRA_CBTE, "
                      "NRO_PERIODO = 0 FROM (SELECT MIN(b.TAL_ID) AS TAL_ID FROM TALONARIOS b JOIN TALONARIO_CBTEDEF c "
                      "ON c.TAL_ID = b.TAL_ID WHERE c.CBTEDEF_ID = ? AND b.LETRA_CBTE = ? AND b.RESET_NRO_BY = 0) k "
                      "JOIN TALONARIOS t ON t.TAL_ID = k.TAL_ID WHERE CBTES.CBTE_ID = ?"_qs,
                      {AidDefinition, letter, aid});
}

} // namespace AidBookDemoDetail

void AddAidBookDemoMigrations(Migrations& migrations)
{
    // The order of the versions matters: step 2 looks up the books that step 1 makes sure exist.
    migrations.add(u"aid_book_demo"_qs, {MigrationStep(1, {}, AidBookDemoDetail::insertDemo),
                                         MigrationStep(2, {}, AidBookDemoDetail::numberShippedAids)});
}
