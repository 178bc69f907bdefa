#pragma once

#include "packet/DataPacket.h"

#include <QString>

#include <cstdlib>

// The level of a provider's packet reached through a nested field of its
// parent level; a benchmark built on a level that is not there stops.
inline int levelOf(const DataPacket& packet, int parent, const QString& field)
{
    for (int i = 1; i < packet.levels.size(); ++i)
        if (packet.levels[i].parentLevel == parent
            && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
            return i;
    std::abort();
}
