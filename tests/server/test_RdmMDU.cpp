/*
 * Tests the rdmMDU module on each backend: users, passwords, groups, menus, forms and parameters.
 * Login goes through rdmMain on one ConnectionSession that all calls and reads of a test share, so
 * a new login, even one made only to try a password, calls for a fresh session id. Writes take two
 * paths: a ProviderDelta given straight to the ProviderEngine, which exercises the rules of the
 * provider, or a numbered call, which also checks the rights of the session's user. Results are
 * then read back by direct SQL or as decoded packets, so a refusal counts only if the data stayed
 * as it was.
 */
#include "server/RdmMDU.h"

#include "server/AppServerModules.h"
#include "AppServerTestSupport.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/PasswordHash.h"
#include "server/ProviderEngine.h"
#include "server/ProviderError.h"
#include "server/ProviderPacket.h"
#include "ProviderTestSupport.h"
#include "server/RecordsRequest.h"
#include "server/ServerModules.h"
#include "ServerTestDatabase.h"
#include "server/Session.h"
#include "server/UsersSchema.h"
#include "common/qnBitsMngr.h"

#include <QSet>

#include <functional>
#include <tuple>

namespace RdmMDUTests {

using namespace AppServerTestSupport;

// Holds the modules, the session and the last arguments for one test; the helpers work on these
// and on db().
class RdmMDUTest : public StorageTest
{
protected:
    // The base opens the storage, so it must run before MigrateCore() can build the tables and
    // rows the tests rely on.
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
    }

    // The cast holds only because the name rdmMDU is registered for this class; it gives access to
    // members such as checkWriteRight().
    const RdmMDU& module() const { return static_cast<const RdmMDU&>(m_modules->find(u"rdmMDU"_qs)); }
    const ProviderDecl& provider(const QString& name) const { return module().providers().find(name); }

    Variant callModule(const QString& name, int number, VariantArray arguments)
    {
        // Stored in the fixture so that the arguments outlive the building of the context; the
        // next call overwrites them.
        m_arguments = std::move(arguments);
        CallContext context{db(), m_session, *m_modules, m_arguments};
        return m_modules->find(name).call(number, context);
    }
    Variant call(int number, VariantArray arguments) { return callModule(u"rdmMDU"_qs, number, std::move(arguments)); }

    // Gives the message of the refusal, or the marker "(sin error)" when the call succeeded, which
    // makes a missing refusal readable in a failed comparison.
    QString refusal(int number, VariantArray arguments)
    {
        try {
            call(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return u"(sin error)"_qs;
    }

    // Logs in on the test's connection; the session id.
    QString login(const QString& user, const QString& password)
    {
        // The first item of the login reply is the session id.
        return callModule(u"rdmMain"_qs, 1, LoginArguments(user, password))[0].toString();
    }
    // A successful try is a real login on m_session, so a test that goes on with another user's
    // session must log in again afterwards.
    bool canLogin(const QString& user, const QString& password)
    {
        try {
            login(user, password);
            return true;
        } catch (const Exception&) {
            return false;
        }
    }

    // Reads with the id of the current session, so a test logs in before it calls this.
    DataPacket records(const QString& name, const Variant& params = Variant())
    {
        ProviderEngine engine(db());
        return decodePacket(engine.getRecords(provider(name), -1, params, SessionEnvelope(m_session.id())).packet);
    }

    // Names no user in the request and doesn't pass through the numbered call, so what is tested
    // is the provider's own rules; applyRefusal() is the variant that says who writes.
    ApplyResult apply(const QString& name, const ProviderDelta& delta)
    {
        ProviderEngine engine(db());
        return engine.applyUpdates(provider(name), delta.packet, -1, {});
    }
    // The first refusal of an apply made as the given user; "(sin error)" when it was written.
    QString applyRefusal(const ProviderDecl& target, const ProviderDelta& delta, int asUser)
    {
        // Takes the declaration itself, so a provider of another module, such as prConjunto of
        // rdmMDG, can be tried too.
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(target, delta.packet, -1, ApplyRequest{asUser, Variant()});
        // Only the first error is returned; the tests that use this send a delta with a single
        // change.
        return result.errors.isEmpty() ? u"(sin error)"_qs : result.errors.front().message;
    }
    QString applyRefusal(const QString& name, const ProviderDelta& delta, int asUser)
    {
        return applyRefusal(provider(name), delta, asUser);
    }
    // Builds an update in which SQL_TEXT is the one value that differs, so a refusal can only be
    // about the query.
    ProviderDelta setQueryChange(const ProviderDecl& setProvider, int set)
    {
        // The full stored row goes in as the original, and the copy made from it is the one
        // altered; changing the same list would lose the difference between the two.
        const Values read = StoredValues(db(), setProvider, u"CONJ_ID"_qs, set);
        Values changed = read;
        for (auto& [name, value] : changed)
            if (name == u"SQL_TEXT"_qs)
                value = u"SELECT 1"_qs;
        ProviderDelta delta(setProvider);
        delta.add(0, rsOriginal, read);
        delta.add(0, rsModified, changed);
        return delta;
    }
    // The demo cashier made a user administrator, and not a system one.
    int makeClerkUserAdmin()
    {
        const int clerk = userId(u"cajero"_qs);
        // Written by direct SQL, because the test needs this state before it tries the rules that
        // guard GRUPOS.
        db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({UserAdminGroup}), clerk});
        return clerk;
    }
    // The first set travels as the original value and the second as the new one, so the first
    // should be what the user has stored.
    ProviderDelta groupsChange(int user, const QByteArray& before, const QByteArray& after)
    {
        ProviderDelta delta(provider(u"prUsrPrm"_qs));
        delta.add(0, rsOriginal, {{u"USR_ID"_qs, user}, {u"GRUPOS"_qs, before}});
        delta.add(0, rsModified, {{u"USR_ID"_qs, user}, {u"GRUPOS"_qs, after}});
        return delta;
    }

    int userId(const QString& name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt();
    }
    // Empty when the user has no password, which is how a test sees that none was set.
    QString storedHash(const QString& name)
    {
        return db().scalar(u"SELECT PSW FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toString();
    }
    // Builds the user from the stored row without a login, so rights can be checked without a
    // password and without touching m_session.
    SessionUser sessionUser(const QString& name)
    {
        SessionUser user;
        user.userId = userId(name);
        user.userName = name;
        user.groups = db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {user.userId}).toByteArray();
        return user;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // The session of the test's only connection: logins work on it, and records() takes its id
    // from it.
    ConnectionSession m_session;
    VariantArray m_arguments;
};

// Wraps one pair in the outer array the engine expects: USR_ID with 7 becomes [[USR_ID, 7]].
Variant Params(const QString& name, const Variant& value)
{
    return Variant::arrayOf({Variant::arrayOf({name, value})});
}

// The actions of the menu rows whose permission rows reach the user's groups.
QSet<QString> ReachableActions(const DataPacket& menu, const DataPacket& permissions, const QByteArray& userGroups)
{
    const RecordStore& rows = menu.levels[0].store;
    const RecordStore& perms = permissions.levels[0].store;
    // Permission rows point to a menu row through ID, so the groups are indexed by that first and
    // each menu row then needs a single lookup.
    QHash<int, QByteArray> groupsByMenu;
    for (int row = 0; row < perms.rowCount(); ++row)
        groupsByMenu.insert(perms.value(RecordStore::RowId(row), perms.indexOf(u"ID"_qs)).toInt(),
                            perms.value(RecordStore::RowId(row), perms.indexOf(u"USR_GRUPO"_qs)).toBytes());
    QSet<QString> reached;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int id = rows.value(RecordStore::RowId(row), rows.indexOf(u"MENU_ID"_qs)).toInt();
        const QString action = rows.value(RecordStore::RowId(row), rows.indexOf(u"ACTION_NAME"_qs)).toString();
        const QString caption = rows.value(RecordStore::RowId(row), rows.indexOf(u"CAPTION"_qs)).toString();
        // A menu row without permissions finds an empty set, which shares no group with anyone and
        // stays unreachable. Rows without an action are entered by caption without its shortcut
        // mark, so "&Cuentas" counts as "Cuentas".
        if (FlagsIntersect(StrToFlags(groupsByMenu.value(id)), StrToFlags(userGroups)))
            reached.insert(action.isEmpty() ? QString(caption).remove(u'&') : action);
    }
    return reached;
}

TEST_P(RdmMDUTest, MenuRowsArriveByParentTopLevelFirst)
{
    login(u"cajero"_qs, ClerkPassword);
    const DataPacket menu = records(u"prMenu"_qs);
    const RecordStore& rows = menu.levels[0].store;
    // 218 rows have an action, and the top-level rows come on top of those.
    ASSERT_GT(rows.rowCount(), 218);
    QList<QPair<int, int>> keys;
    // Filled while reading, so a child is accepted only if its parent came earlier and is itself
    // top-level: the menu has two levels.
    QSet<int> topLevel;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const int parent = rows.value(RecordStore::RowId(row), rows.indexOf(u"PARENT_ID"_qs)).toInt();
        keys.append({parent, rows.value(RecordStore::RowId(row), rows.indexOf(u"MENU_ID"_qs)).toInt()});
        if (parent == 0)
            topLevel.insert(keys.last().second);
        else
            EXPECT_TRUE(topLevel.contains(parent)) << "row " << row << " comes before its parent";
    }
    // Pairs compare by parent first and then by id, so (0, 9) comes before (1, 2), and all rows of
    // parent 0 lead.
    EXPECT_TRUE(std::is_sorted(keys.cbegin(), keys.cend()));
    EXPECT_EQ(keys.first().first, 0);
    EXPECT_EQ(topLevel.size(), 10);
}

TEST_P(RdmMDUTest, AdministratorsReachEveryEntryAndCashiersTheirDailyWork)
{
    login(u"cajero"_qs, ClerkPassword);
    // Menu and permissions are read once, in the cashier's session; the filter by groups is
    // applied here for each user.
    const DataPacket menu = records(u"prMenu"_qs);
    const DataPacket permissions = records(u"prBzoPermMenu"_qs);

    const QSet<QString> admin = ReachableActions(menu, permissions, sessionUser(u"admin"_qs).groups);
    const QSet<QString> cashier = ReachableActions(menu, permissions, sessionUser(u"cajero"_qs).groups);
    int actionRows = 0;
    const RecordStore& rows = menu.levels[0].store;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString action = rows.value(RecordStore::RowId(row), rows.indexOf(u"ACTION_NAME"_qs)).toString();
        // Top-level entries have a caption and no action, so they aren't counted among the 218.
        if (action.isEmpty())
            continue;
        ++actionRows;
        EXPECT_TRUE(admin.contains(action)) << action.toStdString();
    }
    EXPECT_EQ(actionRows, 218);
    // The set holds each name once, so 228 also proves that no two rows share an action or a
    // caption.
    EXPECT_EQ(admin.size(), 218 + 10);

    for (const QString& daily : {u"Clientes"_qs, u"Cuentas"_qs, u"Sistema"_qs, u"acClientes"_qs, u"acAfiliados"_qs,
                                 u"acCliRecibo"_qs, u"acCajero"_qs, u"acEmpCajaIngreso"_qs, u"acUsuarioChgPsw"_qs,
                                 u"acCloseSession"_qs})
        EXPECT_TRUE(cashier.contains(daily)) << daily.toStdString();
    for (const QString& administration : {u"Contabilidad"_qs, u"acUsuarios"_qs, u"acBzoEditPermiso"_qs,
                                          u"acParamsSys"_qs, u"acCbl"_qs, u"acProvOrdenPago"_qs})
        EXPECT_FALSE(cashier.contains(administration)) << administration.toStdString();
    // The lists above name only some entries; this limit catches a permission that opens many
    // others to cashiers.
    EXPECT_LT(cashier.size(), 30);

    // The accountant keeps the books: the accounting windows, not the system's administration.
    const QSet<QString> accountant = ReachableActions(menu, permissions, sessionUser(u"contador"_qs).groups);
    // Contabilidad is a top-level caption and must be reachable too, or the windows under it would
    // have no menu to open from.
    for (const QString& books : {u"Contabilidad"_qs, u"acCbl"_qs, u"acCblLibroDiario"_qs, u"acCbtesCbl"_qs,
                                 u"acCblMayores"_qs, u"acCblBalanceSS"_qs, u"acUsuarioChgPsw"_qs})
        EXPECT_TRUE(accountant.contains(books)) << books.toStdString();
    for (const QString& administration : {u"acUsuarios"_qs, u"acParamsSys"_qs, u"acCajero"_qs, u"acRetCodigos"_qs})
        EXPECT_FALSE(accountant.contains(administration)) << administration.toStdString();
}

TEST_P(RdmMDUTest, PermissionRowIsDescribedUnderItsParentsCaption)
{
    login(u"admin"_qs, AdminPassword);
    // The permission is found through the action of its menu row, since BZO_PERM.ID holds the
    // MENU_ID.
    const int id = db().scalar(u"SELECT p.BZO_PERM_ID FROM BZO_PERM p JOIN MENU m ON m.MENU_ID = p.ID "
                               "WHERE m.ACTION_NAME = 'acCajero'"_qs)
                       .toInt();
    const DataPacket row = records(u"prBzoPermiso"_qs, Params(u"BZO_PERM_ID"_qs, id));
    EXPECT_EQ(ColumnTexts(row, u"OBJ_NAME"_qs), QStringList{u"acCajero"_qs});
    EXPECT_EQ(ColumnTexts(row, u"Descripcion"_qs), QStringList{u"Cajero"_qs});
    // The full description puts the parent's caption first, here "Cuentas > Cajero", while the
    // short one is the entry's own caption.
    EXPECT_EQ(ColumnTexts(row, u"DescripcionFull"_qs), QStringList{u"Cuentas > Cajero"_qs});
}

TEST_P(RdmMDUTest, UsersListSearchesNameAndSurnameIgnoringCaseAndAccentsAndTakesNoChanges)
{
    const QString sid = login(u"cajero"_qs, ClerkPassword);
    db().exec(u"INSERT INTO USUARIOS (USR_NAME, APELLIDO, NOMBRE) VALUES ('Núñez', 'Ibáñez', 'José')"_qs);
    const ProviderDecl& list = provider(u"prUsuarios"_qs);
    // Each search the list offers is a label, a field and an empty start value; these are the only
    // two.
    EXPECT_EQ(ProviderEngine::getParams(list),
              Variant::arrayOf({Variant::arrayOf({u"Usuario"_qs, u"USR_NAME"_qs, u""_qs}),
                                Variant::arrayOf({u"Apellido"_qs, u"APELLIDO"_qs, u""_qs})}));
    // The order isn't alphabetical: contador follows supervisor, and the user just inserted comes
    // last.
    EXPECT_EQ(ColumnTexts(records(u"prUsuarios"_qs), u"USR_NAME"_qs),
              (QStringList{u"admin"_qs, u"cajero"_qs, u"supervisor"_qs, u"contador"_qs, u"Núñez"_qs}));

    const auto found = [&](const QString& field, const QString& value, int op) {
        // The envelope has five positions, with the session first and the conditions third; the
        // others stay empty.
        const Variant envelope = Variant::arrayOf({Variant::arrayOf({u"SID"_qs, sid}), Variant(),
                                                   Variant::arrayOf({Condition(field, value, op)}), Variant(), Variant()});
        ProviderEngine engine(db());
        return ColumnTexts(decodePacket(engine.getRecords(list, -1, Variant(), envelope).packet), u"USR_NAME"_qs);
    };
    EXPECT_EQ(found(u"USR_NAME"_qs, u"NÚÑ"_qs, opStartsWith), QStringList{u"Núñez"_qs});
    // The stored name is "Núñez": the search must match with other case and without the accent on
    // the u, and GOMEZ below must find the surname "Gómez" in the same way.
    EXPECT_EQ(found(u"USR_NAME"_qs, u"nuñ"_qs, opStartsWith), QStringList{u"Núñez"_qs});
    EXPECT_EQ(found(u"USR_NAME"_qs, u"Núñez"_qs, opEqual), QStringList{u"Núñez"_qs});
    EXPECT_EQ(found(u"APELLIDO"_qs, u"GOMEZ"_qs, opContains), QStringList{u"cajero"_qs});
    EXPECT_EQ(found(u"APELLIDO"_qs, u"AÑEZ"_qs, opEndsWith), QStringList{u"Núñez"_qs});
    // PSW isn't a field of this list. A condition on it would reveal the hash bit by bit through
    // the rows it matched, so it is refused outright.
    EXPECT_THROW(found(u"PSW"_qs, u"$argon2"_qs, opStartsWith), EProviderError);

    // Even a delta without changes is refused, so the refusal comes from the provider and not from
    // a row.
    EXPECT_THROW(apply(u"prUsuarios"_qs, ProviderDelta(list)), EProviderError);
}

TEST_P(RdmMDUTest, UserPacketsNeverCarryThePasswordOrItsHash)
{
    login(u"admin"_qs, AdminPassword);
    const QString hash = storedHash(u"admin"_qs);
    // The search for "argon2" below proves something only if stored hashes really begin this way.
    ASSERT_TRUE(hash.startsWith(u"$argon2id$"_qs));
    const Variant admin = Params(u"USR_ID"_qs, userId(u"admin"_qs));
    struct Case
    {
        QString provider;
        Variant params;
        int rows;
        QStringList passwords; // what PSW shows, when the packet has it
    };
    // The single-user packet shows a placeholder in PSW, so a dialog can display a filled field;
    // the other two packets must not have the field at all.
    for (const Case& c : {Case{u"prUsuario"_qs, admin, 1, {RdmMDU::PasswordPlaceholder()}},
                          Case{u"prUsuarios"_qs, Variant(), 4, {}}, Case{u"prUsrPrm"_qs, admin, 1, {}}}) {
        const DataPacket packet = records(c.provider, c.params);
        const RecordStore& store = packet.levels[0].store;
        ASSERT_EQ(store.rowCount(), c.rows) << c.provider.toStdString();
        // A negative index means that the packet has no such field.
        if (c.passwords.isEmpty())
            EXPECT_LT(store.indexOf(u"PSW"_qs), 0) << c.provider.toStdString();
        else
            EXPECT_EQ(ColumnTexts(packet, u"PSW"_qs), c.passwords);
        for (int row = 0; row < store.rowCount(); ++row) {
            for (int field = 0; field < store.fieldCount(); ++field) {
                const Variant cell = store.value(RecordStore::RowId(row), field);
                // Byte columns such as GRUPOS are turned into text one byte per character, so a
                // hash inside one would be found as well.
                const QString text =
                    cell.type() == VarType::Bytes ? QString::fromLatin1(cell.toBytes()) : cell.toString();
                EXPECT_FALSE(text.contains(AdminPassword)) << c.provider.toStdString() << " " << field;
                EXPECT_FALSE(text.contains(u"argon2"_qs)) << c.provider.toStdString() << " " << field;
            }
        }
    }
}

TEST_P(RdmMDUTest, ApplyThroughTheUserProviderNeverWritesThePassword)
{
    login(u"admin"_qs, AdminPassword);
    const int clerk = userId(u"cajero"_qs);
    const QString hash = storedHash(u"cajero"_qs);
    ProviderDelta delta(provider(u"prUsuario"_qs));
    delta.add(0, rsOriginal, {{u"USR_ID"_qs, clerk}, {u"USR_NAME"_qs, u"cajero"_qs}, {u"PSW"_qs, RdmMDU::PasswordPlaceholder()},
                              {u"APELLIDO"_qs, u"Gómez"_qs}});
    // The surname and the password change in the same row, which shows that the password is left
    // out while the rest is saved.
    delta.add(0, rsModified, {{u"USR_ID"_qs, clerk}, {u"USR_NAME"_qs, u"cajero"_qs}, {u"PSW"_qs, u"nueva"_qs},
                              {u"APELLIDO"_qs, u"Gómez Paz"_qs}});
    // The apply succeeds without an error, so the typed password is dropped silently and the
    // checks below have to prove it wasn't stored.
    const ApplyResult result = apply(u"prUsuario"_qs, delta);
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.front().message.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT APELLIDO FROM USUARIOS WHERE USR_ID = ?"_qs, {clerk}).toString(), u"Gómez Paz"_qs);
    EXPECT_EQ(storedHash(u"cajero"_qs), hash);
    EXPECT_TRUE(canLogin(u"cajero"_qs, ClerkPassword));
    EXPECT_FALSE(canLogin(u"cajero"_qs, u"nueva"_qs));

    // A new user's typed password is stored as its hash; the placeholder a
    // dialog sends back untouched sets none.
    ProviderDelta insert(provider(u"prUsuario"_qs));
    // New rows carry negative temporary keys, different for each row; the stored users are looked
    // up by name afterwards.
    insert.add(0, rsInserted, {{u"USR_ID"_qs, -1}, {u"USR_NAME"_qs, u"nuevo"_qs}, {u"PSW"_qs, u"clave"_qs}});
    insert.add(0, rsInserted, {{u"USR_ID"_qs, -2}, {u"USR_NAME"_qs, u"sinclave"_qs},
                               {u"PSW"_qs, RdmMDU::PasswordPlaceholder()}});
    const ApplyResult inserted = apply(u"prUsuario"_qs, insert);
    ASSERT_TRUE(inserted.errors.isEmpty()) << inserted.errors.front().message.toStdString();
    // The hash is verified against the typed text and not compared with a fixed value.
    EXPECT_TRUE(PasswordHash::verify(storedHash(u"nuevo"_qs), u"clave"_qs));
    EXPECT_TRUE(canLogin(u"nuevo"_qs, u"clave"_qs));
    EXPECT_TRUE(storedHash(u"sinclave"_qs).isEmpty());
    // The placeholder must neither be stored nor work as a password, although it is a text every
    // client gets to see.
    EXPECT_FALSE(canLogin(u"sinclave"_qs, RdmMDU::PasswordPlaceholder()));
}

// The server's date saved in a date-and-time column reads back equal to the
// same date typed by a clerk.
TEST_P(RdmMDUTest, TheServerDateSavesAsTheDateAClerkTypes)
{
    login(u"admin"_qs, AdminPassword);
    const TDateTime serverDate = callModule(u"rdmMain"_qs, 15, {}).toDateTime();
    int year = 0, month = 0, day = 0;
    serverDate.decodeDate(year, month, day);
    // Built again from year, month and day, which drops any time of day; the comparison therefore
    // fails if the server's date carries hours.
    const TDateTime typed = TDateTime::encodeDate(year, month, day);
    EXPECT_EQ(serverDate, typed);

    const int clerk = userId(u"cajero"_qs);
    ProviderDelta delta(provider(u"prUsuario"_qs));
    delta.add(0, rsOriginal, {{u"USR_ID"_qs, clerk}, {u"USR_NAME"_qs, u"cajero"_qs}});
    // FEC_ANULADO appears only in the modified row, so it is the single change of this update.
    delta.add(0, rsModified, {{u"USR_ID"_qs, clerk}, {u"USR_NAME"_qs, u"cajero"_qs}, {u"FEC_ANULADO"_qs, serverDate}});
    const ApplyResult result = apply(u"prUsuario"_qs, delta);
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.front().message.toStdString();

    const DataPacket packet = records(u"prUsuario"_qs, Params(u"USR_ID"_qs, clerk));
    const RecordStore& store = packet.levels[0].store;
    ASSERT_EQ(store.rowCount(), 1);
    // Read back through the provider, so the value has gone through the column and the packet in
    // both directions.
    EXPECT_EQ(store.value(RecordStore::RowId(0), store.indexOf(u"FEC_ANULADO"_qs)).toDateTime(), typed);
}

TEST_P(RdmMDUTest, AUserNameTakenIgnoringCaseOrMissingIsRefusedByName)
{
    login(u"admin"_qs, AdminPassword);
    ProviderDelta insert(provider(u"prUsuario"_qs));
    // "Cajero" differs from the stored "cajero" only in case, and the message must repeat the name
    // as it was typed.
    insert.add(0, rsInserted, {{u"USR_ID"_qs, -1}, {u"USR_NAME"_qs, u"Cajero"_qs}});
    const ApplyResult result = apply(u"prUsuario"_qs, insert);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.front().message, u"Ya existe el usuario \"Cajero\"."_qs);

    // A user without a name, or with a blank one, is refused naming the
    // field as the dialog does.
    for (const Variant& name : {Variant::null(), Variant(u""_qs), Variant(u"   "_qs)}) {
        // A null, an empty text and three spaces must give the same message, so the name is judged
        // without its blanks.
        ProviderDelta unnamed(provider(u"prUsuario"_qs));
        unnamed.add(0, rsInserted, {{u"USR_ID"_qs, -1}, {u"USR_NAME"_qs, name}});
        const ApplyResult refused = apply(u"prUsuario"_qs, unnamed);
        ASSERT_EQ(refused.errors.size(), 1);
        EXPECT_EQ(refused.errors.front().message, u"El campo \"Usuario\" es obligatorio."_qs);
    }
}

// The call takes no user: it acts on the owner of the session, after checking the old password.
TEST_P(RdmMDUTest, PasswordChangeChecksTheSessionUsersOldPassword)
{
    const QString sid = login(u"cajero"_qs, ClerkPassword);
    const QString adminHash = storedHash(u"admin"_qs);
    EXPECT_EQ(refusal(13, {sid, u"equivocada"_qs, u"Nueva clave 3"_qs}), u"La contraseña anterior no coincide."_qs);
    EXPECT_EQ(refusal(13, {sid, ClerkPassword, u""_qs}), u"La contraseña nueva no puede estar vacía."_qs);
    // Both refusals must leave the old password working. This try also logs in again, hence the
    // new session id taken below.
    EXPECT_TRUE(canLogin(u"cajero"_qs, ClerkPassword));

    const QString again = login(u"cajero"_qs, ClerkPassword);
    EXPECT_TRUE(call(13, {again, ClerkPassword, u"Nueva clave 3"_qs}).toBool());
    EXPECT_TRUE(storedHash(u"cajero"_qs).startsWith(u"$argon2id$"_qs));
    EXPECT_TRUE(canLogin(u"cajero"_qs, u"Nueva clave 3"_qs));
    EXPECT_FALSE(canLogin(u"cajero"_qs, ClerkPassword));
    // The administrator's hash must stay the same, since a change by one user may touch no other
    // row.
    EXPECT_EQ(storedHash(u"admin"_qs), adminHash);
}

TEST_P(RdmMDUTest, UserAdministratorsResetPasswordsButOnlySystemAdministratorsTheirs)
{
    const int admin = userId(u"admin"_qs);
    const int clerk = userId(u"cajero"_qs);
    const QString cashierSession = login(u"cajero"_qs, ClerkPassword);
    // A cashier is turned away even though the target is the cashier's own user.
    EXPECT_EQ(refusal(14, {cashierSession, clerk, u"Otra"_qs}),
              u"Solo un administrador de usuarios puede resetear contraseñas."_qs);

    // A user administrator who is not a system administrator.
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({UserAdminGroup}), clerk});
    // The login is repeated after the groups changed, so that the session is opened with the new
    // ones.
    const QString userAdminSession = login(u"cajero"_qs, ClerkPassword);
    // A user administrator may reset others, but not a member of the system group; otherwise one
    // reset would give access to that group's rights.
    EXPECT_EQ(refusal(14, {userAdminSession, admin, u"Otra"_qs}),
              u"No tiene permiso para resetear la contraseña de este usuario."_qs);
    EXPECT_EQ(refusal(14, {userAdminSession, 9999, u"Otra"_qs}), u"No existe el usuario 9999."_qs);
    EXPECT_TRUE(canLogin(u"admin"_qs, AdminPassword));

    // canLogin() has just used the connection, so the administrator needs a session id of its own
    // for the next calls.
    const QString adminSession = login(u"admin"_qs, AdminPassword);
    EXPECT_EQ(refusal(14, {adminSession, clerk, u""_qs}), u"La contraseña nueva no puede estar vacía."_qs);
    EXPECT_TRUE(call(14, {adminSession, clerk, u"Reseteada 4"_qs}).toBool());
    EXPECT_TRUE(canLogin(u"cajero"_qs, u"Reseteada 4"_qs));
    EXPECT_FALSE(canLogin(u"cajero"_qs, ClerkPassword));
}

TEST_P(RdmMDUTest, WritingUsersGroupsFormsAndPermissionsNeedsAnAdministrator)
{
    const SessionUser admin = sessionUser(u"admin"_qs);
    const SessionUser cashier = sessionUser(u"cajero"_qs);
    // A copy of the cashier that differs only in its groups and exists only in memory, so the
    // group alone decides the results.
    SessionUser userAdmin = cashier;
    userAdmin.groups = StoredGroupSet({UserAdminGroup});
    // These five may be written by either kind of administrator.
    for (const QString& name : {u"prGrupos"_qs, u"prUsuario"_qs, u"prUsrPrm"_qs, u"prMenu"_qs, u"prParam"_qs}) {
        EXPECT_NO_THROW(module().checkWriteRight(name, admin)) << name.toStdString();
        EXPECT_NO_THROW(module().checkWriteRight(name, userAdmin)) << name.toStdString();
        EXPECT_THROW(module().checkWriteRight(name, cashier), Exception) << name.toStdString();
    }
    // These three need the system group: being a user administrator isn't enough.
    for (const QString& name : {u"prParamSys"_qs, u"prForm"_qs, u"prFrmObjs"_qs}) {
        EXPECT_NO_THROW(module().checkWriteRight(name, admin)) << name.toStdString();
        EXPECT_THROW(module().checkWriteRight(name, userAdmin), Exception) << name.toStdString();
    }
    try {
        // The provider name comes in upper case and must meet the same rule, or another spelling
        // would get round the check.
        module().checkWriteRight(u"PRGRUPOS"_qs, cashier);
        FAIL() << "a cashier wrote the groups";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"El usuario cajero no tiene permiso para modificar estos datos."_qs);
    }
}

TEST_P(RdmMDUTest, ACashiersSaveThroughAnAdministratorsProviderIsRefusedWhole)
{
    // Compared at the end, because the message alone doesn't show that the row stayed out.
    const int groupsBefore = db().scalar(u"SELECT COUNT(*) FROM USR_GRUPOS"_qs).toInt();
    const QString sid = login(u"cajero"_qs, ClerkPassword);
    ProviderDelta insert(provider(u"prGrupos"_qs));
    insert.add(0, rsInserted, {{u"USR_GRP_ID"_qs, -1}, {u"GRP_POS"_qs, 40}, {u"GRUPO"_qs, u"Propio"_qs}});
    // The session id is in the first position of the envelope, and the right to write is judged by
    // its user.
    const VariantArray envelope{Variant::arrayOf({u"SID"_qs, sid}), Variant(), Variant(), Variant(), Variant()};
    QString message = u"(sin error)"_qs;
    try {
        // The packets and their (module, provider) pairs are parallel arrays, matched by position.
        // Going through the numbered call is essential here, since apply() hands the delta to the
        // engine without this envelope.
        call(ApplyUpdatesMultiCall, {VariantArray{Variant(encodePacket(insert.packet))},
                                     VariantArray{Variant::arrayOf({u"rdmMDU"_qs, u"prGrupos"_qs})},
                                     Variant(envelope)});
    } catch (const Exception& error) {
        message = error.message();
    }
    EXPECT_EQ(message, u"El usuario cajero no tiene permiso para modificar estos datos."_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM USR_GRUPOS"_qs).toInt(), groupsBefore);
}

TEST_P(RdmMDUTest, GroupPositionsStayWithinTheSetAndUnique)
{
    login(u"admin"_qs, AdminPassword);
    // 0 and 257 lie just outside the range of 1 to 256, and 3 is inside it but already taken.
    for (const auto& [position, message] :
         QList<QPair<int, QString>>{{0, u"La posición del grupo debe estar entre 1 y 256."_qs},
                                    {257, u"La posición del grupo debe estar entre 1 y 256."_qs},
                                    {3, u"Ya existe un grupo en la posición 3."_qs}}) {
        ProviderDelta insert(provider(u"prGrupos"_qs));
        insert.add(0, rsInserted, {{u"USR_GRP_ID"_qs, -1}, {u"GRP_POS"_qs, position}, {u"GRUPO"_qs, u"Nuevo"_qs}});
        const ApplyResult result = apply(u"prGrupos"_qs, insert);
        ASSERT_EQ(result.errors.size(), 1) << position;
        EXPECT_EQ(result.errors.front().message, message);
    }
    // removeDuplicates() returns how many entries it removed, so 7 means eight groups; a ninth,
    // left by one of the refused inserts, would change the count.
    EXPECT_EQ(ColumnTexts(records(u"prGrupos"_qs), u"SELEC"_qs).removeDuplicates(), 7); // all "N": one left
}

TEST_P(RdmMDUTest, FormIdsOfRegisteredFormsOnlyAndLookupsWriteNothing)
{
    const QString sid = login(u"cajero"_qs, ClerkPassword);
    // An unknown form gives -1, and the count that follows shows that asking didn't register it.
    EXPECT_EQ(call(1, {sid, u"TwndClientes"_qs}).toInt(), -1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM FORMS"_qs).toInt(), 0);
    EXPECT_EQ(refusal(1, {sid, u"  "_qs}), u"Falta el nombre del formulario."_qs);

    const QVariant id = db().insertReturning(u"INSERT INTO FORMS (FRM_NAME) VALUES (?)"_qs, {u"TwndClientes"_qs},
                                             u"FRM_ID"_qs);
    EXPECT_EQ(call(1, {sid, u"TwndClientes"_qs}).toInt(), id.toInt());
}

TEST_P(RdmMDUTest, FormIsSavedWithItsObjectsAndTheirPermissionsInOneApply)
{
    login(u"admin"_qs, AdminPassword);
    ProviderDelta delta(provider(u"prForm"_qs));
    // add() returns a handle to the row, which the next level passes as its parent; the key -1 is
    // temporary and is replaced when the form is saved.
    const auto form = delta.add(0, rsInserted, {{u"FRM_ID"_qs, -1}, {u"FRM_NAME"_qs, u"TdlgCliente"_qs}});
    // TIENE_PERMISO is sent as N on purpose: it reads back as S below, because the object has a
    // permission row.
    const auto object = delta.add(1, rsInserted, {{u"FRM_OBJ_ID"_qs, -1}, {u"FRM_ID"_qs, -1},
                                                  {u"FRM_OBJ_NAME"_qs, u"tsCuentas"_qs},
                                                  {u"FRM_OBJ_CLASS_TYPE"_qs, u"TcxTabSheet"_qs},
                                                  {u"TIENE_PERMISO"_qs, u"N"_qs}},
                                  form);
    // The permission hangs from the object and not from the form, so it needs the object's handle.
    delta.add(2, rsInserted, {{u"FRM_OBJ_PERM_ID"_qs, -1}, {u"FRM_OBJ_ID"_qs, -1},
                              {u"GRUPO"_qs, StoredGroupSet({CashierGroup})}, {u"NIVEL_VISIBILIDAD"_qs, 1}},
              object);
    const ApplyResult result = apply(u"prForm"_qs, delta);
    ASSERT_TRUE(result.errors.isEmpty()) << result.errors.front().message.toStdString();

    const int id = db().scalar(u"SELECT FRM_ID FROM FORMS WHERE FRM_NAME = 'TdlgCliente'"_qs).toInt();
    const DataPacket read = records(u"prForm"_qs, Params(u"FRM_ID"_qs, id));
    EXPECT_EQ(ColumnTexts(read, u"TIENE_PERMISO"_qs, 1), QStringList{u"S"_qs});
    EXPECT_EQ(ColumnTexts(read, u"FRM_OBJ_NAME"_qs, 1), QStringList{u"tsCuentas"_qs});
    EXPECT_EQ(ColumnTexts(read, u"NIVEL_VISIBILIDAD"_qs, 2), QStringList{u"1"_qs});

    // A private rule of the cashiers hides the tab from them, not from the administrators.
    const QString cashierSession = login(u"cajero"_qs, ClerkPassword);
    // The administrator's id is passed, yet the tab stays hidden: the session's user decides, not
    // the id in the arguments. The last check makes the reverse attempt.
    EXPECT_FALSE(call(2, {cashierSession, userId(u"admin"_qs), u"TdlgCliente"_qs, u"tsCuentas"_qs}).toBool());
    // An object without rules and a form that isn't registered are both visible, so hiding takes
    // an explicit rule.
    EXPECT_TRUE(call(2, {cashierSession, 0, u"TdlgCliente"_qs, u"tsDatos"_qs}).toBool());
    EXPECT_TRUE(call(2, {cashierSession, 0, u"TdlgOtro"_qs, u"tsCuentas"_qs}).toBool());
    const QString adminSession = login(u"admin"_qs, AdminPassword);
    EXPECT_TRUE(call(2, {adminSession, userId(u"cajero"_qs), u"TdlgCliente"_qs, u"tsCuentas"_qs}).toBool());
}

TEST_P(RdmMDUTest, VisibilityLevelsOtherThanPrivateAndProtectedAreRefused)
{
    login(u"admin"_qs, AdminPassword);
    ProviderDelta delta(provider(u"prForm"_qs));
    const auto form = delta.add(0, rsInserted, {{u"FRM_ID"_qs, -1}, {u"FRM_NAME"_qs, u"TdlgCliente"_qs}});
    const auto object = delta.add(1, rsInserted, {{u"FRM_OBJ_ID"_qs, -1}, {u"FRM_ID"_qs, -1},
                                                  {u"FRM_OBJ_NAME"_qs, u"edNombre"_qs}}, form);
    // Only the lowest level is wrong here: 3 is neither 1 nor 2.
    delta.add(2, rsInserted, {{u"FRM_OBJ_PERM_ID"_qs, -1}, {u"FRM_OBJ_ID"_qs, -1}, {u"NIVEL_VISIBILIDAD"_qs, 3}}, object);
    const ApplyResult result = apply(u"prForm"_qs, delta);
    ASSERT_EQ(result.errors.size(), 1);
    EXPECT_EQ(result.errors.front().message, u"El nivel de visibilidad debe ser 1 (Private) o 2 (Protected)."_qs);
    // The form and its object were valid, but one refused row undoes the whole apply, so no form
    // without its permissions remains.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM FORMS"_qs).toInt(), 0);
}

TEST_P(RdmMDUTest, ParameterValueInForceTodayElseItsDefault)
{
    const QString sid = login(u"cajero"_qs, ClerkPassword);
    const Variant plan = call(5, {sid, u"Tit_PlanID"_qs});
    // The value comes with the type of the parameter, not as the text it is stored in.
    EXPECT_EQ(plan.type(), VarType::Integer);
    EXPECT_EQ(plan.toInt(), 1);
    EXPECT_EQ(call(5, {sid, u"CuotaSocialImporte"_qs}).toCurrency(), Currency::parse(u"2500"));
    EXPECT_EQ(refusal(5, {sid, u"NoExiste"_qs}), u"No existe el parámetro \"NoExiste\"."_qs);

    // With its only period ended in 2020, the parameter has no value in force today, so the
    // default set below, 15, must be returned.
    db().exec(u"UPDATE PARAM_DET SET FEC_FIN = '2020-12-31' WHERE PARAM_ID = "
              "(SELECT PARAM_ID FROM PARAM WHERE PARAM_NAME = 'CuotaSocialVtoDia')"_qs);
    db().exec(u"UPDATE PARAM SET DEF_VALUE = '15' WHERE PARAM_NAME = 'CuotaSocialVtoDia'"_qs);
    EXPECT_EQ(call(5, {sid, u"CuotaSocialVtoDia"_qs}).toInt(), 15);
    db().exec(u"UPDATE PARAM SET ENABLED = 'N' WHERE PARAM_NAME = 'Tit_PlanID'"_qs);
    // A disabled parameter gives null without an error, unlike an unknown name, which is refused.
    EXPECT_TRUE(call(5, {sid, u"Tit_PlanID"_qs}).isNull());
}

TEST_P(RdmMDUTest, SystemParametersAreEditedButNeitherCreatedNorDeleted)
{
    login(u"admin"_qs, AdminPassword);
    const int id = db().scalar(u"SELECT PARAM_ID FROM PARAM_SYS WHERE PARAM = 'PacketRecords'"_qs).toInt();
    ProviderDelta edit(provider(u"prParamSys"_qs));
    edit.add(0, rsOriginal, {{u"PARAM_ID"_qs, id}, {u"PARAM"_qs, u"PacketRecords"_qs}, {u"VALOR"_qs, u"20"_qs}});
    // The new row also tries to rename the parameter. The apply succeeds, but only VALOR is
    // written, hence PacketRecords=50.
    edit.add(0, rsModified, {{u"PARAM_ID"_qs, id}, {u"PARAM"_qs, u"Otro"_qs}, {u"VALOR"_qs, u"50"_qs}});
    const ApplyResult edited = apply(u"prParamSys"_qs, edit);
    ASSERT_TRUE(edited.errors.isEmpty()) << edited.errors.front().message.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT PARAM || '=' || VALOR FROM PARAM_SYS WHERE PARAM_ID = ?"_qs, {id}).toString(),
              u"PacketRecords=50"_qs);

    ProviderDelta insert(provider(u"prParamSys"_qs));
    // The insert is refused with a message of its own rule, not with a database error.
    insert.add(0, rsInserted, {{u"PARAM_ID"_qs, 999}, {u"PARAM"_qs, u"Nuevo"_qs}});
    const ApplyResult inserted = apply(u"prParamSys"_qs, insert);
    ASSERT_EQ(inserted.errors.size(), 1);
    EXPECT_EQ(inserted.errors.front().message,
              u"Los parámetros de sistema no se crean ni se eliminan desde el programa."_qs);
}

// Raw calls a client could make past its windows, each refused by the server
// for a user who lacks the group it needs, with nothing written.
TEST_P(RdmMDUTest, RawCallsWithoutTheNeededGroupAreRefused)
{
    const int admin = userId(u"admin"_qs);
    // Kept to build the changes below and to confirm at the end that the administrator's groups
    // are intact.
    const QByteArray adminGroups = sessionUser(u"admin"_qs).groups;
    const int clerk = makeClerkUserAdmin();
    const QByteArray userAdminGroups = StoredGroupSet({UserAdminGroup});
    const QString denied = u"El usuario cajero no tiene permiso para modificar estos datos."_qs;
    const QString sysAdminOnly =
        u"Solo un administrador del sistema puede dar o quitar el grupo de administradores del sistema."_qs;

    // Gives the parameter a known lookup text, which the attempt to change it sends as the
    // original value and the final check expects unchanged.
    db().exec(u"UPDATE PARAM SET SQL_LOOKUP = 'SELECT SUC_ID, SUCURSAL FROM SUCURSALES' "
              "WHERE PARAM_NAME = 'CuotaSocialVtoDia'"_qs);
    const int parameter = db().scalar(u"SELECT PARAM_ID FROM PARAM WHERE PARAM_NAME = 'CuotaSocialVtoDia'"_qs).toInt();
    const int set = db().scalar(u"SELECT MIN(CONJ_ID) FROM CONJUNTOS"_qs).toInt();
    // Belongs to rdmMDG but is tried here, because changing the query of a set follows the same
    // rule about the system group.
    const ProviderDecl& setProvider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prConjunto"_qs);

    struct Case
    {
        const char* what;
        // Run later, inside the loop, so that each attempt logs in or sets up its user at the
        // moment it is made.
        std::function<QString()> attempt;
        QString message;
    };
    // The attempts share one database and run in this order; one that changes the clerk must
    // restore the groups before it returns.
    const QList<Case> cases{
        {"form apply",
         [&] {
             try {
                 module().checkWriteRight(u"prForm"_qs, sessionUser(u"cajero"_qs));
             } catch (const Exception& error) {
                 return error.message();
             }
             return u"(sin error)"_qs;
         },
         denied},
        {"system parameter apply",
         [&] {
             try {
                 module().checkWriteRight(u"prParamSys"_qs, sessionUser(u"cajero"_qs));
             } catch (const Exception& error) {
                 return error.message();
             }
             return u"(sin error)"_qs;
         },
         denied},
        {"clone by a cashier",
         [&] {
             // The clerk is a user administrator for the other cases, so this one makes them a
             // cashier for a moment and then puts the groups back.
             db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({CashierGroup}), clerk});
             const QString cashierSession = login(u"cajero"_qs, ClerkPassword);
             const QString message = refusal(4, {cashierSession, admin, u"copia"_qs, u"Clave 9"_qs, u""_qs, u""_qs,
                                                 u""_qs, Variant()});
             db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {userAdminGroups, clerk});
             login(u"cajero"_qs, ClerkPassword);
             return message;
         },
         u"Solo un administrador de usuarios puede clonar usuarios."_qs},
        {"clone of a system administrator's groups",
         [&] {
             // Only the seventh option is ticked, the one for the groups: cloning the
             // administrator must not hand out the system group by another way.
             return refusal(4, {login(u"cajero"_qs, ClerkPassword), admin, u"copia"_qs, u"Clave 9"_qs, u""_qs, u""_qs,
                                u""_qs, VariantArray{false, false, false, false, false, false, true}});
         },
         sysAdminOnly},
        {"reset of a system administrator by a user administrator",
         [&] { return refusal(14, {login(u"cajero"_qs, ClerkPassword), admin, u"Otra"_qs}); },
         u"No tiene permiso para resetear la contraseña de este usuario."_qs},
        {"granting group 1",
         [&] { return applyRefusal(u"prUsrPrm"_qs, groupsChange(clerk, userAdminGroups, adminGroups), clerk); },
         sysAdminOnly},
        {"taking group 1 away",
         [&] {
             // Taking the group away is refused as well, or a user administrator could leave the
             // system without its administrators.
             return applyRefusal(u"prUsrPrm"_qs, groupsChange(admin, adminGroups, userAdminGroups), clerk);
         },
         sysAdminOnly},
        {"a new user in group 1",
         [&] {
             ProviderDelta insert(provider(u"prUsuario"_qs));
             // The third way into the group: creating a user who already has it, instead of
             // changing one.
             insert.add(0, rsInserted, {{u"USR_ID"_qs, -1}, {u"USR_NAME"_qs, u"jefe"_qs}, {u"GRUPOS"_qs, adminGroups}});
             return applyRefusal(u"prUsuario"_qs, insert, clerk);
         },
         sysAdminOnly},
        {"a lookup text change, even by a system administrator",
         [&] {
             ProviderDelta edit(provider(u"prParam"_qs));
             edit.add(0, rsOriginal, {{u"PARAM_ID"_qs, parameter},
                                      {u"SQL_LOOKUP"_qs, u"SELECT SUC_ID, SUCURSAL FROM SUCURSALES"_qs}});
             edit.add(0, rsModified, {{u"PARAM_ID"_qs, parameter}, {u"SQL_LOOKUP"_qs, u"SELECT PSW FROM USUARIOS"_qs}});
             // Sent as the system administrator, so the refusal doesn't depend on the groups: no
             // user changes this text from the program.
             return applyRefusal(u"prParam"_qs, edit, admin);
         },
         u"La consulta de búsqueda de un parámetro no se modifica desde el programa."_qs},
        {"a lookup text that no parameter stores",
         [&] { return refusal(9, {login(u"cajero"_qs, ClerkPassword), u"SELECT USR_NAME FROM USUARIOS"_qs}); },
         u"La consulta de búsqueda no pertenece a ningún parámetro."_qs},
        {"a set query change",
         [&] {
             return applyRefusal(setProvider, setQueryChange(setProvider, set), clerk);
         },
         u"Solo un administrador del sistema puede modificar la consulta de un conjunto."_qs},
    };
    const QVariant usersBefore = db().scalar(u"SELECT COUNT(*) FROM USUARIOS"_qs);
    for (const Case& c : cases)
        EXPECT_EQ(c.attempt().toStdString(), c.message.toStdString()) << c.what;
    // The counts and values are compared after all the attempts, which also catches an attempt
    // that was refused but had already written.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM USUARIOS"_qs), usersBefore);
    EXPECT_EQ(db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {admin}).toByteArray(), adminGroups);
    EXPECT_EQ(db().scalar(u"SELECT SQL_LOOKUP FROM PARAM WHERE PARAM_ID = ?"_qs, {parameter}).toString(),
              u"SELECT SUC_ID, SUCURSAL FROM SUCURSALES"_qs);
    EXPECT_TRUE(canLogin(u"admin"_qs, AdminPassword));
}

// The counterpart of the refusals above: the same changes go through when the system administrator
// makes them.
TEST_P(RdmMDUTest, SystemAdministratorsGrantGroupOneAndSetQueries)
{
    const int admin = userId(u"admin"_qs);
    const int clerk = makeClerkUserAdmin();
    EXPECT_EQ(applyRefusal(u"prUsrPrm"_qs,
                           groupsChange(clerk, StoredGroupSet({UserAdminGroup}), StoredGroupSet({SysAdminGroup})), admin),
              u"(sin error)"_qs);
    // The group is read again from the database, so this shows that the change was stored and not
    // just accepted.
    EXPECT_TRUE(BitIsActive(StrToFlags(sessionUser(u"cajero"_qs).groups), SysAdminGroup));

    const ProviderDecl& setProvider = m_modules->find(u"rdmMDG"_qs).providers().find(u"prConjunto"_qs);
    const int set = db().scalar(u"SELECT MIN(CONJ_ID) FROM CONJUNTOS"_qs).toInt();
    EXPECT_EQ(applyRefusal(setProvider, setQueryChange(setProvider, set), admin), u"(sin error)"_qs);
    EXPECT_EQ(db().scalar(u"SELECT SQL_TEXT FROM CONJUNTOS WHERE CONJ_ID = ?"_qs, {set}).toString(), u"SELECT 1"_qs);
}

TEST_P(RdmMDUTest, StoredLookupTextsRunReadOnly)
{
    db().exec(u"UPDATE PARAM SET SQL_LOOKUP = 'SELECT SUC_ID, SUCURSAL FROM SUCURSALES ORDER BY SUC_ID' "
              "WHERE PARAM_NAME = 'CuotaSocialVtoDia'"_qs);
    const QString sid = login(u"admin"_qs, AdminPassword);
    // The spaces around the text must not keep it from matching the stored one.
    const Variant rows = call(9, {sid, u" SELECT SUC_ID, SUCURSAL FROM SUCURSALES ORDER BY SUC_ID "_qs});
    const DataPacket packet = decodePacket(rows.toBytes());
    EXPECT_EQ(packet.levels[0].store.rowCount(), db().scalar(u"SELECT COUNT(*) FROM SUCURSALES"_qs).toInt());
    // An empty text belongs to no parameter, even though a parameter may have no lookup.
    EXPECT_EQ(refusal(9, {sid, u""_qs}), u"La consulta de búsqueda no pertenece a ningún parámetro."_qs);
}

TEST_P(RdmMDUTest, CloneCopiesWhatItsOptionsTickAndHashesThePassword)
{
    const int clerk = userId(u"cajero"_qs);
    const QString branchesOf = u"SELECT COUNT(*) FROM USR_SUC WHERE USR_ID = ?"_qs;
    const int clerkBranches = db().scalar(branchesOf, {clerk}).toInt();
    // Without branches to copy, the comparison of both counts would hold for a clone that copied
    // nothing.
    ASSERT_GT(clerkBranches, 0);
    const QByteArray clerkGroups = sessionUser(u"cajero"_qs).groups;
    QString sid = login(u"admin"_qs, AdminPassword);
    const VariantArray all{true, true, true, true, true, true, true};

    // The name and the mail come with spaces around them and must be stored without them, as the
    // joined text below shows.
    const int copy = call(4, {sid, clerk, u" cajero2 "_qs, u"Clave 9"_qs, u"Pérez"_qs, u"Ana"_qs, u" a@b.ar "_qs,
                              Variant(all)})
                         .toInt();
    ASSERT_GT(copy, 0);
    EXPECT_EQ(db().scalar(u"SELECT USR_NAME || '/' || APELLIDO || '/' || MAIL FROM USUARIOS WHERE USR_ID = ?"_qs,
                          {copy})
                  .toString(),
              u"cajero2/Pérez/a@b.ar"_qs);
    EXPECT_EQ(db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {copy}).toByteArray(), clerkGroups);
    EXPECT_EQ(db().scalar(branchesOf, {copy}).toInt(), clerkBranches);
    // The stored value must differ from the typed password and still accept it at login.
    EXPECT_NE(storedHash(u"cajero2"_qs), u"Clave 9"_qs);
    EXPECT_TRUE(canLogin(u"cajero2"_qs, u"Clave 9"_qs));
    // The login just tried was made as cajero2, so the administrator logs in again before the next
    // clone.
    sid = login(u"admin"_qs, AdminPassword);

    // Nothing ticked: no branches and no groups.
    const int bare = call(4, {sid, clerk, u"cajero3"_qs, u"Clave 9"_qs, u""_qs, u""_qs, u""_qs,
                              VariantArray{false, false, false, false, false, false, false}})
                         .toInt();
    EXPECT_EQ(db().scalar(branchesOf, {bare}).toInt(), 0);
    // Compared by shared groups and not with an empty value, so it doesn't matter how a user
    // without groups is stored.
    EXPECT_FALSE(FlagsIntersect(StrToFlags(db().scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {bare})
                                               .toByteArray()),
                                StrToFlags(clerkGroups)));

    // Blank names and passwords are refused before anything is created, and CAJERO2 clashes with
    // the cajero2 cloned above although the case differs.
    for (const auto& [name, password, message] :
         QList<std::tuple<QString, QString, QString>>{
             {u" "_qs, u"Clave"_qs, u"Antes debe ingresar el usuario."_qs},
             {u"otro"_qs, u"  "_qs, u"Antes debe ingresar la contraseña."_qs},
             {u"CAJERO2"_qs, u"Clave"_qs, u"Ya existe el usuario \"CAJERO2\"."_qs}})
        EXPECT_EQ(refusal(4, {sid, clerk, name, password, u""_qs, u""_qs, u""_qs, Variant(all)}), message);
    // The user to copy is checked as well: 9999 doesn't exist, so there is nothing to clone.
    EXPECT_EQ(refusal(4, {sid, 9999, u"otro"_qs, u"Clave"_qs, u""_qs, u""_qs, u""_qs, Variant(all)}),
              u"No existe el usuario 9999."_qs);
}

// Runs each TEST_P above once per backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMDUTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDUTests
