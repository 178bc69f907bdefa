/*
 * Keeps posted changes in order under positions that stay valid while the front of the log is let
 * go. Position i is held at m_entries[i - m_forgotten], and earlier positions read as one shared
 * voided entry. Appending, taking back and voiding keep m_changeCount equal to the entries that
 * are neither voided nor cascaded.
 */
#include "midas/ChangeLog.h"

#include "common/QntrAssert.h"

#include <algorithm>

namespace ChangeLogUnit {
bool countsAsChange(const ChangeEntry& entry) { return !entry.voided && !entry.cascaded; }

ChangeEntry voidedEntry()
{
    ChangeEntry entry;
    entry.voided = true;
    return entry;
}
} // namespace ChangeLogUnit

const ChangeEntry& ChangeLog::at(int index) const
{
    static const ChangeEntry forgotten = ChangeLogUnit::voidedEntry();
    // With 3 forgotten, position 5 is m_entries[2] and position 1 reads as voided.
    return index < m_forgotten ? forgotten : m_entries[size_t(index - m_forgotten)];
}

int ChangeLog::append(const ChangeEntry& entry)
{
    m_entries.push_back(entry);
    if (ChangeLogUnit::countsAsChange(entry))
        ++m_changeCount;
    return length() - 1;
}

ChangeEntry ChangeLog::takeLast()
{
    QNTR_ASSERT(length() > 0, QStringLiteral("Se quitó un cambio de un registro de cambios vacío"));
    // Only forgotten positions are left: the length still drops by one, so undoing back to a save
    // point comes out even.
    if (m_entries.empty()) {
        --m_forgotten;
        return ChangeLogUnit::voidedEntry();
    }
    ChangeEntry entry = m_entries.back();
    m_entries.pop_back();
    if (ChangeLogUnit::countsAsChange(entry))
        --m_changeCount;
    return entry;
}

void ChangeLog::voidEntry(int index)
{
    if (index < m_forgotten)
        return;
    ChangeEntry& entry = held(index);
    // Tested before the flag is set, so voiding an entry twice lowers the count once.
    if (ChangeLogUnit::countsAsChange(entry))
        --m_changeCount;
    entry.voided = true;
}

void ChangeLog::forgetVoidedPrefix()
{
    const auto firstPending =
        std::find_if(m_entries.begin(), m_entries.end(), [](const ChangeEntry& entry) { return !entry.voided; });
    const int count = int(firstPending - m_entries.begin());
    if (count == 0)
        return;
    m_forgotten += count;
    // Copied into a new vector and swapped, because erasing from the old one would keep its
    // memory.
    std::vector<ChangeEntry> kept(firstPending, m_entries.end());
    m_entries.swap(kept);
}

void ChangeLog::clear()
{
    std::vector<ChangeEntry>().swap(m_entries);
    m_forgotten = 0;
    m_changeCount = 0;
}
