/*
 * Hands out a list of keys in slices of at most Size, the last one shorter: 1200 keys at 500 go as
 * 500, 500 and 200.
 */
#include "qntrcli/datamodules/uGenRowPackets.h"

#include <algorithm>

TGenRowPackets::TGenRowPackets(const Variant& Ids, int Size)
    : m_size(std::max(1, Size))
{
    if (Ids.isArray())
        m_ids = Ids.array();
    else if (!Ids.isEmptyOrNull())
        m_ids.append(Ids);
}

bool TGenRowPackets::Next()
{
    if (m_next >= m_ids.size())
        return false;
    const int count = std::min<int>(m_size, m_ids.size() - m_next);
    m_current = Variant(m_ids.mid(m_next, count));
    m_next += count;
    return true;
}
