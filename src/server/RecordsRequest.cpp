#include "server/RecordsRequest.h"

#include "server/ProviderDecl.h"
#include "server/ProviderError.h"
#include "server/SqlDialect.h"

namespace RecordsRequestDetail {

// Far above what a window sends; a request beyond them is not a clerk's.
constexpr int MaxConditions = 200;
constexpr int MaxOrders = 32;
// SQLite refuses LIKE patterns beyond 50,000 bytes; escaping may double a
// text and each character may take three bytes.
constexpr int MaxSearchTextLength = 8000;

[[noreturn]] void malformed(const QString& what)
{
    throw EProviderError(u"La solicitud de datos no tiene la forma esperada: %1."_qs.arg(what));
}

bool isAbsent(const Variant& value) { return value.isEmptyOrNull(); }

bool isArrayOf(const Variant& value, int count) { return value.isArray() && value.count() == count; }

QString textItem(const Variant& value, const QString& what)
{
    if (!value.isString())
        malformed(what);
    return value.toString();
}

int integerItem(const Variant& value, const QString& what)
{
    if (!value.isNumeric() || value.type() == VarType::Double || value.type() == VarType::Currency)
        malformed(what);
    const qint64 number = value.toInt64();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        malformed(what);
    return int(number);
}

int namedColumn(const ProviderDecl& provider, const Variant& name)
{
    const QString field = textItem(name, u"el nombre de un campo no es un texto"_qs);
    const int column = FindProviderColumn(provider, field);
    if (column < 0)
        throw EProviderError(u"El campo \"%1\" no existe en %2."_qs.arg(field, provider.name));
    return column;
}

// A text the database could not compare, refused naming the field: one
// longer than the field holds can never match, and a NUL would cut it short.
void checkSearchText(const ProviderColumn& column, const Variant& value, int op)
{
    if (value.isArray()) {
        for (const Variant& item : value.array())
            checkSearchText(column, item, op);
        return;
    }
    if (!value.isString())
        return;
    const QString text = value.toString();
    const QString field = column.caption.isEmpty() ? column.name : column.caption;
    if (text.contains(QChar(0)))
        throw EProviderError(u"El texto buscado en \"%1\" contiene un carácter nulo."_qs.arg(field));
    // Words sought anywhere in the field may add up to more than it holds.
    const bool wholeValue = op != opAllWords;
    const int limit = wholeValue && IsFoldedTextType(column.type) && column.size > 0
                          ? std::min(column.size, MaxSearchTextLength)
                          : MaxSearchTextLength;
    if (text.size() > limit)
        throw EProviderError(u"El texto buscado en \"%1\" tiene %2 caracteres; el campo admite hasta %3."_qs.arg(
            field, QString::number(text.size()), QString::number(limit)));
}

} // namespace RecordsRequestDetail

using namespace RecordsRequestDetail;

int FindProviderColumn(const ProviderDecl& provider, const QString& name)
{
    // Clients may quote the qualified names they send: "\"LOCALIDADES\".\"LOC_ID\"".
    const QString wanted = QString(name).remove(u'"').trimmed();
    for (int i = 0; i < provider.columns.size(); ++i) {
        const ProviderColumn& column = provider.columns[i];
        if (column.name.compare(wanted, Qt::CaseInsensitive) == 0
            || column.expression.compare(wanted, Qt::CaseInsensitive) == 0
            || (!column.filterExpression.isEmpty() && column.filterExpression.compare(wanted, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

namespace RecordsRequestDetail {

// The conditions of a list [[field, value, operator], ...]: declared
// filterable names, known operators, values bound later.
void appendConditions(const ProviderDecl& provider, const Variant& conditions, QList<RecordCondition>& into)
{
    if (isAbsent(conditions))
        return;
    if (!conditions.isArray() || conditions.count() + into.size() > MaxConditions)
        malformed(u"la lista de condiciones no es válida"_qs);
    for (const Variant& item : conditions.array()) {
        if (!isArrayOf(item, 3))
            malformed(u"una condición no tiene tres elementos"_qs);
        RecordCondition condition;
        condition.column = namedColumn(provider, item[0]);
        condition.value = item[1];
        condition.op = integerItem(item[2], u"el operador de una condición no es un número"_qs);
        if (condition.op < opEqual || condition.op > opIsNotNull)
            throw EProviderError(u"El operador %1 de la condición sobre \"%2\" no existe."_qs.arg(
                QString::number(condition.op), item[0].toString()));
        if (!provider.columns[condition.column].filterable)
            throw EProviderError(u"No se puede filtrar por el campo \"%1\"."_qs.arg(item[0].toString()));
        checkSearchText(provider.columns[condition.column], condition.value, condition.op);
        into.append(condition);
    }
}

} // namespace RecordsRequestDetail


RecordsRequest RecordsRequest::read(const ProviderDecl& provider, const Variant& envelope)
{
    RecordsRequest request;
    request.envelope = envelope;
    if (envelope.isUnassigned())
        return request;
    if (!isArrayOf(envelope, 5))
        malformed(u"se esperaban cinco elementos"_qs);
    request.hasEnvelope = true;

    const Variant& session = envelope[0];
    if (!isArrayOf(session, 2) || !session[0].isString() || session[0].toString() != u"SID")
        malformed(u"falta el identificador de sesión"_qs);
    if (!session[1].isEmptyOrNull())
        request.sessionId = textItem(session[1], u"el identificador de sesión no es un texto"_qs);

    const Variant& paging = envelope[1];
    if (!isAbsent(paging)) {
        if (!isArrayOf(paging, 3) || !paging[0].isString() || paging[0].toString() != u"OffsetRow")
            malformed(u"el elemento de paginado no es válido"_qs);
        request.paged = true;
        request.offset = integerItem(paging[1], u"el desplazamiento no es un número entero"_qs);
        request.packetSize = integerItem(paging[2], u"el tamaño del paquete no es un número entero"_qs);
        if (request.offset < 0)
            malformed(u"el desplazamiento es negativo"_qs);
        if (request.packetSize <= 0)
            request.packetSize = -1;
    }

    appendConditions(provider, envelope[2], request.conditions);
    // A window's filter may travel as the caller's data: the same list under
    // the same rules.
    if (provider.conditionsInCallerData)
        appendConditions(provider, envelope[4], request.conditions);

    const Variant& orders = envelope[3];
    if (!isAbsent(orders)) {
        if (!orders.isArray() || orders.count() > MaxOrders)
            malformed(u"la lista de orden no es válida"_qs);
        for (const Variant& item : orders.array()) {
            if (!isArrayOf(item, 2) || !(item[1].isNumeric() || item[1].type() == VarType::Boolean))
                malformed(u"un criterio de orden no es [campo, descendente]"_qs);
            // One item may list several fields ("A.X, A.Y"), all in its direction.
            const QString fields = textItem(item[0], u"el nombre de un campo no es un texto"_qs);
            for (const QString& field : fields.split(u',')) {
                if (request.orders.size() >= MaxOrders)
                    malformed(u"la lista de orden no es válida"_qs);
                RecordOrder order;
                order.column = namedColumn(provider, field.trimmed());
                order.descending = item[1].toBool();
                if (!provider.columns[order.column].orderable)
                    throw EProviderError(u"No se puede ordenar por el campo \"%1\"."_qs.arg(field.trimmed()));
                request.orders.append(order);
            }
        }
    }
    return request;
}

Variant RecordsRequest::replyEnvelope() const
{
    if (!hasEnvelope)
        return envelope;
    // The paging element goes back as it came: the client sets its offset
    // from it and then adds the rows it received.
    const Variant& session = envelope[0][1];
    if (session.isString() && session.toString() == sessionId)
        return envelope;
    Variant reply = envelope;
    reply[0] = Variant::arrayOf({u"SID"_qs, sessionId});
    return reply;
}
