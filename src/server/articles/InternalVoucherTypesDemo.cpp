/*
 * Moves the stock demo's own voucher definitions, with their books and vouchers, from types 7401
 * and 7402 to types 17 and 18. A single migration step runs moveTypes, which takes each pair of
 * Moves in turn. It first creates the target type and its letter X where they are missing, then
 * repoints the rows.
 */
#include "server/articles/InternalVoucherTypesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/articles/StockVouchersDemo.h"

#include <QString>
#include <QVariant>

namespace InternalVoucherTypesDemoDetail {

struct TypeMove
{
    int from;
    int to;
    const char16_t* name;
};

// The types the stock demo first gave its definitions, books and vouchers.
constexpr TypeMove Moves[] = {{7401, 17, u"Stock"}, {7402, 18, u"Remito interno"}};

void moveTypes(Database& database)
{
    for (const TypeMove& move : Moves) {
        // A type that already exists keeps its own name and SIGNO; only a missing one is inserted,
        // with SIGNO 0.
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {move.to}).toInt() == 0)
            database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, 0)"_qs,
                          {move.to, QString::fromUtf16(move.name)});
        // Checked apart from the type, since a type already there may lack the letter X.
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'X'"_qs,
                            {move.to})
                .toInt()
            == 0)
            database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {move.to});
        // Only the stock demo's own rows: a type set up by hand stays.
        const QString definitions = u"(%1, %2, %3)"_qs.arg(DemoStockVouchers::InitialStockDefinition)
                                        .arg(DemoStockVouchers::AdjustmentDefinition)
                                        .arg(DemoStockVouchers::InternalDeliveryDefinition);
        // Both passes use the same three definitions, so the old type decides the target: a
        // voucher of type 7402 is left by the first pass and becomes 18 in the second.
        database.exec(u"UPDATE CBTES SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(definitions),
                      {move.to, move.from});
        // Books are matched through TALONARIO_CBTEDEF; a link to one of the three definitions is
        // enough.
        database.exec(u"UPDATE TALONARIOS SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND TAL_ID IN "
                      "(SELECT TAL_ID FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID IN %1)"_qs.arg(definitions),
                      {move.to, move.from});
        database.exec(u"UPDATE CBTE_DEF SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(definitions),
                      {move.to, move.from});
    }
}

} // namespace InternalVoucherTypesDemoDetail

void AddInternalVoucherTypesDemoMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.code = InternalVoucherTypesDemoDetail::moveTypes;
    migrations.add(u"internal_voucher_types_demo"_qs, {step});
}
