#include "midas/ChangeLog.h"

#include "common/QntrAssert.h"

namespace ChangeLogUnit {
bool countsAsChange(const ChangeEntry& entry) { return !entry.voided && !entry.cascaded; }
} // namespace ChangeLogUnit

int ChangeLog::append(const ChangeEntry& entry)
{
    m_entries.push_back(entry);
    if (ChangeLogUnit::countsAsChange(entry))
        ++m_changeCount;
    return length() - 1;
}

ChangeEntry ChangeLog::takeLast()
{
    QNTR_ASSERT(!m_entries.empty(), QStringLiteral("Se quitó un cambio de un registro de cambios vacío"));
    ChangeEntry entry = m_entries.back();
    m_entries.pop_back();
    if (ChangeLogUnit::countsAsChange(entry))
        --m_changeCount;
    return entry;
}

void ChangeLog::voidEntry(int index)
{
    ChangeEntry& entry = m_entries[size_t(index)];
    if (ChangeLogUnit::countsAsChange(entry))
        --m_changeCount;
    entry.voided = true;
}

void ChangeLog::clear()
{
    m_entries.clear();
    m_changeCount = 0;
}
