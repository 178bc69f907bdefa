/*
 * Stores a person's profile through the clerk's session and checks what the server refuses and
 * what it keeps in the tables. The profile travels as a packet of rows: they are fetched from the
 * server's own provider, the typed amounts are written over them, and the result is encoded again
 * as an argument of the call. One helper sends it and returns the new profile's id; another wraps
 * that and turns a thrown exception into its message. All of them work for the person picked in
 * the setup, so that has to succeed first.
 */
#include "server/fiscal/PersonProfileCalls.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

namespace PersonProfilesTests {

using namespace AppServerTestSupport;

// The demo's kind 2 (natural persons): 11 monthly income made yearly by a
// script, 12 and 13 plain amounts, 14 the note attribute.
class PersonProfilesCallTest : public ClerkSessionTest
{
protected:
    void SetUp() override
    {
        ClerkSessionTest::SetUp();
        // With no such client the scalar converts to 0, and the assertion then ends the test
        // before its body runs with a useless id.
        m_person = db().scalar(u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
        ASSERT_GT(m_person, 0);
    }

    // The two amounts are separate so that a test can send a pair that doesn't agree. A null text
    // means that none is written, which is not the same as a blank one.
    struct Amounts
    {
        int attribute;
        double amount;
        double operative;
        QString text = {};
    };

    // The kind's rows as the dialog gets them, with amounts typed, and the
    // notes it adds; the packet the dialog sends.
    Variant rows(const QList<Amounts>& typed)
    {
        VariantArray params;
        for (const auto& [name, value] : {std::pair{u"PER_ID"_qs, m_person}, std::pair{u"PER_PERFIL_ID"_qs, 2},
                                          std::pair{u"PERSONA_PERFIL_ID"_qs, -1}})
            params.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        DataPacket packet = decodePacket(
            engine
                .getRecords(m_modules->find(u"rdmMDP"_qs).providers().find(u"prPersonaPerfil"_qs), -1, Variant(params),
                            RequestEnvelope(Variant()))
                .packet);
        // The columns come with the provider's packet, so their positions are looked up by name.
        RecordStore& store = packet.levels[0].store;
        const int id = store.indexOf(u"PER_PERFIL_ATRIB_ID"_qs);
        const auto set = [&](RecordStore::RowId row, const Amounts& amounts) {
            store.setValue(row, store.indexOf(u"MONTO"_qs), Variant(Currency::fromDouble(amounts.amount)));
            store.setValue(row, store.indexOf(u"MONTO_OPER"_qs), Variant(Currency::fromDouble(amounts.operative)));
            if (!amounts.text.isNull())
                store.setValue(row, store.indexOf(u"ATRIBUTO"_qs), Variant(amounts.text));
        };
        // An amount overwrites the kind's row with the same attribute, and rows not mentioned go
        // back as they came. Attribute 14 never matches, so two notes would make two rows instead
        // of one replacing the other.
        for (const Amounts& amounts : typed) {
            bool found = false;
            for (int r = 0; r < store.rowCount() && !found; ++r)
                if (store.value(RecordStore::RowId(r), id).toInt() == amounts.attribute && amounts.attribute != 14) {
                    set(RecordStore::RowId(r), amounts);
                    found = true;
                }
            if (!found) { // a note: a row of its own
                const RecordStore::RowId row = store.appendRow();
                // The row states are kept beside the store, not in it, so an appended row needs
                // its own entry here to keep both the same length.
                packet.levels[0].rowStates.push_back(rsUnmodified);
                store.setValue(row, id, Variant(amounts.attribute));
                set(row, amounts);
            }
        }
        return Variant(encodePacket(packet));
    }

    Variant save(const QList<Amounts>& typed, const Variant& date = Variant(TDateTime::today()))
    {
        // The 0.0 is the same in every call, so the total of 12750 expected below can't come from
        // it.
        return callInSession(u"rdmMDP"_qs, 23, {m_person, 2, 0.0, date, u"Declaración jurada"_qs, rows(typed)});
    }

    // Gives an empty string when the profile is accepted, so a missing refusal shows up as a
    // mismatch with the expected message.
    QString refusal(const QList<Amounts>& typed, const Variant& date = Variant(TDateTime::today()))
    {
        try {
            save(typed, date);
        } catch (const Exception& error) {
            return error.message();
        }
        return {};
    }

    int m_person = 0;
};

TEST_P(PersonProfilesCallTest, AProfileThatSkipsTheDialogsChecksIsRefusedWhole)
{
    // Each case breaks one rule and keeps the others: the negative one still sums to -10 + 50 =
    // 40, so the refusal for a total of zero can't stand in for its own.
    const struct
    {
        const char* name;
        QList<Amounts> typed;
        Variant date;
        QString refusal;
    } cases[] = {
        {"all zero", {}, Variant(TDateTime::today()), u"El monto total debe ser mayor a 0."_qs},
        {"a negative amount", {{12, -10, -10}, {13, 50, 50}}, Variant(TDateTime::today()),
         u"No se pueden cargar importes negativos."_qs},
        {"a note without text", {{12, 10, 10}, {14, 5, 5, u"  "_qs}}, Variant(TDateTime::today()),
         u"Debe ingresar un texto."_qs},
        {"a future date", {{12, 10, 10}}, Variant(TDateTime::today().addDays(1)),
         u"La fecha de la matriz/perfil no puede ser mayor a la fecha actual."_qs},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.typed, c.date), c.refusal) << c.name;
    // Counts the whole table once after all the cases, so a single refused call that left a row
    // behind fails here.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PERSONAS_PERFILES"_qs).toInt(), 0);
}

// The total is the server's: a plain attribute counts what was typed whatever
// operative amount came with it, a scripted one its operative amount, a note
// its own; a second profile leaves the first stored but not in force.
TEST_P(PersonProfilesCallTest, TheServerTotalsTheOperativeAmountsAndKeepsOneProfileInForce)
{
    // Attribute 11 counts 12000 and not 1000, attribute 12 counts 500 and not 999999, and the note
    // adds 250: 12750 in all.
    const qint64 first =
        save({{11, 1000, 12000}, {12, 500, 999999}, {14, 250, 250, u"Herencia"_qs}}).toInt64();
    ASSERT_GT(first, 0);
    EXPECT_EQ(db().scalar(u"SELECT CAST(MONTO_TOTAL AS INTEGER) FROM PERSONAS_PERFILES WHERE PERSONA_PERFIL_ID = ?"_qs,
                          {first})
                  .toInt(),
              12000 + 500 + 250);
    EXPECT_EQ(db().scalar(u"SELECT ATRIBUTO FROM PERSONAS_PERFILES_DET WHERE PERSONA_PERFIL_ID = ? "
                          "AND PER_PERFIL_ATRIB_ID = 14"_qs,
                          {first})
                  .toString(),
              u"Herencia"_qs);
    // The expiry is 365 days on, not the same day next year; across a 29 February it falls one day
    // earlier.
    EXPECT_EQ(db().scalar(u"SELECT FEC_VENC FROM PERSONAS_PERFILES WHERE PERSONA_PERFIL_ID = ?"_qs, {first}).toDate(),
              TDateTime::today().addDays(365).toQDate());
    const qint64 second = save({{12, 700, 700}}).toInt64();
    // A deleted first profile would read as an empty text, so "N" also proves that its row is
    // still there.
    EXPECT_EQ(db().scalar(u"SELECT VIGENTE FROM PERSONAS_PERFILES WHERE PERSONA_PERFIL_ID = ?"_qs, {first}).toString(),
              u"N"_qs);
    EXPECT_EQ(db().scalar(u"SELECT VIGENTE FROM PERSONAS_PERFILES WHERE PERSONA_PERFIL_ID = ?"_qs, {second}).toString(),
              u"S"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, PersonProfilesCallTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PersonProfilesTests
