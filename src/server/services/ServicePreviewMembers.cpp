/*
 * Turns the keys of a services file into members and reads their preview rows in the same call.
 * MembersByKey gives a CLI_ID for each key, and those found become the filter of
 * ServicePreviewMembersProvider. The reply pairs the full list of ids with the packet of rows,
 * which a caller matches by CLI_ID and not by position.
 */
#include "server/services/ServicePreviewMembers.h"

#include "common/Variant.h"
#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "server/RecordsRequest.h"
#include "server/ServerModule.h"
#include "server/persons/PersonCalls.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonContactSql.h"
#include "server/persons/PersonsSchema.h"

// LOCALIDADES and PROVINCIAS are not joined by name here: the columns shown from them rely on
// DefaultAddressJoin bringing in those aliases. Plan, state and branch are left joins, so a client
// lacking one still has a row.
std::shared_ptr<ProviderDecl> ServicePreviewMembersProvider()
{
    using namespace PersonContactSql;
    // The preview's own column names, so that the import copies by name; the
    // voucher counterparty's provider carried a dozen per-row lookups the
    // preview never shows and lacked the birth date, state and branch.
    return ProviderBuilder(u"prCliServPreviewSocios", Tables::Clientes(), u"CLI")
        .take({u"CLI_ID", u"COD_CLI", u"FEC_ALTA", u"FEC_BAJA"})
        .join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = CLI.PER_ID "_qs + DefaultAddressJoin(u"CLI")
              + u" LEFT JOIN PLANES PLANES ON PLANES.PLAN_ID = CLI.PLAN_ID "
                "LEFT JOIN CLI_ESTADOS CLI_ESTADOS ON CLI_ESTADOS.CLI_EST_ID = CLI.CLI_EST_ID "
                "LEFT JOIN SUCURSALES SUCURSALES ON SUCURSALES.SUC_ID = CLI.SUC_ID"_qs)
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC", u"NRO_DOC", u"CUIT", u"FEC_NAC"})
        .computed(u"DOMICILIO", Address(), ftString, 200)
        .show(Tables::Localidades(), u"LOCALIDADES", {u"LOCALIDAD"})
        .show(Tables::Provincias(), u"PROVINCIAS", {u"PROVINCIA"})
        .computed(u"NRO_TEL", DefaultOf(u"PER_TEL", u"NRO_TEL", u"CLI"), ftString, 50)
        .computed(u"MAIL", DefaultOf(u"PER_MAIL", u"MAIL", u"CLI"), ftString, 100)
        .computed(u"CATEGORIA", u"PLANES.NOMBRE", ftString, 50)
        .computed(u"CLI_ESTADO", u"CLI_ESTADOS.ESTADO", ftString, 30)
        .computed(u"SUCURSAL", u"SUCURSALES.SUCURSAL", ftString, 75)
        .readOnly()
        .build();
}

Variant GetCliServPreviewSocios(CallContext& context)
{
    // A single key that does not come as an array is wrapped in one, so both forms follow the same
    // path.
    const Variant& keys = context.arguments.value(2);
    const QList<int> members = MembersByKey(context.database, context.arguments.value(1).toString(),
                                            keys.isArray() ? keys.array() : VariantArray{keys});
    // The ids keep the place of every key, while only positive ones go into the filter: members
    // 12, -1 and 7 return all three but ask for the rows of 12 and 7.
    VariantArray ids;
    VariantArray found;
    ids.reserve(members.size());
    for (const int member : members) {
        ids.append(member);
        if (member > 0)
            found.append(member);
    }
    // The declaration is built on the first call and shared, unchanged, by later ones.
    static const std::shared_ptr<const ProviderDecl> provider = ServicePreviewMembersProvider();
    // The request is read by position, so the nulls around the CLI_ID condition must stay.
    const Variant request = Variant::arrayOf(
        {Variant::arrayOf({u"SID"_qs, Variant::null()}), Variant::null(),
         Variant::arrayOf({Variant::arrayOf({u"CLI_ID"_qs, Variant(found), opInList})}), Variant::null(),
         Variant::null()});
    ProviderEngine engine(context.database, nullptr, context.user);
    return Variant::arrayOf({Variant(ids), Variant(engine.getRecords(*provider, -1, Variant(), request).packet)});
}
