#include "ClerkSessionTest.h"
#include "common/Currency.h"
#include "common/DateTime.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"

#include <QSqlQuery>

namespace AidBookDemoTests {

using namespace AppServerTestSupport;

constexpr int AidDefinition = 33;

class AidBookDemoTest : public ClerkSessionTest
{
protected:
    int count(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toInt(); }
    int clerk() { return count(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs); }

    // The book the aid dialog finds at the till for a member of the VAT
    // class: the letter the server gives the pair of classes, then the
    // clerk's assignments of the aid for it; 0 when there is none.
    int bookFor(int memberClass)
    {
        const int company = count(u"SELECT p.IVA_CLASIF_ID FROM SISTEMA s JOIN PERSONAS p ON p.PER_ID = s.PER_ID"_qs);
        const int type = count(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {AidDefinition});
        const QString letter = callInSession(u"rdmMDC"_qs, 22, {type, company, memberClass}).toString();
        const Variant candidates = callInSession(u"rdmMDC"_qs, 4, {clerk(), u"PC-CAJA-1"_qs, AidDefinition, letter});
        if (!candidates.isArray() || candidates.array().isEmpty())
            return 0;
        return count(u"SELECT TAL_ID FROM PC_USR_TAL WHERE PC_USR_TAL_ID = ?"_qs, {candidates.array().first().toInt()});
    }

    // An aid saved through the voucher provider from the book, as its dialog
    // sends it: the letter and number it sends are the book's to give.
    int saveAid(int book)
    {
        const ProviderDecl& provider = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
        ProviderDelta delta(provider);
        const int member = count(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs);
        delta.add(0, rsInserted,
                  {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, AidDefinition}, {u"CBTE_EST_ID"_qs, 1}, {u"ID"_qs, member},
                   {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 12, 1)}, {u"TAL_ID"_qs, book},
                   {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0}, {u"CBTE_LETRA"_qs, u"X"_qs},
                   {u"IMPORTE"_qs, Currency()}, {u"SALDO"_qs, Currency()}, {u"USR_ID"_qs, clerk()},
                   {u"LN_CRED_ID"_qs, 2}, {u"CUOTAS"_qs, 12},
                   {u"IMP_SOLICITADO"_qs, Currency::fromInt(100000)}, {u"IMP_DOCUMENTADO"_qs, Currency::fromInt(100000)},
                   {u"DISCRIMINA_IVA"_qs, u"N"_qs}, {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(provider, delta.packet, -1, ApplyRequest{clerk(), Variant(), u"PC-CAJA-1"_qs});
        EXPECT_TRUE(outcome.errors.isEmpty()) << outcome.errors.front().message.toStdString();
        return count(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ? AND TAL_ID = ?"_qs, {AidDefinition, book});
    }

    QString numberOf(int aid)
    {
        return db()
            .scalar(u"SELECT CBTE_PTOVTA || '-' || CBTE_NRO || '-' || CBTE_LETRA FROM CBTES WHERE CBTE_ID = ?"_qs, {aid})
            .toString();
    }
};

// A member of every VAT class finds an aid book of the letter the dialog
// asks for, and the save numbers aids one after the other in it.
TEST_P(AidBookDemoTest, EveryMembersLetterHasABookThatNumbersTheAids)
{
    const struct
    {
        int memberClass;
        const char* letter;
    } classes[] = {{1, "A"}, {2, "A"}, {3, "B"}, {4, "B"}, {5, "B"}};
    for (const auto& c : classes) {
        SCOPED_TRACE(c.memberClass);
        const int book = bookFor(c.memberClass);
        ASSERT_GT(book, 0);
        EXPECT_EQ(db().scalar(u"SELECT LETRA_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book}).toString(),
                  QString::fromLatin1(c.letter));
    }
    // The demo's aids 9001 to 9005 stand first in the B book.
    const int book = bookFor(4);
    EXPECT_EQ(numberOf(saveAid(book)), u"15-9006-B"_qs);
    EXPECT_EQ(numberOf(saveAid(book)), u"15-9007-B"_qs);
    // Each prints the aid, its promissory note and its guarantees.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PC_USR_TAL a JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID "
                    "JOIN REP_SYS_TPL t ON t.REP_SYS_ID = r.REP_SYS_ID AND t.DEFECTO = 'S' JOIN PCS p ON p.PC_ID = a.PC_ID "
                    "WHERE a.TAL_ID = ? AND p.PC_NOMBRE = 'PC-CAJA-1' AND r.REP_SYS_ID IN (11, 50, 56)"_qs,
                    {book}),
              count(u"SELECT COUNT(*) FROM USUARIOS"_qs) * 3);
}

// A database made before takes the books it lacks; a clerk who numbers aids
// of letter B in a book of his own keeps it and gets only the letter A one.
TEST_P(AidBookDemoTest, ADatabaseMadeBeforeTakesOnlyTheBooksItLacks)
{
    const QString aidBooks = u"SELECT TAL_ID FROM TALONARIOS WHERE DESCRIPCION LIKE 'Ayudas económicas _ - %'"_qs;
    db().exec(u"DELETE FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID IN (SELECT PC_USR_TAL_ID FROM PC_USR_TAL "
              "WHERE CBTEDEF_ID = 33)"_qs);
    db().exec(u"DELETE FROM PC_USR_TAL WHERE CBTEDEF_ID = 33"_qs);
    db().exec(u"UPDATE CBTES SET TAL_ID = NULL, CBTE_PTOVTA = 0, CBTE_LETRA = 'X' WHERE CBTEDEF_ID = 33 "
              "AND CBTE_NRO BETWEEN 9001 AND 9005"_qs);
    db().exec(u"DELETE FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = 33"_qs);
    db().exec(u"DELETE FROM TALONARIOS WHERE TAL_ID IN (%1)"_qs.arg(aidBooks));
    db().exec(u"DELETE FROM schema_version WHERE MODULE = 'aid_book_demo'"_qs);
    const int clerkBook = count(u"SELECT TAL_ID FROM TALONARIOS WHERE DESCRIPCION = 'Facturas B - Punto de venta 3'"_qs);
    db().exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, 33, "
              "'S' FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = 'PC-CAJA-1' AND u.USR_NAME = 'cajero'"_qs,
              {clerkBook});
    MigrateCore(db());
    MigrateCore(db());

    EXPECT_EQ(bookFor(4), clerkBook);
    EXPECT_EQ(db().scalar(u"SELECT LETRA_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {bookFor(1)}).toString(), u"A"_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM (SELECT a.PC_ID, a.USR_ID, t.LETRA_CBTE FROM PC_USR_TAL a JOIN TALONARIOS t "
                    "ON t.TAL_ID = a.TAL_ID WHERE a.CBTEDEF_ID = 33 GROUP BY a.PC_ID, a.USR_ID, t.LETRA_CBTE "
                    "HAVING COUNT(*) > 1) x"_qs),
              0);
    // The clerk's own assignment prints nothing he did not choose.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL a ON a.PC_USR_TAL_ID = r.PC_USR_TAL_ID "
                    "WHERE a.TAL_ID = ? AND a.CBTEDEF_ID = 33"_qs,
                    {clerkBook}),
              0);
}

// The demo's aids 9001 to 9005 are numbered in the book of their member's
// letter, as an aid saved today is; in a database made before, those still
// as shipped take it, and one a clerk numbered by hand keeps its number.
TEST_P(AidBookDemoTest, TheDemoAidsCarryTheirMembersBook)
{
    const int memberClass = count(u"SELECT p.IVA_CLASIF_ID FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                  "WHERE c.COD_CLI = 'A000002'"_qs);
    const int book = bookFor(memberClass);
    ASSERT_GT(book, 0);
    const QString numbered = u"SELECT COUNT(*) FROM CBTES c JOIN TALONARIOS t ON t.TAL_ID = c.TAL_ID "
                             "WHERE c.CBTEDEF_ID = 33 AND t.TAL_ID = ? AND c.CBTE_PTOVTA = t.PTO_VTA "
                             "AND c.CBTE_LETRA = t.LETRA_CBTE AND c.CBTE_NRO BETWEEN 9001 AND 9005"_qs;
    EXPECT_EQ(count(numbered, {book}), 5);

    db().exec(u"UPDATE CBTES SET TAL_ID = NULL, CBTE_PTOVTA = 0, CBTE_LETRA = 'X', NRO_PERIODO = NULL "
              "WHERE CBTEDEF_ID = 33 AND CBTE_NRO BETWEEN 9001 AND 9005"_qs);
    db().exec(u"UPDATE CBTES SET CBTE_PTOVTA = 3 WHERE CBTEDEF_ID = 33 AND CBTE_NRO = 9005"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 1 WHERE MODULE = 'aid_book_demo'"_qs);
    MigrateCore(db());

    EXPECT_EQ(count(numbered, {book}), 4);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTE_NRO = 9005 AND CBTE_PTOVTA = 3 "
                    "AND TAL_ID IS NULL"_qs),
              1);
    // The book goes on numbering saved aids from its own counter, after the demo's.
    EXPECT_EQ(numberOf(saveAid(book)).section(u'-', 1, 1), u"9006"_qs);
}

// A database made before, where type 6 is the delivery note's and the aids
// are invoices that start in force: the delivery notes move to a type of
// their own, the aid definitions, books and vouchers take type 6 with their
// letters, and the next aid saved from its book is one the trays pay, waiting
// for approval.
TEST_P(AidBookDemoTest, ADatabaseMadeBeforeGivesItsAidsTheAidType)
{
    const QString aidDefinitions = u"(33, 7101, 7103, 42)"_qs;
    const QString deliveryNoteDefinitions = u"(5, 141, 238)"_qs;
    const int deliveryNoteType = count(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = 5"_qs);
    const int subsidies = count(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = 23"_qs);
    const auto madeBefore = [&] {
        db().exec(u"DELETE FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = 6"_qs);
        for (const char16_t* table : {u"CBTE_TIPOS_LETRAS", u"CBTE_DEF", u"TALONARIOS", u"CBTES"})
            db().exec(u"UPDATE %1 SET CBTETIPO_ID = 6 WHERE CBTETIPO_ID = ?"_qs.arg(QString::fromUtf16(table)),
                      {deliveryNoteType});
        db().exec(u"DELETE FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {deliveryNoteType});
        db().exec(u"UPDATE CBTE_TIPOS SET CBTE_TIPO = 'Remito', SIGNO = 0 WHERE CBTETIPO_ID = 6"_qs);
        db().exec(u"UPDATE CBTE_DEF SET CBTETIPO_ID = 1 WHERE CBTEDEF_ID IN %1"_qs.arg(aidDefinitions));
        db().exec(u"UPDATE TALONARIOS SET CBTETIPO_ID = 1 WHERE TAL_ID IN (SELECT TAL_ID FROM TALONARIO_CBTEDEF "
                  "WHERE CBTEDEF_ID = 33)"_qs);
        // The payment demo's aids were shipped of type 6 already.
        db().exec(u"UPDATE CBTES SET CBTETIPO_ID = 1 WHERE CBTEDEF_ID = 33 AND CBTETIPO_ID = 6 "
                  "AND CBTE_NRO NOT BETWEEN 9001 AND 9005"_qs);
        db().exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 33 AND BZOPROP_ID = "
                  "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'CBTE_EST_ID')"_qs);
        db().exec(u"DELETE FROM schema_version WHERE MODULE = 'aid_voucher_type_demo'"_qs);
    };
    madeBefore();
    const int deliveryNotes = count(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID IN %1"_qs.arg(deliveryNoteDefinitions));
    MigrateCore(db());
    MigrateCore(db());

    const auto typeRow = [&](int type) {
        return db().scalar(u"SELECT CBTE_TIPO || ' ' || SIGNO FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {type}).toString();
    };
    EXPECT_EQ(typeRow(6), u"Ayuda económica 1"_qs);
    EXPECT_EQ(typeRow(deliveryNoteType), u"Remito 0"_qs);
    EXPECT_EQ(typeRow(23), u"Subsidio -1"_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = 23"_qs), subsidies);
    const auto letters = [&](int type) {
        QStringList found;
        db().select(u"SELECT CBTE_LETRA, COALESCE(AFIP_CBTETIPO_ID, 0) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? "
                    "ORDER BY CBTE_LETRA"_qs,
                    {type}, [&](const QSqlQuery& row) {
                        found.append(row.value(0).toString() + u':' + row.value(1).toString());
                    });
        return found;
    };
    EXPECT_EQ(letters(6), (QStringList{u"A:1"_qs, u"B:6"_qs, u"C:11"_qs}));
    EXPECT_EQ(letters(deliveryNoteType), QStringList{u"R:0"_qs});
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = 6 AND CBTEDEF_ID NOT IN %1 "
                    "AND CBTEDEF_ID <> 4802"_qs.arg(aidDefinitions)),
              0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(
                        deliveryNoteDefinitions),
                    {deliveryNoteType}),
              3);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTETIPO_ID = ?"_qs, {deliveryNoteType}), deliveryNotes);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM TALONARIOS WHERE CBTETIPO_ID = ? AND LETRA_CBTE = 'R'"_qs, {deliveryNoteType}),
              1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = 33 AND CBTETIPO_ID <> 6"_qs), 0);
    const int book = bookFor(4);
    ASSERT_GT(book, 0);
    EXPECT_EQ(count(u"SELECT CBTETIPO_ID FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book}), 6);
    EXPECT_EQ(count(u"SELECT CBTETIPO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {saveAid(book)}), 6);
    const QString startingState = u"SELECT d.VALOR FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                                  "WHERE d.BZO_ID = 6 AND d.ID = 33 AND p.PROP_NAME = 'CBTE_EST_ID'"_qs;
    EXPECT_EQ(count(startingState), 7);

    // A type 6 the clerks gave a definition of their own is theirs: nothing moves.
    madeBefore();
    db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR) "
              "VALUES (8801, 1, 6, 1, 'Remito de obsequios')"_qs);
    MigrateCore(db());
    EXPECT_EQ(typeRow(6), u"Remito 0"_qs);
    EXPECT_EQ(typeRow(deliveryNoteType), QString());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = 1 AND CBTEDEF_ID IN %1"_qs.arg(aidDefinitions)),
              4);
}

// The cheque-backed aid and the loan migration grant at once only on a line
// without pre-approval days; on any other a loan waits for approval, as the
// economic aid's does. A database made before gets the starting state where
// the definitions are as shipped and nobody gave them a state.
TEST_P(AidBookDemoTest, TheAidVariantsStartWaitingForApproval)
{
    const auto startingState = [&](int definition) {
        return db()
            .scalar(u"SELECT d.VALOR FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                    "WHERE d.BZO_ID = 6 AND d.ID = ? AND p.PROP_NAME = 'CBTE_EST_ID'"_qs,
                    {definition})
            .toString();
    };
    for (const int definition : {7101, 7103})
        EXPECT_EQ(startingState(definition), u"7"_qs) << definition;
    // Its own dialog makes a provider-agreement aid wait.
    EXPECT_EQ(startingState(42), QString());

    db().exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID IN (7101, 7103) AND BZOPROP_ID = "
              "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'CBTE_EST_ID')"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'aid_voucher_type_demo'"_qs);
    MigrateCore(db());
    for (const int definition : {7101, 7103})
        EXPECT_EQ(startingState(definition), u"7"_qs) << definition;

    // A state the clerks chose stays; a definition they gave another process is theirs.
    db().exec(u"UPDATE BZO_PROP_DEF SET VALOR = '5' WHERE BZO_ID = 6 AND ID = 7103 AND BZOPROP_ID = "
              "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'CBTE_EST_ID')"_qs);
    db().exec(u"DELETE FROM BZO_PROP_DEF WHERE BZO_ID = 6 AND ID = 7101 AND BZOPROP_ID = "
              "(SELECT BZOPROP_ID FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = 'CBTE_EST_ID')"_qs);
    db().exec(u"UPDATE CBTE_DEF SET PRC_ID = NULL WHERE CBTEDEF_ID = 7101"_qs);
    db().exec(u"UPDATE schema_version SET VERSION = 3 WHERE MODULE = 'aid_voucher_type_demo'"_qs);
    MigrateCore(db());
    EXPECT_EQ(startingState(7103), u"5"_qs);
    EXPECT_EQ(startingState(7101), QString());
}

INSTANTIATE_TEST_SUITE_P(Backends, AidBookDemoTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace AidBookDemoTests
