/*
 * Gives three lookup lists, each a read-only provider over one table with just its key and the
 * text to show.
 */
#include "server/credit/CreditLineCatalogProviders.h"

#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/vouchers/CreditLinesSchema.h"

QList<std::shared_ptr<const ProviderDecl>> CreditLineCatalogProviders()
{
    // The lambda keeps the three alike; a catalogue that needs a filter or a further column has to
    // be built apart from it.
    const auto catalog = [](QStringView name, const TableDecl& table, QStringView key, QStringView shown) {
        return ProviderBuilder(name, table).take({key, shown}).readOnly().build();
    };
    return {
        catalog(u"prSisCalc", Tables::SistCalc(), u"SIS_CALC_ID", u"SIS_CALCULO"),
        catalog(u"prLineaCateg", Tables::LineasCateg(), u"LN_CATEG_ID", u"LN_CATEGORIA"),
        catalog(u"prTasasClasif", Tables::TasasClasif(), u"TASA_CLASIF_ID", u"TASA_CLASIF"),
    };
}
