/*
 * Fills in addresses and sale conditions for a fixed list of clients, as a single migration step.
 * For each client it first makes sure there is an address, then copies that address to the
 * client's vouchers, and last sets their sale condition. The updates look for null columns, so the
 * order matters: the address has to exist before it is copied.
 */
#include "server/vouchers/SaleCounterpartyDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>
#include <QVariant>

namespace SaleCounterpartyDemoDetail {

constexpr int CurrentAccountSale = 2;
constexpr int DemoLocality = 1;

struct ShopClient
{
    const char16_t* code;
    const char16_t* street;
    const char16_t* number;
};

// The address the first one's vouchers were printed with already.
constexpr ShopClient Shops[] = {{u"000003", u"Av. San Martín", u"1450"}, {u"000004", u"Av. Circunvalación", u"2500"}};

void complete(Database& database, const ShopClient& shop)
{
    const QString code = QString::fromUtf16(shop.code);
    // MIN over no rows gives null, so a database without this client is left unchanged.
    const QVariant person = database.scalar(u"SELECT MIN(PER_ID) FROM CLIENTES WHERE COD_CLI = ?"_qs, {code});
    if (person.isNull())
        return;
    // One existing address of the person, whatever it holds, prevents the insert; the vouchers are
    // then filled from that one.
    database.exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DEFECTO) SELECT ?, ?, ?, ?, 'S' "
                  "WHERE NOT EXISTS (SELECT 1 FROM PER_DOM WHERE PER_ID = ?)"_qs,
                  {person, QString::fromUtf16(shop.street), QString::fromUtf16(shop.number), DemoLocality, person});
    // The type stored on the voucher wins over the one of its definition. The client code is this
    // subquery's only parameter, so it comes last in each update below.
    const QString vouchers = u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                             "JOIN CLIENTES k ON k.CLI_ID = c.ID WHERE d.BZO_ID = 1 AND k.COD_CLI = ? "
                             "AND COALESCE(c.CBTETIPO_ID, d.CBTETIPO_ID) IN (1, 2, 3)"_qs;
    // Prefers the address marked as default, then the lowest PER_DOM_ID. Each use binds the person
    // once, which is why the update that uses it twice passes the person twice.
    const QString address = u"(SELECT %1 FROM PER_DOM a LEFT JOIN LOCALIDADES l ON l.LOC_ID = a.LOC_ID "
                            "WHERE a.PER_ID = ? ORDER BY CASE WHEN a.DEFECTO = 'S' THEN 0 ELSE 1 END, a.PER_DOM_ID "
                            "LIMIT 1)"_qs;
    // Street and number are joined by a space, as in "Av. San Martín 1450"; with a null number,
    // COALESCE leaves the street alone instead of making the whole text null.
    database.exec(u"UPDATE CBTE_DATOS SET DOMICILIO = %1 WHERE DOMICILIO IS NULL AND CBTE_ID IN (%2)"_qs.arg(
                      address.arg(u"a.CALLE || COALESCE(' ' || a.NUMERO, '')"_qs), vouchers),
                  {person, code});
    database.exec(u"UPDATE CBTE_DATOS SET LOC_ID = %1, LOCALIDAD = %2 WHERE LOCALIDAD IS NULL AND CBTE_ID IN (%3)"_qs
                      .arg(address.arg(u"a.LOC_ID"_qs), address.arg(u"l.LOCALIDAD"_qs), vouchers),
                  {person, person, code});
    // Vouchers without an account keep their null condition, since this one means a sale on
    // current account.
    database.exec(u"UPDATE CBTES SET COND_VTA_ID = ? WHERE COND_VTA_ID IS NULL AND CTA_ID IS NOT NULL "
                  "AND CBTE_ID IN (%1)"_qs.arg(vouchers),
                  {CurrentAccountSale, code});
}

} // namespace SaleCounterpartyDemoDetail

void CompleteDemoSaleCounterparties(Database& database)
{
    for (const auto& shop : SaleCounterpartyDemoDetail::Shops)
        SaleCounterpartyDemoDetail::complete(database, shop);
}

void AddSaleCounterpartyDemoMigrations(Migrations& migrations)
{
    migrations.add(u"demo_sale_counterparties"_qs, {MigrationStep(1, {}, CompleteDemoSaleCounterparties)});
}
