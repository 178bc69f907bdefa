#include "server/treasury/ChequePickerProvider.h"

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ConcurrentOutcomes.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/treasury/VoucherValueProviders.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherValues.h"

#include <QSqlQuery>


namespace PortfolioChequesTests {

using namespace AppServerTestSupport;

constexpr int ReceiptDefinition = 4;
// Made by the fixture: a bank deposit (process 30, whose demo rule takes
// cheques in portfolio, state 1, out of the cash box as deposited, state 2)
// and a cheque-backed aid (process 38).
constexpr int DepositDefinition = 930;
constexpr int AidDefinition = 938;
constexpr int InPortfolio = 1;
constexpr int Deposited = 2;

class PortfolioChequesTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        for (const auto& [definition, process] : {std::pair{DepositDefinition, 30}, std::pair{AidDefinition, 38}}) {
            db().exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO) SELECT ?, 'Proceso de prueba' WHERE NOT EXISTS "
                      "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                      {process, process});
            db().exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                      "SELECT ?, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, 'Prueba', ? FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                      {definition, process, ReceiptDefinition});
        }
        m_box = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
        ASSERT_GT(m_box, 0);
        m_demoCheques = chequesInPortfolio();
    }

    qint64 voucher(Database& database, int definition, const QString& amount = u"0"_qs)
    {
        return database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                             "SELECT ?, 1, 1, '2024-03-01', ?, ?, MIN(USR_ID) FROM USUARIOS"_qs,
                             {definition, amount, amount}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // A voucher's values as the voucher entry sends them.
    static DataPacket valuesPacket(const QList<Values>& rows)
    {
        ProviderDelta values(*VoucherValuesProvider());
        values.packet.isDelta = false;
        int key = 0;
        for (Values row : rows) {
            row.append({u"FP_VALOR_ID"_qs, ++key});
            values.add(0, rsUnmodified, row);
        }
        values.packet.levels[0].rowStates.clear();
        return values.packet;
    }

    // A received cheque typed into a voucher of the definition, credited on
    // the day given; its VAL_ID.
    int receive(int definition, const QString& number, const QString& amount = u"1000"_qs,
                const Variant& credited = Variant())
    {
        qint64 cbte = 0;
        db().writeTransaction([&] {
            cbte = voucher(db(), definition, amount);
            Values cheque{{u"VAL_TIPO_ID"_qs, 2},
                          {u"CTA_ID"_qs, m_box},
                          {u"CTAMOV_OPER_ID"_qs, 1},
                          {u"IMPORTE"_qs, Currency::parse(amount)},
                          {u"NRO_CHQ"_qs, number},
                          {u"BCO_ID"_qs, db().scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt()}};
            if (!credited.isEmptyOrNull())
                cheque.append({u"FECHA"_qs, credited});
            StoreVoucherValues(db(), cbte, valuesPacket({cheque}));
        });
        return db().scalar(u"SELECT VAL_ID FROM CTASMOV WHERE CBTE_ID = ?"_qs, {cbte}).toInt();
    }

    // The picked cheque as the values frame appends it.
    Values picked(int valId, const QString& number, const QString& amount = u"1000"_qs, int initialState = InPortfolio)
    {
        return {{u"VAL_ID"_qs, valId},           {u"VAL_TIPO_ID"_qs, 2},     {u"VAL_EST_INI_ID"_qs, initialState},
                {u"VAL_EST_ID"_qs, 9},           {u"CTA_ID"_qs, m_box},      {u"CTAMOV_OPER_ID"_qs, 1},
                {u"IMPORTE"_qs, Currency::parse(amount)}, {u"NRO_CHQ"_qs, number}};
    }

    // The error of saving a voucher of the definition with the values; empty when it saved.
    QString take(Database& database, int definition, const QList<Values>& rows)
    {
        try {
            database.writeTransaction([&] { StoreVoucherValues(database, voucher(database, definition), valuesPacket(rows)); });
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // The box's cheques in portfolio that the test put there, beside the
    // demo's own; with a search, those it finds.
    QStringList chequesInPortfolio(const Variant& search = Variant())
    {
        ProviderEngine engine(db());
        const auto provider = ChequesByStateProvider();
        const VariantArray params{Variant::arrayOf({u"VAL_EST_ID"_qs, InPortfolio}), Variant::arrayOf({u"PRC_ID"_qs, 30})};
        VariantArray conditions{Condition(u"CTA_ID"_qs, m_box, 1)};
        if (!search.isEmptyOrNull())
            conditions.append(search);
        QStringList numbers = ColumnTexts(decodePacket(engine.getRecords(*provider, -1, Variant(params),
                                                                         RequestEnvelope(Variant(), Variant(conditions), Variant()))
                                                           .packet),
                                          u"NRO_CHQ"_qs);
        numbers.removeIf([&](const QString& number) { return m_demoCheques.contains(number); });
        return numbers;
    }

    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM %1"_qs.arg(table)).toInt(); }
    int stateOf(int valId) { return db().scalar(u"SELECT VAL_EST_ID FROM VALORES WHERE VAL_ID = ?"_qs, {valId}).toInt(); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    ConnectionSession m_session;
    QString m_sessionId;
    int m_box = 0;
    QStringList m_demoCheques;
};

// A cheque received into the box is listed in portfolio; a deposit moves the
// stored value out of the box as deposited, one VALORES row with its cheque
// data; what would take it again, or wrongly, is refused and changes nothing.
TEST_P(PortfolioChequesTest, ATakenChequeIsMovedNotStoredAgainAndOnlyFromWhereItSits)
{
    const int cheque = receive(ReceiptDefinition, u"1001"_qs);
    receive(ReceiptDefinition, u"1002"_qs, u"500"_qs);
    EXPECT_EQ(stateOf(cheque), InPortfolio);
    EXPECT_EQ(chequesInPortfolio(), (QStringList{u"1001"_qs, u"1002"_qs}));
    const int values = count(u"VALORES"_qs);

    const struct
    {
        const char* what;
        int definition;
        QList<Values> rows;
        QString refusal;
    } refused[] = {
        {"another amount", DepositDefinition, {picked(cheque, u"1001"_qs, u"999"_qs)},
         u"El cheque Nº 1001 vale 1000, no 999."_qs},
        {"twice in one voucher", DepositDefinition, {picked(cheque, u"1001"_qs), picked(cheque, u"1001"_qs)},
         u"El cheque Nº 1001 figura dos veces entre los valores del comprobante."_qs},
        {"from a state the process does not take", ReceiptDefinition, {picked(cheque, u"1001"_qs)},
         u"El cheque Nº 1001 no se puede tomar en este comprobante: su proceso no toma valores de ese tipo en ese "
         "estado."_qs},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(take(db(), c.definition, c.rows), c.refusal);
        EXPECT_EQ(stateOf(cheque), InPortfolio);
    }

    EXPECT_EQ(take(db(), DepositDefinition, {picked(cheque, u"1001"_qs)}), QString());
    EXPECT_EQ(stateOf(cheque), Deposited) << "the rule's final state, not the 9 the client sent";
    EXPECT_EQ(count(u"VALORES"_qs), values);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM VAL_CHEQUES WHERE VAL_ID = ?"_qs, {cheque}).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT CTAMOV_OPER_ID FROM CTASMOV WHERE VAL_ID = ? ORDER BY CTA_MOV_ID DESC"_qs, {cheque})
                  .toInt(),
              2)
        << "out of the box, as the rule says";
    EXPECT_EQ(chequesInPortfolio(), QStringList{u"1002"_qs});

    // Put back in portfolio by hand, it has still left the box: not taken again.
    db().exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID = ?"_qs, {InPortfolio, cheque});
    EXPECT_EQ(take(db(), DepositDefinition, {picked(cheque, u"1001"_qs)}),
              u"El cheque Nº 1001 ya no está disponible: otro comprobante lo tomó."_qs);
}

// The clerk finds a cheque among the box's by its number, its bank's code or
// its bank's name; the text is only ever a value compared, never SQL.
TEST_P(PortfolioChequesTest, ThePickerSearchesByNumberAndBank)
{
    EXPECT_EQ(ProviderEngine::getParams(*ChequesByStateProvider()),
              Variant::arrayOf({Variant::arrayOf({u"Nº Cheque"_qs, u"NRO_CHQ"_qs, u""_qs}),
                                Variant::arrayOf({u"Cód. Banco"_qs, u"COD_BCO"_qs, u""_qs}),
                                Variant::arrayOf({u"Banco"_qs, u"RZ_SOC"_qs, u""_qs}),
                                Variant::arrayOf({u"Beneficiario"_qs, u"BENEF_CHQ"_qs, u""_qs})}));

    const QVariant galicia =
        db().insertReturning(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, PAIS_ID, LOC_NAC_ID) "
                             "VALUES ('Banco de Galicia y Buenos Aires', '30500001735', 1, 2, 1, 1)"_qs,
                             {}, u"PER_ID"_qs);
    const QVariant galiciaBank = db().insertReturning(
        u"INSERT INTO BANCOS (PER_ID, COD_BCO, NRO_SUC, SUCURSAL, LOC_ID) VALUES (?, '007', '0001', 'Centro', 1)"_qs,
        {galicia}, u"BCO_ID"_qs);
    receive(ReceiptDefinition, u"7001"_qs);
    for (const QString& number : {u"7002"_qs, u"8001"_qs})
        db().exec(u"UPDATE VAL_CHEQUES SET BCO_ID = ? WHERE VAL_ID = ?"_qs,
                  {galiciaBank, receive(ReceiptDefinition, number)});

    const struct
    {
        const char* field;
        const char* text;
        int op;
        QStringList found;
    } searches[] = {
        {"NRO_CHQ", "70", 7, {u"7001"_qs, u"7002"_qs}},
        {"COD_BCO", "011", 1, {u"7001"_qs}},
        {"RZ_SOC", "galicia", 9, {u"7002"_qs, u"8001"_qs}},
        {"RZ_SOC", "nación", 9, {u"7001"_qs}},
        {"NRO_CHQ", "7' OR 1=1", 7, {}},
    };
    for (const auto& c : searches) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chequesInPortfolio(Condition(QString::fromLatin1(c.field), QString::fromUtf8(c.text), c.op)),
                  c.found);
    }
}

// Two clerks depositing the same cheque at once: one saves, the other is
// refused naming the cheque, and the cheque sits in one voucher.
TEST_P(PortfolioChequesTest, TwoVouchersTakingOneChequeAtOnceGiveOneSaveAndOneRefusal)
{
    const int cheque = receive(ReceiptDefinition, u"2001"_qs);
    const QStringList outcomes = ConcurrentOutcomes(2, [&] {
        Database own(dbSettings());
        return take(own, DepositDefinition, {picked(cheque, u"2001"_qs)});
    });
    EXPECT_EQ(outcomes, (QStringList{QString(), u"El cheque Nº 2001 ya no está disponible: otro comprobante lo tomó."_qs}));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CBTES c ON c.CBTE_ID = m.CBTE_ID "
                          "WHERE m.VAL_ID = ? AND c.CBTEDEF_ID = ?"_qs,
                          {cheque, DepositDefinition})
                  .toInt(),
              1);
    EXPECT_EQ(stateOf(cheque), Deposited);
}

// Annulling the deposit that took a cheque puts it back in portfolio in the
// box it was taken from, to be deposited again.
TEST_P(PortfolioChequesTest, AnAnnulledDepositGivesItsChequeBackToThePortfolio)
{
    const int cheque = receive(ReceiptDefinition, u"5001"_qs);
    const auto deposit = [&]() {
        qint64 cbte = 0;
        db().writeTransaction([&] {
            cbte = voucher(db(), DepositDefinition);
            StoreVoucherValues(db(), cbte, valuesPacket({picked(cheque, u"5001"_qs)}));
        });
        return cbte;
    };
    const qint64 first = deposit();
    EXPECT_EQ(stateOf(cheque), Deposited);
    EXPECT_TRUE(chequesInPortfolio().isEmpty());

    const int user = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    ASSERT_FALSE(AnnulVoucher(db(), user, first)[0].toBool());
    EXPECT_EQ(stateOf(cheque), InPortfolio);
    EXPECT_EQ(chequesInPortfolio(), QStringList{u"5001"_qs});
    deposit();
    EXPECT_EQ(stateOf(cheque), Deposited);
}

// A cheque received into the box and then taken from it to the bank moves
// on each voucher's date (both of 2024-03-01), not on its own crediting
// date, weeks ahead, that the values frame carries along with it: the box
// holds it from the day it came, and never counts it out before it is in.
TEST_P(PortfolioChequesTest, AChequeMovesOnItsVouchersDatesNotOnItsCreditingDate)
{
    const TDateTime credited = TDateTime::encodeDate(2024, 4, 15);
    const int cheque = receive(ReceiptDefinition, u"6001"_qs, u"1000"_qs, credited);
    Values row = picked(cheque, u"6001"_qs);
    row.append({u"FECHA"_qs, credited});
    ASSERT_EQ(take(db(), DepositDefinition, {row}), QString());
    QStringList days;
    db().select(u"SELECT c.CBTEDEF_ID, m.FEC_MOV FROM CTASMOV m JOIN CBTES c ON c.CBTE_ID = m.CBTE_ID "
                "WHERE m.VAL_ID = ? ORDER BY m.CTA_MOV_ID"_qs,
                {cheque}, [&](const QSqlQuery& found) {
                    days.append(u"%1 %2"_qs.arg(found.value(0).toString(), found.value(1).toString().left(10)));
                });
    EXPECT_EQ(days, QStringList({u"4 2024-03-01"_qs, u"930 2024-03-01"_qs}));
}

// rdmMDC 49 flags a received cheque that backs an aid still owed.
TEST_P(PortfolioChequesTest, AChequeBackingAnOwedAidIsFlagged)
{
    const int backing = receive(AidDefinition, u"3001"_qs);
    const int paid = receive(AidDefinition, u"3002"_qs);
    db().exec(u"UPDATE CBTES SET SALDO = 0 WHERE CBTE_ID = (SELECT CBTE_ID FROM CTASMOV WHERE VAL_ID = ?)"_qs, {paid});
    const int received = receive(ReceiptDefinition, u"3003"_qs);
    const auto flagged = [&](int valId) {
        VariantArray arguments{m_sessionId, valId};
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(49, context).toBool();
    };
    EXPECT_TRUE(flagged(backing));
    EXPECT_FALSE(flagged(paid));
    EXPECT_FALSE(flagged(received));
}

// The viewers read a saved cheque: its record, its movement and its voucher;
// every kind's record opens on both databases.
TEST_P(PortfolioChequesTest, TheViewersReadASavedValue)
{
    const int cheque = receive(ReceiptDefinition, u"4001"_qs);
    const ServerModule& mdo = m_modules->find(u"rdmMDO"_qs);
    ProviderEngine engine(db());
    const auto read = [&](const QString& provider, int valId) {
        const VariantArray params{Variant::arrayOf({u"VAL_ID"_qs, valId})};
        return decodePacket(engine.getRecords(mdo.providers().find(provider), -1, Variant(params),
                                              RequestEnvelope(Variant(), Variant(), Variant()))
                                .packet);
    };
    EXPECT_EQ(ColumnTexts(read(u"prCheque"_qs, cheque), u"NRO_CHQ"_qs), QStringList{u"4001"_qs});
    EXPECT_EQ(ColumnTexts(read(u"prCheque"_qs, cheque), u"VAL_ESTADO"_qs), QStringList{u"En cartera"_qs});
    EXPECT_EQ(ColumnTexts(read(u"prValCbte"_qs, cheque), u"CTAMOV_OPERACION"_qs), QStringList{u"Ingreso"_qs});
    EXPECT_EQ(read(u"prVal_Cbte"_qs, cheque).levels[0].store.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(read(u"prValGen"_qs, cheque), u"VAL_TIPO"_qs), QStringList{u"Cheque de terceros"_qs});
    for (const char* provider : {"prTarjeta", "prValDepBanc", "prValTrf", "prValCbteRet"}) {
        SCOPED_TRACE(provider);
        EXPECT_EQ(read(QString::fromLatin1(provider), cheque).levels[0].store.rowCount(),
                  QString::fromLatin1(provider) == u"prValDepBanc"_qs || QString::fromLatin1(provider) == u"prValTrf"_qs
                      ? 1
                      : 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, PortfolioChequesTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PortfolioChequesTests
