#pragma once

#include "common/FieldTypes.h"
#include "common/Variant.h"
#include "server/ProviderDecl.h"
#include "server/ProviderEngine.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Database;
struct RecordsRequest;
struct SessionUser;

// A column of computed rows: what the packet gives the client's field.
struct ComputedColumn
{
    QString name;
    TFieldType type = ftString;
    int size = 0;
};

using ComputedRows = std::function<QList<VariantArray>(Database&, const Variant& params, const SessionUser* reader)>;

// A provider whose rows rows computes (a simulation the server does not
// keep): read-only, its columns neither filtered nor ordered by, its rows in
// the order rows gives them.
std::shared_ptr<const ProviderDecl> ComputedRowsProvider(const QString& name, const QList<ComputedColumn>& columns,
                                                         QList<ProviderParamDecl> params, ComputedRows rows);

// The packet of rows in provider's columns, as its records reply carries it.
QByteArray ComputedRowsPacket(const ProviderDecl& provider, const QList<VariantArray>& rows);

// A computed provider's reply: count rows (-1 every one), or the page the
// request asks for.
RecordsReply ComputedRecords(const ProviderDecl& provider, Database& database, const Variant& params,
                             const RecordsRequest& request, int count, const SessionUser* reader);
