#include "server/fiscal/WithholdingsSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/DeclaredColumns.h"

const TableDecl& Tables::AfipImptoClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"AFIP_IMPTO_CLASIF", {
        GivenKey(u"AFIP_IMPTOCLASIF_ID", ftSmallint),
        Smallint(u"AFIP_PARENT_ID").notNull(),
        Text(u"AFIP_IMPTO_CLASIF", 60).required(),
    }};
    return table;
}

namespace WithholdingsSchemaDetail {

// The classes of the tax agency's tax codes ("tributos"); 1 is the root,
// the default of a tax that was never placed.
void insertTaxAgencyClasses(Database& database)
{
    database.exec(u"INSERT INTO AFIP_IMPTO_CLASIF (AFIP_IMPTOCLASIF_ID, AFIP_PARENT_ID, AFIP_IMPTO_CLASIF) VALUES "
                  "(1, 1, 'Tributos'), (2, 1, 'IVA'), (3, 2, 'IVA 21%'), (4, 2, 'IVA 10,5%'), "
                  "(5, 1, 'Impuestos nacionales'), (6, 1, 'Impuestos provinciales'), "
                  "(7, 1, 'Impuestos municipales'), (8, 1, 'Impuestos internos'), (9, 1, 'Otros tributos')"_qs);
    AddDeclaredColumnIfAbsent(database, Tables::Impuestos(), u"AFIP_IMPTOCLASIF_ID"_qs);
    // The demo's taxes by their own class's tax agency code (5: 21 %, 4: 10.5 %
    // or internal taxes).
    database.exec(u"UPDATE IMPUESTOS SET AFIP_IMPTOCLASIF_ID = CASE "
                  "WHEN IMPTOCLASIF_ID IN (SELECT IMPTOCLASIF_ID FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = "
                  "'Impuestos internos') THEN 8 "
                  "WHEN ALICUOTA = 21 THEN 3 WHEN ALICUOTA = 10.5 THEN 4 ELSE 1 END"_qs);
}

} // namespace WithholdingsSchemaDetail

void AddWithholdingsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::AfipImptoClasif()};
    schema.code = WithholdingsSchemaDetail::insertTaxAgencyClasses;
    migrations.add(u"withholdings"_qs, {schema});
}
