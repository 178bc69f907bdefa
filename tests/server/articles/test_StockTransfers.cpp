#include "server/articles/StockExistence.h"

#include "common/Currency.h"
#include "packet/ApplyResult.h"
#include "reports/ReportProvidersTest.h"
#include "server/articles/ArticleStock.h"
#include "server/articles/ArticlesDemo.h"
#include "server/articles/StockVouchersDemo.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>

namespace StockTransfersTests {

using namespace AppServerTestSupport;
using namespace DemoArticles;
using namespace DemoStockVouchers;

struct Moved
{
    int article;
    double quantity; // as the line states it, positive
    QString serial;
    int direction = -1; // out of the deposit (into the destination of a transfer); 1 into it
    double takenOut = 0; // a stock voucher's: the existence the client saw and took out first
};

// The demo's stock once its stock vouchers ran: central 45 mates, TB-0002
// and TB-0003; the branch 20 mates, TB-0004 and TB-0005.
class StockTransfersTest : public ReportProvidersTest
{
protected:
    void SetUp() override
    {
        ReportProvidersTest::SetUp();
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
    }

    const ProviderDecl& voucherProvider() const { return m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbte"_qs); }

    static int levelOf(const DataPacket& packet, int parent, const QString& field)
    {
        for (int i = 1; i < packet.levels.size(); ++i)
            if (packet.levels[i].parentLevel == parent
                && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
                return i;
        return -1;
    }

    // A voucher of the definition whose lines move their units out of origin
    // (into destination when it is set), one movement per serial; empty when
    // saved, else the refusal.
    QString save(Database& database, int definition, int origin, const Variant& destination,
                 const QList<Moved>& lines, QSemaphore* bothStarted = nullptr)
    {
        ProviderDelta delta(voucherProvider());
        const TDateTime issued = TDateTime::encodeDate(2026, 12, 14);
        const QVariant book = database.scalar(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL WHERE CBTEDEF_ID = ?"_qs, {definition});
        const auto header = delta.add(
            0, rsInserted,
            {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, definition}, {u"CBTE_EST_ID"_qs, 1}, {u"ID"_qs, 1},
             {u"FEC_EMISION"_qs, issued}, {u"TAL_ID"_qs, book.toInt()}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0},
             {u"CBTE_LETRA"_qs, u"X"_qs}, {u"IMPORTE"_qs, Currency()}, {u"SALDO"_qs, Currency()},
             {u"USR_ID"_qs, m_clerk}, {u"DISCRIMINA_IVA"_qs, u"N"_qs}, {u"REGISTRO_FISCAL"_qs, u"N"_qs},
             {u"CBTE_ELECTR"_qs, u"N"_qs}});
        const int lineLevel = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        const int stockLevel = levelOf(delta.packet, lineLevel, u"qrStockMov"_qs);
        int key = -1;
        for (const Moved& moved : lines) {
            const auto line = delta.add(lineLevel, rsInserted,
                                        {{u"CBTEDET_ID"_qs, key}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, moved.article},
                                         {u"COD_ART"_qs, u"ART"_qs}, {u"DESCRIPCION"_qs, u"Artículo"_qs},
                                         {u"CANT"_qs, Currency::fromDouble(moved.quantity)},
                                         {u"IMPORTE"_qs, Currency()}, {u"SALDO"_qs, Currency()},
                                         {u"ART_CLASIF_ID"_qs, 1}},
                                        header);
            if (moved.takenOut != 0)
                delta.add(stockLevel, rsInserted,
                          {{u"STK_MOV_ID"_qs, --m_movementKey}, {u"ART_ID"_qs, moved.article}, {u"DEP_ID"_qs, origin},
                           {u"CBTEDET_ID"_qs, key}, {u"FEC_MOV"_qs, issued}, {u"CANT_MOV"_qs, -moved.takenOut},
                           {u"NRO_SERIE"_qs, QString()}, {u"DEP_DST_ID"_qs, Variant::null()}},
                          line);
            const QStringList serials = moved.serial.isEmpty() ? QStringList{QString()} : moved.serial.split(u',');
            for (const QString& serial : serials)
                delta.add(stockLevel, rsInserted,
                          {{u"STK_MOV_ID"_qs, --m_movementKey}, {u"ART_ID"_qs, moved.article}, {u"DEP_ID"_qs, origin},
                           {u"CBTEDET_ID"_qs, key}, {u"FEC_MOV"_qs, issued},
                           {u"CANT_MOV"_qs, moved.direction * (serial.isEmpty() ? moved.quantity : 1.0)},
                           {u"NRO_SERIE"_qs, serial},
                           {u"DEP_DST_ID"_qs, destination}},
                          line);
            --key;
        }
        ProviderEngine engine(database);
        if (bothStarted) {
            bothStarted->release();
            bothStarted->acquire(2);
            bothStarted->release(2);
        }
        const ApplyResult outcome = engine.applyUpdates(voucherProvider(), delta.packet, -1,
                                                        ApplyRequest{m_clerk, Variant(), u"PC-ADMIN"_qs});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    QString transfer(int origin, int destination, const QList<Moved>& lines)
    {
        return save(db(), InternalDeliveryDefinition, origin, destination, lines);
    }

    double stock(int article, int deposit) { return ArticleStockAt(db(), article, deposit, TDateTime::encodeDate(2026, 12, 31)); }

    QStringList serialsIn(int article, int deposit)
    {
        QStringList serials;
        for (const SerialInStock& serial : SerialsInStock(db(), article, deposit))
            serials.append(serial.serial);
        return serials;
    }

    int m_clerk = 0;
    std::atomic<int> m_movementKey{-1000};
};

// A transfer's movement counts out of its deposit and into the destination,
// for plain goods and for each serial, and all deposits together keep their
// total.
TEST_P(StockTransfersTest, ATransferMovesTheExistenceAndTheSerialsToTheDestination)
{
    ASSERT_EQ(transfer(DepositoFilial, DepositoCentral, {{Mate, 3, QString()}, {Tableta, 1, u"TB-0004"_qs}})
                  .toStdString(),
              "");
    const struct
    {
        int article;
        int deposit;
        double expected;
    } figures[] = {
        {Mate, DepositoFilial, 17}, {Mate, DepositoCentral, 48}, {Mate, 0, 65},
        {Tableta, DepositoFilial, 1}, {Tableta, DepositoCentral, 3}, {Tableta, 0, 4},
    };
    for (const auto& f : figures)
        EXPECT_EQ(stock(f.article, f.deposit), f.expected) << f.article << " in " << f.deposit;
    EXPECT_EQ(serialsIn(Tableta, DepositoFilial), QStringList{u"TB-0005"_qs});
    EXPECT_EQ(serialsIn(Tableta, DepositoCentral), (QStringList{u"TB-0002"_qs, u"TB-0003"_qs, u"TB-0004"_qs}));
    // The deposit lists read the same existence.
    const DataPacket central = read(u"rdmMDO"_qs, u"prArtDeposito"_qs, {{"ART_ID", Mate}},
                                    {Variant::arrayOf({u"STOCK.DEP_ID"_qs, DepositoCentral, 1})});
    EXPECT_EQ(amounts(central, u"CANT_STK"_qs), QStringList{u"48.00"_qs});
    const DataPacket serials = read(u"rdmMDA"_qs, u"prArtSerial"_qs, {{"ART_ID", Tableta}},
                                    {Variant::arrayOf({u"STOCKMOV.DEP_ID"_qs, DepositoCentral, 1}),
                                     Variant::arrayOf({u"STOCKMOV.CANT_MOV"_qs, 0, 3})});
    EXPECT_EQ(rows(serials), 3);
    // Once moved, the serial leaves the destination only.
    EXPECT_TRUE(transfer(DepositoFilial, DepositoCentral, {{Tableta, 1, u"TB-0004"_qs}}).contains(u"TB-0004"_qs));
    EXPECT_EQ(transfer(DepositoCentral, DepositoFilial, {{Tableta, 1, u"TB-0004"_qs}}).toStdString(), "");
}

// A line's deposit list shows every deposit the article moved through, with
// or without stock parameters there: the branch's mates have none, and a
// transfer out of the branch must still find them.
TEST_P(StockTransfersTest, TheLineDepositListShowsADepositWithoutStockParameters)
{
    const DataPacket branch = read(u"rdmMDO"_qs, u"prArtDeposito"_qs, {{"ART_ID", Mate}},
                                   {Variant::arrayOf({u"STOCK.DEP_ID"_qs, DepositoFilial, 1})});
    EXPECT_EQ(amounts(branch, u"CANT_STK"_qs), QStringList{u"20.00"_qs});
    EXPECT_EQ(amounts(branch, u"CANT_MIN"_qs), QStringList{u"-"_qs});
    EXPECT_EQ(rows(read(u"rdmMDO"_qs, u"prArtDeposito"_qs, {{"ART_ID", Mate}})), 2);
}

// What the save refuses of a transfer, whatever the client checked; nothing
// of a refused voucher stays.
TEST_P(StockTransfersTest, TheSaveRefusesATransferTheDepositsCannotMake)
{
    const struct
    {
        int origin;
        Variant destination;
        Moved moved;
        const char16_t* refusal;
    } cases[] = {
        {DepositoFilial, DepositoFilial, {Mate, 1, QString()},
         u"El depósito destino no puede ser el mismo que el depósito origen."},
        {DepositoFilial, DepositoCentral, {Mate, 21, QString()}, u"Stock insuficiente en el depósito."},
        {DepositoFilial, DepositoCentral, {Tableta, 1, u"TB-0002"_qs}, u"TB-0002 ya no está en stock"},
        {DepositoFilial, 99, {Mate, 1, QString()}, u"El depósito destino 99 no existe."},
    };
    const int before = db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt();
    for (const auto& c : cases) {
        const QString refusal = save(db(), InternalDeliveryDefinition, c.origin, c.destination, {c.moved});
        EXPECT_TRUE(refusal.contains(QString::fromUtf16(c.refusal))) << refusal.toStdString();
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt(), before);
    EXPECT_EQ(stock(Mate, DepositoFilial), 20);
}

// A stock voucher's line may set the existence to nothing; a serial-numbered
// article moves whole units only; a voucher without lines takes no number.
TEST_P(StockTransfersTest, StockVouchersSetTheExistenceAndSerialsMoveWholeUnits)
{
    const int vouchers = db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt();
    for (const int definition : {InitialStockDefinition, AdjustmentDefinition, InternalDeliveryDefinition})
        EXPECT_TRUE(save(db(), definition, DepositoFilial, Variant::null(), {})
                        .contains(u"Debe cargar al menos un artículo para generar el comprobante."_qs))
            << definition;
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(), vouchers);
    EXPECT_EQ(save(db(), AdjustmentDefinition, DepositoFilial, Variant::null(), {{Mate, 0, QString()}}).toStdString(), "")
        << "a line of quantity 0 is an adjustment to nothing";
    EXPECT_TRUE(save(db(), InternalDeliveryDefinition, DepositoFilial, Variant::null(), {{Mate, 0, QString()}})
                    .contains(u"debe ser mayor que 0"_qs));
    EXPECT_TRUE(save(db(), InternalDeliveryDefinition, DepositoFilial, DepositoCentral, {{Tableta, 0.5, u""_qs}})
                    .contains(u"La cantidad de un artículo con Nros. de Serie debe ser entera."_qs));
}

// An adjustment's line leaves the deposit at the quantity it states, whatever
// the deposit held when the clerk opened it; a line the clerk saw empty is
// refused once the deposit holds something.
TEST_P(StockTransfersTest, AnAdjustmentLeavesTheDepositAtTheStatedQuantityWhateverMovedMeanwhile)
{
    ASSERT_EQ(stock(Mate, DepositoCentral), 45);
    const struct
    {
        double stated;
        double seen; // what the client took out
        const char* refusal;
        double left;
    } cases[] = {
        {30, 40, "", 30},
        {0, 50, "", 0},
        {7, 0, "", 7},
        {12, 0, "cambió mientras se cargaba el comprobante", 7},
        {5, 9, "", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stated);
        const QString refusal =
            save(db(), AdjustmentDefinition, DepositoCentral, Variant::null(), {{Mate, c.stated, QString(), 1, c.seen}});
        if (*c.refusal)
            EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        else
            EXPECT_EQ(refusal.toStdString(), "");
        EXPECT_EQ(stock(Mate, DepositoCentral), c.left);
    }
    EXPECT_EQ(stock(Mate, DepositoFilial), 20) << "another deposit keeps its stock";
}

// A serial number is one unit: a voucher brings it into a deposit only while
// no deposit holds it (a transferred one counts where it went), whatever the
// client checked; an adjustment may take a number out and bring it back.
TEST_P(StockTransfersTest, ASerialComesIntoStockOnlyWhileNoDepositHoldsIt)
{
    const auto enter = [](const QString& serials) { return Moved{Tableta, 1, serials, 1}; };
    const struct
    {
        QList<Moved> lines;
        const char16_t* refusal;
    } cases[] = {
        {{enter(u"TB-0002"_qs)}, u"El número de serie TB-0002 de "},
        {{enter(u"TB-0005"_qs)}, u"El número de serie TB-0005 de "},
        {{enter(u"TB-0100,TB-0100"_qs)}, u"El número de serie TB-0100 de "},
        {{enter(u"TB-0100"_qs), {Tableta, 1, u"TB-0004"_qs}, enter(u"TB-0004,TB-0101"_qs)}, nullptr},
    };
    for (const auto& c : cases) {
        const QString refusal = save(db(), AdjustmentDefinition, DepositoFilial, Variant::null(), c.lines);
        if (c.refusal)
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf16(c.refusal)) && refusal.endsWith(u" ya está en stock."_qs))
                << refusal.toStdString();
        else
            EXPECT_EQ(refusal.toStdString(), "");
    }
    QStringList held = serialsIn(Tableta, DepositoFilial);
    held.sort();
    EXPECT_EQ(held, (QStringList{u"TB-0004"_qs, u"TB-0005"_qs, u"TB-0100"_qs, u"TB-0101"_qs}));

    // The check the clerk's delivery note asks for finds the transferred one where it is.
    FieldDesc article, serial;
    article.name = u"ART_ID"_qs;
    article.type = ftInteger;
    serial.name = u"NRO_SERIE"_qs;
    serial.type = ftString;
    serial.size = 50;
    RecordStore entering(FieldDescs{article, serial});
    const RecordStore::RowId row = entering.appendRow();
    entering.setValue(row, 0, Variant(Tableta));
    entering.setValue(row, 1, Variant(u"TB-0005"_qs));
    DataPacket packet;
    packet.levels.append(PacketLevel{entering, -1, -1, {}});
    const Variant found = SerialsAlreadyInStock(db(), encodePacket(packet));
    ASSERT_TRUE(found[0].toBool());
    const DataPacket listed = decodePacket(found[1].toBytes());
    const RecordStore& rows = listed.levels.front().store;
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, rows.indexOf(u"DEP_ID")).toInt(), DepositoFilial);
}

// Annulling a voucher gives its goods back, and a serial number back only
// while no deposit holds it again; a refused annulment keeps every movement.
TEST_P(StockTransfersTest, AnnullingAVoucherGivesItsStockBackButASerialOnlyOnce)
{
    const auto lastVoucher = [this] { return db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong(); };
    ASSERT_EQ(save(db(), AdjustmentDefinition, DepositoFilial, Variant::null(),
                   {{Mate, 17, QString(), 1, 20}, {Tableta, 1, u"TB-0004"_qs}})
                  .toStdString(),
              "");
    const qint64 out = lastVoucher();
    ASSERT_EQ(save(db(), AdjustmentDefinition, DepositoCentral, Variant::null(), {{Tableta, 1, u"TB-0004"_qs, 1}})
                  .toStdString(),
              "")
        << "the unit that left comes in again";
    const qint64 in = lastVoucher();
    const int movements = db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt();
    try {
        AnnulVoucher(db(), m_clerk, out);
        ADD_FAILURE() << "TB-0004 would be in stock twice";
    } catch (const Exception& refusal) {
        EXPECT_EQ(refusal.message(),
                  u"El número de serie TB-0004 volvió a entrar al stock: no se puede anular el comprobante."_qs);
    }
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM STOCK_MOV"_qs).toInt(), movements);
    EXPECT_EQ(stock(Mate, DepositoFilial), 17);
    ASSERT_FALSE(AnnulVoucher(db(), m_clerk, in)[0].toBool());
    ASSERT_FALSE(AnnulVoucher(db(), m_clerk, out)[0].toBool());
    EXPECT_EQ(stock(Mate, DepositoFilial), 20);
    EXPECT_EQ(serialsIn(Tableta, DepositoFilial).contains(u"TB-0004"_qs), true);
    EXPECT_EQ(stock(Tableta, 0), 4);
}

// Two clerks take the branch's last mates to the central deposit at once:
// one voucher is saved, the other refused and nothing of it stays.
TEST_P(StockTransfersTest, TwoClerksTransferringTheLastUnitsAtOnceSaveOnlyOne)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite runs one write transaction at a time";
    QSemaphore bothStarted;
    QMutex lock;
    QStringList outcomes;
    QList<QThread*> threads;
    for (int clerk = 0; clerk < 2; ++clerk)
        threads.append(QThread::create([&] {
            Database own(dbSettings());
            const QString outcome = save(own, InternalDeliveryDefinition, DepositoFilial, DepositoCentral,
                                         {{Mate, 20, QString()}}, &bothStarted);
            QMutexLocker locked(&lock);
            outcomes.append(outcome);
        }));
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    ASSERT_EQ(outcomes.size(), 2);
    outcomes.sort();
    EXPECT_EQ(outcomes[0].toStdString(), "") << "one saved";
    EXPECT_TRUE(outcomes[1].contains(u"Stock insuficiente en el depósito."_qs)) << outcomes[1].toStdString();
    EXPECT_EQ(stock(Mate, DepositoFilial), 0);
    EXPECT_EQ(stock(Mate, DepositoCentral), 65);
}

// The batches of an article: each entry (a transfer's too) at its unit cost;
// what left a deposit is taken from its oldest batches; the average is the
// weighted cost of the entries so far.
TEST_P(StockTransfersTest, TheValuedBatchesTakeWhatLeftFromTheOldestEntries)
{
    const auto move = [&](int deposit, const char* day, double quantity, const char* cost) {
        const QVariant line = db().insertReturning(
            u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, SALDO, IMPORTE, "
            "ART_CLASIF_ID) SELECT MIN(CBTE_ID), ?, 'YERBA1', 'Yerba', 1, ?, 0, 0, 1 FROM CBTES"_qs,
            {Yerba, QString::fromLatin1(cost)}, u"CBTEDET_ID"_qs);
        db().exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, NRO_SERIE) "
                  "VALUES (?, ?, ?, ?, ?, '')"_qs,
                  {Yerba, deposit, line, QString::fromLatin1(day), quantity});
    };
    // The demo's 100 kilos in the central deposit cost the article's cost.
    db().exec(u"UPDATE ARTICULOS SET PR_CTO = 5 WHERE ART_ID = ?"_qs, {Yerba});
    move(DepositoCentral, "2026-12-10", 10, "10");
    move(DepositoCentral, "2026-12-11", -105, "0");
    ASSERT_EQ(transfer(DepositoCentral, DepositoFilial, {{Yerba, 2, QString()}}).toStdString(), "");
    const DataPacket batches =
        read(u"rdmMDQ"_qs, u"prStockVal"_qs, {{"ART_ID", Yerba}}, {},
             {Variant::arrayOf({u"STOCKVAL.FECHA"_qs, false}), Variant::arrayOf({u"STOCKVAL.STK_VAL_ID"_qs, false})});
    // 100 at 5 and 10 at 10 in the central deposit; 107 left it: 3 remain of
    // the second batch. The branch's 2 entered by transfer at the line's cost.
    EXPECT_EQ(amounts(batches, u"SALDO"_qs), (QStringList{u"0.00"_qs, u"3.00"_qs, u"2.00"_qs}));
    EXPECT_EQ(amounts(batches, u"PR_PROM"_qs).mid(0, 2), (QStringList{u"5.00"_qs, u"5.45"_qs}));
    const DataPacket remaining = read(u"rdmMDO"_qs, u"prStockVal"_qs, {{"ART_ID", Yerba}},
                                      {Variant::arrayOf({u"STOCKVAL.SALDO"_qs, 0, 3}),
                                       Variant::arrayOf({u"STOCKMOV.DEP_ID"_qs, DepositoCentral, 1})});
    EXPECT_EQ(amounts(remaining, u"PR_UNIT"_qs), QStringList{u"10.00"_qs});
}

// The demo's tablet went to the central deposit and back: its history
// shows each side, and the movements of a deposit list the transfer there.
TEST_P(StockTransfersTest, TheDemoTabletsHistoryShowsItsTransfers)
{
    const DataPacket history =
        read(u"rdmMDA"_qs, u"prStockMovSerial"_qs, {{"ART_ID", Tableta}, {"NRO_SERIE", u"TB-0005"_qs}});
    const RecordStore& store = history.levels[0].store;
    QStringList kinds;
    for (int row = 0; row < store.rowCount(); ++row)
        kinds.append(store.value(RecordStore::RowId(row), store.indexOf(u"TipoMov")).toString() + u' '
                     + store.value(RecordStore::RowId(row), store.indexOf(u"DEP_ID")).toString());
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{u"Ingreso 2"_qs, u"Transferencia 1"_qs, u"Transferencia 1"_qs,
                                  u"Transferencia 2"_qs, u"Transferencia 2"_qs}));
    EXPECT_EQ(serialsIn(Tableta, DepositoFilial), (QStringList{u"TB-0004"_qs, u"TB-0005"_qs}));
    const DataPacket central = read(u"rdmMDQ"_qs, u"prStockMov"_qs, {{"DEP_ID", DepositoCentral}, {"ART_ID", Tableta}});
    EXPECT_EQ(amounts(central, u"CANT_MOV"_qs),
              (QStringList{u"1.00"_qs, u"1.00"_qs, u"1.00"_qs, u"-1.00"_qs, u"1.00"_qs, u"-1.00"_qs}));
    EXPECT_EQ(stock(Mate, DepositoCentral), 45);
    EXPECT_EQ(stock(Mate, DepositoFilial), 20);
}

// Every deposit's movements of an article, by date and then in the order
// they were made: a transfer once in each deposit, next to each other, the
// voucher and the movement's own data on both rows.
TEST_P(StockTransfersTest, TheMovementsOfEveryDepositShowATransferOnBothSidesInOrder)
{
    ASSERT_EQ(transfer(DepositoFilial, DepositoCentral, {{Mate, 3, QString()}}).toStdString(), "");
    QStringList expected;
    db().select(u"SELECT STK_MOV_ID, DEP_ID, CANT_MOV, DEP_DST_ID FROM STOCK_MOV WHERE ART_ID = ? ORDER BY FEC_MOV, STK_MOV_ID"_qs,
                {Mate}, [&](const QSqlQuery& row) {
                    QStringList sides{u"%1 %2 %3"_qs.arg(row.value(0).toInt()).arg(row.value(1).toInt()).arg(row.value(2).toDouble())};
                    if (!row.value(3).isNull())
                        sides.append(u"%1 %2 %3"_qs.arg(row.value(0).toInt()).arg(row.value(3).toInt()).arg(-row.value(2).toDouble()));
                    if (sides.size() == 2 && row.value(3).toInt() < row.value(1).toInt())
                        sides.swapItemsAt(0, 1);
                    expected += sides;
                });
    const DataPacket moves = read(u"rdmMDQ"_qs, u"prStockMov"_qs, {{"DEP_ID", 0}, {"ART_ID", Mate}});
    const RecordStore& store = moves.levels[0].store;
    QStringList listed;
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        listed.append(u"%1 %2 %3"_qs.arg(store.value(row, store.indexOf(u"STK_MOV_ID")).toInt())
                          .arg(store.value(row, store.indexOf(u"DEP_ID")).toInt())
                          .arg(store.value(row, store.indexOf(u"CANT_MOV")).toDouble()));
    }
    EXPECT_EQ(listed, expected);
    ASSERT_GE(store.rowCount(), 2);
    const auto central = RecordStore::RowId(store.rowCount() - 2);
    const auto branch = RecordStore::RowId(store.rowCount() - 1);
    EXPECT_EQ(store.value(central, store.indexOf(u"DEP_ID")).toInt(), DepositoCentral);
    EXPECT_EQ(store.value(branch, store.indexOf(u"DEP_ID")).toInt(), DepositoFilial);
    for (const char16_t* field : {u"CBTE_ID", u"FEC_ALTA", u"CBTE_DSCR"}) {
        const int index = store.indexOf(QStringView(field));
        EXPECT_FALSE(store.isNull(central, index)) << QString::fromUtf16(field).toStdString();
        EXPECT_EQ(store.value(central, index), store.value(branch, index)) << QString::fromUtf16(field).toStdString();
    }
    // The serial's history names the clerk who made each movement.
    const DataPacket history =
        read(u"rdmMDA"_qs, u"prStockMovSerial"_qs, {{"ART_ID", Tableta}, {"NRO_SERIE", u"TB-0005"_qs}});
    const RecordStore& sides = history.levels[0].store;
    QStringList clerks;
    for (int r = 0; r < sides.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        const QString clerk = sides.value(row, sides.indexOf(u"USR_NAME")).toString();
        EXPECT_EQ(clerk, db().scalar(u"SELECT COALESCE(MAX(u.USR_NAME), '') FROM STOCK_MOV m "
                                     "LEFT JOIN USUARIOS u ON u.USR_ID = m.USR_ID WHERE m.STK_MOV_ID = ?"_qs,
                                     {sides.value(row, sides.indexOf(u"STK_MOV_ID")).toInt()})
                             .toString());
        clerks.append(clerk);
    }
    EXPECT_TRUE(clerks.contains(u"admin"_qs)) << clerks.join(u',').toStdString();
}

// The stock query lists what a deposit holds though nobody set its minimum,
// maximum or order point, once per article and deposit.
TEST_P(StockTransfersTest, TheStockQueryListsStockWithoutParameters)
{
    // The demo set the mates' parameters in the central deposit only.
    const DataPacket mates = read(u"rdmMDA"_qs, u"prStkArticulos"_qs, {{"USR_ID", m_clerk}, {"LST_PR_ID", 1}},
                                  {Variant::arrayOf({u"STOCK.ART_ID"_qs, Mate, 1})});
    const RecordStore& store = mates.levels[0].store;
    QStringList listed;
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        listed.append(u"%1 stk=%2 min=%3 max=%4 pto=%5 id=%6"_qs
                          .arg(store.value(row, store.indexOf(u"DEP_ID")).toInt())
                          .arg(store.value(row, store.indexOf(u"CANT_STK")).toDouble())
                          .arg(amounts(mates, u"CANT_MIN"_qs)[r], amounts(mates, u"CANT_MAX"_qs)[r],
                               amounts(mates, u"CANT_PTO_PED"_qs)[r],
                               store.isNull(row, store.indexOf(u"STK_ID")) ? u"-"_qs : u"set"_qs));
    }
    EXPECT_EQ(listed, (QStringList{u"%1 stk=45 min=10.00 max=100.00 pto=20.00 id=set"_qs.arg(DepositoCentral),
                                   u"%1 stk=20 min=- max=- pto=- id=-"_qs.arg(DepositoFilial)}));
}

INSTANTIATE_TEST_SUITE_P(Backends, StockTransfersTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace StockTransfersTests
