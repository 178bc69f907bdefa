/*
 * Keeps which IVA classifications may go with each kind of person, fills that table on migration
 * and offers it as a read-only lookup filtered by kind.
 */
#include "server/fiscal/IvaClasifAsgn.h"

#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonCatalogsSchema.h"

const TableDecl& Tables::IvaClasifAsgn()
{
    using namespace TableColumns;
    static const TableDecl table{u"IVA_CLASIF_ASGN", {
        Key(u"IVA_CLASIF_ASGN_ID"),
        Smallint(u"BZO_ID").required(),
        Smallint(u"IVA_CLASIF_ID").required().references(IvaClasif()),
    }, {Index(u"IVA_CLASIF_ASGN_BZO", u"BZO_ID, IVA_CLASIF_ID")}};
    return table;
}

void AddFiscalMigrations(Migrations& migrations)
{
    // Pairs six kinds with the classifications present when the step runs, so IVA_CLASIF must
    // already be filled: 5 classifications would give 30 rows. One added later gets no pairs from
    // here.
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::IvaClasifAsgn()};
    // Clients and members, providers, banks, companies, plain persons and staff.
    for (int kind : {1, 2, 4, 5, 7, 14})
        schema.statements.append(u"INSERT INTO IVA_CLASIF_ASGN (BZO_ID, IVA_CLASIF_ID) "
                                 "SELECT %1, IVA_CLASIF_ID FROM IVA_CLASIF ORDER BY IVA_CLASIF_ID"_qs.arg(kind));
    migrations.add(u"fiscal"_qs, {schema});
}

// The caller must supply BZO_ID, which limits the rows to one kind; the join adds the
// classification's text to its id.
std::shared_ptr<ProviderDecl> IvaClasifAsgnLookupProvider()
{
    return ProviderBuilder(u"prIvaClasifAsgn", Tables::IvaClasifAsgn(), u"a")
        .take({u"IVA_CLASIF_ASGN_ID", u"BZO_ID", u"IVA_CLASIF_ID"})
        .join(u"JOIN IVA_CLASIF c ON c.IVA_CLASIF_ID = a.IVA_CLASIF_ID")
        .show(Tables::IvaClasif(), u"c", {u"IVA_CLASIF"})
        .where(u"a.BZO_ID = :BZO_ID")
        .param(u"BZO_ID")
        .readOnly()
        .build();
}
