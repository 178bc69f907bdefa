/*
 * Turns a provider's declaration and a client's request into one SELECT with "?" marks and the
 * list of values those marks take. makeSelectText writes the part the declaration fixes, which
 * BuildProviderSelect fetches through the provider's read cache and completes with the request's
 * conditions, seek position, order and page. SelectBuilder writes those pieces and adds their
 * values to a single list as it goes. The pieces therefore have to be produced in the order they
 * stand in the statement: joins, fixed where, conditions, seek, HAVING, then limit and offset.
 */
#include "server/ProviderSql.h"

#include "server/ProviderDecl.h"
#include "server/ProviderError.h"
#include "server/SqlDialect.h"
#include "server/TextFold.h"
#include "common/QntrAssert.h"

#include <algorithm>

namespace ProviderSqlDetail {

// A list condition bigger than this is no clerk's search.
constexpr int MaxListValues = 5000;
constexpr qint64 MillisecondsPerDay = 86'400'000;

// A parameter a provider's joins or fixed where name as ":NAME", as written there.
struct TextParam
{
    // Spelled as in the text and without the colon; it is matched to the declaration and to the
    // request without regard to case.
    QString name;
    TFieldType type = ftInteger;
};

// A provider's joins or fixed where with a mark for each of its ":NAME"
// parameters, and those parameters in the order of their marks.
struct MarkedText
{
    // Holds one "?" for each entry of params, so the two have to change together. A name written
    // twice has two marks and two entries.
    QString sql;
    QList<TextParam> params;
};

// Copies the text character by character and replaces parameters as it meets them: "F <= :Hasta"
// becomes "F <= ?" with Hasta in params. An undeclared name raises an error here, before any SQL
// is run.
MarkedText markParams(const ProviderDecl& provider, const QString& text)
{
    MarkedText marked;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A doubled quote inside a literal flips this twice and leaves it as it was, so
        // 'O''Higgins: x' is copied whole and its colon starts no parameter.
        if (c == u'\'')
            quoted = !quoted;
        if (quoted || c != u':') {
            marked.sql += c;
            continue;
        }
        // Both colons are taken in one step; otherwise the second one would be read as the start
        // of a parameter named after the cast's type.
        if (i + 1 < text.size() && text[i + 1] == u':') { // a PostgreSQL cast
            marked.sql += u"::"_qs;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_'))
            ++end;
        // A colon with no letter, digit or underscore after it gives an empty name, which is
        // looked up like the others.
        const QString name = text.mid(i + 1, end - i - 1);
        const ProviderParamDecl* declared = nullptr;
        for (const ProviderParamDecl& param : provider.params)
            if (param.name.compare(name, Qt::CaseInsensitive) == 0)
                declared = &param;
        if (!declared)
            throw EProviderError(u"El parámetro \"%1\" no está declarado en %2."_qs.arg(name, provider.name));
        marked.params.append({name, declared->type});
        marked.sql += u'?';
        // The loop's own increment then lands on the first character after the name.
        i = end - 1;
    }
    return marked;
}

// The text of a provider's SELECT that its declaration fixes: the select list
// and joins ("SELECT ... FROM ...") and its fixed where (without "WHERE").
struct SelectText
{
    // May already contain marks from the joins; fromParams lists them in order.
    QString selectFrom;
    QList<TextParam> fromParams;
    // Kept in parentheses, so an OR inside it cannot take in the conditions that are joined to it
    // with AND.
    QString where;
    QList<TextParam> whereParams;
    QString groupBy; // " GROUP BY ...", or empty
    QString keyOrder; // " ORDER BY" the key, for a request that names no order
    // The usual read, a page in key order with no search: its whole text.
    QString pageInKeyOrder;
};

// A SELECT's text from its parts; every value is a mark, bound in the order
// the marks appear.
QString assembleSelect(const SelectText& text, const QStringList& filters, const QString& orderBy, qint64 offset,
                       qint64 limit, const SqlDialect& dialect, const QStringList& mergedFilters = {})
{
    // Only the text is built here. The caller binds the values and has to use the same limit and
    // offset, because their signs decide which paging marks appear.
    QString sql = text.selectFrom;
    if (!filters.isEmpty())
        sql += u" WHERE "_qs + filters.join(u" AND "_qs);
    sql += text.groupBy;
    // HAVING comes after the grouping because these conditions test totals, which do not exist yet
    // when WHERE picks the rows.
    if (!mergedFilters.isEmpty())
        sql += u" HAVING "_qs + mergedFilters.join(u" AND "_qs);
    sql += orderBy;
    // A limit of 0 still counts as a limit and reads no rows. Without one, an offset above 0 needs
    // its own form: SQLite accepts OFFSET only after a LIMIT, and there -1 means no limit.
    if (limit >= 0)
        sql += u" LIMIT ? OFFSET ?"_qs;
    else if (offset > 0)
        sql += dialect.isPostgres() ? u" OFFSET ?"_qs : u" LIMIT -1 OFFSET ?"_qs;
    return sql;
}

// Writes the fragments of one statement. Most methods return text and also append to binds, so
// calling one and dropping its text, or placing texts in another order than the calls, shifts the
// later values onto the wrong marks. It keeps references to the provider and dialect, which must
// outlive it.
struct SelectBuilder
{
    const ProviderDecl& provider;
    const SqlDialect& dialect;
    QVariantList binds;

    const ProviderColumn& column(int index) const { return provider.columns[index]; }

    // The returned mark has to go into the statement after the marks already handed out and before
    // the next ones.
    QString bind(const QVariant& value)
    {
        binds.append(value);
        return u"?"_qs;
    }

    // Converts a value to the column's type before it is bound, so one that does not fit is
    // reported with the field's name and does not reach the database.
    QVariant columnValue(const ProviderColumn& target, const Variant& value)
    {
        try {
            return dialect.toSqlValue(value, target.type, target.name);
        } catch (const EProviderError&) {
            // Passed on as it is, since wrapping it would put one message to the clerk inside
            // another.
            throw;
        } catch (const Exception& error) {
            throw EProviderError(u"El valor %1 no sirve para el campo \"%2\": %3"_qs.arg(
                value.debugText(), target.name, error.message()));
        }
    }

    // A date with no time as the upper bound of a date-time column covers
    // that whole day: "until 31/05" includes 31/05 at 18:00.
    bool isWholeDayBound(const ProviderColumn& target, const Variant& value) const
    {
        if (target.type != ftDateTime || value.type() != VarType::DateTime)
            return false;
        // The count of milliseconds divides evenly by a day only at midnight. A midnight given on
        // purpose looks the same as a date with no time and is treated alike.
        return value.toDateTime().toMSecs() % MillisecondsPerDay == 0;
    }

    QString upperBound(const ProviderColumn& target, const Variant& value, bool inclusive)
    {
        // Only the inclusive bound moves: "<= 31/05" becomes "< 01/06", which keeps 31/05 at
        // 23:59:59.999, while "< 31/05" stays as it is and leaves that day out.
        if (inclusive && isWholeDayBound(target, value)) {
            const TDateTime nextDay = TDateTime::fromMSecs(value.toDateTime().toMSecs() + MillisecondsPerDay);
            return target.expression + u" < "_qs + bind(columnValue(target, Variant(nextDay)));
        }
        return target.expression + (inclusive ? u" <= "_qs : u" < "_qs) + bind(columnValue(target, value));
    }

    // Columns that are not folded text are cast first, so a number or a date can be searched by a
    // part of its text. The column is folded here and the pattern in escapedPattern; a match that
    // ignores how a text was typed needs both.
    QString textOperand(const ProviderColumn& target) const
    {
        const QString text = IsFoldedTextType(target.type) ? target.expression
                                                           : u"CAST(%1 AS TEXT)"_qs.arg(target.expression);
        return dialect.foldedExpression(text);
    }

    // "%" and "_" typed by a clerk match themselves.
    static QString escapedPattern(const QString& text)
    {
        QString escaped = qfold(text);
        // The backslash goes first; done later, it would double the ones added for "%" and "_".
        // With this order "50%" becomes "50\%".
        escaped.replace(u'\\', u"\\\\"_qs);
        escaped.replace(u'%', u"\\%"_qs);
        escaped.replace(u'_', u"\\_"_qs);
        return escaped;
    }

    QString like(const ProviderColumn& target, const QString& pattern)
    {
        // The ESCAPE clause is stated because SQLite has no default escape character, and without
        // it the backslashes from escapedPattern would be matched as text.
        return textOperand(target) + u" LIKE "_qs + bind(pattern) + u" ESCAPE '\\'"_qs;
    }

    QString textValue(const ProviderColumn& target, const Variant& value) const
    {
        if (value.isArray())
            throw EProviderError(u"La búsqueda sobre \"%1\" requiere un texto."_qs.arg(target.name));
        return value.toString();
    }

    static bool IsIntegerType(TFieldType type)
    {
        return type == ftSmallint || type == ftInteger || type == ftLargeint || type == ftAutoInc || type == ftWord;
    }

    // A list of keys of any length travels as one JSON array parameter.
    QString integerList(const ProviderColumn& target, const Variant& value, bool negated)
    {
        QStringList items;
        for (const Variant& item : value.array()) {
            // Each item passes through the column's conversion first, so the JSON text is made
            // only of numbers and nulls: the keys 3, 5 and 8 travel as "[3,5,8]" under one mark.
            const QVariant bound = columnValue(target, item);
            items.append(bound.isNull() ? u"null"_qs : QString::number(bound.toLongLong()));
        }
        const QString mark = bind(u'[' + items.join(u',') + u']');
        const QString values = dialect.isPostgres()
                                   ? u"SELECT CAST(x AS BIGINT) FROM json_array_elements_text(CAST(%1 AS JSON)) x"_qs.arg(mark)
                                   : u"SELECT value FROM json_each(%1)"_qs.arg(mark);
        return target.expression + (negated ? u" NOT IN ("_qs : u" IN ("_qs) + values + u')';
    }

    QString list(const ProviderColumn& target, const Variant& value, bool negated)
    {
        if (!value.isArray())
            throw EProviderError(u"La condición sobre \"%1\" requiere una lista de valores."_qs.arg(target.name));
        // "IN ()" is not valid in PostgreSQL, so an empty list becomes a constant: nothing is in
        // it, and everything is outside it.
        if (value.count() == 0)
            return negated ? u"1 = 1"_qs : u"1 = 0"_qs;
        // Decided before the size check, because a list of integers uses one mark whatever its
        // length, while the other types use one mark per value. For those, 5000 values pass and
        // 5001 raise an error.
        if (IsIntegerType(target.type))
            return integerList(target, value, negated);
        if (value.count() > MaxListValues)
            throw EProviderError(u"La lista de valores sobre \"%1\" es demasiado larga."_qs.arg(target.name));
        QStringList marks;
        for (const Variant& item : value.array())
            marks.append(bind(columnValue(target, item)));
        return target.expression + (negated ? u" NOT IN ("_qs : u" IN ("_qs) + marks.join(u", "_qs) + u')';
    }

    // Returns one condition as text without outer parentheses. The result may hold several terms
    // joined by AND, so the caller encloses it before combining it with others.
    QString condition(const RecordCondition& condition)
    {
        ProviderColumn merged;
        const ProviderColumn* filtered = &column(condition.column);
        // An aggregate's filterOn is only the name conditions call it by.
        if (!filtered->filterExpression.isEmpty() && !filtered->aggregate) {
            // Works on a copy, because the declaration is shared between requests. The copy is
            // declared at the top of the method since target and expression refer into it until
            // the end.
            merged = *filtered;
            merged.expression = merged.filterExpression;
            filtered = &merged;
        }
        const ProviderColumn& target = *filtered;
        const Variant& value = condition.value;
        const QString& expression = target.expression;
        const bool valueIsNull = value.isEmptyOrNull();
        // In SQL a comparison with null is true for no row, so equal and not equal turn into null
        // tests. The other operators have no meaning without a value and raise an error.
        if (valueIsNull && condition.op != opIsNull && condition.op != opIsNotNull) {
            if (condition.op == opEqual)
                return expression + u" IS NULL"_qs;
            if (condition.op == opNotEqual)
                return expression + u" IS NOT NULL"_qs;
            throw EProviderError(u"La condición sobre \"%1\" requiere un valor."_qs.arg(target.name));
        }
        // Relies on the order of the operator enum: those that take one value run up to
        // opAllWords, and opBetween and the list operators have to stay after it.
        if (value.isArray() && condition.op <= opAllWords)
            throw EProviderError(u"La condición sobre \"%1\" requiere un solo valor."_qs.arg(target.name));
        switch (condition.op) {
        case opEqual:
            return expression + u" = "_qs + bind(columnValue(target, value));
        case opNotEqual:
            return expression + u" <> "_qs + bind(columnValue(target, value));
        case opGreater:
            return expression + u" > "_qs + bind(columnValue(target, value));
        case opLess:
            return upperBound(target, value, false);
        case opGreaterOrEqual:
            return expression + u" >= "_qs + bind(columnValue(target, value));
        case opLessOrEqual:
            return upperBound(target, value, true);
        case opStartsWith:
            return like(target, escapedPattern(textValue(target, value)) + u'%');
        case opEndsWith:
            return like(target, u'%' + escapedPattern(textValue(target, value)));
        case opContains:
            return like(target, u'%' + escapedPattern(textValue(target, value)) + u'%');
        case opAllWords: {
            // Each word must appear, in whatever order: "perez juan" finds "Juan Perez". A text of
            // spaces alone has no words and filters nothing.
            const QStringList words = textValue(target, value).split(u' ', Qt::SkipEmptyParts);
            if (words.isEmpty())
                return u"1 = 1"_qs;
            QStringList parts;
            for (const QString& word : words)
                parts.append(like(target, u'%' + escapedPattern(word) + u'%'));
            return parts.join(u" AND "_qs);
        }
        case opBetween: {
            if (!value.isArray() || value.count() != 2)
                throw EProviderError(
                    u"La condición \"entre\" sobre \"%1\" requiere dos valores [desde, hasta]."_qs.arg(target.name));
            // Either end may be null and leaves that side open: [null, 31/05] gives only the upper
            // bound, and two nulls filter nothing. The upper end goes through upperBound, so a
            // bare date includes its whole day.
            QStringList parts;
            if (!value[0].isEmptyOrNull())
                parts.append(expression + u" >= "_qs + bind(columnValue(target, value[0])));
            if (!value[1].isEmptyOrNull())
                parts.append(upperBound(target, value[1], true));
            return parts.isEmpty() ? u"1 = 1"_qs : parts.join(u" AND "_qs);
        }
        case opInList:
            return list(target, value, false);
        case opNotInList:
            return list(target, value, true);
        case opIsNull:
            return expression + u" IS NULL"_qs;
        case opIsNotNull:
            return expression + u" IS NOT NULL"_qs;
        }
        // Reached when the operator's number matches no case above.
        throw EProviderError(u"El operador %1 no existe."_qs.arg(condition.op));
    }

    // The values of a text's parameters, bound in the order their marks appear.
    void bindParams(const QList<TextParam>& named, const Variant& params)
    {
        for (const TextParam& param : named) {
            // A parameter the request leaves out arrives here as null and is still bound, since
            // its mark is already in the text. A name used twice is looked up and bound twice.
            const Variant value = RequestParamValue(params, param.name);
            try {
                bind(dialect.toSqlValue(value, param.type, param.name));
            } catch (const Exception& error) {
                throw EProviderError(u"El valor del parámetro \"%1\" no es válido: %2"_qs.arg(param.name, error.message()));
            }
        }
    }

    // Binds nothing, so it may be called at whatever point of the building. With no terms it
    // returns an empty text, and the statement goes without ORDER BY.
    QString orderBy(const QList<RecordOrder>& terms) const
    {
        QStringList orderTerms;
        for (const RecordOrder& term : terms)
            orderTerms.append(orderTerm(provider.columns[term.column], term.descending));
        return orderTerms.isEmpty() ? QString() : u" ORDER BY "_qs + orderTerms.join(u", "_qs);
    }

    // seek compares through the same dialect expression. If the two differed, a page read by seek
    // could repeat or skip rows at its start.
    QString orderTerm(const ProviderColumn& target, bool descending) const
    {
        QString term = dialect.orderExpression(target.expression, target.type);
        if (descending)
            term += u" DESC"_qs;
        // PostgreSQL puts nulls last in ascending order; SQLite first. Keys
        // are never null, and keeping them bare lets an index serve the order.
        if (dialect.isPostgres() && !target.key)
            term += descending ? u" NULLS LAST"_qs : u" NULLS FIRST"_qs;
        return term;
    }

    // The rows that sort after a row with these values of the order terms:
    // (t1 after v1) OR (t1 = v1 AND t2 after v2) OR ... Nulls sort first in
    // ascending order and last in descending, on both databases. Folded texts
    // are folded by the database on both sides, so the row compares equal to
    // its own values. Values are bound in the order their marks appear.
    QString seek(const QList<RecordOrder>& terms, const QList<Variant>& values)
    {
        // Binds the value again on each call, because a term's value appears once in its own
        // alternative and once more in each later one.
        const auto sortedValue = [&](int i) {
            const ProviderColumn& target = column(terms[i].column);
            const QString mark = bind(columnValue(target, values[i]));
            return dialect.orderExpression(mark, target.type);
        };
        const auto sorted = [&](int i) {
            const ProviderColumn& target = column(terms[i].column);
            return dialect.orderExpression(target.expression, target.type);
        };
        const auto equal = [&](int i) {
            // An "=" against null would be true for no row and would drop the alternatives that go
            // on to the later terms.
            if (values[i].isEmptyOrNull())
                return column(terms[i].column).expression + u" IS NULL"_qs;
            const QString left = sorted(i);
            return left + u" = "_qs + sortedValue(i);
        };
        const auto after = [&](int i) {
            const QString& expression = column(terms[i].column).expression;
            // In ascending order nulls come first, so what follows a null on this term is whatever
            // has a value.
            if (values[i].isEmptyOrNull())
                return expression + u" IS NOT NULL"_qs;
            const QString left = sorted(i);
            // A null is never greater than a value, which suits ascending order: rows with a null
            // here were already passed.
            if (!terms[i].descending)
                return left + u" > "_qs + sortedValue(i);
            const QString value = sortedValue(i);
            return u"(%1 < %2 OR %3 IS NULL)"_qs.arg(left, value, expression);
        };
        // For a name ascending, then the key, after the row ("Ana", 7), this gives (name > ?) OR
        // (name = ? AND key > ?), with "Ana", "Ana" and 7 bound in that order.
        QStringList alternatives;
        for (int i = 0; i < terms.size(); ++i) {
            // Nothing sorts after a null in descending order.
            if (terms[i].descending && values[i].isEmptyOrNull())
                continue;
            QStringList parts;
            for (int j = 0; j < i; ++j)
                parts.append(equal(j));
            parts.append(after(i));
            alternatives.append(u'(' + parts.join(u" AND "_qs) + u')');
        }
        // Left empty when every term is descending and stands at a null, or when there are no
        // terms; then no row can follow.
        return alternatives.isEmpty() ? u"1 = 0"_qs : alternatives.join(u" OR "_qs);
    }
};

// Depends on the declaration and the dialect alone. The result is shared between requests through
// the cache, so no value of a request may enter it.
SelectText makeSelectText(const ProviderDecl& provider, const SqlDialect& dialect)
{
    // Follows the order of the declaration, so a result column's position is also its index in
    // provider.columns.
    QStringList selectList;
    for (const ProviderColumn& column : provider.columns)
        selectList.append(dialect.selectExpression(column.expression, column.type));
    MarkedText from = markParams(provider, provider.from);
    SelectText text;
    text.selectFrom = u"SELECT "_qs + selectList.join(u", "_qs) + u" FROM "_qs + from.sql;
    text.fromParams = std::move(from.params);
    if (!provider.where.trimmed().isEmpty()) {
        MarkedText where = markParams(provider, provider.where);
        text.where = u'(' + where.sql + u')';
        text.whereParams = std::move(where.params);
    }
    // Copied as written: ":NAME" parameters are marked only in the joins and the fixed where.
    if (!provider.groupBy.isEmpty())
        text.groupBy = u" GROUP BY "_qs + provider.groupBy;
    // Orders by the key alone, as the request's list is empty here; a provider without a key gets
    // an empty text.
    text.keyOrder = SelectBuilder{provider, dialect, {}}.orderBy(ProviderOrderTerms(provider, {}));
    const QStringList fixedFilter = text.where.isEmpty() ? QStringList() : QStringList{text.where};
    // Only the sign of the limit shapes the text, so this serves each limit from 0 up; the real
    // limit and offset are bound with the request.
    text.pageInKeyOrder = assembleSelect(text, fixedFilter, text.keyOrder, 0, 1, dialect);
    return text;
}

} // namespace ProviderSqlDetail

using namespace ProviderSqlDetail;

Variant RequestParamValue(const Variant& params, const QString& name)
{
    if (!params.isArray())
        return Variant::null();
    // The first item with the name wins. Items that are not arrays, have fewer than two elements
    // or do not begin with a text are passed over without an error.
    for (const Variant& item : params.array())
        if (item.isArray() && item.count() >= 2 && item[0].isString()
            && item[0].toString().compare(name, Qt::CaseInsensitive) == 0)
            return item[1];
    return Variant::null();
}

QList<RecordOrder> ProviderOrderTerms(const ProviderDecl& provider, const QList<RecordOrder>& orders)
{
    QList<int> keyColumns;
    for (int c = 0; c < provider.columns.size(); ++c)
        if (provider.columns[c].key)
            keyColumns.append(c);
    // The stable sort keeps columns of equal rank in the order they are declared, so the order is
    // the same on each call, as seeking from one page to the next needs.
    std::stable_sort(keyColumns.begin(), keyColumns.end(), [&](int left, int right) {
        return provider.columns[left].keyRank < provider.columns[right].keyRank;
    });
    // With key columns 0 (rank 2) and 3 (rank 1) and a request for column 5 descending, the terms
    // are 5 descending, 3, 0. A key column the request already names is added again; it does not
    // change the order, but it counts as a term and needs its own value in a seek.
    QList<RecordOrder> terms = orders;
    for (const int c : keyColumns)
        terms.append({c, false});
    return terms;
}

// When this is false ProviderOrderTerms adds nothing to the request's orders, so rows that tie on
// them have no fixed place between pages.
bool ProviderHasKey(const ProviderDecl& provider)
{
    return std::any_of(provider.columns.begin(), provider.columns.end(),
                       [](const ProviderColumn& column) { return column.key; });
}

SqlStatement BuildProviderSelect(const ProviderDecl& provider, const SqlDialect& dialect, const Variant& params,
                                 const QList<RecordCondition>& conditions, const QList<RecordOrder>& orders,
                                 qint64 offset, qint64 limit, const QList<Variant>& seekAfter)
{
    SelectBuilder builder{provider, dialect, {}};
    // The two databases have separate entries because the dialect writes different text for each.
    // The shared pointer keeps the text alive until the statement is built.
    const std::shared_ptr<const SelectText> text = provider.readCache.get<SelectText>(
        provider, dialect.isPostgres() ? ProviderReadCache::PostgresSelect : ProviderReadCache::SqliteSelect,
        [&] { return makeSelectText(provider, dialect); });
    // A join may name parameters too (a total up to a date); its marks come
    // before the where's.
    builder.bindParams(text->fromParams, params);
    QStringList filters;
    if (!text->where.isEmpty()) {
        builder.bindParams(text->whereParams, params);
        filters.append(text->where);
    }
    // Follows the same branches as the end of assembleSelect, limit before offset. It reads offset
    // by reference, so it sees the 0 that a seek sets, and it has to be called after the other
    // values are bound.
    const auto bindPaging = [&] {
        if (limit >= 0) {
            builder.bind(limit);
            builder.bind(offset);
        } else if (offset > 0) {
            builder.bind(offset);
        }
    };
    // With nothing to add to the fixed text, the stored statement serves as it is. A read with no
    // limit has other paging marks and takes the long way.
    if (conditions.isEmpty() && orders.isEmpty() && seekAfter.isEmpty() && limit >= 0) {
        bindPaging();
        return {text->pageInKeyOrder, builder.binds};
    }
    // The marks bind in the order they appear: the rows' conditions and the
    // seek (WHERE) before the merged rows' (HAVING).
    const auto isMerged = [&](const RecordCondition& condition) {
        // A total can be tested only after grouping. Without a GROUP BY in the declaration,
        // conditions on an aggregate column go to WHERE like the rest.
        return !provider.groupBy.isEmpty() && provider.columns[condition.column].aggregate;
    };
    for (const RecordCondition& condition : conditions)
        if (!isMerged(condition))
            filters.append(u'(' + builder.condition(condition) + u')');
    const QList<RecordOrder> terms = ProviderOrderTerms(provider, orders);
    if (!seekAfter.isEmpty()) {
        // The values are paired with the terms by position, including the key terms added after
        // the request's own orders.
        QNTR_ASSERT(seekAfter.size() == terms.size(), "a seek needs one value per order term");
        filters.append(u'(' + builder.seek(terms, seekAfter) + u')');
        // The seek already leaves out the rows that were sent; keeping the offset would skip as
        // many again.
        offset = 0;
    }
    // A second pass over the conditions, not one loop that sorts them into two lists: the values
    // of HAVING must be bound after those of the seek, whose marks come earlier.
    QStringList mergedFilters;
    for (const RecordCondition& condition : conditions)
        if (isMerged(condition))
            mergedFilters.append(u'(' + builder.condition(condition) + u')');
    bindPaging();
    // The stored text equals what the builder would write for these terms when the request names
    // no order.
    const QString orderBy = orders.isEmpty() ? text->keyOrder : builder.orderBy(terms);
    return {assembleSelect(*text, filters, orderBy, offset, limit, dialect, mergedFilters), builder.binds};
}
