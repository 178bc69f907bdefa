/*
 * Sends numbering books through the provider engine and checks what is stored, refused or read
 * back. A test builds a delta, either a new book with its definitions or a change to a stored one,
 * hands it to apply, and then compares the first error message or the rows in the database. The
 * helpers hold no results of their own: a new book's real key is read back after the save, so that
 * lookup has to follow the insert directly. Other tests only read, checking the module's write
 * groups and the list of books.
 */
#include "server/vouchers/VoucherBookProviders.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"

#include <initializer_list>

namespace VoucherBookProvidersTests {

using namespace AppServerTestSupport;

// Keys in CBTEDEF_ID: the messages expected below name 1 as "Factura - Común", and the nested rows
// name 4 as "Recibo - Común [Clientes]".
constexpr int Invoice = 1;
constexpr int Receipt = 4;

class VoucherBookProvidersTest : public ClerkSessionTest
{
protected:
    // Taken from the module's own registry, so the tests run the declaration registered there; it
    // is returned by reference and depends on m_modules staying alive.
    const ProviderDecl& book() { return m_modules->find(u"rdmMDG"_qs).providers().find(u"prTalonario"_qs); }
    int admin() { return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt(); }

    // Runs the whole delta as the admin user. Refusals are read from the result's errors, so a
    // caller must look there to learn whether the save went through.
    ApplyResult apply(const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(book(), delta.packet, -1, ApplyRequest{admin(), Variant()});
    }

    // An empty string means the save was accepted, which lets a test compare with QString() for
    // success and with the exact text for a refusal.
    static QString firstError(const ApplyResult& result)
    {
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }

    // A new book with the values given over a plain one, numbering definitions.
    ApplyResult insertBook(const Values& changes, std::initializer_list<int> definitions = {Invoice})
    {
        // Defaults that save without error as they stand, so a refusal in a test comes from the
        // values or definitions it passes. The key -1 is temporary.
        Values values{{u"TAL_ID"_qs, -1},       {u"DESCRIPCION"_qs, u"Talonario de prueba"_qs},
                      {u"PTO_VTA"_qs, 11},      {u"NRO_CBTE"_qs, 1},
                      {u"LETRA_CBTE"_qs, u"A"_qs}, {u"CANT_DEC"_qs, 2}};
        // Values is searched pair by pair, so a given column replaces its default in place and is
        // appended only when no default has that name. For example CANT_DEC -1 overwrites the 2,
        // while IMPR_FISCAL_ID becomes a seventh column.
        for (const auto& [name, value] : changes) {
            bool replaced = false;
            for (auto& [known, old] : values)
                if (known == name) {
                    old = value;
                    replaced = true;
                }
            if (!replaced)
                values.append({name, value});
        }
        ProviderDelta delta(book());
        const auto master = delta.add(0, rsInserted, values);
        // Each definition row gets its own temporary key, -1, then -2 and so on, even when the
        // same definition is passed twice. TAL_ID repeats the master's -1 and the master index
        // ties the rows to the new book.
        int temporary = -1;
        for (int definition : definitions)
            delta.add(1, rsInserted,
                      {{u"TAL_CBTEDEF_ID"_qs, temporary--}, {u"TAL_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, definition}}, master);
        return apply(delta);
    }

    int books() { return db().scalar(u"SELECT COUNT(*) FROM TALONARIOS"_qs).toInt(); }
    // Takes the highest key as the newest book, so call it right after a successful insert and
    // before another one.
    int lastBook() { return db().scalar(u"SELECT MAX(TAL_ID) FROM TALONARIOS"_qs).toInt(); }

    // A change of one column of a stored book, told with what it stores.
    ApplyResult editBook(int talId, const QString& field, const Variant& value)
    {
        // An edit travels as two rows, the stored one and then the changed one. The second starts
        // as a copy of the first, so one column at most differs; a field name that is not among
        // the stored columns changes nothing and raises no error here.
        ProviderDelta delta(book());
        const Values stored = StoredValues(db(), book(), u"TAL_ID"_qs, talId);
        delta.add(0, rsOriginal, stored);
        Values changed = stored;
        for (auto& [name, current] : changed)
            if (name == field)
                current = value;
        delta.add(0, rsModified, changed);
        return apply(delta);
    }
};

// The book and its definitions are one save; the definitions come back nested
// with their names, and the book's series takes the first one's voucher type.
TEST_P(VoucherBookProvidersTest, ABookIsSavedWithItsDefinitions)
{
    // The receipt goes first although its definition has the higher key, so the type check below
    // tells "first given" apart from "lowest key".
    const ApplyResult saved = insertBook({{u"RESET_NRO_BY"_qs, Variant::null()}}, {Receipt, Invoice});
    ASSERT_TRUE(saved.errors.isEmpty()) << firstError(saved).toStdString();
    const int talId = lastBook();
    EXPECT_EQ(db().scalar(u"SELECT RESET_NRO_BY FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId}).toInt(), 0);
    // This 4 is a voucher type, not the definition key that happens to have the same value.
    EXPECT_EQ(db().scalar(u"SELECT CBTETIPO_ID FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId}).toInt(), 4);

    ProviderEngine engine(db());
    const DataPacket packet = decodePacket(
        engine.getRecords(book(), -1, Variant(VariantArray{Variant::arrayOf({u"TAL_ID"_qs, talId})}),
                          RequestEnvelope(Variant()))
            .packet);
    ASSERT_EQ(packet.levels.size(), 2);
    // Level 1 holds the definitions, and they come back in the order they were given, 4 before 1,
    // not sorted by key.
    EXPECT_EQ(ColumnTexts(packet, u"CBTEDEF_ID"_qs, 1), (QStringList{u"4"_qs, u"1"_qs}));
    EXPECT_EQ(ColumnTexts(packet, u"CBTE_DESCRIPCION"_qs, 1).front(), u"Recibo - Común [Clientes] "_qs);
}

// What the book dialog refuses the server refuses too, and keeps nothing.
TEST_P(VoucherBookProvidersTest, TheServerRefusesWhatTheDialogRefuses)
{
    const int printer = db().scalar(u"SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES"_qs).toInt();
    const int service = db().scalar(u"SELECT MIN(WEB_SERV_ID) FROM WEB_SERVICES"_qs).toInt();
    const int before = books();
    const struct
    {
        const char* what;
        // Laid over the plain book by insertBook. The first case also gives a modality, so a
        // missing one cannot be the reason for its refusal.
        Values values;
        QString message;
    } cases[] = {
        {"printer and web service", {{u"IMPR_FISCAL_ID"_qs, printer}, {u"WEB_SERV_ID"_qs, service},
                                      {u"CAE_TIPO_SOLIC_ID"_qs, 2}},
         u"No puede seleccionar una Impresora Fiscal y un Servicio Web a la vez."_qs},
        {"web service without modality", {{u"WEB_SERV_ID"_qs, service}},
         u"Si el talonario es de facturación electrónica debe seleccionar una modalidad de solicitud de C.A.E."_qs},
        {"negative decimals", {{u"CANT_DEC"_qs, -1}}, u"La cantidad de decimales debe ser mayor o igual a 0"_qs},
        {"a fiscal book restarting its numbers", {{u"IMPR_FISCAL_ID"_qs, printer}, {u"RESET_NRO_BY"_qs, 1}},
         u"Un talonario con Impresora Fiscal o Servicio Web no puede reiniciar su numeración."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(firstError(insertBook(c.values)), c.message);
        // The count is compared after each case, so a book kept despite its refusal is caught at
        // the case that left it.
        EXPECT_EQ(books(), before);
    }
}

// A definition numbers once in a book, and may number in another book too.
TEST_P(VoucherBookProvidersTest, ADefinitionIsOnceInABookAndMayBeInTwo)
{
    // Here both copies arrive in one delta; further down the second copy meets one already stored.
    // Both paths must give the same message.
    EXPECT_EQ(firstError(insertBook({}, {Invoice, Invoice})),
              u"Este tipo de comprobante ( Factura - Común ) ya ha sido asignado al talonario"_qs);
    ASSERT_TRUE(insertBook({}, {Invoice}).errors.isEmpty());
    const int first = lastBook();
    ASSERT_TRUE(insertBook({{u"DESCRIPCION"_qs, u"Otro"_qs}}, {Invoice}).errors.isEmpty());

    ProviderDelta again(book());
    // The book row itself is unchanged and only flagged as carrying detail changes, so the delta
    // adds a definition without editing the book.
    const auto master = again.add(0, RowState(rsUnmodified | rsDetailUpdates), StoredValues(db(), book(), u"TAL_ID"_qs, first));
    again.add(1, rsInserted, {{u"TAL_CBTEDEF_ID"_qs, -1}, {u"TAL_ID"_qs, first}, {u"CBTEDEF_ID"_qs, Invoice}}, master);
    EXPECT_EQ(firstError(apply(again)),
              u"Este tipo de comprobante ( Factura - Común ) ya ha sido asignado al talonario"_qs);
    // Counting from the first book's key leaves out the demo's books. The 2 is one row in each new
    // book, so the refused rows left nothing behind.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ? AND TAL_ID >= ?"_qs,
                          {Invoice, first})
                  .toInt(),
              2);
}

// A next number at or below the last one issued would repeat it; above it,
// or on a book whose numbers restart by period, it stands.
TEST_P(VoucherBookProvidersTest, TheNextNumberStaysAboveTheLastIssued)
{
    ASSERT_TRUE(insertBook({}).errors.isEmpty());
    const int talId = lastBook();
    const int client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    // Written straight into the table, so the book has issued 57 while its own next number is
    // still 1.
    db().exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, TAL_ID, CBTE_NRO, NRO_PERIODO, USR_ID) "
              "VALUES (1, 1, ?, '2026-03-10', ?, 57, 0, ?)"_qs,
              {client, talId, admin()});
    // 57 is the boundary: equal to the last issued number is refused, 12 is refused as lower, and
    // 58 is the first one accepted.
    EXPECT_EQ(firstError(editBook(talId, u"NRO_CBTE"_qs, 57)),
              u"El próximo número del talonario debe ser mayor que 57, el último número emitido."_qs);
    EXPECT_EQ(firstError(editBook(talId, u"NRO_CBTE"_qs, 12)),
              u"El próximo número del talonario debe ser mayor que 57, el último número emitido."_qs);
    EXPECT_EQ(firstError(editBook(talId, u"NRO_CBTE"_qs, 58)), QString());
    EXPECT_EQ(db().scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId}).toInt(), 58);
    EXPECT_TRUE(editBook(talId, u"DESCRIPCION"_qs, u"Renombrado"_qs).errors.isEmpty());
}

// Only an administrator saves books: the right is the module's.
TEST_P(VoucherBookProvidersTest, OnlyAnAdministratorSavesBooks)
{
    const ServerModule& module = m_modules->find(u"rdmMDG"_qs);
    // The whole list is compared, so another group beside SysAdminGroup would fail the test too.
    EXPECT_EQ(module.writeGroups(u"prTalonario"_qs), QList<int>{SysAdminGroup});
    EXPECT_EQ(module.writeGroups(u"prCbteDefConfig"_qs), QList<int>{SysAdminGroup});
}

// The books' list names the printer, the service, the modality and the
// price method, and keeps every column of the book.
TEST_P(VoucherBookProvidersTest, TheBooksListNamesWhatEachBookUses)
{
    ProviderEngine engine(db());
    const DataPacket packet = decodePacket(
        engine.getRecords(m_modules->find(u"rdmMDL"_qs).providers().find(u"prTalonarios"_qs), -1, Variant(),
                          RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"IMPR_FISCAL_ID"_qs, 0, 3)})))
            .packet);
    ASSERT_GE(packet.levels[0].store.rowCount(), 1);
    // The printer's key comes from the first row returned, and brand and model are then checked
    // against that same printer's record.
    const int printer = ColumnTexts(packet, u"IMPR_FISCAL_ID"_qs).front().toInt();
    EXPECT_EQ(ColumnTexts(packet, u"MARCA"_qs).front(),
              db().scalar(u"SELECT MARCA FROM IMPR_FISCALES WHERE IMPR_FISCAL_ID = ?"_qs, {printer}).toString());
    EXPECT_EQ(ColumnTexts(packet, u"MODELO"_qs).front(),
              db().scalar(u"SELECT MODELO FROM IMPR_FISCALES WHERE IMPR_FISCAL_ID = ?"_qs, {printer}).toString());
    EXPECT_EQ(ColumnTexts(packet, u"MET_CALCULO"_qs).front(), u"Precio neto"_qs);
    for (const char* kept : {"TAL_ID", "NRO_AUTOMATICO", "CBTETIPO_ID", "CANT_CBTE", "WS_DESCRIPCION",
                             "WS_OBJ_NAME", "CAE_TIPO_SOLICITUD"})
        EXPECT_GE(packet.levels[0].store.indexOf(QString::fromLatin1(kept)), 0) << kept;
    // Makes sure there are definition rows at all, so the next check, that no book lacks one,
    // cannot pass on empty tables.
    EXPECT_GT(db().scalar(u"SELECT COUNT(*) FROM TALONARIO_CBTEDEF"_qs).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM TALONARIOS t WHERE NOT EXISTS (SELECT 1 FROM TALONARIO_CBTEDEF d "
                          "WHERE d.TAL_ID = t.TAL_ID)"_qs)
                  .toInt(),
              0);
}

INSTANTIATE_TEST_SUITE_P(Backends, VoucherBookProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherBookProvidersTests
