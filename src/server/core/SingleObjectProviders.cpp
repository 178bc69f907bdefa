#include "server/core/SingleObjectProviders.h"

#include "server/core/LookupProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/core/AgreementProviders.h"
#include "server/core/PlanProviders.h"
#include "server/TableDecl.h"
#include "server/UsersSchema.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace SingleObjectProvidersDetail {

// Every column of table, read under the table's own name.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table)
{
    ProviderBuilder provider(name, table, table.name);
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider;
}

std::shared_ptr<ProviderDecl> localityProvider()
{
    return ProviderBuilder(u"prLocalidad", Tables::Localidades(), u"LOCALIDADES")
        .take({u"LOC_ID", u"COD_LOC", u"LOCALIDAD", u"CP", u"COD_AREA", u"PCIA_ID"})
        .join(u"JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = LOCALIDADES.PCIA_ID "
              "JOIN PAISES PAISES ON PAISES.PAIS_ID = PROVINCIAS.PAIS_ID "
              "LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID")
        .show(Tables::Provincias(), u"PROVINCIAS", {u"COD_PCIA", u"PROVINCIA", u"PAIS_ID"})
        .show(Tables::Paises(), u"PAISES", {u"PAIS"})
        .take({u"DEPTO_ID"})
        .show(Tables::Departamentos(), u"DEPARTAMENTOS", {u"DEPARTAMENTO"})
        .readOnly()
        .build();
}

// A form with its quick help, by its key.
std::shared_ptr<ProviderDecl> formProvider()
{
    return ProviderBuilder(u"prForm", Tables::Forms(), u"FORMS")
        .take({u"FRM_ID", u"FRM_NAME", u"FRM_HELP", u"FRM_HELP_URL"})
        .where(u"FORMS.FRM_ID = :FRM_ID")
        .param(u"FRM_ID")
        .readOnly()
        .build();
}

// The branches a user works at, with each branch's number and name.
std::shared_ptr<ProviderDecl> userBranchesProvider()
{
    return ProviderBuilder(u"prUsrSuc", Tables::UsrSuc(), u"USR_SUC")
        .take({u"USR_SUC_ID", u"USR_ID", u"SUC_ID", u"DEFECTO"})
        .join(u"JOIN SUCURSALES SUCURSALES ON SUCURSALES.SUC_ID = USR_SUC.SUC_ID")
        .show(Tables::Sucursales(), u"SUCURSALES", {u"NRO_SUC", u"SUCURSAL"})
        .readOnly()
        .build();
}

// The rows of an agreement's instalment grid, by the grid.
std::shared_ptr<ProviderDecl> agreementGridRowsProvider()
{
    return wholeTable(u"prConvGrillaDet", Tables::ConvGrillaDet())
        .where(u"CONV_GRILLA_DET.CONV_GRILLA_ID = :CONV_GRILLA_ID")
        .param(u"CONV_GRILLA_ID")
        .readOnly()
        .build();
}

// The tax rows of a stored voucher line, each with its tax's name.
std::shared_ptr<ProviderDecl> lineTaxesProvider()
{
    ProviderBuilder provider(u"prCbteDetImpto", Tables::CbteDetImpto(), u"CBTE_DET_IMPTO");
    return provider.take({u"CBTEDETIMPTO_ID", u"CBTEDET_ID", u"IMPTO_ID"})
        .join(u"JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = CBTE_DET_IMPTO.IMPTO_ID")
        .show(Tables::Impuestos(), u"IMPUESTOS", {u"IMPUESTO"})
        .take({u"IMPTO_MONTO_FIJO", u"ALICUOTA", u"BASE_IMPONIBLE", u"MONTO_IMPTO"})
        .where(u"CBTE_DET_IMPTO.CBTEDET_ID = :CBTEDET_ID")
        .param(u"CBTEDET_ID")
        .readOnly()
        .build();
}

} // namespace SingleObjectProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> SingleObjectProviders()
{
    using namespace SingleObjectProvidersDetail;
    return {
        localityProvider(),
        formProvider(),
        PlanServicesProvider(),
        userBranchesProvider(),
        wholeTable(u"prSucursal", Tables::Sucursales()).readOnly().build(),
        wholeTable(u"prObSoc", Tables::ObSociales()).readOnly().build(),
        ScriptFunctionsListProvider(u"prExtFunction"),
        FileFormatsProvider(),
        wholeTable(u"prConvenio", Tables::Convenios()).readOnly().build(),
        AgreementListProvider(u"ART_DESCRIPCION"),
        agreementGridRowsProvider(),
        lineTaxesProvider(),
    };
}
