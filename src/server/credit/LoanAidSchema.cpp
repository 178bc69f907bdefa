/*
 * Declares the two tables that hang from a loan voucher in CBTES, one for guarantees and one for
 * instalments, and registers the steps that create and fill them. The second step fills the
 * documented capital of instalments already stored.
 */
#include "server/credit/LoanAidSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VouchersSchema.h"

const TableDecl& Tables::CbteGtias()
{
    using namespace TableColumns;
    // Built on the first call and kept, so the returned reference and the addresses taken in the
    // migration stay valid. The unique pair lets a voucher name a given guarantee once.
    static const TableDecl table{u"CBTE_GTIAS", {
        Key(u"CBTE_GTIA_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CLI_FZA_ID").required().references(CliFianzas()),
        Memo(u"FZA_NOTAS"),
    }, {UniqueIndex(u"CBTE_GTIAS_PAR", u"CBTE_ID, CLI_FZA_ID")}};
    return table;
}

const TableDecl& Tables::CbteCuota()
{
    using namespace TableColumns;
    // An instalment number starts at 1 and appears once per voucher. CAPITAL_DOC alone among the
    // amounts may be null.
    static const TableDecl table{u"CBTE_CUOTA", {
        Key(u"CBTE_CUOTA_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"NRO_CUOTA").required().check(u"NRO_CUOTA >= 1"),
        Date(u"FEC_VENC").required(),
        Amount(u"CAPITAL").notNull().byDefault(0),
        Amount(u"IMP_TASA").notNull().byDefault(0),
        Amount(u"IMP_GASTOS").notNull().byDefault(0),
        Amount(u"IMP_IMPTOS").notNull().byDefault(0),
        // The capital the member pays in the instalment: the real capital
        // and its share of the financed concepts.
        Amount(u"CAPITAL_DOC"),
    }, {UniqueIndex(u"CBTE_CUOTA_NRO", u"CBTE_ID, NRO_CUOTA")}};
    return table;
}

void AddLoanAidMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::CbteGtias(), &Tables::CbteCuota()};
    // Inserted only when id 5 is absent, so a database that already has the state keeps its own
    // wording.
    schema.code = [](Database& database) {
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_ESTADOS WHERE CBTE_EST_ID = 5"_qs).toInt() == 0)
            database.exec(u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (5, 'Vigente (en curso)')"_qs);
    };
    // Instalments stored before kept only their real capital.
    MigrationStep documented(2, {u"UPDATE CBTE_CUOTA SET CAPITAL_DOC = CAPITAL"_qs});
    documented.addedColumns = {{&Tables::CbteCuota(), u"CAPITAL_DOC"_qs}};
    migrations.add(u"loan_aid"_qs, {schema, documented});
}
