/*
 * Runs the loan providers against the demo database, on each backend, and compares what they
 * return or refuse with rows read or written directly by SQL. Reading tests go through records(),
 * which runs a declared provider by module and name and decodes its packet, or through a session
 * call. Saving tests set the stored line and request by SQL first, then send a ProviderDelta to
 * ProviderEngine::applyUpdates and compare the first error message and the stored rows. An empty
 * message stands for an accepted save.
 */
#include "server/credit/LoanVoucherProviders.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Conversions.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/ProviderEngine.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VoucherAnnulment.h"

namespace LoanAidProvidersTests {

using namespace AppServerTestSupport;

constexpr int AidDefinition = 33;
// The operator passed with an empty Variant, since the test for a missing agreement compares with
// no value.
constexpr int IsNull = 14;

class LoanAidProvidersTest : public ClerkSessionTest
{
protected:
    // Each parameter becomes a two-element array of name and value, and these are gathered in one
    // outer array. The conditions travel apart from the parameters, in the request envelope; left
    // out, they are an empty Variant and the provider reads by its parameters alone. Every call
    // builds its own engine, so a read after a write starts afresh.
    DataPacket records(const QString& module, const QString& provider,
                       std::initializer_list<std::pair<QString, Variant>> params, const Variant& conditions = Variant())
    {
        VariantArray items;
        for (const auto& [name, value] : params)
            items.append(Variant::arrayOf({name, value}));
        ProviderEngine engine(db());
        const ProviderDecl& declared = m_modules->find(module).providers().find(provider);
        return decodePacket(engine.getRecords(declared, -1, Variant(items), RequestEnvelope(Variant(), conditions)).packet);
    }

    // Looked up by its code, so that the tests hold no generated id. A member that is not there
    // would give 0.
    int member() { return db().scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt(); }

    // The demo's requests by their due date: 8 days ahead, today, 5 days ago.
    QList<int> requests()
    {
        // The descending order is what the tests index by: ids[0] is due in 8 days, ids[1] today
        // and ids[2] was due 5 days ago.
        QList<int> ids;
        db().select(u"SELECT CBTE_ID FROM CBTES WHERE CBTEDEF_ID = 110 ORDER BY FEC_VENC DESC"_qs, {},
                    [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
        return ids;
    }

    static QString today() { return SqlDialect::dateText(TDateTime::today()); }
};

// A line no agreement offers is picked by "no agreement"; one an agreement
// offers only by its agreement.
TEST_P(LoanAidProvidersTest, OfferedLinesFollowTheirAgreement)
{
    // MIN over an empty table is null and reads as 0, so the assertion stops the test before it
    // ties a line to an agreement that does not exist.
    const int agreement = db().scalar(u"SELECT MIN(CONV_ID) FROM CONVENIOS"_qs).toInt();
    ASSERT_GT(agreement, 0);
    db().exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_DESCRIPCION, CBTEDEF_ID) VALUES (90, 'Por convenio', ?)"_qs,
              {AidDefinition});
    db().exec(u"INSERT INTO CONV_LINEA_CREDITO (CONV_ID, LN_CRED_ID, DEFECTO) VALUES (?, 90, 'S')"_qs, {agreement});
    // Keeps the parameter fixed and varies only the conditions, returning the line ids in the
    // order the provider gives them.
    const auto lines = [&](const Variant& conditions) {
        return ColumnTexts(records(u"rdmMDL"_qs, u"prConvLnCred"_qs, {{u"CBTEDEF_ID"_qs, AidDefinition}}, conditions),
                           u"LN_CRED_ID"_qs);
    };
    const Variant handMade = Condition(u"LINEA_CREDITO.AEC_CUSTOM_ENABLED"_qs, u"N"_qs, 1);
    // The demo's personal loan and its line for electronic channels.
    const QString web = db().scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'PW'"_qs).toString();
    EXPECT_EQ(lines(Variant::arrayOf({Condition(u"CONV_LINEA_CREDITO.CONV_ID"_qs, Variant(), IsNull), handMade})),
              (QStringList{u"2"_qs, web}));
    const DataPacket offered = records(u"rdmMDL"_qs, u"prConvLnCred"_qs, {{u"CBTEDEF_ID"_qs, AidDefinition}},
                                       Variant::arrayOf({Condition(u"CONV_LINEA_CREDITO.CONV_ID"_qs, agreement, 1)}));
    EXPECT_EQ(ColumnTexts(offered, u"LN_CRED_ID"_qs), QStringList{u"90"_qs});
    EXPECT_EQ(ColumnTexts(offered, u"DEFECTO"_qs), QStringList{u"S"_qs});
}

// The picker's guarantees come in the order it replies them, each group's
// name beside it; the member's own only.
TEST_P(LoanAidProvidersTest, MemberGuaranteesCarryTheirGroupAndGuarantor)
{
    const DataPacket own = records(u"rdmMDL"_qs, u"prCliFianzas"_qs, {{u"CLI_ID"_qs, member()}});
    // The four groups in order fix the positions used next: value(0) is the guarantee of group 1
    // and value(3) the one of group 4.
    EXPECT_EQ(ColumnTexts(own, u"FZA_GRP_ID"_qs), (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs}));
    EXPECT_EQ(ColumnTexts(own, u"RZ_SOC"_qs).value(0), u"Pérez Juan Carlos"_qs);
    EXPECT_EQ(ColumnTexts(own, u"MARCA"_qs).value(3), u"Ford"_qs);
    const QStringList fields{u"CLI_FZA_ID"_qs, u"CLI_ID"_qs, u"PER_ID"_qs, u"RZ_SOC"_qs, u"NRO_FZA"_qs, u"FEC_VENC"_qs,
                             u"IMPORTE"_qs, u"ACTIVO"_qs, u"NRO_DOC"_qs, u"FZA_GRP_ID"_qs, u"FZA_GRUPO"_qs};
    // Fields are compared by position, so moving one of these eleven breaks the test even if all
    // names remain. MARCA, read above, is not among them and so comes after them.
    for (int i = 0; i < fields.size(); ++i)
        EXPECT_EQ(own.levels[0].store.field(i).name, fields[i]);
    // A number that does exist, the second guarantee's, is asked together with a client id 1000
    // higher than its owner's. No row may come back: both conditions must hold at once, and the
    // number alone must not reach another client's guarantee.
    const int number = ColumnTexts(own, u"NRO_FZA"_qs).value(1).toInt();
    const DataPacket byNumber = records(u"rdmMDO"_qs, u"prCliFianzas"_qs, {},
                                        Variant::arrayOf({Condition(u"NRO_FZA"_qs, number, 1),
                                                          Condition(u"CLI_ID"_qs, member() + 1000, 1)}));
    EXPECT_EQ(byNumber.levels[0].store.rowCount(), 0);
}

// A request is read with its line and the definition the line issues; any
// other voucher is not a request.
TEST_P(LoanAidProvidersTest, ARequestIsReadWithItsLine)
{
    // first() needs a list that is not empty, so this relies on the demo having at least one
    // request.
    const int request = requests().first();
    const DataPacket read = records(u"rdmMDO"_qs, u"prCbteSolic"_qs, {{u"CBTE_ID"_qs, request}});
    // The request itself is of definition 110; the 33 read here is the definition its line issues.
    EXPECT_EQ(ColumnTexts(read, u"LN_CBTEDEF_ID"_qs), QStringList{QString::number(AidDefinition)});
    EXPECT_EQ(ColumnTexts(read, u"CBTE_EST_ID"_qs), QStringList{u"7"_qs});
    EXPECT_FALSE(ColumnTexts(read, u"TASA_INT"_qs).value(0).isEmpty());
    // Made at the counter; one the web sent carries the web's number.
    EXPECT_EQ(ColumnTexts(read, u"CBTE_WEB_ID"_qs), QStringList{QString()});
    // The web number is kept in a table of its own, keyed by the request's id in ID_QNTR. The
    // request has to be read again after this insert, since the packet decoded above holds the
    // earlier answer.
    db().exec(u"INSERT INTO BZO_SYNC (BZO_ID, ID_QNTR, ID_WEB) VALUES (15, ?, 4711)"_qs, {request});
    EXPECT_EQ(ColumnTexts(records(u"rdmMDO"_qs, u"prCbteSolic"_qs, {{u"CBTE_ID"_qs, request}}), u"CBTE_WEB_ID"_qs),
              QStringList{u"4711"_qs});
    // The id is a real one, of a voucher with a definition other than 110, so the empty result
    // comes from the definition and not from an unknown id.
    const int other = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID <> 110"_qs).toInt();
    EXPECT_EQ(records(u"rdmMDO"_qs, u"prCbteSolic"_qs, {{u"CBTE_ID"_qs, other}}).levels[0].store.rowCount(), 0);
}

// The tray's pending requests are those due today or later; the expired
// ones those due before; a rejected request leaves both for state 9.
TEST_P(LoanAidProvidersTest, TheTrayTellsPendingFromExpiredAndRejected)
{
    // The indexes 0 to 2 are used throughout, so any other number of requests stops the test here.
    const QList<int> ids = requests();
    ASSERT_EQ(ids.size(), 3);
    // Asks the tray for one state and, if a date is given, for a bound on the due date. The ids
    // found are sorted, so the comparisons do not depend on the tray's own order.
    const auto tray = [&](int state, const Variant& due, int op) {
        VariantArray conditions{Condition(u"VW_CBTES.CBTE_EST_ID"_qs, state, 1)};
        // With an empty date no due date condition is sent and op is not used, which is how state
        // 9 is asked for below.
        if (!due.isEmptyOrNull())
            conditions.append(Condition(u"VW_CBTES.FEC_VENC"_qs, due, op));
        QList<int> found;
        for (const QString& id :
             ColumnTexts(records(u"rdmMDQ"_qs, u"prSolicAprobManager"_qs, {}, Variant(conditions)), u"CBTE_ID"_qs))
            found.append(id.toInt());
        std::sort(found.begin(), found.end());
        return found;
    };
    // The ids come ordered by due date, which need not be ascending by id, so expected lists of
    // two are sorted like the found ones.
    const auto sorted = [](QList<int> list) {
        std::sort(list.begin(), list.end());
        return list;
    };
    // Operator 5 includes the date itself: with today as the bound it keeps the request due today
    // as well as the one due in 8 days.
    EXPECT_EQ(tray(7, Variant(TDateTime::today()), 5), sorted({ids[0], ids[1]}));
    // Operator 4 leaves the date itself out, so the two bounds split state 7 with no request in
    // both.
    EXPECT_EQ(tray(7, Variant(TDateTime::today()), 4), QList<int>{ids[2]});
    // With the bound moved to tomorrow, the request due today falls on the earlier side and joins
    // the one 5 days old.
    EXPECT_EQ(tray(7, Variant(TDateTime::today().addDays(1)), 4), sorted({ids[1], ids[2]}));

    // Rejects the request due in 8 days, which was pending until now. It must then appear under
    // state 9 and leave only today's request in the pending list.
    RejectVoucher(db(), db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt(), ids[0], u"Sin ingresos"_qs, 0);
    EXPECT_EQ(tray(9, Variant(), 0), QList<int>{ids[0]});
    EXPECT_EQ(tray(7, Variant(TDateTime::today()), 5), QList<int>{ids[1]});
    EXPECT_EQ(db().scalar(u"SELECT CBTE_ESTADO FROM CBTE_ESTADOS WHERE CBTE_EST_ID = 5"_qs).isNull(), false);
}

// The account information rows come from the query the process names,
// for the account and the date asked.
TEST_P(LoanAidProvidersTest, AccountInformationRunsTheStoredQueryForTheAccount)
{
    // The stored text takes its values by the names :CTA_ID and :FECHA. The date is only tested
    // for not being null, so a row comes back just when both the account and a date reach the
    // query.
    const int query = db().insertReturning(
        u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO) VALUES ('Información de cuenta', ?, 'S')"_qs,
        {u"SELECT 'Cuenta' AS CONCEPTO, CTA_ID AS VALOR, 'clRed' AS COLOR FROM CUENTAS "
         "WHERE CTA_ID = :CTA_ID AND CAST(:FECHA AS DATE) IS NOT NULL"_qs},
        u"QRY_ID"_qs).toInt();
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs).toInt();
    // The arguments go by position: the query's id, the account, the date. The reply is a packet
    // in bytes, decoded like a provider's.
    const Variant packet = callInSession(u"rdmMDS"_qs, 13, {query, account, TDateTime::today()});
    const QByteArray bytes = packet.toBytes();
    const DataPacket rows = decodePacket(bytes);
    EXPECT_EQ(ColumnTexts(rows, u"CONCEPTO"_qs), QStringList{u"Cuenta"_qs});
    EXPECT_EQ(ColumnTexts(rows, u"VALOR"_qs), QStringList{QString::number(account)});
    EXPECT_EQ(ColumnTexts(rows, u"COLOR"_qs), QStringList{u"clRed"_qs});
}

// A request saved with its instalments is held to its line as stored: its
// capital and instalments within the line's ranges, on a line in force
// today. A refused save writes no instalment.
TEST_P(LoanAidProvidersTest, ARequestIsHeldToItsStoredLine)
{
    // value(0) gives 0 for an empty list, where first() would not be allowed, and the assertion
    // then stops the test.
    const int request = requests().value(0);
    ASSERT_GT(request, 0);
    const int line = db().scalar(u"SELECT LN_CRED_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt();
    ASSERT_GT(line, 0);
    const QString lineName =
        db().scalar(u"SELECT LN_DESCRIPCION FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {line}).toString();
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    // Opens the refusals for a capital or a number of instalments out of range. The refusals for a
    // line not in force and for no line come without it.
    const QString outside = u"Los datos ingresados están fuera de los parámetros de la línea.\r\n"_qs;
    const QString yesterday = SqlDialect::dateText(TDateTime::today().addDays(-1));
    // The ranges are 1000 to 50000 and 3 to 24 in all cases. A capital of 1000 with 3 instalments
    // is accepted, so the lower limits belong to the range; 50000.01 is refused for one cent and 2
    // for one instalment.
    const struct
    {
        const char* what;
        // A QVariant and not an int, so that the case with no line can write a null.
        QVariant lineId;
        // Kept as text so that 50000.01 is bound exactly, without passing through a floating point
        // number.
        const char* capital;
        int instalments;
        QString lineEnds;
        // Empty when the save must succeed; the loop also counts the expected instalments by it.
        QString refusal;
    } cases[] = {
        {"within the line", line, "5000", 12, u"2049-12-31"_qs, QString()},
        {"the least capital and instalments", line, "1000", 3, u"2049-12-31"_qs, QString()},
        {"capital above the line's", line, "50000.01", 12, u"2049-12-31"_qs,
         outside + u"El importe solicitado 50.000,01 no está entre 1.000,00 y 50.000,00."_qs},
        {"too few instalments", line, "5000", 2, u"2049-12-31"_qs,
         outside + u"La cantidad de cuotas 2 no está entre 3 y 24."_qs},
        {"a line that ended yesterday", line, "5000", 12, yesterday,
         u"La línea de crédito [%1] no está vigente: rige del 01/01/2020 al %2."_qs.arg(
             lineName, DateToStr(TDateTime::today().addDays(-1)))},
        {"no line", QVariant(), "5000", 12, u"2049-12-31"_qs,
         u"Debe seleccionar una línea de crédito para efectuar los cálculos."_qs},
    };
    const ProviderDecl& instalments = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteCuota"_qs);
    const int before = db().scalar(u"SELECT COUNT(*) FROM CBTE_CUOTA"_qs).toInt();
    int saved = 0;
    // Goes up in every case, refused or not, so no two cases send the same instalment number.
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The line is written again for each case, because its last day differs and one case sets
        // it to yesterday.
        db().exec(u"UPDATE LINEAS_CREDITO SET CAP_MIN = 1000, CAP_MAX = 50000, CUOTA_MIN = 3, CUOTA_MAX = 24, "
                  "FEC_INI = '2020-01-01', FEC_FIN = ? WHERE LN_CRED_ID = ?"_qs,
                  {c.lineEnds, line});
        // The figures under test go straight into the stored request and are not part of the
        // delta. A refusal can therefore only come from what the server reads back from its own
        // tables.
        db().exec(u"UPDATE CBTES SET LN_CRED_ID = ?, IMP_SOLICITADO = ?, CUOTAS = ? WHERE CBTE_ID = ?"_qs,
                  {c.lineId, QString::fromLatin1(c.capital), c.instalments, request});
        // The same instalment of 100 is sent in every case. It is accepted for a request of 5000
        // in 12 instalments, so the outcome turns on the request's figures and not on the sum of
        // the instalments sent.
        ProviderDelta delta(instalments);
        delta.add(0, rsInserted,
                  {{u"CBTE_CUOTA_ID"_qs, -1}, {u"CBTE_ID"_qs, request}, {u"NRO_CUOTA"_qs, ++number},
                   {u"FEC_VENC"_qs, TDateTime::today()}, {u"CAPITAL"_qs, Currency::parse(u"100"_qs)},
                   {u"IMP_TASA"_qs, Currency()}, {u"IMP_GASTOS"_qs, Currency()}, {u"IMP_IMPTOS"_qs, Currency()}});
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(instalments, delta.packet, -1, ApplyRequest{admin, Variant()});
        EXPECT_EQ((outcome.errors.isEmpty() ? QString() : outcome.errors.front().message).toStdString(),
                  c.refusal.toStdString());
        saved += c.refusal.isEmpty() ? 1 : 0;
        // The count grows by one in each of the first two cases and then stays at before + 2
        // through the four refusals.
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_CUOTA"_qs).toInt(), before + saved);
    }
}

// Saved through the voucher's own dataset, without its instalments, a
// request or an aid is held to its stored line all the same: a changed
// figure outside the line and a new aid with no line are refused, and the
// stored voucher keeps its figures.
TEST_P(LoanAidProvidersTest, AVoucherSavedWithoutItsInstalmentsIsHeldToItsLineToo)
{
    const int request = requests().value(0);
    ASSERT_GT(request, 0);
    const int line = db().scalar(u"SELECT LN_CRED_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {request}).toInt();
    db().exec(u"UPDATE LINEAS_CREDITO SET CAP_MIN = 1000, CAP_MAX = 50000, CUOTA_MIN = 3, CUOTA_MAX = 24, "
              "FEC_INI = '2020-01-01', FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = ?"_qs,
              {line});
    // These figures, 5000 and 12, are the ones changed() sends as the original values, so the two
    // must be kept alike.
    db().exec(u"UPDATE CBTES SET IMP_SOLICITADO = 5000, CUOTAS = 12 WHERE CBTE_ID = ?"_qs, {request});
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    const ProviderDecl& voucher = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs);
    // Applies a delta as the admin user and returns the first error's text, or an empty string if
    // it was saved.
    const auto save = [&](const ProviderDelta& delta) {
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(voucher, delta.packet, -1, ApplyRequest{admin, Variant()});
        return (outcome.errors.isEmpty() ? QString() : outcome.errors.front().message).toStdString();
    };
    const auto stored = [&](const QString& field) {
        return db().scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(field), {request}).toDouble();
    };
    // Builds an update as a pair of rows, the original followed by the modified one, both carrying
    // the key. The original is 12 for CUOTAS and 5000 for any other field, so it serves
    // IMP_SOLICITADO and CUOTAS only. Once CUOTAS has been saved as 18, that 12 no longer matches
    // the row.
    const auto changed = [&](const QString& field, const Variant& value) {
        ProviderDelta delta(voucher);
        const Variant original = field == u"CUOTAS" ? Variant(12) : Variant(Currency::fromInt(5000));
        delta.add(0, rsOriginal, {{u"CBTE_ID"_qs, request}, {field, original}});
        delta.add(0, rsModified, {{u"CBTE_ID"_qs, request}, {field, value}});
        return delta;
    };
    const QString outside = u"Los datos ingresados están fuera de los parámetros de la línea.\r\n"_qs;

    EXPECT_EQ(save(changed(u"IMP_SOLICITADO"_qs, Currency::parse(u"60000"_qs))),
              (outside + u"El importe solicitado 60.000,00 no está entre 1.000,00 y 50.000,00."_qs).toStdString());
    // The refused 60000 must leave the earlier amount in place.
    EXPECT_EQ(stored(u"IMP_SOLICITADO"_qs), 5000);
    EXPECT_EQ(save(changed(u"CUOTAS"_qs, 30)),
              (outside + u"La cantidad de cuotas 30 no está entre 3 y 24."_qs).toStdString());
    // 18 lies between 3 and 24 and the stored capital is still 5000, so this change passes where
    // 30 did not.
    EXPECT_EQ(save(changed(u"CUOTAS"_qs, 18)), "");
    EXPECT_EQ(stored(u"CUOTAS"_qs), 18);

    // The row has no LN_CRED_ID at all. Its 5000 and 12 would fit the line set above, so the
    // missing line is the one thing to refuse.
    ProviderDelta aid(voucher);
    aid.add(0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, AidDefinition}, {u"CBTE_EST_ID"_qs, 1}, {u"ID"_qs, member()},
             {u"FEC_EMISION"_qs, TDateTime::today()}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 9201},
             {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, Currency()}, {u"SALDO"_qs, Currency()},
             {u"DISCRIMINA_IVA"_qs, u"N"_qs}, {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs},
             {u"IMP_SOLICITADO"_qs, Currency::parse(u"5000"_qs)},
             {u"CUOTAS"_qs, 12}, {u"USR_ID"_qs, admin}});
    // Counted before the save, so that an equal count afterwards shows the refused aid left no row
    // behind.
    const int aids = db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {AidDefinition}).toInt();
    EXPECT_EQ(save(aid), "Debe seleccionar una línea de crédito para efectuar los cálculos.");
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {AidDefinition}).toInt(), aids);
}

// Runs every test above once for each backend that TestBackends() returns.
INSTANTIATE_TEST_SUITE_P(Backends, LoanAidProvidersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace LoanAidProvidersTests
