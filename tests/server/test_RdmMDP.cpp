/*
 * Exercises the person module rdmMDP against a database on each test backend, from saves spanning
 * several providers to single numbered calls. A save test builds delta packets whose new rows
 * carry negative temporary keys, hands them together to applyMulti, and then checks the tables
 * with plain SQL. The results come back in the same variant that held the deltas, so firstError is
 * asked about it after the save. The other tests go through call, which puts the session id first;
 * SetUp must therefore have logged in, and a test needing more rights logs in again and replaces
 * that id.
 */
#include "server/RdmMDP.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/persons/PersonsSchema.h"
#include "server/persons/ServicePasswords.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

namespace RdmMDPTests {

using namespace AppServerTestSupport;

Variant date(int year, int month, int day) { return Variant(TDateTime::encodeDate(year, month, day)); }

// The level of a provider's packets that nested provider name fills.
int levelOf(const ProviderDecl& root, const QString& name)
{
    const QList<ProviderLevel> levels = ProviderLevels(root);
    for (int i = 0; i < levels.size(); ++i)
        if (levels[i].provider->name == name)
            return i;
    // An unknown name is recorded as a test failure without stopping the test. The 0 returned
    // afterwards is the root's level, so the caller goes on with a valid index.
    ADD_FAILURE() << "no level " << name.toStdString();
    return 0;
}

// Holds the modules, the connection's session and the session id that the helpers share, along
// with builders for a person, a member, an account and a photo that refer to one another by
// temporary key.
class RdmMDPTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        // The schema and its users have to exist before the login, which is call 1 of rdmMain and
        // gives the session id as the first element of its reply. The login uses run because call
        // would prepend an id that is not there yet.
        MigrateCore(db());
        m_sessionId = run(u"rdmMain"_qs, 1, LoginArguments(u"cajero"_qs, ClerkPassword))[0].toString();
    }

    Variant run(const QString& module, int number, VariantArray arguments)
    {
        // A call may write into its arguments, but run holds them by value, so just the return
        // value reaches the test. applyMulti builds its own context because it needs what is
        // written back.
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(module).call(number, context);
    }
    // A call of rdmMDP with the session id first.
    Variant call(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        return run(u"rdmMDP"_qs, number, std::move(arguments));
    }

    // The packet prCliente gives a client dataset opened on one client.
    DataPacket openClient(qint64 client)
    {
        ProviderEngine engine(db());
        const Variant params = Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, client})});
        return decodePacket(engine.getRecords(provider(u"prCliente"_qs), -1, params, Variant()).packet);
    }

    const ProviderDecl& provider(const QString& name) const
    {
        return m_modules->find(u"rdmMDP"_qs).providers().find(name);
    }

    // Call 3000 over the named providers; deltas comes back with the results.
    int applyMulti(Variant& deltas, const QStringList& providers)
    {
        // The pairs of module and provider stand in the same order as the deltas: pair i names the
        // provider that applies delta i.
        VariantArray pairs;
        for (const QString& name : providers)
            pairs.append(Variant::arrayOf({u"rdmMDP"_qs, name}));
        VariantArray arguments{deltas, Variant(pairs), SessionEnvelope(m_sessionId)};
        CallContext context{db(), m_session, *m_modules, arguments};
        const int errors = m_modules->find(u"rdmMDP"_qs).call(ApplyUpdatesMultiCall, context).toInt();
        // The first argument goes in as the list of deltas and comes out as the list of results,
        // one place per provider. The caller's variant is overwritten, so deltas cannot be applied
        // a second time without being rebuilt.
        deltas = arguments[0];
        return errors;
    }

    static QString firstError(const Variant& results)
    {
        // Places that are empty or null are passed over, and the first one with content supplies
        // the message. A result without errors yields an empty text, because value(0) falls back
        // to a default entry.
        for (const Variant& result : results.array())
            if (!result.isEmptyOrNull())
                return ApplyResult::fromVariant(result).errors.value(0).message;
        return {};
    }

    QVariant scalar(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds); }
    // A table name cannot be a bound parameter, so it is joined into the text; callers pass fixed
    // names from the tests.
    int count(const QString& table) { return scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }

    // A new person with one row of every sub-record, all under temporary keys.
    Variant newPerson(const QString& cuit)
    {
        const ProviderDecl& person = provider(u"prPersona"_qs);
        ProviderDelta delta(person);
        // The handle of this row is the parent given to each sub-record, and PER_ID -1 repeats the
        // link as data. The save has to replace that -1 with the real key in the root and in the
        // sub-records alike.
        const auto root = delta.add(0, rsInserted,
                                    {{u"PER_ID"_qs, -1}, {u"APELLIDO"_qs, u"Sosa"_qs}, {u"NOMBRES"_qs, u"Ana"_qs},
                                     {u"RZ_SOC"_qs, u"Sosa Ana"_qs}, {u"SEXO_ID"_qs, 3}, {u"CUIT"_qs, cuit},
                                     {u"FEC_NAC"_qs, date(1990, 4, 2)}});
        const auto sub = [&](const QString& name, const Values& values) {
            delta.add(levelOf(person, name), rsInserted, values, root);
        };
        // The sub-record's own key and its PER_ID are both -1. They are different columns, so the
        // same temporary number can serve for both without meaning the same row.
        sub(u"prPerDomNested"_qs, {{u"PER_DOM_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"CALLE"_qs, u"Belgrano"_qs},
                                   {u"NUMERO"_qs, u"12"_qs}, {u"LOC_ID"_qs, 1}});
        sub(u"prPerTelNested"_qs, {{u"PER_TEL_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"NRO_TEL"_qs, u"4556677"_qs}});
        sub(u"prPerMailNested"_qs, {{u"PER_MAIL_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"MAIL"_qs, u"ana@correo.com.ar"_qs}});
        sub(u"prPerHobbyNested"_qs, {{u"PER_HOBBY_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"HOBBY_ID"_qs, 1}});
        sub(u"prPerPerNested"_qs, {{u"PER_PER_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"RZ_SOC"_qs, u"Sosa Tomás"_qs},
                                   {u"PER_RELTIPO_ID"_qs, 2}, {u"FEC_NAC"_qs, date(2015, 1, 1)}});
        sub(u"prPerTrabNested"_qs, {{u"PER_TRAB_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"CARGO"_qs, u"Docente"_qs}});
        sub(u"prPerDiscNested"_qs, {{u"PER_DISC_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"DISC_TIPO_ID"_qs, 1}});
        sub(u"prPerEstudNested"_qs, {{u"PER_ESTUD_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"NIVEL_ESTUDIO_ID"_qs, 3}});
        sub(u"prPerProfNested"_qs, {{u"PER_PROF_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"PROF_ID"_qs, 1}});
        sub(u"prPerObSocNested"_qs, {{u"PER_OBSOC_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"OBSOC_ID"_qs, 1}});
        sub(u"prPerBancoNested"_qs, {{u"PER_BCO_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"CBU"_qs, u"0110599520000001234567"_qs}});
        return Variant(encodePacket(delta.packet));
    }

    // A new member of person -1 with a note, a guarantee, a property and its
    // plan and state histories; plans as [start, end] pairs.
    Variant newMember(const QList<QPair<Variant, Variant>>& plans = {{date(2024, 1, 1), Variant()}},
                      const Variant& code = u"A000900"_qs)
    {
        const ProviderDecl& client = provider(u"prCliente"_qs);
        ProviderDelta delta(client);
        const auto root = delta.add(0, rsInserted,
                                    {{u"CLI_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"CLI_TIPO_ID"_qs, 2},
                                     {u"COD_CLI"_qs, code}, {u"PLAN_ID"_qs, 2}, {u"SUC_ID"_qs, 1}});
        const auto sub = [&](const QString& name, const Values& values) {
            delta.add(levelOf(client, name), rsInserted, values, root);
        };
        // The note is sent with USR_ID 1, but the saved note is expected to carry the session's
        // user, so what the client sends in this column must not be what is stored.
        sub(u"prCliNotasNested"_qs, {{u"CLI_NOTAS_ID"_qs, 1}, {u"CLI_ID"_qs, -1}, {u"USR_ID"_qs, 1},
                                     {u"FECHA"_qs, Variant(TDateTime::encodeDateTime(2024, 1, 1, 9, 30, 0))},
                                     {u"NOTA"_qs, u"Alta"_qs}});
        // The guarantee number is 7001 when the member has a code and null when it has none. Tests
        // that save several members in a row pass a null code to avoid repeating the number.
        sub(u"prCliFzasNested"_qs, {{u"CLI_FZA_ID"_qs, -1}, {u"CLI_ID"_qs, -1}, {u"PER_ID"_qs, -1},
                                    {u"NRO_FZA"_qs, code.isNull() ? Variant::null() : Variant(7001)}});
        // A property points to its owner by kind and ID, not by CLI_ID. The -1 in ID must
        // therefore be resolved to the new client because BZO_ID is 1.
        sub(u"prCliPropsNested"_qs, {{u"BZOPROPVAL_ID"_qs, -1}, {u"ID"_qs, -1}, {u"BZO_ID"_qs, 1},
                                     {u"BZOPROP_ID"_qs, 1}, {u"VALOR"_qs, u"L-77"_qs}});
        // Several plan rows may go in one delta, so each gets its own temporary key: two periods
        // are sent as -1 and -2.
        int key = -1;
        for (const auto& [start, end] : plans)
            sub(u"prCliPlanesNested"_qs, {{u"CLI_PLAN_ID"_qs, key--}, {u"CLI_ID"_qs, -1}, {u"PLAN_ID"_qs, 2},
                                          {u"FEC_INI"_qs, start}, {u"FEC_FIN"_qs, end}});
        sub(u"prCliEstadosNested"_qs, {{u"CLI_ESTADO_ID"_qs, -1}, {u"CLI_ID"_qs, -1}, {u"CLI_EST_ID"_qs, 1},
                                       {u"FEC_INI"_qs, date(2024, 1, 1)}});
        return Variant(encodePacket(delta.packet));
    }

    // An account of the member -1 in pesos held by person -1.
    Variant newAccount()
    {
        const ProviderDecl& account = provider(u"prCuenta"_qs);
        ProviderDelta delta(account);
        // ID -1 together with kind Client refers to the row newMember inserts. The account can
        // only be saved in a call where that client comes before it.
        const auto root = delta.add(0, rsInserted,
                                    {{u"CTA_ID"_qs, -1}, {u"BZO_ID"_qs, BusinessObject::Client}, {u"ID"_qs, -1},
                                     {u"CTA_TIPO_ID"_qs, 1}, {u"CUENTA"_qs, u"Caja de ahorro"_qs},
                                     {u"FEC_INI"_qs, date(2024, 1, 1)}});
        delta.add(levelOf(account, u"prCtaMdasNested"_qs), rsInserted,
                  {{u"CTA_MDA_ID"_qs, -1}, {u"CTA_ID"_qs, -1}, {u"MDA_ID"_qs, 1}}, root);
        // The holder is the person under temporary key -1, so an account depends on two earlier
        // deltas: the member as its owner and the person as its holder.
        delta.add(levelOf(account, u"prCtaPerNested"_qs), rsInserted,
                  {{u"CTA_PER_ID"_qs, -1}, {u"CTA_ID"_qs, -1}, {u"PER_ID"_qs, -1}}, root);
        return Variant(encodePacket(delta.packet));
    }

    Variant photo(const Variant& id)
    {
        // The owner's key is left to the caller: -1 is the person saved in the same call, while
        // any key unknown to the save makes the photo fail.
        return InsertDelta(provider(u"prImages"_qs), {{{u"IMG_ID"_qs, -1}, {u"BZO_ID"_qs, BusinessObject::Person},
                                                       {u"ID"_qs, id}, {u"IMAGEN"_qs, QByteArray("\x89PNG", 4)}}});
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // Login and later calls get this same object in their context, so they act as one connection.
    ConnectionSession m_session;
    // Read at the moment of each call, so assigning a new login's id changes the user for the
    // calls that follow.
    QString m_sessionId;
};

// Owners come before what refers to them: the member needs the person's key, the account needs the
// member's and the person's, and the photo needs the person's. In another order a temporary key
// would be met before its real one exists.
const QStringList SaveOrder{u"prPersona"_qs, u"prCliente"_qs, u"prCuenta"_qs, u"prImages"_qs};

// The person dialog's save: every new key is taken from the rows saved
// before it in the same call, at every nested level.
TEST_P(RdmMDPTest, APersonWithItsRoleAccountAndPhotoIsSavedWholeInOneCall)
{
    Variant deltas = Variant::arrayOf({newPerson(u"27-33444555-6"_qs), newMember(), newAccount(), photo(-1)});
    // The variant now holds results in place of deltas, which is why the failure message is read
    // from it.
    ASSERT_EQ(applyMulti(deltas, SaveOrder), 0) << firstError(deltas).toStdString();

    const qint64 person = scalar(u"SELECT PER_ID FROM PERSONAS WHERE RZ_SOC = 'Sosa Ana'"_qs).toLongLong();
    // The CUIT was sent as 27-33444555-6 and is stored as its eleven digits.
    EXPECT_EQ(scalar(u"SELECT CUIT FROM PERSONAS WHERE PER_ID = ?"_qs, {person}).toString(), u"27334445556"_qs);
    // One row per table under the real key shows both that the sub-record was written and that its
    // PER_ID -1 was replaced.
    for (const QString& table : {u"PER_DOM"_qs, u"PER_TEL"_qs, u"PER_MAIL"_qs, u"PER_HOBBY"_qs, u"PER_PER"_qs,
                                 u"PER_TRAB"_qs, u"PER_DISC"_qs, u"PER_ESTUD"_qs, u"PER_PROF"_qs, u"PER_OBSOC"_qs,
                                 u"PER_BANCOS"_qs})
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM %1 WHERE PER_ID = ?"_qs.arg(table), {person}).toInt(), 1)
            << table.toStdString();
    const qint64 client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ?"_qs, {person}).toLongLong();
    // A query without a row converts to 0. Stopping here keeps the checks below from running
    // against a client that was never saved.
    ASSERT_GT(client, 0);
    for (const QString& table : {u"CLI_NOTAS"_qs, u"CLI_FIANZAS"_qs, u"CLI_PLANES"_qs, u"CLI_EST_HIST"_qs})
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM %1 WHERE CLI_ID = ?"_qs.arg(table), {client}).toInt(), 1)
            << table.toStdString();
    EXPECT_EQ(scalar(u"SELECT PER_ID FROM CLI_FIANZAS WHERE CLI_ID = ?"_qs, {client}).toLongLong(), person);
    // Who created the member and wrote its note is the session's user.
    const int clerk = scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    EXPECT_EQ(scalar(u"SELECT USR_ALTA_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt(), clerk);
    EXPECT_EQ(scalar(u"SELECT USR_ID FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, {client}).toInt(), clerk);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_PROP_VAL WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt(), 1);
    const qint64 account =
        scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toLongLong();
    ASSERT_GT(account, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CTA_MDAS WHERE CTA_ID = ?"_qs, {account}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT PER_ID FROM CTA_PER WHERE CTA_ID = ?"_qs, {account}).toLongLong(), person);
    // The photo was sent with kind Person, which is 7 in the table, and with ID -1, which must now
    // be the person's key.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 7 AND ID = ?"_qs, {person}).toInt(), 1);

    // Reopened through its provider, the member comes with its nested rows.
    const DataPacket reopened = openClient(client);
    ASSERT_EQ(reopened.levels[0].store.rowCount(), 1);
    const ProviderDecl& clients = provider(u"prCliente"_qs);
    for (const QString& level : {u"prCliNotasNested"_qs, u"prCliFzasNested"_qs, u"prCliPropsNested"_qs,
                                 u"prCliPlanesNested"_qs, u"prCliEstadosNested"_qs})
        EXPECT_EQ(reopened.levels[levelOf(clients, level)].store.rowCount(), 1) << level.toStdString();
    // Call 7 takes the client's key and answers with the name of the person behind it.
    EXPECT_EQ(call(7, {client}).toString(), u"Sosa Ana"_qs);
}

TEST_P(RdmMDPTest, AFailureInThePhotoKeepsNothingOfTheSave)
{
    // Nested tables are listed beside the main ones, since a save that undid just the root rows
    // would leave addresses or plans behind.
    const QStringList tables{u"PERSONAS"_qs, u"PER_DOM"_qs, u"CLIENTES"_qs, u"CLI_PLANES"_qs, u"CUENTAS"_qs, u"IMAGES"_qs};
    QList<int> before;
    for (const QString& table : tables)
        before.append(count(table));
    // -9 is no key of this save: the photo cannot say whose it is.
    Variant deltas = Variant::arrayOf({newPerson(u"27334445556"_qs), newMember(), newAccount(), photo(-9)});
    EXPECT_EQ(applyMulti(deltas, SaveOrder), 1);
    // The first three providers had no error of their own, so their places are null although their
    // rows are undone too. The one error counted is the photo's, in the fourth place.
    EXPECT_TRUE(deltas[0].isNull() && deltas[1].isNull() && deltas[2].isNull());
    EXPECT_NE(firstError(deltas).indexOf(u"no se guardó con él"_qs), -1) << firstError(deltas).toStdString();
    for (int i = 0; i < tables.size(); ++i)
        EXPECT_EQ(count(tables[i]), before[i]) << tables[i].toStdString();
}

// A file's keys find their members in one call, in the file's order: a key
// is trimmed, a CUIT read by its digits, a document that is no number or
// names no member gives -1; one key alone still gives one member.
TEST_P(RdmMDPTest, KeysFindTheirMembersInOneCall)
{
    // The member must have both a document and a CUIT, because the test searches by each. The
    // lowest key is taken so that a second membership added later is certain to be the younger
    // one.
    const int member = scalar(u"SELECT MIN(c.CLI_ID) FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                              "WHERE c.CLI_TIPO_ID = 2 AND p.NRO_DOC IS NOT NULL AND p.CUIT IS NOT NULL"_qs)
                           .toInt();
    ASSERT_GT(member, 0);
    const QString document = scalar(u"SELECT p.NRO_DOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                    "WHERE c.CLI_ID = ?"_qs, {member}).toString();
    const QString cuit = scalar(u"SELECT p.CUIT FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                "WHERE c.CLI_ID = ?"_qs, {member}).toString();
    const auto members = [this](const QString& key, const VariantArray& values) {
        QList<int> found;
        // The values go as an array, and the reply is then an array too. A single value, as near
        // the end of this test, is answered with a single number.
        const Variant reply = call(27, {key, Variant(values)});
        for (const Variant& value : reply.array())
            found.append(value.toInt());
        return found;
    };
    // Four keys give four answers: the padded document is found, "12a" is no number, "1" is a
    // number nobody has, and the repeated document is found again. Duplicates are not merged, so
    // answer i belongs to key i.
    EXPECT_EQ(members(u"NRO_DOC"_qs, {u" %1 "_qs.arg(document), u"12a"_qs, u"1"_qs, document}),
              (QList<int>{member, -1, -1, member}));
    // Cuts the eleven digits after the second and the tenth, so 20251234567 becomes 20-25123456-7.
    // The key's name is sent in lower case to show that case does not matter there.
    const QString dashed = cuit.left(2) + u'-' + cuit.mid(2, 8) + u'-' + cuit.mid(10);
    EXPECT_EQ(members(u"cuit"_qs, {dashed}), QList<int>{member});
    // A code is matched as typed, quotes and all: it never becomes part of the
    // list around it.
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {member}).toString();
    // If the keys were joined as quoted text, the first would fall apart into x and the member's
    // real code and find the member. It has to stay one key that matches nothing.
    EXPECT_EQ(members(u"COD_CLI"_qs, {u"x\", \""_qs + code, code, u"\\"_qs, code + u"'"_qs}),
              (QList<int>{-1, member, -1, -1}));
    // A person who is a member twice is found as the older member.
    db().exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI) SELECT PER_ID, 2, 'DOBLEÑ' FROM CLIENTES "
              "WHERE CLI_ID = ?"_qs,
              {member});
    const int second = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'DOBLEÑ'"_qs).toInt();
    ASSERT_GT(second, member);
    EXPECT_EQ(members(u"NRO_DOC"_qs, {document}), QList<int>{member});
    EXPECT_EQ(members(u"COD_CLI"_qs, {u"DOBLEÑ"_qs}), QList<int>{second});
    EXPECT_EQ(call(27, {u"NRO_DOC"_qs, document}).toInt(), member);
    // The value is a usable document, so the exception comes from COD_BZO not being a name this
    // call searches by.
    EXPECT_THROW(call(27, {u"COD_BZO"_qs, Variant(VariantArray{document})}), Exception);
}

// CUITs are compared by their digits; the save refuses a person entered
// twice under another spelling of a kept CUIT, the rule per kind, and a
// CUIT whose check digit is wrong.
TEST_P(RdmMDPTest, CuitsAreComparedAsDigitsInCallsAndInsideTheSave)
{
    const qint64 perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toLongLong();
    EXPECT_EQ(call(3, {u"20-25123456-7"_qs}).toInt64(), perez);
    EXPECT_EQ(call(3, {u"20 25123456 7"_qs}).toInt64(), perez);
    // An unknown CUIT gives 0 here, whereas the member search of call 27 gives -1.
    EXPECT_EQ(call(3, {u"20-99999999-7"_qs}).toInt64(), 0);

    struct Case { int kind; qint64 person; bool taken; };
    // A person of -1 is one not yet saved. For clients the CUIT is taken for a newcomer but not
    // for its own holder, so editing that person raises no clash. Among suppliers and banks it is
    // free.
    for (const Case& c : {Case{BusinessObject::Client, -1, true}, Case{BusinessObject::Client, perez, false},
                          Case{BusinessObject::Provider, -1, false}, Case{BusinessObject::Person, -1, true},
                          Case{BusinessObject::Bank, -1, false}})
        EXPECT_EQ(call(25, {c.kind, c.person, u"20-25123456-7"_qs}).toBool(), c.taken) << c.kind << " " << c.person;

    const int persons = count(u"PERSONAS"_qs);
    Variant deltas = Variant::arrayOf({newPerson(u"20-25123456-7"_qs), newMember()});
    EXPECT_EQ(applyMulti(deltas, {u"prPersona"_qs, u"prCliente"_qs}), 1);
    // The clash is found in the person, the first provider of the save, so the member that depends
    // on it is not kept either.
    EXPECT_EQ(firstError(deltas), u"Ya existe una persona con el mismo CUIT."_qs);
    // 20-2512 has six digits where eleven are required, and is refused with a message that says
    // so.
    deltas = Variant::arrayOf({newPerson(u"20-2512"_qs)});
    EXPECT_EQ(applyMulti(deltas, {u"prPersona"_qs}), 1);
    EXPECT_NE(firstError(deltas).indexOf(u"once dígitos"_qs), -1);
    // A mistyped check digit is refused as the person dialog refuses it.
    deltas = Variant::arrayOf({newPerson(u"20-35111222-0"_qs)});
    EXPECT_EQ(applyMulti(deltas, {u"prPersona"_qs}), 1);
    // Weighting the first ten digits by 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 gives 65. That leaves 10 when
    // divided by 11, and 11 - 10 makes the check digit 1, not 0. The message repeats the number
    // with its dashes, as it was typed.
    EXPECT_EQ(firstError(deltas), u"CUIT: el número 20-35111222-0 no es válido; revise sus dígitos."_qs);
    // Taken after three refused saves, so none of them may have left a person behind.
    EXPECT_EQ(count(u"PERSONAS"_qs), persons);
}

// Accounts are told apart by type and code, but a code left blank is none:
// two accounts without one are both kept.
TEST_P(RdmMDPTest, AccountsWithoutCodeAreKeptAsManyAsThereAre)
{
    // The owner is a supplier already stored, so the account can be saved alone, without a person
    // or a role in the same call.
    const qint64 supplier = scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toLongLong();
    const auto account = [&](int key, const QString& name) {
        // The code is a single space. Both accounts share owner, type and this code, so a
        // comparison that took the blank as a value would refuse the second. The last check shows
        // it is stored as NULL.
        return Values{{u"CTA_ID"_qs, key},         {u"BZO_ID"_qs, BusinessObject::Provider}, {u"ID"_qs, supplier},
                      {u"CTA_TIPO_ID"_qs, 401},    {u"COD_CTA"_qs, u" "_qs},                {u"CUENTA"_qs, name},
                      {u"FEC_INI"_qs, date(2026, 1, 1)}};
    };
    Variant deltas = Variant::arrayOf({InsertDelta(provider(u"prCuenta"_qs), {account(-1, u"Sin código 1"_qs)})});
    ASSERT_EQ(applyMulti(deltas, {u"prCuenta"_qs}), 0) << firstError(deltas).toStdString();
    // Key -1 is used again because a temporary key holds within its own save; the first account
    // already has a real one.
    deltas = Variant::arrayOf({InsertDelta(provider(u"prCuenta"_qs), {account(-1, u"Sin código 2"_qs)})});
    ASSERT_EQ(applyMulti(deltas, {u"prCuenta"_qs}), 0) << firstError(deltas).toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE CUENTA LIKE 'Sin código %' AND COD_CTA IS NULL"_qs).toInt(), 2);
}

// Plan periods of a client never overlap, both ends included and an open
// end running for ever.
TEST_P(RdmMDPTest, OverlappingPlanPeriodsAreRefused)
{
    struct Case
    {
        const char* what;
        QList<QPair<Variant, Variant>> plans;
        bool refused;
    };
    // The first two cases differ by one day. Ending on 2020-12-31 before a start on 2021-01-01
    // leaves no shared day, while ending on 2021-01-01 makes that day belong to both periods.
    const QList<Case> cases{
        {"following", {{date(2020, 1, 1), date(2020, 12, 31)}, {date(2021, 1, 1), Variant()}}, false},
        {"sharing a day", {{date(2020, 1, 1), date(2021, 1, 1)}, {date(2021, 1, 1), Variant()}}, true},
        {"after an open one", {{date(2020, 1, 1), Variant()}, {date(2022, 5, 1), date(2022, 6, 1)}}, true},
        {"inside another", {{date(2020, 1, 1), date(2020, 12, 31)}, {date(2020, 3, 1), date(2020, 4, 1)}}, true},
        {"ending before it starts", {{date(2020, 5, 1), date(2020, 4, 1)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int clients = count(u"CLIENTES"_qs);
        // Each round adds another person and member. They go without CUIT, code and guarantee
        // number so that a refusal can come from the plan periods and not from a repeated value.
        Variant deltas = Variant::arrayOf({newPerson({}), newMember(c.plans, Variant::null())});
        const int errors = applyMulti(deltas, {u"prPersona"_qs, u"prCliente"_qs});
        EXPECT_EQ(errors > 0, c.refused) << firstError(deltas).toStdString();
        if (c.refused) {
            // The fragment fits more than one message, since the cases include an overlap as well
            // as a period that ends before it starts.
            EXPECT_NE(firstError(deltas).indexOf(u"del plan"_qs), -1) << firstError(deltas).toStdString();
            EXPECT_EQ(count(u"CLIENTES"_qs), clients);
        }
    }
}

// A person's job, study, profession and health insurer end on or after the day
// they start; the save that says otherwise keeps nothing.
TEST_P(RdmMDPTest, ASubRecordEndingBeforeItStartsIsRefused)
{
    struct Case
    {
        // Values holds what is particular to the sub-record; the person's key and the two dates
        // are added in the loop. The field named is the part of the message that tells which
        // sub-record was refused.
        QString provider;
        Values values;
        QString named;
    };
    const QList<Case> cases{
        {u"prPerTrabNested"_qs, {{u"PER_TRAB_ID"_qs, -1}, {u"CARGO"_qs, u"Docente"_qs}}, u"del trabajo"_qs},
        {u"prPerEstudNested"_qs, {{u"PER_ESTUD_ID"_qs, -1}, {u"NIVEL_ESTUDIO_ID"_qs, 3}}, u"de estudio"_qs},
        {u"prPerProfNested"_qs, {{u"PER_PROF_ID"_qs, -1}, {u"PROF_ID"_qs, 1}, {u"DEFECTO"_qs, u"S"_qs}},
         u"de la profesión"_qs},
        {u"prPerObSocNested"_qs, {{u"PER_OBSOC_ID"_qs, -1}, {u"OBSOC_ID"_qs, 1}, {u"NOTA"_qs, u"Plan 210"_qs}},
         u"de la obra social"_qs},
    };
    for (const Case& c : cases) {
        // With a start on 2020-05-01, an end on 30 April is one day too early and an end on 1 May
        // makes a period of a single day. The pair pins down the exact limit.
        for (const Variant& end : {date(2020, 4, 30), date(2020, 5, 1)}) {
            SCOPED_TRACE(c.provider.toStdString() + (end == date(2020, 5, 1) ? " same day" : " day before"));
            const ProviderDecl& person = provider(u"prPersona"_qs);
            ProviderDelta delta(person);
            const auto root = delta.add(0, rsInserted,
                                        {{u"PER_ID"_qs, -1}, {u"RZ_SOC"_qs, u"Quiroga S.A."_qs}, {u"SEXO_ID"_qs, 1}});
            // A copy is extended, because the case is used twice and must not collect the dates of
            // the first round.
            Values values = c.values;
            values.append({u"PER_ID"_qs, -1});
            values.append({u"FEC_INI"_qs, date(2020, 5, 1)});
            values.append({u"FEC_FIN"_qs, end});
            delta.add(levelOf(person, c.provider), rsInserted, values, root);
            const int people = count(u"PERSONAS"_qs);
            Variant deltas = Variant::arrayOf({Variant(encodePacket(delta.packet))});
            const bool refused = applyMulti(deltas, {u"prPersona"_qs}) > 0;
            EXPECT_EQ(refused, end == date(2020, 4, 30)) << firstError(deltas).toStdString();
            if (refused) {
                EXPECT_NE(firstError(deltas).indexOf(c.named), -1) << firstError(deltas).toStdString();
                EXPECT_EQ(count(u"PERSONAS"_qs), people);
            }
        }
    }
    // What the profession and the insurer keep besides their period.
    EXPECT_EQ(scalar(u"SELECT DEFECTO FROM PER_PROF WHERE FEC_FIN IS NOT NULL"_qs).toString(), u"S"_qs);
    // Found by its end date alone: the day-before round is refused and undone, which leaves the
    // same-day round to supply the row.
    EXPECT_EQ(scalar(u"SELECT NOTA FROM PER_OBSOC WHERE FEC_FIN IS NOT NULL"_qs).toString(), u"Plan 210"_qs);
}

// Periods are checked once the whole save is written: a save that ends one
// plan later and starts the next one later is taken whichever row comes
// first, and one that still leaves them overlapping is refused and undone.
TEST_P(RdmMDPTest, PlanPeriodsMovedTogetherAreCheckedAfterTheWholeSave)
{
    // One change replaces one date of one period; the other date is taken from the stored values.
    struct Change
    {
        int plan; // 0 the first period, 1 the second
        const char* field;
        Variant value;
    };
    struct Case
    {
        const char* what;
        QList<Change> changes;
        bool refused;
    };
    // In the first case the lengthened period runs to 2021-06-30 while the next still starts on
    // 2021-01-01, so a check after each row would refuse it. Once both rows are written the next
    // starts on 2021-07-01 and nothing overlaps. The third case ends with July covered twice.
    const QList<Case> cases{
        {"the first lengthened, then the second moved",
         {{0, "FEC_FIN", date(2021, 6, 30)}, {1, "FEC_INI", date(2021, 7, 1)}}, false},
        {"the second moved, then the first lengthened",
         {{1, "FEC_INI", date(2021, 7, 1)}, {0, "FEC_FIN", date(2021, 6, 30)}}, false},
        {"still overlapping", {{1, "FEC_INI", date(2021, 7, 1)}, {0, "FEC_FIN", date(2021, 8, 1)}}, true},
    };
    // Members of earlier rounds stay in the database, so each round takes the next code: A000910,
    // A000911 and so on.
    int code = 910;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Variant created = Variant::arrayOf(
            {newPerson({}),
             newMember({{date(2020, 1, 1), date(2020, 12, 31)}, {date(2021, 1, 1), Variant()}},
                       u"A000"_qs + QString::number(code++))});
        ASSERT_EQ(applyMulti(created, {u"prPersona"_qs, u"prCliente"_qs}), 0) << firstError(created).toStdString();
        db().exec(u"DELETE FROM CLI_FIANZAS"_qs); // the next member takes the same guarantee number
        const qint64 client = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toLongLong();
        QList<qint64> periods;
        // Sorting by start makes position 0 the earlier period and 1 the later, which is what
        // Change::plan counts on.
        db().select(u"SELECT CLI_PLAN_ID FROM CLI_PLANES WHERE CLI_ID = ? ORDER BY FEC_INI"_qs, {client},
                    [&](const QSqlQuery& row) { periods.append(row.value(0).toLongLong()); });
        ASSERT_EQ(periods.size(), 2);
        // These repeat the dates just saved. They fill the original rows of the delta, where the
        // open end has to appear as null.
        const Variant stored[2][2] = {{date(2020, 1, 1), date(2020, 12, 31)}, {date(2021, 1, 1), Variant::null()}};

        const ProviderDecl& clients = provider(u"prCliente"_qs);
        ProviderDelta delta(clients);
        const auto master = delta.add(0, rsUnmodified, {{u"CLI_ID"_qs, client}});
        // The client's own fields do not change, but its row must be present as the parent of the
        // plans. The extra flag marks that there are changes below an otherwise unmodified row.
        delta.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
        const int plans = levelOf(clients, u"prCliPlanesNested"_qs);
        for (const Change& change : c.changes) {
            const auto period = [&](const Variant& start, const Variant& end) {
                return Values{{u"CLI_PLAN_ID"_qs, periods[change.plan]}, {u"CLI_ID"_qs, client}, {u"PLAN_ID"_qs, 2},
                              {u"FEC_INI"_qs, start}, {u"FEC_FIN"_qs, end}};
            };
            const bool start = QByteArray(change.field) == "FEC_INI";
            // A change is a pair of rows, the original followed at once by the modified one, both
            // under the same parent. They differ in just the date being moved.
            delta.add(plans, rsOriginal, period(stored[change.plan][0], stored[change.plan][1]), master);
            delta.add(plans, rsModified,
                      period(start ? change.value : stored[change.plan][0],
                             start ? stored[change.plan][1] : change.value),
                      master);
        }
        Variant deltas = Variant::arrayOf({Variant(encodePacket(delta.packet))});
        const int errors = applyMulti(deltas, {u"prCliente"_qs});
        EXPECT_EQ(errors > 0, c.refused) << firstError(deltas).toStdString();
        // The latest start tells whether the second period was moved. It is compared as the
        // beginning of the text, so a time after the date makes no difference.
        const QString lastStart =
            scalar(u"SELECT MAX(FEC_INI) FROM CLI_PLANES WHERE CLI_ID = ?"_qs, {client}).toString();
        if (c.refused) {
            EXPECT_EQ(firstError(deltas), u"El rango de fechas del plan se superpone con otro del mismo cliente."_qs);
            EXPECT_TRUE(lastStart.startsWith(u"2021-01-01"_qs)) << lastStart.toStdString() << " is undone";
        } else {
            EXPECT_TRUE(lastStart.startsWith(u"2021-07-01"_qs)) << lastStart.toStdString();
        }
    }
}

// A member's password at an outside service is stored sealed under the
// server's key, created on first use, and read back as it was typed.
TEST_P(RdmMDPTest, AServicePasswordIsStoredSealedAndReadBackAsTyped)
{
    QTemporaryDir keys;
    // The directory is new and empty, so the key file does not exist yet; the check further down
    // expects the save to have created it.
    const QString keyFile = keys.filePath(u"qntrsvr.key"_qs);
    ServicePasswords::SetKeyFile(keyFile);
    // The key file is a setting outside the fixture and would carry over into later tests. The
    // guard is declared after the directory, so it is released first and the setting is cleared
    // before the files are deleted.
    const auto unset = qScopeGuard([] { ServicePasswords::SetKeyFile(QString()); });

    Variant created = Variant::arrayOf({newPerson({}), newMember()});
    ASSERT_EQ(applyMulti(created, {u"prPersona"_qs, u"prCliente"_qs}), 0) << firstError(created).toStdString();
    const qint64 client = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES"_qs).toLongLong();
    const QString typed = u"Clave del señor 123"_qs;

    const ProviderDecl& clients = provider(u"prCliente"_qs);
    // The level's number depends on the provider and not on the packet, so it serves both to write
    // the delta and to find the rows when the client is reopened.
    const int accounts = levelOf(clients, u"prCliServExtNested"_qs);
    ProviderDelta delta(clients);
    const auto master = delta.add(0, rsUnmodified, {{u"CLI_ID"_qs, client}});
    delta.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
    delta.add(accounts, rsInserted,
              {{u"CLI_SERV_EXT_ID"_qs, -1}, {u"CLI_ID"_qs, client}, {u"EMP_ID"_qs, 1},
               {u"URL"_qs, u"https://servicio.example"_qs}, {u"USUARIO"_qs, u"socio77"_qs}, {u"PSW"_qs, typed}},
              master);
    Variant deltas = Variant::arrayOf({Variant(encodePacket(delta.packet))});
    ASSERT_EQ(applyMulti(deltas, {u"prCliente"_qs}), 0) << firstError(deltas).toStdString();
    // A save may send back columns it changed. If PSW is among them it must be the typed text; if
    // it is not sent at all, the loop has nothing to check.
    for (const AppliedRowValues& row : ApplyResult::fromVariant(deltas[0]).changedValues)
        for (const auto& [name, value] : row.values)
            if (name == u"PSW") {
                EXPECT_EQ(value.toString(), typed) << "the client is never sent the stored form";
            }

    const QString stored =
        scalar(u"SELECT PSW FROM CLI_SERV_EXT WHERE CLI_ID = ?"_qs, {client}).toString();
    // The sealed form starts with this prefix. The value "anterior", written directly further
    // down, lacks it and is returned unchanged.
    EXPECT_TRUE(stored.startsWith(u"sbx1:"_qs)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(typed));
    EXPECT_TRUE(QFile::exists(keyFile));
    // The bits for reading by the group and by others are picked out and must both be clear, which
    // leaves an empty set of permissions.
    EXPECT_EQ(QFile::permissions(keyFile) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    const DataPacket read = openClient(client);
    const RecordStore& rows = read.levels[accounts].store;
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, rows.indexOf(u"PSW")).toString(), typed);

    // A password longer than the field is refused, and a row stored before
    // passwords were sealed still reads.
    ProviderDelta tooLong(clients);
    const auto again = tooLong.add(0, rsUnmodified, {{u"CLI_ID"_qs, client}});
    tooLong.packet.levels[0].rowStates[again] = quint8(rsUnmodified | rsDetailUpdates);
    // 129 characters is one more than the 128 allowed, so the limit itself is what is being
    // tested.
    tooLong.add(accounts, rsInserted,
                {{u"CLI_SERV_EXT_ID"_qs, -1}, {u"CLI_ID"_qs, client}, {u"PSW"_qs, QString(129, u'x')}}, again);
    Variant refused = Variant::arrayOf({Variant(encodePacket(tooLong.packet))});
    EXPECT_EQ(applyMulti(refused, {u"prCliente"_qs}), 1);
    EXPECT_EQ(firstError(refused), u"La contraseña del servicio externo no puede tener más de 128 caracteres."_qs);
    db().exec(u"UPDATE CLI_SERV_EXT SET PSW = 'anterior' WHERE CLI_ID = ?"_qs, {client});
    // The client is opened again because the earlier packet was filled before the UPDATE. The
    // column position is still taken from that packet, as both come from the same provider and
    // have the same columns.
    const DataPacket older = openClient(client);
    EXPECT_EQ(older.levels[accounts].store.value(0, rows.indexOf(u"PSW")).toString(), u"anterior"_qs);
}

// Codes and numbers are reserved: every call gives a new one, client codes
// per voucher book and client type.
TEST_P(RdmMDPTest, CodesAreReservedOnePerCall)
{
    // Suppliers' and companies' codes are taken in the administrator's windows.
    m_sessionId = run(u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, AdminPassword))[0].toString();
    const int guarantee = call(4, {}).toInt();
    EXPECT_EQ(call(4, {}).toInt(), guarantee + 1);
    // Call 5 reserves a code without writing a supplier: asking again gives another code, although
    // the first is not in PROVEEDORES.
    const QString provider = call(5, {}).toString();
    EXPECT_NE(call(5, {}).toString(), provider);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PROVEEDORES WHERE COD_PROV = ?"_qs, {provider}).toInt(), 0);
    EXPECT_NE(call(6, {}).toString(), u"1"_qs); // the demo company has code 1
    // The demo's adherents are A000001 and A000002: the next one, with its
    // book's prefix, is A000003; codes have the digits the system gives the type.
    EXPECT_EQ(scalar(u"SELECT PREFIJO FROM PLANESTAL WHERE PLANTAL_ID = 2"_qs).toString() + call(10, {2, 2}).toString(),
              u"A000003"_qs);
    // 000003 was handed out but no client was saved with it, and still the count goes on. The
    // reply holds digits only; the book's prefix is added by whoever asked.
    EXPECT_EQ(call(10, {2, 2}).toString(), u"000004"_qs);
    // In the same book, client type 1 has its own count and starts at 1, unaffected by the numbers
    // given to type 2.
    EXPECT_EQ(call(10, {2, 1}).toString(), u"000001"_qs);
    // The parameter is the number of digits: with 6 the number 1 would be 000001, and with 0 it
    // comes without leading zeros.
    db().exec(u"UPDATE PARAM_SYS SET VALOR = '0' WHERE PARAM = 'CodAfiLong'"_qs);
    EXPECT_EQ(call(10, {7, 2}).toString(), u"1"_qs);
    db().exec(u"UPDATE PARAM_SYS SET VALOR = '6' WHERE PARAM = 'CodAfiLong'"_qs);

    // Codes of the book's prefix typed by hand are passed over, only for
    // clients of the same type.
    for (const auto& [code, type] :
         {std::pair{u"A000005"_qs, 2}, std::pair{u"A000006"_qs, 2}, std::pair{u"A000007"_qs, 1}})
        db().exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) SELECT MIN(PER_ID), ?, ?, '2024-01-02' "
             "FROM PERSONAS"_qs,
             {type, code});
    // After 3 and 4 the next would be 5, but 5 and 6 now exist for type 2. The 7 exists for type 1
    // alone, so it is free for type 2 and is given.
    EXPECT_EQ(call(10, {2, 2}).toString(), u"000007"_qs);
}

// Two sessions inserting providers at the same time each hear of their own.
TEST_P(RdmMDPTest, EachSessionIsToldTheProviderItInsertedLast)
{
    EXPECT_EQ(call(14, {}).toInt(), 0);
    constexpr int Sessions = 2;
    constexpr int Inserts = 6;
    // The workers count their troubles here and the expectations are checked once they have
    // finished; atomics are needed because both threads may add at the same time.
    std::atomic<int> wrong{0}, failed{0};
    QList<QThread*> workers;
    for (int s = 0; s < Sessions; ++s) {
        // The loop variable is captured by value since it changes while the thread runs. The rest
        // is captured by reference, which holds because the test waits for the threads before its
        // variables go.
        workers.append(QThread::create([&, s] {
            try {
                // A Qt database connection may be used only in the thread that created it, so each
                // worker opens its own from the same settings.
                Database own(db().settings());
                ConnectionSession session;
                // The session is opened directly, without a login, and belongs to this worker
                // alone, so that an answer kept per session can be told from the other worker's.
                session.open({1, u"admin"_qs, StoredGroupSet({SysAdminGroup, UserAdminGroup}), false, 0, {}});
                const auto lastProvider = [&] {
                    VariantArray arguments{session.id()};
                    CallContext context{own, session, *m_modules, arguments};
                    return m_modules->find(u"rdmMDP"_qs).call(14, context).toInt64();
                };
                for (int i = 0; i < Inserts; ++i) {
                    // The codes run from S0-0 to S1-5 without repeats, so each supplier can be
                    // found again by its code.
                    const QString code = u"S%1-%2"_qs.arg(s).arg(i);
                    const Variant person = InsertDelta(provider(u"prPersona"_qs),
                                                       {{{u"PER_ID"_qs, -1}, {u"RZ_SOC"_qs, code}, {u"SEXO_ID"_qs, 1}}});
                    const Variant supplier = InsertDelta(provider(u"prProveedor"_qs),
                                                         {{{u"PROV_ID"_qs, -1}, {u"PER_ID"_qs, -1}, {u"COD_PROV"_qs, code}}});
                    // This has the shape of applyMulti's call, which cannot be used here because
                    // it works on the fixture's connection and session.
                    VariantArray arguments{Variant::arrayOf({person, supplier}),
                                           Variant::arrayOf({Variant::arrayOf({u"rdmMDP"_qs, u"prPersona"_qs}),
                                                             Variant::arrayOf({u"rdmMDP"_qs, u"prProveedor"_qs})}),
                                           SessionEnvelope(session.id())};
                    CallContext context{own, session, *m_modules, arguments};
                    if (m_modules->find(u"rdmMDP"_qs).call(ApplyUpdatesMultiCall, context).toInt() != 0) {
                        ++failed;
                        // A failed save leaves no supplier to compare with, so the round counts as
                        // failed and not as a wrong answer too.
                        continue;
                    }
                    const qint64 mine =
                        own.scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = ?"_qs, {code}).toLongLong();
                    if (lastProvider() != mine)
                        ++wrong;
                }
            } catch (const std::exception&) {
                // An exception that left the thread's function would end the whole program, so it
                // is counted as a failure instead.
                ++failed;
            }
        }));
        workers.last()->start();
    }
    for (QThread* worker : workers) {
        // A thread made by QThread::create belongs to its caller, and it must have finished before
        // it is deleted.
        worker->wait();
        delete worker;
    }
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(call(14, {}).toInt(), 0); // this session inserted none
}

// A panel runs only the text kept for that view, with the entity and the date bound.
TEST_P(RdmMDPTest, OnlyAStoredPanelQueryRuns)
{
    const QString stored = scalar(u"SELECT SQL_TEXT FROM PER_VIEW WHERE BZO_ID = 1"_qs).toString();
    const qint64 client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toLongLong();
    // The client sends the query's text itself, and the call must recognise it as the one kept for
    // this kind. The entity's key and the date go separately, as values to bind.
    const Variant packet = call(24, {stored, BusinessObject::Client, client, date(2025, 1, 1)});
    // Its savings and its current account; the later ones open after that date.
    EXPECT_EQ(decodePacket(packet.toBytes()).levels[0].store.rowCount(), 2);
    // Three ways to miss: a text that is not stored, the stored text under another kind, and an
    // empty text. The casts to int give the pairs one common type, which the braced list needs.
    for (const auto& [sql, kind] : {std::pair{u"SELECT * FROM USUARIOS"_qs, int(BusinessObject::Client)},
                                    std::pair{stored, int(BusinessObject::Provider)}, std::pair{QString(), 1}}) {
        try {
            call(24, {sql, kind, client, date(2025, 1, 1)});
            // Reached when the call did not throw. The test catches by hand instead of using
            // EXPECT_THROW because the message is checked as well.
            ADD_FAILURE() << sql.toStdString();
        } catch (const Exception& error) {
            EXPECT_NE(error.message().indexOf(u"panel guardado"_qs), -1) << error.message().toStdString();
        }
    }
}

// Names that reach SQL come from fixed lists; the rest is refused in Spanish.
TEST_P(RdmMDPTest, SyncQueueAndMemberKeysAcceptOnlyKnownNames)
{
    call(26, {u"CLIENTES"_qs, 5, u"I"_qs, 6});
    EXPECT_EQ(count(u"SYNC_QUEUE"_qs), 1);
    EXPECT_THROW(call(26, {u"USUARIOS"_qs, 5, u"I"_qs, 6}), Exception);
    EXPECT_THROW(call(26, {u"CLIENTES"_qs, 5, u"X"_qs, 6}), Exception);
    // The refused calls, one with an unlisted table and one with an unlisted operation, must not
    // have queued anything, so the single row is still the first call's.
    EXPECT_EQ(count(u"SYNC_QUEUE"_qs), 1);

    const qint64 perez = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001'"_qs).toLongLong();
    EXPECT_EQ(call(27, {u"COD_CLI"_qs, u"A000001"_qs}).toInt64(), perez);
    EXPECT_EQ(call(27, {u"cuit"_qs, u"20-25123456-7"_qs}).toInt64(), perez);
    EXPECT_EQ(call(27, {u"NRO_DOC"_qs, u"25123456"_qs}).toInt64(), perez);
    // A value that cannot match is answered with -1, while a field name that is not known raises
    // an exception, as the next check shows.
    EXPECT_EQ(call(27, {u"NRO_DOC"_qs, u"no es número"_qs}).toInt(), -1);
    EXPECT_THROW(call(27, {u"1=1 OR COD_CLI"_qs, u"x"_qs}), Exception);
}

// A person in a member's family group leads to that member; an account's
// rate changes for the accounts named only.
TEST_P(RdmMDPTest, FamilyGroupsAndAccountRatesAnswerForTheRowsNamed)
{
    const qint64 perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toLongLong();
    const qint64 gonzalez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '27402223338'"_qs).toLongLong();
    EXPECT_TRUE(call(13, {gonzalez, true, true}).isNull());
    // Links one of the member's PER_PER rows to the second person. Before this, the same question
    // was answered with null.
    db().exec(u"UPDATE PER_PER SET PER_REL_ID = ? WHERE PER_ID = ?"_qs, {gonzalez, perez});
    const Variant members = call(13, {gonzalez, true, true});
    ASSERT_TRUE(members.isArray());
    EXPECT_EQ(members.count(), 1);
    // The answer holds the key of the member as a person, which is why it is compared with PER_ID
    // and not with a client's key.
    EXPECT_EQ(members[0].toInt64(), perez);
    EXPECT_TRUE(call(13, {gonzalez, false, true}).isNull()); // an adherent of nobody

    // Rates are assigned by users of group 2 only, whatever the caller sends.
    const QList<qint64> accounts{scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs).toLongLong(), -5};
    EXPECT_THROW(call(11, {3, Variant::arrayOf({accounts[0], accounts[1]})}), Exception);
    // The clerk's attempt must leave the rates untouched, so this is checked before the
    // administrator's login makes the same call succeed.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE TASA_INT_ID = 3"_qs).toInt(), 0);
    m_sessionId = run(u"rdmMain"_qs, 1, LoginArguments(u"admin"_qs, AdminPassword))[0].toString();
    EXPECT_EQ(call(11, {3, Variant::arrayOf({accounts[0], accounts[1]})}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE TASA_INT_ID = 3"_qs).toInt(), 1);
    EXPECT_FALSE(call(12, {perez}).toBool());
}

INSTANTIATE_TEST_SUITE_P(Backends, RdmMDPTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RdmMDPTests
