#include "server/core/StoredVoucherProcess.h"

#include "server/Database.h"

namespace StoredVoucherProcessDetail {

thread_local StoredVoucherProcessScope* current = nullptr;

int read(Database& database, qint64 cbteId)
{
    return database
        .scalar(u"SELECT d.PRC_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                {cbteId})
        .toInt();
}

} // namespace StoredVoucherProcessDetail

StoredVoucherProcessScope::StoredVoucherProcessScope(Database& database)
    : m_database(database), m_outer(StoredVoucherProcessDetail::current)
{
    StoredVoucherProcessDetail::current = this;
}

StoredVoucherProcessScope::~StoredVoucherProcessScope() { StoredVoucherProcessDetail::current = m_outer; }

int StoredVoucherProcess(Database& database, qint64 cbteId)
{
    using namespace StoredVoucherProcessDetail;
    StoredVoucherProcessScope* scope = current;
    if (!scope || &scope->m_database != &database)
        return read(database, cbteId);
    const auto found = scope->m_processes.constFind(cbteId);
    if (found != scope->m_processes.constEnd())
        return *found;
    const int process = read(database, cbteId);
    // A voucher not there yet may be written later in the scope.
    if (process != 0)
        scope->m_processes.insert(cbteId, process);
    return process;
}
