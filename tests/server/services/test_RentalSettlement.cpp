/*
 * Checks the monthly liquidation of rents and the invoices that bill it. The fixture writes
 * liquidations and invoices straight into the tables, past the server's checks, so a test can
 * start from any state. The server is then reached through the providers, through numbered calls
 * in the session, or by calling the line check directly. A liquidation must come before its
 * invoices, which take their client from its lines. Both kinds are rows of CBTES, told apart by
 * CBTEDEF_ID and joined through CBTE_CBTE.
 */
#include "server/services/RentalSettlementRules.h"

#include "AppServerTestSupport.h"
#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/DateTime.h"
#include "server/ProviderCatalog.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/services/RentalSettlementSchema.h"
#include "server/StoredAmounts.h"
#include "server/services/SettlementInvoiceLines.h"

namespace RentalSettlementTests {

using namespace AppServerTestSupport;

// Both kinds of voucher keep their state in CBTE_EST_ID. For a liquidation the tests use 11 as
// draft and 12 as final; 0 marks an annulled liquidation or invoice, and 1 a live invoice.
class RentalSettlementTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    QVariant first(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds); }

    static Variant day(int year, int month, int dayOfMonth)
    {
        return Variant(TDateTime::encodeDate(year, month, dayOfMonth));
    }
    static Variant param(const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); }

    // The concepts of the month: "rent/concept text" -> days in force.
    QMap<QString, int> daysInForce(int year, int month, int lastDay)
    {
        // The month goes in as its first day, sent both as the period and as its start, its last
        // day, and a text such as "11/2026". The last day is not worked out here, so the caller
        // must give the right one, 28 for February 2027.
        ProviderEngine engine(db());
        const DataPacket packet = decodePacket(
            engine
                .getRecords(provider(u"rdmMDC"_qs, u"prAlqCptosPeriodo"_qs), -1,
                            Variant(VariantArray{param(u"PERIODO"_qs, day(year, month, 1)),
                                                 param(u"FEC_INI_PERIODO"_qs, day(year, month, 1)),
                                                 param(u"FEC_FIN_PERIODO"_qs, day(year, month, lastDay)),
                                                 param(u"PERIODO_STR"_qs, u"%1/%2"_qs.arg(month).arg(year))}),
                            RequestEnvelope(Variant()))
                .packet);
        // The text is the key, so two concepts with the same text would leave one entry. The
        // demo's texts carry the unit's address, which keeps them apart.
        QMap<QString, int> days;
        const QStringList texts = ColumnTexts(packet, u"TEXTO"_qs);
        const QStringList counts = ColumnTexts(packet, u"DIAS_VIGENCIA"_qs);
        for (int i = 0; i < texts.size(); ++i)
            days.insert(texts[i], counts[i].toInt());
        return days;
    }

    // A liquidation of the month (its first day) in state, with one line per
    // concept of the demo's contracts in force then; its key.
    qint64 settlement(const QString& month, int state)
    {
        // The header goes first because its lines need the key, and its amount starts at 0 until
        // they exist.
        const qint64 id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
            "VALUES (?, 21, ?, 1, ?, ?, 0, 1)"_qs,
            {RentalSettlementDefinition, state, month, month}, u"CBTE_ID"_qs).toLongLong();
        // Only the contract's dates are compared, and only with the month's first day: one that
        // begins later in the month brings no line. Each line is charged 1000, the figure the
        // amount tests count on.
        db().exec(u"INSERT INTO CBTE_LIQ_ALQ (CBTE_ID, ALQUILER_ID, ALQ_CPTO_ID, INMUEBLE_UNIDAD_ID, CLI_ID, CLI_FACT_ID, "
                  "ART_ID, TEXTO, IMPORTE) SELECT ?, c.ALQUILER_ID, c.ALQ_CPTO_ID, a.INMUEBLE_UNIDAD_ID, a.CLI_ID, "
                  "c.CLI_FACT_ID, c.ART_ID, c.TEXTO, 1000 FROM ALQ_CONCEPTOS c JOIN ALQUILERES a ON a.ALQUILER_ID = "
                  "c.ALQUILER_ID WHERE a.FEC_INI <= ? AND a.FEC_FIN >= ?"_qs,
                  {id, month, month});
        // The total is taken from the lines just inserted, so it must run after them. With no
        // contract in force there would be no lines, and SUM would give NULL instead of 0.
        db().exec(u"UPDATE CBTES SET IMPORTE = (SELECT SUM(IMPORTE) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?) "
                  "WHERE CBTE_ID = ?"_qs,
                  {id, id});
        return id;
    }

    // An invoice of the rent to its client, related to the liquidation.
    qint64 invoice(qint64 settlementId, qint64 rental, int state = 1)
    {
        // The client is read from the liquidation's lines, so the rental must have one there;
        // otherwise MIN is NULL and the invoice gets client 0. If the rental bills several
        // clients, the lowest key is used.
        const qint64 client =
            first(u"SELECT MIN(CLI_FACT_ID) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ? AND ALQUILER_ID = ?"_qs,
                  {settlementId, rental})
                .toLongLong();
        // Only the header is written, with no detail lines. A test that looks at the lines has to
        // insert them.
        const qint64 id = db().insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, USR_ID) "
            "VALUES (?, 1, ?, ?, '2026-12-01', 100, 1)"_qs,
            {RentInvoiceDefinition, state, client}, u"CBTE_ID"_qs).toLongLong();
        // The relation also names the rental, because one liquidation covers several and each has
        // its own invoice.
        db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID, ALQUILER_ID) VALUES (?, ?, 1, ?)"_qs,
                  {id, settlementId, rental});
        return id;
    }

    qint64 rentalOf(const QString& flat)
    {
        // Only contracts that run past 2026 count, which leaves out earlier ones of the same flat.
        // The letter is not tied to a property, so MIN settles a tie by the lowest key.
        return first(u"SELECT MIN(a.ALQUILER_ID) FROM ALQUILERES a JOIN INMUEBLES_UNIDAD u ON u.INMUEBLE_UNIDAD_ID = "
                     "a.INMUEBLE_UNIDAD_ID WHERE u.DPTO = ? AND a.FEC_FIN > '2026-12-31'"_qs,
                     {flat})
            .toLongLong();
    }

    // The refusal of applying the delta through the provider, empty when saved.
    QString apply(const QString& module, const QString& name, const ProviderDelta& delta)
    {
        // Just the first error's message is returned, so the expected texts also depend on the
        // order of the server's checks.
        ProviderEngine engine(db());
        const ApplyResult result =
            engine.applyUpdates(provider(module, name), delta.packet, 0, ApplyRequest{1, Variant()});
        return result.errors.isEmpty() ? QString() : result.errors.front().message;
    }
};

// A concept counts the days of the month when both it and its contract are
// in force; a contract that ended or has not begun brings none.
TEST_P(RentalSettlementTest, TheMonthsConceptsCountTheirDaysInForce)
{
    // Flat A is in force for the whole month and counts 30 days, flat B for half of it and counts
    // 15. Comparing the whole map also catches a concept that should not be there.
    const QMap<QString, int> november = daysInForce(2026, 11, 30);
    EXPECT_EQ(november,
              (QMap<QString, int>{{u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A"_qs, 30},
                                  {u"Expensas - Córdoba 1250 Piso 1 Dpto. A"_qs, 30},
                                  {u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. B"_qs, 15},
                                  {u"Expensas - Córdoba 1250 Piso 1 Dpto. B"_qs, 15}}));
    // value() gives 0 for a text that is not in the map, so these checks also fail when a concept
    // is missing.
    const QMap<QString, int> february = daysInForce(2027, 2, 28);
    // The contract's last day counts: ending on 2027-02-28 it still has 28 days in February, not
    // 27.
    EXPECT_EQ(february.value(u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. A"_qs), 28) << "ends on the 28th";
    EXPECT_EQ(february.value(u"Alquiler mensual - Córdoba 1250 Piso 1 Dpto. B"_qs), 28);
    EXPECT_EQ(february.value(u"Alquiler cochera - Córdoba 1250 Cochera Nº 3"_qs), 28);
    // A contract not yet in force is left out of the month's list, not listed with 0 days.
    EXPECT_FALSE(daysInForce(2026, 11, 30).contains(u"Alquiler cochera - Córdoba 1250 Cochera Nº 3"_qs));
}

// The month's liquidations are counted, annulled ones aside; an invoice of a
// rent is found through any live liquidation of the same month.
TEST_P(RentalSettlementTest, TheMonthsLiquidationsAndInvoicesAreFound)
{
    // Three liquidations of one month, the second annulled, so the count below must be 2.
    const qint64 live = settlement(u"2026-11-01"_qs, 12);
    settlement(u"2026-11-01"_qs, 0);
    const qint64 other = settlement(u"2026-11-01"_qs, 12);
    // The liquidations are dated the 1st and the question is asked for the 20th: the month
    // decides, not the day. December has none.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 69, {day(2026, 11, 20)}).toInt(), 2);
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 69, {day(2026, 12, 1)}).toInt(), 0);

    const qint64 rental = rentalOf(u"A"_qs);
    const qint64 client = first(u"SELECT CLI_ID FROM ALQUILERES WHERE ALQUILER_ID = ?"_qs, {rental}).toLongLong();
    // The question is put through the second liquidation while the invoices below are related to
    // the first, so an answer has to come by way of the month. The result is 0 as long as there is
    // no live invoice.
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 70, {int(other), int(rental), int(client)}).toInt(), 0);
    invoice(live, rental, 0);
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 70, {int(other), int(rental), int(client)}).toInt(), 0) << "annulled";
    // The annulled invoice is still there, so the call must skip it and return this one's key.
    const qint64 billed = invoice(live, rental);
    EXPECT_EQ(callInSession(u"rdmMDC"_qs, 70, {int(other), int(rental), int(client)}).toInt64(), billed);
}

// Lines change only while the liquidation is a draft, and it never keeps
// none; a stored final liquidation is not edited back.
TEST_P(RentalSettlementTest, OnlyADraftIsEditedAndNeverLeftWithoutLines)
{
    const qint64 draft = settlement(u"2026-11-01"_qs, 11);
    const qint64 final = settlement(u"2026-11-01"_qs, 12);
    const ProviderDecl& lines = provider(u"rdmMDC"_qs, u"prCbteLiqAlq"_qs);
    // Deletes the liquidation's lines in a single apply, so the server has to judge what would be
    // left after the whole delta and not line by line.
    const auto deleteAll = [&](qint64 id) {
        ProviderDelta delta(lines);
        db().select(u"SELECT CBTE_LIQ_ALQ_ID FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {id}, [&](const QSqlQuery& row) {
            delta.add(0, rsDeleted, StoredValues(db(), lines, u"CBTE_LIQ_ALQ_ID"_qs, row.value(0).toInt()));
        });
        return apply(u"rdmMDC"_qs, u"prCbteLiqAlq"_qs, delta).toStdString();
    };
    // This delta would also leave the final liquidation without lines, yet the message is about
    // its state: that check speaks first.
    EXPECT_EQ(deleteAll(final), "Sólo puede modificarse una liquidación de alquileres en estado Borrador.");
    EXPECT_EQ(deleteAll(draft), "No puede emitir una liquidación sin conceptos");
    // The refused apply must leave the draft's lines in the table.
    EXPECT_GT(first(u"SELECT COUNT(*) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {draft}).toInt(), 0);

    const ProviderDecl& header = provider(u"rdmMDC"_qs, u"prCbte"_qs);
    // The first state is the one the client claims the voucher had, the second the one it asks
    // for. The remaining fields go back as stored, so nothing else can cause a refusal.
    const auto saveState = [&](qint64 id, int from, int to) {
        ProviderDelta delta(header);
        Values original = StoredValues(db(), header, u"CBTE_ID"_qs, int(id));
        Values changed = original;
        for (auto& [name, value] : original)
            if (name == u"CBTE_EST_ID")
                value = from;
        for (auto& [name, value] : changed)
            if (name == u"CBTE_EST_ID")
                value = to;
        // A change travels as two rows, the original followed by the modified one, and the order
        // matters.
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        return apply(u"rdmMDC"_qs, u"prCbte"_qs, delta).toStdString();
    };
    // The stored state is 12 although the delta claims 11, so the server must look at its own row
    // and not at the original values sent.
    EXPECT_EQ(saveState(final, 11, 11), "Sólo puede modificarse una liquidación de alquileres en estado Borrador.")
        << "whatever the client says the state was";
    EXPECT_EQ(saveState(draft, 11, 13), "La liquidación sólo puede guardarse en estado Borrador o Definitivo.");
    // Comes last because it turns the draft into a final liquidation, which would change the
    // reason for the refusals above.
    EXPECT_EQ(saveState(draft, 11, 12), "");
    EXPECT_EQ(first(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {draft}).toInt(), 12);
}

// A month of a concept charges nothing or more, never a negative amount,
// whatever the client's dialog let through.
TEST_P(RentalSettlementTest, ALineNeverChargesANegativeAmount)
{
    const qint64 draft = settlement(u"2026-11-01"_qs, 11);
    const ProviderDecl& lines = provider(u"rdmMDC"_qs, u"prCbteLiqAlq"_qs);
    const int line = first(u"SELECT MIN(CBTE_LIQ_ALQ_ID) FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ?"_qs, {draft}).toInt();
    const auto saveAmount = [&](const char* amount) {
        ProviderDelta delta(lines);
        // Read again at each call, so the original values match the row even after an earlier save
        // changed it.
        const Values original = StoredValues(db(), lines, u"CBTE_LIQ_ALQ_ID"_qs, line);
        Values changed = original;
        for (auto& [name, value] : changed)
            if (name == u"IMPORTE")
                value = Currency::parse(QString::fromLatin1(amount));
        delta.add(0, rsOriginal, original);
        delta.add(0, rsModified, changed);
        return apply(u"rdmMDC"_qs, u"prCbteLiqAlq"_qs, delta).toStdString();
    };
    // One cent below zero is refused and the line keeps the 1000 that settlement() gave it, while
    // exactly 0 is accepted further down.
    EXPECT_EQ(saveAmount("-0.01"), "El importe neto debe ser mayor o igual que 0.");
    EXPECT_EQ(StoredAmount(db(), first(u"SELECT IMPORTE FROM CBTE_LIQ_ALQ WHERE CBTE_LIQ_ALQ_ID = ?"_qs, {line}),
                           u"IMPORTE"_qs),
              Currency::fromInt(1000));
    EXPECT_EQ(saveAmount("0"), "");
}

// The annulment of a rent invoice without CAE is the annulment group's, or
// the session's that saved it in its invoicing run: the administrator, who
// reaches the window but not the group, annuls only his own.
TEST_P(RentalSettlementTest, ARentInvoiceIsAnnulledByTheGroupOrTheSessionThatSavedIt)
{
    logInAs(u"admin"_qs, AdminPassword);
    const qint64 final = settlement(u"2026-11-01"_qs, 12);
    const qint64 rental = rentalOf(u"A"_qs);
    const qint64 client = first(u"SELECT CLI_ID FROM ALQUILERES WHERE ALQUILER_ID = ?"_qs, {rental}).toLongLong();
    // This local hides the first() helper, which is why the queries below are written with this->.
    const qint64 first = invoice(final, rental);
    // The call must throw, and the invoice must keep state 1: a refusal may not leave it half
    // annulled.
    EXPECT_THROW(callInSession(u"rdmMDN"_qs, 3, {int(final), int(first), int(rental), int(client)}), Exception);
    EXPECT_EQ(this->first(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {first}).toInt(), 1);

    // Records the invoice under this session's id, standing in for the invoicing run. It must be
    // the id of the session that makes the call. The same call with the same arguments then
    // passes, returns the invoice's key and sets its state to 0.
    RememberSessionSettlementInvoice(m_session.id(), first);
    EXPECT_EQ(callInSession(u"rdmMDN"_qs, 3, {int(final), int(first), int(rental), int(client)}).toInt64(), first);
    EXPECT_EQ(this->first(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {first}).toInt(), 0);
}

// The liquidation's viewer lists each line with its unit and names the
// rent's live invoice: an annulled one is passed over, a rent not billed
// names none.
TEST_P(RentalSettlementTest, TheViewerNamesEachRentsLiveInvoice)
{
    const qint64 final = settlement(u"2026-12-01"_qs, 12);
    const qint64 billed = rentalOf(u"A"_qs);
    // The annulled invoice is written before the live one, so a viewer that simply took the first
    // related invoice would name the wrong one.
    invoice(final, billed, 0);
    const qint64 live = invoice(final, billed);
    ProviderEngine engine(db());
    const DataPacket packet = decodePacket(engine
                                               .getRecords(provider(u"rdmMDO"_qs, u"prCbteLiqAlqView"_qs), -1,
                                                           Variant(VariantArray{param(u"CBTE_ID"_qs, int(final))}),
                                                           RequestEnvelope(Variant()))
                                               .packet);
    const QStringList rentals = ColumnTexts(packet, u"ALQUILER_ID"_qs);
    const QStringList invoices = ColumnTexts(packet, u"CBTE_FACT_ID"_qs);
    const QStringList flats = ColumnTexts(packet, u"DPTO"_qs);
    ASSERT_GT(rentals.count(QString::number(billed)), 0);
    // At least one line must belong to another rent, or the empty branch in the loop would never
    // be checked.
    ASSERT_GT(rentals.size(), rentals.count(QString::number(billed))) << "a rent not billed";
    // A rent has one line per concept, and each of its lines must name the same live invoice.
    // Lines of other rents must leave the column empty.
    for (int i = 0; i < rentals.size(); ++i) {
        const bool isBilled = rentals[i] == QString::number(billed);
        EXPECT_EQ(invoices[i], isBilled ? QString::number(live) : QString()) << i;
        if (isBilled) {
            EXPECT_EQ(flats[i], u"A"_qs);
        }
    }
    // Compares the first row's address with that of the billed rent's property, so the
    // liquidation's first line must belong to that property.
    EXPECT_EQ(ColumnTexts(packet, u"DOMICILIO"_qs).first(),
              first(u"SELECT DOMICILIO FROM INMUEBLES WHERE INMUEBLE_ID = (SELECT INMUEBLE_ID FROM INMUEBLES_UNIDAD "
                    "WHERE INMUEBLE_UNIDAD_ID = (SELECT INMUEBLE_UNIDAD_ID FROM ALQUILERES WHERE ALQUILER_ID = ?))"_qs,
                    {billed})
                  .toString());
}

// A rent's invoice bills the concepts the liquidation holds for the rent,
// each once and at its amount, whatever the client built; the refusal names
// the invoice's line or the concept left out.
TEST_P(RentalSettlementTest, ARentInvoiceBillsWhatTheLiquidationHolds)
{
    const qint64 final = settlement(u"2026-11-01"_qs, 12);
    const qint64 rental = rentalOf(u"A"_qs);
    QList<std::pair<qint64, QString>> concepts; // article, text
    // Ordered by key so that the positions are stable: the code below takes the first concept as
    // the rent and the second as the expenses.
    db().select(u"SELECT ART_ID, TEXTO FROM CBTE_LIQ_ALQ WHERE CBTE_ID = ? AND ALQUILER_ID = ? "
                "ORDER BY CBTE_LIQ_ALQ_ID"_qs,
                {final, rental}, [&](const QSqlQuery& row) {
                    concepts.append({row.value(0).toLongLong(), row.value(1).toString()});
                });
    // Both positions are read right after this, so the test must stop if the liquidation holds
    // fewer or more concepts.
    ASSERT_EQ(concepts.size(), 2);
    const qint64 rent = concepts[0].first;
    const auto& [expenses, expensesText] = concepts[1];
    // One invoice serves all the cases; its lines are replaced at the start of each.
    const qint64 id = invoice(final, rental);
    // Amounts are kept as text, so 1000.01 reaches the database without passing through a
    // floating-point number.
    struct Line
    {
        qint64 article;
        const char* net;
        const char* quantity = "1";
    };
    const struct
    {
        const char* name;
        QList<Line> lines;
        QString refusal;
    } cases[] = {
        {"both at their amounts", {{rent, "1000"}, {expenses, "1000"}}, {}},
        {"a quantity making the amount", {{expenses, "500", "2"}, {rent, "1000"}}, {}},
        {"an amount the liquidation does not hold", {{rent, "1000"}, {expenses, "1000.01"}},
         u"La línea 2 (Concepto) de la factura, de %1, no sigue ningún concepto a facturar de la liquidación %2."_qs
             .arg(AmountText(Currency::parse(u"1000.01"_qs)))
             .arg(final)},
        {"a concept billed twice", {{rent, "1000"}, {expenses, "1000"}, {rent, "1000"}},
         u"La línea 3 (Concepto) de la factura, de %1, no sigue ningún concepto a facturar de la liquidación %2."_qs
             .arg(AmountText(Currency::fromInt(1000)))
             .arg(final)},
        {"another article", {{rent, "1000"}, {rent, "1000"}},
         u"La línea 2 (Concepto) de la factura, de %1, no sigue ningún concepto a facturar de la liquidación %2."_qs
             .arg(AmountText(Currency::fromInt(1000)))
             .arg(final)},
        {"a concept left out", {{rent, "1000"}},
         u"La factura no incluye el concepto %1, de %2, de la liquidación %3."_qs.arg(
             expensesText, AmountText(Currency::fromInt(1000)), QString::number(final))},
    };
    for (const auto& test : cases) {
        // Without this the lines of the previous case would be billed along with the new ones.
        db().exec(u"DELETE FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {id});
        for (const Line& line : test.lines)
            db().exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, ART_CLASIF_ID) "
                      "VALUES (?, ?, 'ALQ', 'Concepto', ?, ?, 1)"_qs,
                      {id, line.article, QString::fromLatin1(line.quantity), QString::fromLatin1(line.net)});
        QString refusal;
        // The check reports a refusal by throwing and otherwise just returns, so an empty text
        // means the invoice was accepted.
        try {
            CheckSettlementInvoiceLines(db(), DataPacket(), id, false);
        } catch (const Exception& error) {
            refusal = error.message();
        }
        EXPECT_EQ(refusal.toStdString(), test.refusal.toStdString()) << test.name;
    }
}

// Runs the tests above once for each backend, named by BackendName.
INSTANTIATE_TEST_SUITE_P(Backends, RentalSettlementTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace RentalSettlementTests
