#include "server/vouchers/SalesVouchersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"

#include <QString>
#include <QVariant>

namespace SalesVouchersDemoDetail {

constexpr int DeliveryNoteDefinition = 5;
constexpr int CentralDeposit = 1;
// What a deposit is for a user: goods leave it, or also come back to it.
constexpr int GoodsOut = 2;
constexpr int GoodsInAndOut = 3;

// A delivery note takes its goods out of the deposit the line names.
void insertDeliveryNoteStock(Database& database)
{
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, '-' "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'STOCK_OPERACION'"_qs,
                  {BzoCbteDef, DeliveryNoteDefinition, BzoCbteDef});
}

// The clerk also takes returned goods into the central deposit he sells from.
void insertReturnsDeposit(Database& database)
{
    database.exec(u"UPDATE PC_USR_DEP SET DEP_PERFIL_ID = ? WHERE DEP_ID = ? AND DEP_PERFIL_ID = ? "
                  "AND USR_ID IN (SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero')"_qs,
                  {GoodsInAndOut, CentralDeposit, GoodsOut});
}

} // namespace SalesVouchersDemoDetail

void AddSalesVouchersDemoMigrations(Migrations& migrations)
{
    using namespace SalesVouchersDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        insertDeliveryNoteStock(database);
        insertReturnsDeposit(database);
    };
    migrations.add(u"sales_vouchers"_qs, {demo});
}
