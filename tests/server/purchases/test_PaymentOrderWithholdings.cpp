#include "server/purchases/PaymentOrderWithholdings.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/AppServerModules.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"

#include <QSqlQuery>

namespace PaymentOrderWithholdingsTests {

using namespace AppServerTestSupport;

// Orders to Almacén Don Tito, who has the demo's gross-income withholding
// (RET8201, 3 %) and administrative debit (RET8202, type 5, 2 %), each
// paying one invoice of 1,000.00 in whole.
class PaymentOrderWithholdingsTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        m_provider = db().scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = '2'"_qs).toInt();
        m_user = db().scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs).toInt();
    }

    qint64 voucher(int definition, int number)
    {
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID) SELECT ?, CBTETIPO_ID, 1, ?, "
                             "'2024-05-10', '2024-05-10', 7, ?, 'C', 1000, 0, ? FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs,
                             {definition, m_provider, number, m_user, definition}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // An order paying a new invoice whole, with the footer's withholdings
    // and other debits as given; the invoice's key.
    qint64 order(int number, const char* withholdings, const char* otherDebits, qint64& invoice)
    {
        invoice = voucher(116, number);
        const qint64 paying = voucher(8201, number);
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT, BZO_ID, ID, "
                  "FEC_EMISION) VALUES (?, ?, ?, 1000, 2, ?, '2024-05-10')"_qs,
                  {paying, invoice, paying, m_provider});
        db().exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, IMPORTE, BASE_IMPONIBLE) VALUES "
                  "(?, 1, 'Retenciones', ?, ?), (?, 2, 'OTROS DÉBITOS', ?, ?)"_qs,
                  {paying, withholdings, withholdings, paying, otherDebits, otherDebits});
        return paying;
    }

    // The frame's rows as the order sends them: each definition's code with
    // what it withholds on the invoice.
    DataPacket rows(qint64 invoice, const QList<std::pair<const char*, const char*>>& withheld)
    {
        const ProviderDecl& provider = m_modules->find(u"rdmMDC"_qs).providers().find(u"prCbteRet"_qs);
        DataPacket packet = EmptyProviderPacket(ProviderLevels(provider));
        RecordStore& store = packet.levels[0].store;
        int key = 0;
        for (const auto& [code, amount] : withheld) {
            const RecordStore::RowId row = store.appendRow();
            const int retId = db().scalar(u"SELECT r.RET_ID FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                                          "WHERE a.COD_ART = ?"_qs,
                                          {QString::fromLatin1(code)})
                                  .toInt();
            const Currency money = Currency::parse(QString::fromLatin1(amount));
            for (const auto& [name, value] : QList<QPair<QString, Variant>>{
                     {u"CBTE_RETENCION_ID"_qs, --key}, {u"CBTE_ID"_qs, -1}, {u"CBTE_ORG_ID"_qs, invoice},
                     {u"RET_ID"_qs, retId}, {u"RZ_SOC"_qs, u"Otro"_qs}, {u"PAGOS_SUJ_RET"_qs, Currency::fromInt(1000)},
                     {u"BASE_IMPONIBLE"_qs, Currency::fromInt(1000)}, {u"IMPORTE_CALC"_qs, money},
                     {u"IMPORTE_RET"_qs, money}})
                store.setValue(row, store.indexOf(name), value);
        }
        return packet;
    }

    QStringList stored(qint64 paying)
    {
        QStringList found;
        db().select(u"SELECT r.COD_RET, r.RZ_SOC, r.ALICUOTA, r.IMPORTE_RET, c.CBTETIPO_ID, c.CBTE_NRO, c.IMPORTE "
                    "FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = r.CBTE_RET_ID WHERE r.CBTE_ID = ? "
                    "ORDER BY r.COD_RET"_qs,
                    {paying}, [&](const QSqlQuery& row) {
                        QStringList values;
                        for (int c = 0; c < 7; ++c)
                            values << QString::number(row.value(c).toDouble());
                        values[0] = row.value(0).toString();
                        values[1] = row.value(1).toString();
                        found << values.join(u'|');
                    });
        return found;
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    int m_provider = 0;
    int m_user = 0;
};

// Each withholding is stored with the provider's name and the rate its
// registration gives, whatever the client said, and certified by a voucher
// numbered by the certificates' book, in turn.
TEST_P(PaymentOrderWithholdingsTest, EachWithholdingIsStoredWithItsNumberedCertificate)
{
    qint64 invoice = 0;
    const qint64 paying = order(9101, "30", "20", invoice);
    db().writeTransaction([&] {
        StorePaymentOrderWithholdings(db(), paying, rows(invoice, {{"RET8201", "30"}, {"RET8202", "20"}}), m_user);
    });
    EXPECT_EQ(stored(paying), (QStringList{u"RET8201|Almacén Don Tito|3|30|29|1|30"_qs,
                                           u"RET8202|Almacén Don Tito|2|20|29|2|20"_qs}));
}

// A footer that says other than the withholdings refuses the order, and
// nothing of it stays.
TEST_P(PaymentOrderWithholdingsTest, AFooterThatDisagreesWritesNothing)
{
    qint64 invoice = 0;
    const qint64 paying = order(9102, "50", "0", invoice);
    const auto certificates = [this] {
        return db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTETIPO_ID = 29 AND TAL_ID IS NOT NULL"_qs).toInt();
    };
    const int certificatesBefore = certificates();
    QString refusal;
    try {
        db().writeTransaction([&] {
            StorePaymentOrderWithholdings(db(), paying, rows(invoice, {{"RET8201", "30"}, {"RET8202", "20"}}),
                                          m_user);
        });
    } catch (const Exception& error) {
        refusal = error.message();
    }
    EXPECT_TRUE(refusal.startsWith(u"El pie de la orden de pago dice retenciones"_qs)) << refusal.toStdString();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs, {paying}).toInt(), 0);
    EXPECT_EQ(certificates(), certificatesBefore);
}

// The demo withholds from the providers it assigns withholdings to, so its
// orders show their withholdings.
TEST_P(PaymentOrderWithholdingsTest, TheDemoAssociationIsAWithholdingAgent)
{
    EXPECT_EQ(db().scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'AgenteRetEnabled'"_qs).toString(), u"S"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, PaymentOrderWithholdingsTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace PaymentOrderWithholdingsTests
