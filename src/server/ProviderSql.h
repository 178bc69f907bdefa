#pragma once

#include "server/RecordsRequest.h"

#include <QList>
#include <QString>
#include <QVariantList>

struct ProviderDecl;
class SqlDialect;
class Variant;

struct SqlStatement
{
    QString sql;
    QVariantList binds;
};

// The terms a provider's rows are sorted by: the request's orders, then every
// key column, which makes the order total when the provider declares a key.
QList<RecordOrder> ProviderOrderTerms(const ProviderDecl& provider, const QList<RecordOrder>& orders);
bool ProviderHasKey(const ProviderDecl& provider);

// The SELECT of a provider's declared columns (by position) with its fixed
// where and the request's parameters, conditions and orders. Every value is
// bound; names come only from the declaration. The ORDER BY always ends with
// the key, so that paging by offset is exact. limit -1 reads every row from
// offset. With seekAfter (one value per ProviderOrderTerms, of a row already
// sent) it reads the rows that sort after that row instead, from offset 0.
// Raises EProviderError in Spanish for a value that does not fit its field or
// operator, or a parameter the provider does not declare.
SqlStatement BuildProviderSelect(const ProviderDecl& provider, const SqlDialect& dialect, const Variant& params,
                                 const QList<RecordCondition>& conditions, const QList<RecordOrder>& orders,
                                 qint64 offset, qint64 limit, const QList<Variant>& seekAfter = {});

// The value of a named parameter in a request's parameter list: an array of
// [name, value, ...] items. Null when the request does not give it.
Variant RequestParamValue(const Variant& params, const QString& name);
