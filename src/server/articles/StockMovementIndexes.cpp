#include "server/articles/StockMovementIndexes.h"

#include "server/Migrations.h"

void AddStockMovementIndexesMigrations(Migrations& migrations)
{
    // SQLite would do with ART_ID alone, its indexes ending in the key;
    // PostgreSQL walks the movements in order only with the key named.
    migrations.add(u"stockMovementIndexes"_qs,
                   {MigrationStep(1, {u"CREATE INDEX IF NOT EXISTS STOCK_MOV_ORDEN ON STOCK_MOV (ART_ID, STK_MOV_ID)"_qs})});
}
