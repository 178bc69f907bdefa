/*
 * Builds the provider declarations for the catalog lists of three modules. The list helper starts
 * a provider over one table with all its columns, a search field and a rule on deletes; the three
 * public functions then add joins, shown columns and further search fields before building it. The
 * delete rule rests on referencesTo, which finds the columns declared as pointing at the table's
 * key, so a newly declared reference is covered without touching the lists. Those columns are
 * found while the provider is being built, and the rows using a key are counted at each delete.
 */
#include "server/core/CatalogListProviders.h"

#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/ServerMigrations.h"
#include "server/TableDecl.h"
#include "server/core/CardsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PlansSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/core/TaxActivitiesSchema.h"
#include "server/articles/ArticlesSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace CatalogListProvidersDetail {

// One column that may hold the key of a catalog row. Both names go into the text of the counting
// query as they were declared.
struct Reference
{
    QString table;
    QString column;
};

// Every column of the server's schema that refers to table's key, read once
// from the declared tables.
QList<Reference> referencesTo(const TableDecl& table)
{
    // A function static, so the tables are collected on the first call and shared by every later
    // one. The list keeps bare pointers after the ServerMigrations temporary is gone, so the table
    // declarations must live on without it.
    static const QList<const TableDecl*> declared =
        ServerMigrations([](const QString&) { return QString(); }).tables();
    // The form a declared reference must have to be found: for table PAISES with key PAIS_ID the
    // target is "PAISES (PAIS_ID)". Letter case is ignored below, but spacing is not, so a
    // reference written without the space before the bracket would not match.
    const QString target = u"%1 (%2)"_qs.arg(table.name, table.keyColumn().name);
    QList<Reference> found;
    // Walks the tables in their declared order, which later decides the table a refusal names. The
    // table itself is among those searched, so a reference to its own key counts too.
    for (const TableDecl* each : declared)
        for (const TableColumn& column : each->columns)
            if (column.references.compare(target, Qt::CaseInsensitive) == 0)
                found.append({each->name, column.name});
    // An empty list is a valid answer: the delete rule then has nothing to count and lets every
    // row go.
    return found;
}

// A row others still use stays, and the clerk is told which row and where it is used.
std::function<void(ApplyRow&)> refuseDeletingUsedRows(const TableDecl& table, const QString& nameField)
{
    // Worked out here, once per provider, and captured by value below, because the returned
    // function runs long after this call and its arguments have ended.
    const QList<Reference> references = referencesTo(table);
    const QString key = table.keyColumn().name;
    return [references, key, nameField](ApplyRow& row) {
        // Inserts and changes pass untouched; only a delete can leave other rows pointing at
        // nothing.
        if (row.kind != ApplyKind::Delete)
            return;
        // The key comes from the row as it was before the change, which is what identifies a row
        // being deleted.
        const Variant id = row.oldValues.value(key);
        for (const Reference& reference : references) {
            // Table and column names cannot be bound as parameters, so they are written into the
            // text from the declarations; the key, which comes with the row, is bound.
            const int uses = row.database
                                 .scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(reference.table, reference.column),
                                         {id.toInt()})
                                 .toInt();
            // The first table with a use ends the search. With counts of 0 in the first and 3 in
            // the second, the message names the second and later ones are not queried. Both texts
            // go in through a single arg call, so a row name that contains "%2" is not expanded
            // again.
            if (uses > 0)
                throw Exception(u"No se puede eliminar \"%1\": está en uso en %2."_qs.arg(
                    row.oldValues.value(nameField).toString().trimmed(), reference.table));
        }
    };
}

// A catalog's list: every column of its table, searchable by its name field.
ProviderBuilder list(QStringView name, const TableDecl& table, QStringView nameField, QStringView caption,
                     QStringView alias = {})
{
    ProviderBuilder provider(name, table, alias);
    provider.takeAll().searchable(nameField, caption);
    // The name field is copied into a QString because the rule outlives the view passed in.
    provider.beforeUpdateRecord(refuseDeletingUsedRows(table, nameField.toString()));
    // Returned unbuilt, so that callers can still chain joins, shown columns and more search
    // fields; each must finish with build().
    return provider;
}

} // namespace CatalogListProvidersDetail

// Most entries are plain list calls; those that show another table's text give their own table an
// alias for the join. The two records read by key, prAvisoPrioridad and prCbteGrupo, do not go
// through list, so they attach the delete rule themselves. The currency rates bypass it too, being
// read-only.
QList<std::shared_ptr<const ProviderDecl>> CatalogListProviders()
{
    using CatalogListProvidersDetail::list;
    // The kind of join decides which rows appear. A plain JOIN drops a row without a match, so a
    // province needs its country to be listed, while a locality without a department stays because
    // that join is a LEFT JOIN. The currency rates join MONEDAS twice, as o and d, and need
    // computed names to tell the two MONEDA columns apart.
    return {
        list(u"prPaises", Tables::Paises(), u"PAIS", u"País").build(),
        list(u"prHobbys", Tables::Hobbies(), u"HOBBY", u"Hobby").build(),
        list(u"prProfesiones", Tables::Profesiones(), u"PROFESION", u"Profesión").build(),
        list(u"prProvincias", Tables::Provincias(), u"PROVINCIA", u"Provincia", u"p")
            .join(u"JOIN PAISES c ON c.PAIS_ID = p.PAIS_ID")
            .show(Tables::Paises(), u"c", {u"PAIS"})
            .build(),
        list(u"prObSociales", Tables::ObSociales(), u"NOMBRE", u"Nombre").searchable(u"SIGLA", u"Sigla").build(),
        list(u"prZonas", Tables::Zonas(), u"ZONA", u"Zona").build(),
        list(u"prDoctipos", Tables::DocTipos(), u"DOC_TIPO", u"Tipo").build(),
        list(u"prEstCiviles", Tables::EstCivil(), u"EST_CIVIL", u"Estado Civil").build(),
        list(u"prDomClasifs", Tables::DomClasif(), u"DOM_CLASIF", u"Clasificación").build(),
        list(u"prTelClasifs", Tables::TelClasif(), u"TEL_CLASIF", u"Clasificación").build(),
        list(u"prMailClasifs", Tables::MailClasif(), u"MAIL_CLASIF", u"Clasificación").build(),
        list(u"prIvaClasifs", Tables::IvaClasif(), u"IVA_CLASIF", u"Descripción").build(),
        list(u"prFeriados", Tables::Feriados(), u"DESCRIPCION", u"Descripción").build(),
        list(u"prPlanesTal", Tables::PlanesTal(), u"DESCRIPCION", u"Descripción").build(),
        list(u"prImpresoras", Tables::Impresoras(), u"IMPRESORA", u"Impresora").build(),
        list(u"prImprFiscales", Tables::ImprFiscales(), u"MARCA", u"Marca").build(),
        list(u"prIIBBActividades", Tables::IibbActividades(), u"IB_ACTIV", u"Descripción")
            .searchable(u"IB_ACTIV_COD", u"Código")
            .build(),
        list(u"prTarjetas", Tables::Tarjetas(), u"TRJ_DESCRIPCION", u"Descripción", u"t")
            .join(u"JOIN TARJETAS_TIPOS k ON k.TRJ_TIPO_ID = t.TRJ_TIPO_ID")
            .show(Tables::TarjetasTipos(), u"k", {u"TARJETA_TIPO"})
            .build(),
        list(u"prDepartamentos", Tables::Departamentos(), u"DEPARTAMENTO", u"Departamento", u"d")
            .join(u"JOIN PROVINCIAS p ON p.PCIA_ID = d.PCIA_ID")
            .show(Tables::Provincias(), u"p", {u"PROVINCIA"})
            .build(),
        list(u"prFondosClasif", Tables::FondoClasif(), u"DESCRIPCION", u"Descripción").build(),
        list(u"prCanales", Tables::Canales(), u"DESCRIPCION", u"Descripción").build(),
        list(u"prSitLaborales", Tables::SitLaboral(), u"SIT_LABORAL", u"Descripción").build(),
        list(u"prRechazoClasifs", Tables::RechazoClasif(), u"RECHAZO_CLASIF_DSCR", u"Clasificación").build(),
        list(u"prAvisosPrioridad", Tables::AvisosPrioridad(), u"PRIORIDAD", u"Prioridad").build(),
        // The note class's record, by its key.
        ProviderBuilder(u"prAvisoPrioridad", Tables::AvisosPrioridad())
            .takeAll()
            .where(u"AVI_PRI_ID = :AVI_PRI_ID")
            .param(u"AVI_PRI_ID")
            .beforeUpdateRecord(CatalogListProvidersDetail::refuseDeletingUsedRows(Tables::AvisosPrioridad(), u"PRIORIDAD"_qs))
            .build(),
        // Localities sharing a postal code come in the order of their keys.
        list(u"prLocalidades", Tables::Localidades(), u"LOCALIDAD", u"Localidad", u"l")
            .searchable(u"CP", u"Cód. postal")
            .join(u"JOIN PROVINCIAS p ON p.PCIA_ID = l.PCIA_ID JOIN PAISES c ON c.PAIS_ID = p.PAIS_ID "
                  "LEFT JOIN DEPARTAMENTOS d ON d.DEPTO_ID = l.DEPTO_ID")
            .show(Tables::Departamentos(), u"d", {u"DEPARTAMENTO"})
            .show(Tables::Provincias(), u"p", {u"PROVINCIA"})
            .show(Tables::Paises(), u"c", {u"PAIS"})
            .build(),
        list(u"prSucursales", Tables::Sucursales(), u"SUCURSAL", u"Sucursal", u"s")
            .join(u"LEFT JOIN LOCALIDADES l ON l.LOC_ID = s.LOC_ID LEFT JOIN PROVINCIAS p ON p.PCIA_ID = l.PCIA_ID")
            .show(Tables::Localidades(), u"l", {u"CP", u"LOCALIDAD"})
            .show(Tables::Provincias(), u"p", {u"PROVINCIA"})
            .build(),
        // Rates are queried by quoted currency and date, and never deleted from the list.
        ProviderBuilder(u"prMdasCotz", Tables::MdaCotz(), u"MONEDAS_COTZ")
            .takeAll()
            .join(u"JOIN MONEDAS o ON o.MDA_ID = MONEDAS_COTZ.MDA_ORG_ID "
                  "JOIN MONEDAS d ON d.MDA_ID = MONEDAS_COTZ.MDA_DST_ID "
                  "JOIN USUARIOS u ON u.USR_ID = MONEDAS_COTZ.USR_ID")
            .computed(u"MONEDA_ORG", u"o.MONEDA", ftString, 10)
            .computed(u"SIMBOLO_ORG", u"o.SIMBOLO", ftString, 3)
            .computed(u"MONEDA_DST", u"d.MONEDA", ftString, 10)
            .computed(u"SIMBOLO_DST", u"d.SIMBOLO", ftString, 3)
            .show(Tables::Usuarios(), u"u", {u"USR_NAME"})
            .searchable(u"MONEDA_DST", u"Moneda")
            .readOnly()
            .build(),
        list(u"prCbteGrupos", Tables::CbteGrupos(), u"CBTE_GRUPO", u"Descripción").build(),
        // The voucher group's record, by its key.
        ProviderBuilder(u"prCbteGrupo", Tables::CbteGrupos())
            .takeAll()
            .where(u"CBTEGRP_ID = :CBTEGRP_ID")
            .param(u"CBTEGRP_ID")
            .beforeUpdateRecord(CatalogListProvidersDetail::refuseDeletingUsedRows(Tables::CbteGrupos(), u"CBTE_GRUPO"_qs))
            .build(),
        list(u"prPcs", Tables::Pcs(), u"PC_NOMBRE", u"Nombre", u"c")
            .join(u"LEFT JOIN IMPR_FISCALES f ON f.IMPR_FISCAL_ID = c.IMPR_FISCAL_ID")
            .show(Tables::ImprFiscales(), u"f", {u"MARCA", u"MODELO", u"PUERTO", u"VERSION"})
            .build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> PersonCatalogListProviders()
{
    using CatalogListProvidersDetail::list;
    return {
        list(u"prCliClasifs", Tables::CliClasif(), u"CLI_CLASIF", u"Clasificación").build(),
        list(u"prProvTipos", Tables::ProvTipos(), u"PROVTIPO", u"Tipo").build(),
    };
}

// For prArtRetenciones, a parameter left null makes COALESCE return the column itself, so that
// condition compares the column with itself. With ART_GRP_ID 5 only group 5 is listed; with null
// every article that has a group passes. An article whose group is null passes neither way, since
// NULL = NULL is not true in SQL.
QList<std::shared_ptr<const ProviderDecl>> ArticleCatalogListProviders()
{
    using namespace CatalogListProvidersDetail;
    // An article without a category is still listed, through the LEFT JOIN; one without a class is
    // not.
    return {
        list(u"prDepClasifs", Tables::DepClasif(), u"DEP_CLASIF", u"Clasificación").build(),
        ProviderBuilder(u"prArtRetenciones", Tables::Articulos(), u"a")
            .take({u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CATEG_ID", u"ART_CLASIF_ID", u"ART_GRP_ID"})
            .join(u"LEFT JOIN ART_CATEG c ON c.ART_CATEG_ID = a.ART_CATEG_ID "
                  "JOIN ART_CLASIF k ON k.ART_CLASIF_ID = a.ART_CLASIF_ID")
            .show(Tables::ArtCateg(), u"c", {u"ART_CATEG"})
            .show(Tables::ArtClasif(), u"k", {u"ART_CLASIF"})
            // A one-row refresh names its row by key and carries no parameters.
            .where(u"a.ART_GRP_ID = COALESCE(:ART_GRP_ID, a.ART_GRP_ID) "
                   "AND a.ART_CLASIF_ID = COALESCE(:ART_CLASIF_ID, a.ART_CLASIF_ID)")
            .param(u"ART_GRP_ID")
            .param(u"ART_CLASIF_ID")
            .searchable(u"DESCRIPCION", u"Descripción")
            .searchable(u"COD_ART", u"Código")
            .beforeUpdateRecord(refuseDeletingUsedRows(Tables::Articulos(), u"DESCRIPCION"_qs))
            .build(),
    };
}
