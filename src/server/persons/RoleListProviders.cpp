/*
 * Declares the read-only lists of suppliers, companies and staff, plus the plain list of supplier
 * types. The three role lists start from one helper that joins the role table to PERSONAS, then
 * add their own columns, search fields and labels. Suppliers and companies also join the default
 * address, which their address, town and province columns depend on. Every call builds new
 * declarations, so nothing is shared between callers.
 */
#include "server/persons/RoleListProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonContactSql.h"
#include "server/persons/PersonsSchema.h"

namespace RoleListProvidersDetail {

using namespace PersonContactSql;

// A role table's rows with the person's name and, when asked, its contact data.
ProviderBuilder roleRows(QStringView name, const TableDecl& table)
{
    // The table name also serves as the alias in the SQL, which is why the column expressions and
    // joins below can refer to PROVEEDORES or EMPRESAS directly.
    ProviderBuilder provider(name, table, table.name);
    // For PROVEEDORES this gives PERSONAS.PER_ID = PROVEEDORES.PER_ID. It is an inner join, so a
    // role row without its person does not appear in the list.
    provider.join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = %1.PER_ID"_qs.arg(table.name));
    return provider;
}

std::shared_ptr<ProviderDecl> suppliersProvider()
{
    // The contact helpers build their SQL around this name, so it must stay equal to the name of
    // the table handed to roleRows.
    const QString owner = u"PROVEEDORES"_qs;
    // The supplier type is left joined, so a supplier without one is still listed, with PROV_TIPO
    // null. SEXO is fetched by a subquery instead of a join and is likewise null when nothing
    // matches. Phone and mail come from DefaultOf, each as a single computed column, so they need
    // no join here. The CUIT search carries a digits pattern, unlike the other search fields.
    return roleRows(u"prProveedores", Tables::Proveedores())
        .take({u"PROV_ID", u"PER_ID", u"COD_PROV"})
        .join(DefaultAddressJoin(owner) +
              u" LEFT JOIN PROV_TIPOS PROV_TIPOS ON PROV_TIPOS.PROVTIPO_ID = PROVEEDORES.PROVTIPO_ID"_qs)
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .take({u"NOM_FANTASIA"})
        .show(Tables::Personas(), u"PERSONAS", {u"CUIT"})
        .computed(u"IVA_CLASIF", u"IVA_CLASIF.IVA_CLASIF", ftString, 30)
        .computed(u"PROV_TIPO", u"PROV_TIPOS.PROVTIPO", ftString, 60)
        .computed(u"DOMICILIO", Address(), ftString, 200)
        .computed(u"LOC_ID", u"LOCALIDADES.LOC_ID", ftInteger)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .computed(u"PCIA_ID", u"PROVINCIAS.PCIA_ID", ftInteger)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 20)
        .computed(u"NRO_TEL", DefaultOf(u"PER_TEL", u"NRO_TEL", owner), ftString, 30)
        .computed(u"MAIL", DefaultOf(u"PER_MAIL", u"MAIL", owner), ftString, 50)
        .computed(u"SEXO", u"(SELECT s.SEXO FROM SEXOS s WHERE s.SEXO_ID = PERSONAS.SEXO_ID)", ftString, 30)
        .take({u"REGISTRO_FISCAL"})
        .show(Tables::Personas(), u"PERSONAS", {u"CONV_MULTI"})
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"COD_PROV", u"Código")
        .searchable(u"NOM_FANTASIA", u"Nom. Fantasía")
        .searchable(u"CUIT", u"C.U.I.T.", u"\\d+")
        .label(u"COD_PROV", u"Código")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"NOM_FANTASIA", u"Nom. Fantasía")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"IVA_CLASIF", u"Cond. I.V.A.")
        .label(u"PROV_TIPO", u"Tipo")
        .label(u"DOMICILIO", u"Domicilio")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"PROVINCIA", u"Provincia")
        .label(u"NRO_TEL", u"Teléfono")
        .label(u"MAIL", u"E-Mail")
        .label(u"CONV_MULTI", u"Conv. Multilateral")
        .readOnly()
        .build();
}

// Apart from PERSONAS, the default address join is the only one here, so the aliases IVA_CLASIF,
// LOCALIDADES and PROVINCIAS must all come from it; removing it would break those columns as well
// as DOMICILIO. The phone is published as TELEFONO, while the supplier list calls the same
// expression NRO_TEL.
std::shared_ptr<ProviderDecl> companiesProvider()
{
    const QString owner = u"EMPRESAS"_qs;
    return roleRows(u"prEmpresas", Tables::Empresas())
        .take({u"EMP_ID", u"PER_ID", u"COD_EMP"})
        .join(DefaultAddressJoin(owner))
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .take({u"NOM_FANTASIA"})
        .show(Tables::Personas(), u"PERSONAS", {u"CUIT"})
        .computed(u"IVA_CLASIF", u"IVA_CLASIF.IVA_CLASIF", ftString, 30)
        .computed(u"TELEFONO", DefaultOf(u"PER_TEL", u"NRO_TEL", owner), ftString, 30)
        .computed(u"DOMICILIO", Address(), ftString, 200)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 20)
        // Where the services a member holds at the company live.
        .show(Tables::Personas(), u"PERSONAS", {u"WEB"})
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"COD_EMP", u"Código")
        .searchable(u"CUIT", u"C.U.I.T.", u"\\d+")
        .label(u"COD_EMP", u"Código")
        .label(u"RZ_SOC", u"Razón Social")
        .label(u"NOM_FANTASIA", u"Nom. Fantasía")
        .label(u"TELEFONO", u"Teléfono")
        .label(u"DOMICILIO", u"Domicilio")
        .label(u"LOCALIDAD", u"Localidad")
        .label(u"PROVINCIA", u"Provincia")
        .label(u"IVA_CLASIF", u"Cond. I.V.A.")
        .readOnly()
        .build();
}

// The selector marks rows in SELEC, a column of the client's copy only.
std::shared_ptr<ProviderDecl> staffProvider()
{
    // No address join is made, so address and tax-condition columns cannot be added here without
    // adding it first. NOM_FANTASIA and SELEC are constants in the SQL: the first is null in every
    // row and the second starts as N, unmarked.
    return roleRows(u"prPersonales", Tables::Personal())
        .take({u"PERSONAL_ID", u"PER_ID", u"LEGAJO"})
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        // Staff rows keep no trade name of their own.
        .computed(u"NOM_FANTASIA", u"NULL", ftString, 110)
        .computed(u"SELEC", u"'N'", ftString, 1)
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"LEGAJO", u"Legajo")
        .label(u"PERSONAL_ID", u"Id.")
        .label(u"LEGAJO", u"Legajo")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"NOM_FANTASIA", u"Nombre de Fantasía")
        .label(u"SELEC", u"Sel.")
        .readOnly()
        .build();
}

} // namespace RoleListProvidersDetail

// The order is suppliers, companies, staff. Each declaration is complete when returned and is
// handed out as const.
QList<std::shared_ptr<const ProviderDecl>> RoleListProviders()
{
    using namespace RoleListProvidersDetail;
    return {suppliersProvider(), companiesProvider(), staffProvider()};
}

std::shared_ptr<const ProviderDecl> CompaniesListProvider()
{
    // Builds a separate declaration with the same name and content as the companies entry of
    // RoleListProviders, not a pointer to that entry.
    return RoleListProvidersDetail::companiesProvider();
}

std::shared_ptr<const ProviderDecl> ProviderTypesListProvider()
{
    // Supplier types have no person behind them, so this one bypasses roleRows and takes the
    // table's columns as they are.
    return ProviderBuilder(u"prProvTipo", Tables::ProvTipos(), u"PROV_TIPOS").takeAll().readOnly().build();
}
