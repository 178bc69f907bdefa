/*
 * Exercises the corrections allowed on a loan already issued and the queries on what loans owe,
 * through the declared providers and a session call. Edits go through edit(), which sends the
 * whole stored header with one field changed and returns the refusal or an empty string; stored()
 * then reads the column back. The query tests shape the demo's vouchers by SQL and look up single
 * loans and instalments in the decoded rows. Most of them rest on loan 136 and the ids and dates
 * of the demo data.
 */
#include "server/credit/LoanPostEditProviders.h"
#include "server/credit/LoanQueryProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"

#include <gmock/gmock.h>

namespace LoanPostEditProvidersTests {

using namespace AppServerTestSupport;

// The demo's loan 136 (line 2, of equal instalments, nothing paid) issued on
// 2025-09-01 with its first due date 2025-10-01.
class LoanPostEditTest : public ClerkSessionTest
{
protected:
    static constexpr int Loan = 136;

    const ProviderDecl& provider(const QString& module, const QString& name) const
    {
        return m_modules->find(module).providers().find(name);
    }

    // The stored header changed in one field, as the post-edit sends it.
    QString edit(const QString& field, const Variant& value)
    {
        // Original and modified rows carry the full header and differ in the named field only, so
        // a refusal is due to that field. A name the header does not have changes nothing, and the
        // two rows would go out equal.
        const ProviderDecl& header = provider(u"rdmMDC"_qs, u"prCbteEdit"_qs);
        const Values stored = StoredValues(db(), header, u"CBTE_ID"_qs, Loan);
        Values changed = stored;
        for (auto& [name, old] : changed)
            if (name == field)
                old = value;
        ProviderDelta delta(header);
        delta.add(0, rsOriginal, stored);
        delta.add(0, rsModified, changed);
        ProviderEngine engine(db());
        const ApplyResult result = engine.applyUpdates(header, delta.packet, -1, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }

    QVariant stored(const QString& column)
    {
        // The column's name becomes part of the statement's text, as a name cannot be bound; only
        // the loan's id is a parameter.
        return db().scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(column), {Loan});
    }
};

// The administrative data change; an amount, the issue date or the state
// sent changed are refused and nothing is written.
TEST_P(LoanPostEditTest, OnlyTheAdministrativeDataChange)
{
    EXPECT_EQ(edit(u"NRO_CBTE"_qs, u"SOL-77"_qs), QString());
    EXPECT_EQ(stored(u"NRO_CBTE"_qs).toString(), u"SOL-77"_qs);
    EXPECT_EQ(edit(u"FEC_VENC"_qs, TDateTime::encodeDate(2025, 10, 6)), QString());
    // Only the start is compared, so a time of day after the date does not matter.
    EXPECT_THAT(stored(u"FEC_VENC"_qs).toString().toStdString(), testing::StartsWith("2025-10-06"));

    // Read before the refused edits, to compare with the amount after them.
    const double amount = stored(u"IMPORTE"_qs).toDouble();
    // Each value differs from the stored one, as an unchanged field would give the server nothing
    // to refuse.
    const struct
    {
        const char16_t* field;
        Variant value;
    } crafted[] = {{u"IMPORTE", Currency::fromInt(1)},
                   {u"IMP_SOLICITADO", Currency::fromInt(1)},
                   {u"FEC_EMISION", TDateTime::encodeDate(2025, 8, 1)},
                   {u"CBTE_EST_ID", 0}};
    for (const auto& c : crafted)
        EXPECT_THAT(edit(QString::fromUtf16(c.field), c.value).toStdString(),
                    testing::HasSubstr("sólo se corrigen sus datos administrativos"))
            << QString::fromUtf16(c.field).toStdString();
    EXPECT_EQ(stored(u"IMPORTE"_qs).toDouble(), amount);
    // The last edit tried to set state 0; the loan must still be in state 1.
    EXPECT_EQ(stored(u"CBTE_EST_ID"_qs).toInt(), 1);
}

// The first due date: never before the issue, never once something is paid.
TEST_P(LoanPostEditTest, TheFirstDueDateMovesOnlyWhileTheLoanIsUnpaid)
{
    // One day before the issue date of 2025-09-01, the nearest date that must be refused.
    EXPECT_EQ(edit(u"FEC_VENC"_qs, TDateTime::encodeDate(2025, 8, 31)),
              u"La fecha de primer vencimiento no puede ser menor que la fecha de emisión del comprobante."_qs);
    // The payment is written against one instalment, the one with the lowest id, and for 10 only:
    // a small part paid is enough to fix the first due date.
    const QVariant instalment = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTE_CBTE WHERE CBTE_REL_ID = ? "
                                            "AND CBTEREL_CLASIF_ID = 2"_qs,
                                            {Loan});
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, FEC_EMISION) "
              "VALUES (?, ?, ?, 10, '2025-10-01')"_qs,
              {instalment, instalment, instalment});
    // This date is later than the issue, and a similar move is accepted while nothing is paid, so
    // the payment alone explains the refusal.
    EXPECT_EQ(edit(u"FEC_VENC"_qs, TDateTime::encodeDate(2025, 10, 8)),
              u"La fecha de primer vencimiento de este préstamo no se puede modificar."_qs);
}

// The agreement and the channel are chosen among those the dialog offers:
// an agreement of the loan's client, an active channel.
TEST_P(LoanPostEditTest, TheAgreementIsTheClientsAndTheChannelActive)
{
    const QVariant client = stored(u"ID"_qs);
    // The lowest and the highest agreement stand for one the client holds and one it does not, so
    // the demo needs at least two.
    const QVariant held = db().scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS"_qs);
    const QVariant other = db().scalar(u"SELECT MAX(CONV_ID) FROM CONVENIOS"_qs);
    ASSERT_NE(held, other);
    // The client's agreements are cleared and a single one is given back, so that the other is
    // surely not the client's, whatever the demo held.
    db().exec(u"DELETE FROM CLI_CONVENIOS WHERE CLI_ID = ?"_qs, {client});
    db().exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID) VALUES (?, ?)"_qs, {client, held});
    EXPECT_EQ(edit(u"CONV_CLI_ID"_qs, Variant(other.toInt())),
              u"El convenio elegido no es un convenio del cliente del comprobante."_qs);
    // The column may have been null before the refused edit, so null is accepted as well as any
    // agreement but the refused one.
    EXPECT_TRUE(stored(u"CONV_CLI_ID"_qs).isNull() || stored(u"CONV_CLI_ID"_qs) != other);
    EXPECT_EQ(edit(u"CONV_CLI_ID"_qs, Variant(held.toInt())), QString());
    EXPECT_EQ(stored(u"CONV_CLI_ID"_qs).toInt(), held.toInt());

    // The two channels differ in ACTIVO, 'N' here and 'S' in the next, so the answers below can be
    // traced to that flag.
    const qint64 closed =
        db().insertReturning(u"INSERT INTO CANALES (DESCRIPCION, ACTIVO) VALUES ('Canal cerrado', 'N')"_qs, {},
                             u"CANAL_ID"_qs)
            .toLongLong();
    const qint64 open =
        db().insertReturning(u"INSERT INTO CANALES (DESCRIPCION, ACTIVO) VALUES ('Canal abierto', 'S')"_qs, {},
                             u"CANAL_ID"_qs)
            .toLongLong();
    EXPECT_EQ(edit(u"CANAL_ID"_qs, Variant(int(closed))), u"El canal elegido no está activo."_qs);
    EXPECT_EQ(edit(u"CANAL_ID"_qs, Variant(int(open))), QString());
    EXPECT_EQ(stored(u"CANAL_ID"_qs).toLongLong(), open);
}

// An image row can only belong to a saved voucher.
TEST_P(LoanPostEditTest, AnImageBelongsToASavedVoucher)
{
    const ProviderDecl& images = provider(u"rdmMDC"_qs, u"prCbteImagen"_qs);
    ProviderEngine engine(db());
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 imagen", 12);
    // Sends one new image for the given kind and voucher id, and returns the refusal or an empty
    // string. The picture and its description stay the same, so only these two numbers decide.
    const auto insert = [&](int kind, int id) {
        ProviderDelta delta(images);
        delta.add(0, rsInserted, {{u"IMG_ID"_qs, -1}, {u"BZO_ID"_qs, kind}, {u"ID"_qs, id},
                                  {u"IMAGEN"_qs, jpeg}, {u"DESCRIPCION"_qs, u"Solicitud firmada"_qs}});
        const ApplyResult result = engine.applyUpdates(images, delta.packet, -1, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    };
    EXPECT_EQ(insert(15, Loan), QString());
    // The id is still the loan's and only the kind differs, which is enough for the refusal.
    EXPECT_EQ(insert(9, Loan), u"La imagen no pertenece a un comprobante."_qs);
    // The kind is right here but no voucher has this id, and the message differs from the one for
    // a wrong kind.
    EXPECT_EQ(insert(15, 999999), u"La imagen no pertenece a un comprobante guardado."_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 15 AND ID = ?"_qs, {Loan}).toInt(), 1);
}

// At 2026-12-01 loan 1 owes instalments due since 2024-03-10 (996 days)
// and loan 136 since 2026-01-01 (334 days): states D and C by the default bands.
TEST_P(LoanPostEditTest, TheLoanStatesCountTheDaysPastTheOldestUnpaidInstalment)
{
    // The first two dates are both the day asked about, 2026-12-01, from which the days past due
    // are counted.
    const Variant reply = callInSession(u"rdmMDQ"_qs, 4,
                                        {TDateTime::encodeDate(2026, 12, 1), TDateTime::encodeDate(2026, 12, 1),
                                         TDateTime::encodeDate(2050, 1, 1)});
    const DataPacket states = decodePacket(reply.toBytes());
    // The columns are read as parallel lists, so a loan's position among the ids finds its other
    // values. The assertions come before any look-up because indexOf gives -1 for a loan that is
    // not listed.
    const QStringList loans = ColumnTexts(states, u"CBTE_ID"_qs);
    const QStringList days = ColumnTexts(states, u"DIAS_MORA"_qs);
    ASSERT_TRUE(loans.contains(u"1"_qs));
    ASSERT_TRUE(loans.contains(u"136"_qs));
    EXPECT_EQ(days[loans.indexOf(u"1"_qs)], u"996"_qs);
    EXPECT_EQ(days[loans.indexOf(u"136"_qs)], u"334"_qs);
    // Each loan must have something other than 0 in the column of its own state, D for 996 days
    // and C for 334.
    EXPECT_NE(ColumnTexts(states, u"AEC_EST_D"_qs)[loans.indexOf(u"1"_qs)], u"0"_qs);
    EXPECT_NE(ColumnTexts(states, u"AEC_EST_C"_qs)[loans.indexOf(u"136"_qs)], u"0"_qs);
}

// A loan's balance is what its live instalments owe: loan 136 keeps three of 10,000.00.
TEST_P(LoanPostEditTest, TheLoansOweTheirInstalments)
{
    ProviderEngine engine(db());
    const DataPacket loans = decodePacket(
        engine
            .getRecords(provider(u"rdmMDQ"_qs, u"prCbteAEC"_qs), -1, Variant(),
                        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"VW_CBTES.SALDO"_qs, 0, 3)})))
            .packet);
    const QStringList ids = ColumnTexts(loans, u"CBTE_ID"_qs);
    ASSERT_TRUE(ids.contains(u"136"_qs));
    // Three live instalments of 10000 each make the 30000.
    EXPECT_EQ(ColumnTexts(loans, u"SALDO"_qs)[ids.indexOf(u"136"_qs)], u"30000"_qs);
    // Its own type, an aid's, opens it in the aid's viewer; its definition says otherwise.
    ASSERT_EQ(db().scalar(u"SELECT CBTETIPO_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {Loan}).toInt(), 6);
    EXPECT_EQ(ColumnTexts(loans, u"CBTETIPO_ID"_qs)[ids.indexOf(u"136"_qs)], u"6"_qs);
}

// Loan 136's instalments at a date: one paid in part after the date owed it
// whole then; the caller data false keeps only what owed at the date.
TEST_P(LoanPostEditTest, TheInstalmentBalancesAreThoseOfTheDate)
{
    // Voucher 143 serves as the payment, so it is dated 2026-12-10, the same day as the entry that
    // applies it to instalment 140.
    db().exec(u"UPDATE CBTES SET FEC_EMISION = '2026-12-10' WHERE CBTE_ID = 143"_qs);
    // Written by hand to agree with the payment entered next: 10000 less 4000 leaves 6000 owed
    // now.
    db().exec(u"UPDATE CBTES SET SALDO = 6000 WHERE CBTE_ID = 140"_qs);
    db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, FEC_EMISION) "
              "VALUES (143, 140, 143, 4000, '2026-12-10')"_qs);
    const ProviderDecl& balances = provider(u"rdmMDQ"_qs, u"prCuotasAECSaldos"_qs);
    // Asks for the balances on a day of December 2026, with due dates from that day's parameter up
    // to 2050. The flag goes as the envelope's caller data: true lists paid instalments too.
    const auto read = [&](int day, bool all) {
        VariantArray params;
        for (const auto& [name, value] : {std::pair{u"FEC_CONS"_qs, TDateTime::encodeDate(2026, 12, day)},
                                          std::pair{u"DESDE"_qs, TDateTime::encodeDate(2026, 12, day)},
                                          std::pair{u"HASTA"_qs, TDateTime::encodeDate(2050, 1, 1)}})
            params.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        return decodePacket(
            engine.getRecords(balances, -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant(), all))
                .packet);
    };
    // Gives "missing" when the instalment is not listed, so a failed comparison tells an absent
    // row from a wrong amount.
    const auto owed = [](const DataPacket& rows, const char16_t* field, const QString& instalment) {
        const QStringList ids = ColumnTexts(rows, u"CBTE_ID"_qs);
        return ids.contains(instalment) ? ColumnTexts(rows, QString::fromUtf16(field))[ids.indexOf(instalment)]
                                        : u"missing"_qs;
    };
    const DataPacket before = read(1, false);
    // On the 1st the payment of the 10th has not happened: the balance at the date is still 10000
    // with nothing applied, while the current balance already reads 6000.
    EXPECT_EQ(owed(before, u"Saldo_Fecha", u"140"_qs), u"10000"_qs);
    EXPECT_EQ(owed(before, u"IMPUTFECHA", u"140"_qs), u"0"_qs);
    EXPECT_EQ(owed(before, u"SALDO_ACTUAL", u"140"_qs), u"6000"_qs);
    EXPECT_FALSE(ColumnTexts(before, u"CBTE_ID"_qs).contains(u"137"_qs)) << "paid";
    // The same day with the flag set brings back instalment 137, which the read above left out as
    // paid.
    EXPECT_TRUE(ColumnTexts(read(1, true), u"CBTE_ID"_qs).contains(u"137"_qs));
    const DataPacket after = read(15, false);
    // On the 15th the payment counts, so the balance at the date is 10000 - 4000 = 6000.
    EXPECT_EQ(owed(after, u"Saldo_Fecha", u"140"_qs), u"6000"_qs);
    EXPECT_EQ(owed(after, u"IMPUTFECHA", u"140"_qs), u"4000"_qs);
}

// A loan waiting for its approval, or rejected, charges nobody: neither
// its arrears state nor its instalments' balances are listed; approved,
// both are.
TEST_P(LoanPostEditTest, ALoanOwesOnlyOnceApproved)
{
    // Asks both queries for the same day and sums them up in two words: "estados" if loan 136 has
    // an arrears state, "saldos" if its instalment 140 has a balance, and a dash for each one
    // absent.
    const auto listed = [&] {
        const TDateTime day = TDateTime::encodeDate(2026, 12, 1);
        const Variant reply = callInSession(u"rdmMDQ"_qs, 4, {day, day, TDateTime::encodeDate(2050, 1, 1)});
        const bool inStates = ColumnTexts(decodePacket(reply.toBytes()), u"CBTE_ID"_qs).contains(u"136"_qs);
        VariantArray params;
        for (const auto& [name, value] : {std::pair{u"FEC_CONS"_qs, day}, std::pair{u"DESDE"_qs, day},
                                          std::pair{u"HASTA"_qs, TDateTime::encodeDate(2050, 1, 1)}})
            params.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        const DataPacket balances = decodePacket(
            engine.getRecords(provider(u"rdmMDQ"_qs, u"prCuotasAECSaldos"_qs), -1, Variant(params), RequestEnvelope(Variant()))
                .packet);
        const bool inBalances = ColumnTexts(balances, u"CBTE_ID"_qs).contains(u"140"_qs);
        return u"%1 %2"_qs.arg(inStates ? u"estados"_qs : u"-"_qs, inBalances ? u"saldos"_qs : u"-"_qs);
    };
    // State 8 comes last, so the loan must also return to both lists after having been left out of
    // them.
    for (const auto& [state, expected] : {std::pair{7, u"- -"_qs}, std::pair{9, u"- -"_qs},
                                          std::pair{8, u"estados saldos"_qs}}) {
        // Only the loan's own state is changed. Its instalments keep theirs, so their
        // disappearance from the balances follows from the loan.
        db().exec(u"UPDATE CBTES SET CBTE_EST_ID = ? WHERE CBTE_ID = ?"_qs, {state, Loan});
        EXPECT_EQ(listed(), expected) << state;
    }
}

// Every test above runs once on each backend.
INSTANTIATE_TEST_SUITE_P(Backends, LoanPostEditTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanPostEditProvidersTests
