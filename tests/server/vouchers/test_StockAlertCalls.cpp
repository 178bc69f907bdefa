/*
 * Saves invoices that take goods out of a deposit and checks the stock movements, the low-stock
 * alert of call 122 and the refusals; it also covers the deposits of call 71 and two lists of
 * rdmMDL. SetUp logs a clerk in, and the session id obtained there is what mdc puts in front of
 * its arguments. sell builds a nested delta of header, lines and movements and applies it through
 * the invoice provider; alertOf then asks for the alert of the voucher id that sell returned.
 */
#include "server/vouchers/StockAlertCalls.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "reports/ReportProvidersTest.h"
#include "server/Session.h"
#include "server/articles/ArticlesDemo.h"

#include <QSqlQuery>

namespace StockAlertCallsTests {

using namespace AppServerTestSupport;
using namespace DemoArticles;

constexpr int InvoiceDefinition = 1;
constexpr int InvoicesA = 1;

// One line of an invoice. The quantity is positive as sold; sell turns it negative for the
// movement. The serial stays a null string for articles sold without one.
struct Sold
{
    int article;
    double quantity;
    QString serial;
    // The deposit its movement leaves; 0 for an article that moves no stock.
    int deposit = DepositoCentral;
};

// The demo's stock in the central deposit: 45 mates (minimum 10), 100 kilos
// of yerba (minimum 95), tablets TB-0002 and TB-0003 (minimum 1).
class StockAlertCallsTest : public ReportProvidersTest
{
protected:
    // The login has to come after the base set-up, since it calls a module against the database.
    // m_clerk must be the same user as the session's, because a call naming another user is
    // refused.
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_sessionId = login(m_session, u"cajero"_qs, u"PC-CAJA-1"_qs);
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
    }

    // Any user other than admin gets the clerk password. The session id is the first element of
    // the array that call 1 of rdmMain returns, and it belongs to the ConnectionSession passed in.
    QString login(ConnectionSession& session, const QString& user, const QString& computer)
    {
        VariantArray arguments{user, user == u"admin" ? AdminPassword : ClerkPassword,
                               Variant::arrayOf({u"1.0.0"_qs, u"1.0.0"_qs, computer, u"192.168.0.10"_qs})};
        CallContext context{db(), session, *m_modules, arguments};
        return m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    // Takes the arguments by value so that the session id can be put first; callers pass only what
    // follows it.
    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    const ProviderDecl& invoiceProvider() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }

    // Finds a nested level by the name of the field that holds it in its parent, so the delta does
    // not depend on fixed level numbers. The search starts at 1 because level 0 is the root, and
    // gives -1 when nothing matches.
    static int levelOf(const DataPacket& packet, int parent, const QString& field)
    {
        for (int i = 1; i < packet.levels.size(); ++i)
            if (packet.levels[i].parentLevel == parent
                && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
                return i;
        return -1;
    }

    int demoClient() { return db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt(); }

    // An invoice of one line per article sold, each moving it out of the
    // central deposit; the CBTE_ID saved, or the refusal's text.
    std::pair<int, QString> sell(const QList<Sold>& lines)
    {
        ProviderDelta delta(invoiceProvider());
        const Currency amount = Currency::parse(u"1000");
        const TDateTime issued = TDateTime::encodeDate(2026, 12, 14);
        // The new header carries the temporary key -1, which its lines repeat in CBTE_ID. The
        // total is 1000 per line whatever the quantities, so three lines give IMPORTE and SALDO of
        // 3000.
        const auto header = delta.add(
            0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, InvoiceDefinition}, {u"CBTE_EST_ID"_qs, -1}, {u"ID"_qs, demoClient()},
             {u"FEC_EMISION"_qs, issued}, {u"TAL_ID"_qs, InvoicesA}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0},
             {u"CBTE_LETRA"_qs, u"A"_qs}, {u"IMPORTE"_qs, amount * qint64(lines.size())},
             {u"SALDO"_qs, amount * qint64(lines.size())}, {u"USR_ID"_qs, m_clerk}, {u"DISCRIMINA_IVA"_qs, u"S"_qs},
             {u"REGISTRO_FISCAL"_qs, u"N"_qs}, {u"CBTE_ELECTR"_qs, u"N"_qs}});
        const int lineLevel = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        // The movements hang from the lines, not from the header, so the line level must be known
        // first.
        const int stockLevel = levelOf(delta.packet, lineLevel, u"qrStockMov"_qs);
        // Lines need distinct temporary keys: the first is -1, the second -2, and so on. Each
        // movement repeats its line's key in CBTEDET_ID to stay tied to it.
        int key = -1;
        for (const Sold& sold : lines) {
            // All lines carry the same code and description, so the YERBA1 named in a refusal
            // cannot have come from the delta; it has to be found through ART_ID.
            const auto line = delta.add(lineLevel, rsInserted,
                                        {{u"CBTEDET_ID"_qs, key}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, sold.article},
                                         {u"COD_ART"_qs, u"ART"_qs}, {u"DESCRIPCION"_qs, u"Artículo"_qs},
                                         {u"CANT"_qs, Currency::fromDouble(sold.quantity)}, {u"IMPORTE"_qs, amount},
                                         {u"SALDO"_qs, amount}, {u"ART_CLASIF_ID"_qs, 1}},
                                        header);
            // Only 0 leaves the movement out. A deposit of -1 or 99 is still sent, which is how
            // the refusal tests reach the server's check.
            if (sold.deposit != 0)
                delta.add(stockLevel, rsInserted,
                          {{u"STK_MOV_ID"_qs, key}, {u"ART_ID"_qs, sold.article}, {u"DEP_ID"_qs, sold.deposit},
                           {u"CBTEDET_ID"_qs, key}, {u"FEC_MOV"_qs, issued}, {u"CANT_MOV"_qs, -sold.quantity},
                           {u"NRO_SERIE"_qs, sold.serial}},
                          line);
            --key;
        }
        ProviderEngine engine(db());
        const ApplyResult outcome =
            engine.applyUpdates(invoiceProvider(), delta.packet, -1, ApplyRequest{m_clerk, Variant(), u"PC-CAJA-1"_qs});
        if (!outcome.errors.isEmpty())
            return {0, outcome.errors.front().message};
        // The saved id comes back among the changed values of the root row, in place of the
        // temporary -1.
        for (const AppliedRowValues& row : outcome.changedValues)
            if (row.level == 0)
                for (const auto& [name, value] : row.values)
                    if (name == u"CBTE_ID")
                        return {value.toInt(), QString()};
        // A save that reports no id returns a text too, so tests that expect an empty refusal fail
        // instead of going on with voucher 0.
        return {0, u"sin CBTE_ID"_qs};
    }

    // Without a serial it sums all movements of the article in the central deposit. A null serial
    // is bound as empty text because comparing NULL with '' is not true in SQL and would filter
    // out every row.
    double stockOf(int article, const QString& serial = QString())
    {
        return db()
            .scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ? "
                    "AND (? = '' OR NRO_SERIE = ?)"_qs,
                    {article, DepositoCentral, serial.isNull() ? u""_qs : serial, serial.isNull() ? u""_qs : serial})
            .toDouble();
    }

    DataPacket alertOf(int cbteId) { return decodePacket(mdc(122, {cbteId, m_clerk}).toBytes()); }

    ConnectionSession m_session;
    QString m_sessionId;
    int m_clerk = 0;
};

// The save moves the stock with the invoice; the alert then names the
// articles it left at or below their minimum, in the deposit it took them
// from, and none that stayed above it.
TEST_P(StockAlertCallsTest, ASavedInvoiceLowersItsDepositAndAlertsTheArticlesItLeftAtTheirMinimum)
{
    // Mates drop from 45 to 43, well above 10; yerba drops from 100 to 95, exactly its minimum;
    // tablets drop from two to one, also their minimum. Only the last two belong in the alert, so
    // equality counts as low.
    const auto [cbteId, refusal] =
        sell({{Mate, 2, QString()}, {Yerba, 5, QString()}, {Tableta, 1, u"TB-0002"_qs}});
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(stockOf(Mate), 43);
    EXPECT_EQ(stockOf(Yerba), 95);
    EXPECT_EQ(stockOf(Tableta, u"TB-0002"_qs), 0) << "the serial left the deposit";
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV m JOIN CBTE_DET d ON d.CBTEDET_ID = m.CBTEDET_ID "
                          "WHERE d.CBTE_ID = ?"_qs,
                          {cbteId})
                  .toInt(),
              3);

    const DataPacket alert = alertOf(cbteId);
    EXPECT_EQ(fieldNames(alert), (QStringList{u"DEP_ID"_qs, u"DEP_DSCR"_qs, u"ART_ID"_qs, u"COD_ART"_qs,
                                              u"DESCRIPCION"_qs, u"CANT_STK"_qs, u"CANT_MIN"_qs, u"CANT_MAX"_qs,
                                              u"CANT_PTO_PED"_qs}));
    EXPECT_EQ(ColumnTexts(alert, u"ART_ID"_qs), (QStringList{QString::number(Yerba), QString::number(Tableta)}));
    // The tablet's stock is 1 although TB-0002 is down to 0: the alert counts the article over all
    // its serials, and TB-0003 remains.
    EXPECT_EQ(ColumnTexts(alert, u"CANT_STK"_qs), (QStringList{u"95"_qs, u"1"_qs}));
    EXPECT_EQ(ColumnTexts(alert, u"CANT_MIN"_qs), (QStringList{u"95"_qs, u"1"_qs}));
    EXPECT_EQ(ColumnTexts(alert, u"DEP_DSCR"_qs), (QStringList{u"Depósito Central"_qs, u"Depósito Central"_qs}));
    EXPECT_EQ(ColumnTexts(alert, u"COD_ART"_qs), (QStringList{u"YERBA1"_qs, u"TAB-10"_qs}));
}

TEST_P(StockAlertCallsTest, NoAlertWhileEveryArticleStaysAboveItsMinimumOrHasNone)
{
    // Phones have no minimum in the demo; four kilos leave the yerba at 96.
    const auto [cbteId, refusal] = sell({{Mate, 1, QString()}, {Yerba, 4, QString()}, {Celular, 1, u"A15-0001"_qs}});
    ASSERT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_EQ(rows(alertOf(cbteId)), 0);
    EXPECT_EQ(rows(alertOf(987654)), 0) << "an unknown voucher";
}

// A refused invoice moves nothing: its other lines' stock stays.
TEST_P(StockAlertCallsTest, ARefusedInvoiceLeavesTheStockAsItWas)
{
    const int moves = db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt();
    // The yerba line is valid and comes before the refused tablet, so a save that kept finished
    // lines would show up as 95 kilos instead of 100.
    const auto [cbteId, refusal] = sell({{Yerba, 5, QString()}, {Tableta, 1, u"TB-0001"_qs}});
    EXPECT_EQ(refusal, u"El número de serie TB-0001 ya no está en stock."_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt(), moves);
    EXPECT_EQ(stockOf(Yerba), 100);
}

// A computer without a deposit gives its lines DEP_ID -1: goods cannot leave
// it, and the clerk is told which article; a sale of services still saves.
TEST_P(StockAlertCallsTest, StockMovedWithoutADepositIsRefusedNamingTheArticle)
{
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    const int moves = db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt();
    for (const auto& [deposit, expected] :
         {std::pair{-1, u"El artículo YERBA1 - Yerba mate con palo 1 kg mueve stock sin un depósito: elija el depósito "
                        "del comprobante."_qs},
          std::pair{99, u"El depósito 99 de la línea 2 no existe."_qs}}) {
        const auto [cbteId, refusal] = sell({{Mate, 1, QString()}, {Yerba, 5, QString(), deposit}});
        EXPECT_EQ(refusal, expected) << deposit;
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt(), moves);
    }
    const auto [cbteId, refusal] = sell({{GastosAdm, 1, QString(), 0}});
    EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    EXPECT_GT(cbteId, 0);
}

TEST_P(StockAlertCallsTest, AnotherUsersAlertIsRefused)
{
    // The session stays the clerk's while the user argument is the admin's; that mismatch is what
    // must throw.
    const int admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    EXPECT_THROW(mdc(122, {1, admin}), Exception);
}

// Call 71: the deposits a user sells from at a computer; an assignment of
// both ways serves either kind, and one without a computer every computer.
TEST_P(StockAlertCallsTest, TheDepositsOfAUserAtAComputerServeTheirKind)
{
    // Every case logs in on a session of its own, leaving m_session with the clerk. A result that
    // is no array becomes the text Null, so a failure tells it apart from an empty list.
    const auto deposits = [&](const QString& user, const QString& computer, int kind) {
        ConnectionSession session;
        const QString sessionId = login(session, user, computer);
        VariantArray arguments{sessionId, session.require(sessionId).userId, computer, kind};
        CallContext context{db(), session, *m_modules, arguments};
        const Variant ids = m_modules->find(u"rdmMDC"_qs).call(71, context);
        if (!ids.isArray())
            return QStringList{u"Null"_qs};
        QStringList names;
        // The ids returned are those of assignments, not of deposits, so the code is reached
        // through PC_USR_DEP. The order of the call is kept and compared.
        for (const Variant& id : ids.array())
            names.append(db().scalar(u"SELECT d.DEP_COD FROM PC_USR_DEP a JOIN DEPOSITOS d ON d.DEP_ID = a.DEP_ID "
                                     "WHERE a.PC_USR_DEP_ID = ?"_qs,
                                     {id.toInt()})
                             .toString());
        return names;
    };
    const struct
    {
        const char16_t* user;
        const char16_t* computer;
        int kind;
        QStringList expected;
    } cases[] = {
        {u"cajero", u"PC-CAJA-1", 2, {u"CEN"_qs}},
        {u"cajero", u"PC-ADMIN", 2, {u"CEN"_qs, u"CBA"_qs}},
        {u"cajero", u"PC-CAJA-1", 1, {u"CEN"_qs}},
        {u"admin", u"PC-CAJA-1", 1, {u"CEN"_qs, u"CBA"_qs}},
        {u"admin", u"PC-CAJA-1", 2, {u"CEN"_qs, u"CBA"_qs}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.user).toStdString() + " " + QString::fromUtf16(c.computer).toStdString());
        EXPECT_EQ(deposits(QString::fromUtf16(c.user), QString::fromUtf16(c.computer), c.kind), c.expected);
    }
}

// The invoice's lists: one group preset for the invoice, two for the credit
// invoice; the deposits with their names by assignment.
TEST_P(StockAlertCallsTest, TheInvoiceListsItsProcessGroupsAndTheUsersDeposits)
{
    EXPECT_EQ(ColumnTexts(read(u"rdmMDL"_qs, u"prCbteGruposPrc"_qs, {{"PRC_ID", 39}, {"PRCSEC_ID", Variant()}}),
                          u"GRP_DSCR"_qs),
              QStringList{u"Ventas"_qs});
    EXPECT_EQ(ColumnTexts(read(u"rdmMDL"_qs, u"prCbteGruposPrc"_qs, {{"PRC_ID", 143}, {"PRCSEC_ID", Variant()}}),
                          u"GRP_DSCR"_qs),
              (QStringList{u"Ventas"_qs, u"Ventas MiPyME"_qs}));
    // Filtering by the computer's name gives only the Córdoba deposit, whereas call 71 also
    // returns CEN for this clerk at PC-ADMIN; the two do not select alike.
    const DataPacket deposits =
        read(u"rdmMDL"_qs, u"prPcUsrDepositos"_qs, {},
             {Condition(u"PC_USR_DEP.USR_ID"_qs, m_clerk, 1), Condition(u"PC.PC_NOMBRE"_qs, u"PC-ADMIN"_qs, 1)});
    EXPECT_EQ(ColumnTexts(deposits, u"DEP_DSCR"_qs), QStringList{u"Depósito Filial Córdoba"_qs});
    // Only presence is checked here, so additional fields or another order would pass, unlike the
    // alert's exact field list.
    for (const char16_t* field : {u"PC_USR_DEP_ID", u"PC_ID", u"USR_ID", u"DEP_ID", u"PARENT_ID", u"DEP_COD",
                                  u"DEP_DSCR", u"DEFECTO"})
        EXPECT_TRUE(fieldNames(deposits).contains(QString::fromUtf16(field))) << QString::fromUtf16(field).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, StockAlertCallsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StockAlertCallsTests
