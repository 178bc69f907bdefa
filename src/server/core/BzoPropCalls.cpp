/*
 * Answers two calls that read property values for a kind and an object. Both pick their table
 * through valuesTable; GetBzoPropValue then queries it directly, while GetBzoPropValues builds a
 * read-only provider and has ProviderEngine make the packet. Argument 0 is the session id, so the
 * handlers read theirs from 1 on.
 */
#include "server/core/BzoPropCalls.h"

#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"

#include <QSqlQuery>

namespace BzoPropCallsDetail {

const TableDecl& valuesTable(int kind)
{
    return kind == BzoCbteDef ? Tables::BzoPropDef() : Tables::BzoPropVal();
}

// The values of one object by property name; the name is unique within its kind.
std::shared_ptr<const ProviderDecl> valuesProvider(int kind)
{
    const TableDecl& values = valuesTable(kind);
    // Built anew on each call, because the table depends on the kind.
    return ProviderBuilder(u"GetBzoPropValues", values, u"v")
        .join(u"JOIN BZO_PROPS p ON p.BZOPROP_ID = v.BZOPROP_ID")
        .show(Tables::BzoProps(), u"p", {u"PROP_NAME"})
        .take({u"VALOR"})
        .keys({u"PROP_NAME"})
        .where(u"v.BZO_ID = :BZO_ID AND v.ID = :ID")
        .param(u"BZO_ID")
        .param(u"ID")
        .readOnly()
        .build();
}

Variant GetBzoPropValue(CallContext& context)
{
    const int kind = context.arguments[1].toInt();
    const int property = context.arguments[2].toInt();
    const int object = context.arguments[3].toInt();
    const bool orDefault = context.arguments[4].toBool();
    // Kept apart from the value: a row holding NULL or an empty text is still the object's own,
    // and must not give way to the default.
    bool found = false;
    QString value;
    context.database.select(
        u"SELECT VALOR FROM %1 WHERE BZO_ID = ? AND BZOPROP_ID = ? AND ID = ?"_qs.arg(valuesTable(kind).name),
        {kind, property, object}, [&](const QSqlQuery& row) {
            found = true;
            value = row.value(0).toString();
        });
    if (!found && orDefault)
        value = context.database
                    .scalar(u"SELECT VALOR_DEFECTO FROM BZO_PROPS WHERE BZOPROP_ID = ? AND BZO_ID = ?"_qs,
                            {property, kind})
                    .toString();
    return value;
}

Variant GetBzoPropValues(CallContext& context)
{
    const int kind = context.arguments[1].toInt();
    // Each parameter is a name and value pair; the names must match those the provider declares.
    const VariantArray params{Variant::arrayOf({u"BZO_ID"_qs, kind}),
                              Variant::arrayOf({u"ID"_qs, context.arguments[2].toInt()})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*valuesProvider(kind), -1, Variant(params), Variant()).packet);
}

} // namespace BzoPropCallsDetail

void AddBzoPropCalls(ServerModule& module)
{
    using namespace BzoPropCallsDetail;
    const QString sid = u"SessionID"_qs;
    // The order of the names must match the positions the handlers read: Flag, the fifth, is
    // arguments[4].
    module.addCall({3, u"GetBzoPropValue"_qs, {sid, u"BzoID"_qs, u"PropID"_qs, u"ID"_qs, u"Flag"_qs},
                    CallSession::FirstArgument, -1, GetBzoPropValue});
    module.addCall({4, u"GetBzoPropValues"_qs, {sid, u"BzoID"_qs, u"ID"_qs}, CallSession::FirstArgument, -1,
                    GetBzoPropValues});
}
