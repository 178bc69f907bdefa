/*
 * Registers the migration that readies PER_VIEW for hideable panels and then changes one client
 * panel and adds another. The column has to exist before the rows are written, since the new row
 * names it. The panel queries are stored as text, and GetPerViewData later runs one only if it
 * matches the stored copy, supplying :BZO_ID, :ID and :FECHA.
 */
#include "server/persons/PerViewSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/DeclaredColumns.h"
#include "server/persons/PersonsSchema.h"

namespace PerViewSchemaDetail {

// The members' consolidated position: their accounts with their total
// balance, and their vouchers (which open the voucher viewer).
void insertDemoPanels(Database& database)
{
    // Matches the panel by caption, so nothing changes where no client panel is called "Cuentas".
    // COALESCE makes the total 0 for a member without accounts.
    database.exec(u"UPDATE PER_VIEW SET CUSTOM_GRID_FOOT = 'SUM:SALDO_ACT; count:COD_CTA', PANEL_INF_VISIBLE = 'S', "
                  "PANEL_INF_SQL_TEXT = ? WHERE BZO_ID = ? AND CAPTION = 'Cuentas'"_qs,
                  {u"SELECT 'Saldo total' AS CAPTION, CAST(COALESCE(SUM(SALDO_ACT), 0) AS TEXT) AS VALOR, "
                   "'Currency' AS TIPO FROM CUENTAS WHERE BZO_ID = :BZO_ID AND ID = :ID AND FEC_INI <= :FECHA"_qs,
                   BusinessObject::Client});
    database.exec(u"INSERT INTO PER_VIEW (BZO_ID, CAPTION, SQL_TEXT, NRO_ORDEN, PANEL_HEIGHT, NRO_COLUMNA, "
                  "KEY_FIELD_VIEW, CUSTOM_GRID_FOOT, PANEL_INF_VISIBLE, VISIBLE) VALUES (?, ?, ?, 2, 200, 2, "
                  "'CBTE_ID', 'SUM:IMPORTE;SUM:SALDO', 'N', 'S')"_qs,
                  {BusinessObject::Client, u"Comprobantes"_qs,
                   u"SELECT CBTE_ID, FEC_EMISION, CBTE_NRO, IMPORTE, SALDO FROM CBTES "
                   "WHERE ID = :ID AND CBTE_EST_ID <> 0 AND FEC_EMISION <= :FECHA ORDER BY FEC_EMISION DESC, CBTE_ID"_qs});
}

} // namespace PerViewSchemaDetail

void AddPerViewMigrations(Migrations& migrations)
{
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        // Panels made before they could be hidden are all shown.
        AddDeclaredColumnIfAbsent(database, Tables::PerView(), u"VISIBLE"_qs);
        // Must follow the line above: the INSERT in here names VISIBLE.
        PerViewSchemaDetail::insertDemoPanels(database);
    };
    migrations.add(u"person_views"_qs, {demo});
}
