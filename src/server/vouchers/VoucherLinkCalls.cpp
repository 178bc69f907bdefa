#include "server/vouchers/VoucherLinkCalls.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/TextFold.h"
#include "server/vouchers/SingleVoucherProviders.h"
#include "server/vouchers/VoucherCallTable.h"

#include <QStringList>

#include <limits>
#include <optional>

namespace VoucherLinkCallsDetail {

// The business object of vouchers: a number of this kind is a voucher's own.
constexpr int VoucherNumberKind = 15;

// The newest voucher first, when more than one answers.
const QString Newest = u" ORDER BY C.FEC_EMISION DESC, C.CBTE_ID DESC LIMIT 1"_qs;

int idOrNone(const QVariant& id) { return id.isValid() && !id.isNull() ? id.toInt() : -1; }

// A filter of the picker's kind: Null restricts nothing, one value is an
// equality, a list an in-list; every value is bound.
void addFilter(QString& sql, QVariantList& binds, const QString& column, const Variant& filter)
{
    if (filter.isEmptyOrNull())
        return;
    const VariantArray values = filter.isArray() ? filter.array() : VariantArray{filter};
    if (values.isEmpty())
        return;
    QStringList marks;
    for (const Variant& value : values) {
        if (!value.isNumeric())
            throw Exception(u"El filtro de %1 no es una lista de números."_qs.arg(column));
        marks.append(u"?"_qs);
        binds.append(value.toInt());
    }
    sql += u" AND %1 IN (%2)"_qs.arg(column, marks.join(u", "_qs));
}

// 100 FindCbteByText (text, business object, definitions, states,
// any entity, entity): the newest voucher of the business object, within the
// two filters and, unless any entity will do or the entity is -1, of that
// entity, whose external number, electronic authorisation code or note
// contains the text, letter case and accents aside; the text is matched as
// typed, "%" and "_" included. -1 when none does or the text is blank.
Variant findByText(CallContext& context)
{
    const QString text = qfold(CallArgument(context, 1).toString().trimmed());
    if (text.isEmpty())
        return -1;
    const int entity = CallArgument(context, 6).isEmptyOrNull() ? -1 : CallArgument(context, 6).toInt();
    const bool anyEntity = CallArgument(context, 5).isEmptyOrNull() || CallArgument(context, 5).toBool();
    const QString position = context.database.dialect().isPostgres() ? u"STRPOS"_qs : u"INSTR"_qs;
    const auto contains = [&](const QString& column) {
        return u"%1(%2, ?) > 0"_qs.arg(position, context.database.dialect().foldedExpression(
                                                         u"COALESCE(%1, '')"_qs.arg(column)));
    };
    QString sql = u"SELECT C.CBTE_ID FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE D.BZO_ID = ? "
                  "AND (%1 OR %2 OR %3)"_qs.arg(contains(u"C.NRO_CBTE"_qs), contains(u"C.CAE"_qs),
                                                contains(u"C.NOTA"_qs));
    QVariantList binds{CallArgument(context, 2).toInt(), text, text, text};
    addFilter(sql, binds, u"C.CBTEDEF_ID"_qs, CallArgument(context, 3));
    addFilter(sql, binds, u"C.CBTE_EST_ID"_qs, CallArgument(context, 4));
    if (!anyEntity && entity != -1) {
        sql += u" AND C.ID = ?"_qs;
        binds.append(entity);
    }
    return idOrNone(context.database.scalar(sql + Newest, binds));
}

// 101 GetCbteAsocData (voucher): the voucher's header as rdmMDO's "prCbte"
// reads it; no rows for an unknown voucher.
Variant linkedHeader(CallContext& context)
{
    const Variant params = VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, CallArgument(context, 1).toInt()})};
    ProviderEngine engine(context.database);
    return Variant(engine.getRecords(*SingleVoucherHeaderProvider(), -1, params, Variant()).packet);
}

// A whole number typed by the clerk; none for anything else.
std::optional<qint64> wholeNumber(const Variant& value)
{
    if (value.isNumeric())
        return value.toInt64();
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

// 102 GetCbteIDByNro (kind, number): kind 15, the business object of
// vouchers, names a voucher by its own printed number (CBTE_NRO); when
// several books share the number, the newest voucher answers. -1 for a
// number no voucher has or that is not a whole number; a kind this server
// does not number by is refused.
Variant idByNumber(CallContext& context)
{
    const int kind = CallArgument(context, 1).toInt();
    if (kind != VoucherNumberKind)
        throw Exception(u"Los comprobantes no se buscan por números de la clase %1."_qs.arg(kind));
    const std::optional<qint64> number = wholeNumber(CallArgument(context, 2));
    if (!number || *number <= 0 || *number > std::numeric_limits<int>::max())
        return -1;
    return idOrNone(context.database.scalar(u"SELECT C.CBTE_ID FROM CBTES C WHERE C.CBTE_NRO = ?"_qs + Newest,
                                            {int(*number)}));
}

} // namespace VoucherLinkCallsDetail

void AddVoucherLinkCalls(ServerModule& module)
{
    using namespace VoucherLinkCallsDetail;
    AddVoucherCall(module, 100, u"FindCbteByText", {u"Text", u"BzoID", u"CbteDefIDs", u"CbteEstIDs", u"AnyID", u"ID"},
                   findByText);
    AddVoucherCall(module, 101, u"GetCbteAsocData", {u"CbteID"}, linkedHeader);
    AddVoucherCall(module, 102, u"GetCbteIDByNro", {u"Kind", u"Nro"}, idByNumber);
}
