#pragma once

#include "common/Variant.h"

// The keys a batch generator walks, a packet at a time: the generator opens
// its row dataset for one packet, so a run over the whole membership holds
// no more than one packet of rows.
class TGenRowPackets
{
public:
    static constexpr int PacketRows = 500;

    // Ids: a variant array of keys (a single key is a list of one).
    explicit TGenRowPackets(const Variant& Ids, int Size = PacketRows);

    // Moves to the next packet; false once every key was handed out.
    bool Next();
    // The packet's keys, in the order given.
    const Variant& Current() const { return m_current; }

private:
    VariantArray m_ids;
    int m_size;
    int m_next = 0;
    Variant m_current;
};
