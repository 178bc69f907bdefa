#include "server/vouchers/ClientAccountDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>
#include <QVariant>

namespace ClientAccountDemoDetail {

constexpr int PaymentOrdersProcess = 134;
constexpr int PaymentOrderType = 7;
constexpr int PaymentOrderDefinition = 134;
constexpr int ProcessDefinitionsList = 9;

void insertIfMissing(Database& database, const QString& table, const QString& key, const QString& insert,
                     const QVariantList& values)
{
    if (database.scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table, key), {values.first()}).toInt() == 0)
        database.exec(insert, values);
}

// Payment orders of the first provider: one standing, one annulled.
void insertPaymentOrders(Database& database)
{
    const QVariant provider = database.scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs);
    if (provider.isNull())
        return;
    insertIfMissing(database, u"CBTE_TIPOS"_qs, u"CBTETIPO_ID"_qs,
                    u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Orden de Pago', -1)"_qs,
                    {PaymentOrderType});
    insertIfMissing(database, u"PROCESOS"_qs, u"PRC_ID"_qs,
                    u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, 'Órdenes de pago', 2)"_qs,
                    {PaymentOrdersProcess});
    insertIfMissing(database, u"CBTE_DEF"_qs, u"CBTEDEF_ID"_qs,
                    u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                    "VALUES (?, 2, ?, 1, 'Orden de pago', ?)"_qs,
                    {PaymentOrderDefinition, PaymentOrderType, PaymentOrdersProcess});
    database.exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (?, ?, ?)"_qs,
                  {PaymentOrdersProcess, ProcessDefinitionsList, PaymentOrderDefinition});
    const struct
    {
        int number;
        int state;
        double amount;
        const char* issued;
    } orders[] = {{3401, 1, 2500, "2026-11-20"}, {3402, 0, 900, "2026-11-23"}, {3403, 1, 1300, "2026-12-01"}};
    for (const auto& order : orders) {
        const QString issued = QString::fromLatin1(order.issued);
        database.exec(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
            "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, "
            "'X', ?, 0, (SELECT MIN(USR_ID) FROM USUARIOS), ?)"_qs,
            {PaymentOrderDefinition, PaymentOrderType, order.state, provider, issued, issued, issued, order.number,
             order.amount, issued + u" 11:00:00.000"_qs});
    }
}

} // namespace ClientAccountDemoDetail

void AddClientAccountDemoMigrations(Migrations& migrations)
{
    MigrationStep orders;
    orders.version = 1;
    orders.code = ClientAccountDemoDetail::insertPaymentOrders;
    migrations.add(u"client_account_demo"_qs, {orders});
}
