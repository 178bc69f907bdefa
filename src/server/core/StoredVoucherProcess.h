#pragma once

#include <QHash>
#include <QtGlobal>

class Database;

// The process of a stored voucher's definition; 0 when there is no such
// voucher.
int StoredVoucherProcess(Database& database, qint64 cbteId);

// While one lives on a thread, the processes StoredVoucherProcess finds on
// its database are read once: the checks that end a save each ask for the
// voucher's process, which the save's own rows no longer change by then.
class StoredVoucherProcessScope
{
public:
    explicit StoredVoucherProcessScope(Database& database);
    ~StoredVoucherProcessScope();
    StoredVoucherProcessScope(const StoredVoucherProcessScope&) = delete;
    StoredVoucherProcessScope& operator=(const StoredVoucherProcessScope&) = delete;

private:
    friend int StoredVoucherProcess(Database& database, qint64 cbteId);
    Database& m_database;
    QHash<qint64, int> m_processes;
    StoredVoucherProcessScope* m_outer;
};
