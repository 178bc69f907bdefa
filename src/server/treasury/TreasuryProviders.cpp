#include "server/treasury/TreasuryProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/TreasurySchema.h"

namespace TreasuryProvidersDetail {

ProviderBuilder wholeTable(QStringView name, const TableDecl& table, QStringView alias)
{
    ProviderBuilder provider(name, table, alias);
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider;
}

} // namespace TreasuryProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> TreasuryLookupProviders()
{
    using namespace TreasuryProvidersDetail;
    return {
        wholeTable(u"prCtasTipos", Tables::CtasTipos(), u"CTAS_TIPOS")
            .where(u"CTAS_TIPOS.PARENT_ID = :PARENT_ID")
            .param(u"PARENT_ID", ftSmallint)
            .readOnly()
            .build(),
        wholeTable(u"prCtasEstados", Tables::CtasEstados(), u"CTAS_ESTADOS").readOnly().build(),
        wholeTable(u"prCtaPerClasif", Tables::CtaPerClasif(), u"CTA_PER_CLASIF").readOnly().build(),
    };
}

QList<std::shared_ptr<const ProviderDecl>> AccountReadProviders()
{
    using namespace TreasuryProvidersDetail;
    return {
        wholeTable(u"prCuenta", Tables::VwCtas(), u"VW_CTAS").readOnly().build(),
        ProviderBuilder(u"prCtasMdas", Tables::CtaMdas(), u"CTA_MDAS")
            .take({u"CTA_MDA_ID", u"CTA_ID", u"MDA_ID"})
            .join(u"JOIN MONEDAS ON MONEDAS.MDA_ID = CTA_MDAS.MDA_ID")
            .show(Tables::Monedas(), u"MONEDAS", {u"MONEDA", u"SIMBOLO"})
            .where(u"CTA_MDAS.CTA_ID = :CTA_ID")
            .param(u"CTA_ID")
            .readOnly()
            .build(),
    };
}

std::shared_ptr<const ProviderDecl> AccountPickerProvider()
{
    using namespace TreasuryProvidersDetail;
    return ProviderBuilder(u"prCuentas", Tables::VwCtas(), u"VW_CTAS")
        .take({u"CTA_ID", u"NRO_CTA", u"COD_CTA", u"CUENTA", u"CTA_TIPO_ID", u"CTA_TIPO", u"CTA_TIPO_RAIZ",
               u"CTA_EST_ID", u"CTA_ESTADO", u"BZO_ID", u"ID", u"DEFECTO"})
        .computed(u"SELEC", u"'N'", ftString, 1)
        .take({u"IMP_CALIFICADO", u"OPERA_DESCUBIERTO", u"IMP_DESCUBIERTO", u"FEC_HASTA_DESCUBIERTO"})
        .searchable(u"NRO_CTA", u"Nº Cuenta")
        .searchable(u"CUENTA", u"Cuenta")
        .searchable(u"CTA_TIPO", u"Tipo Cuenta")
        .label(u"CTA_ID", u"Id.")
        .label(u"NRO_CTA", u"Nº Cuenta")
        .label(u"CUENTA", u"Cuenta")
        .label(u"CTA_TIPO", u"Tipo Cuenta")
        .label(u"CTA_ESTADO", u"Estado")
        .label(u"IMP_CALIFICADO", u"Imp. Calificado")
        .label(u"OPERA_DESCUBIERTO", u"Opera Descub.")
        .label(u"IMP_DESCUBIERTO", u"Imp. Descub.")
        .label(u"FEC_HASTA_DESCUBIERTO", u"Fec. Hasta Descub.")
        .readOnly()
        .build();
}
