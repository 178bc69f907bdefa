#pragma once

#include "packet/DataPacket.h"
#include "packet/DecodeBudget.h"
#include "packet/PacketError.h"

#include <QByteArray>
#include <QByteArrayView>

// The binary wire form of a data packet: a magic and version header, the
// metadata of every level, then one block of rows per level (nested rows carry
// their parent's ordinal, so decoding never recurses), with a state per row in
// a delta.
inline constexpr int MaxPacketNestingDepth = 32;

// Raises EPacketError when checkPacket does.
QByteArray encodePacket(const DataPacket& packet);
// The bytes of a packet of one level with these fields that come before its
// rows (see PacketRowWriter). Raises EPacketError when encodePacket would.
QByteArray encodePacketHead(const FieldDescs& fields);
// Raises EPacketError with a Spanish message for empty, foreign, truncated or
// corrupt input; nothing is allocated from a count the input cannot hold, nor
// beyond what budget allows.
DataPacket decodePacket(QByteArrayView data, DecodeBudget& budget);
DataPacket decodePacket(QByteArrayView data);
// The same, for wire bytes nobody else holds: the pages already read go back
// to the system while the rows are decoded, so a large packet's bytes and its
// rows are never held whole at once. Bytes still shared are only read.
DataPacket decodePacketConsuming(QByteArray&& data, DecodeBudget& budget);
DataPacket decodePacketConsuming(QByteArray&& data);

// Raises EPacketError when the packet could not have come from a dataset:
// broken nesting, repeated or unnamed fields, types no store holds, nested
// rows without their parent, delta rows without a valid state.
void checkPacket(const DataPacket& packet);
