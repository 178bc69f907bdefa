#pragma once

#include "common/Variant.h"
#include "packet/DecodeBudget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// The binary form of a Variant that requests and replies travel in. Every kind
// but Object is kept exactly: bytes stay bytes, currencies keep their raw
// ten-thousandths and dates the bits of their double. Arrays nest up to
// MaxVariantDepth levels.
inline constexpr int MaxVariantDepth = 32;

// Raises EPacketError for an Object, or arrays nested too deep.
QByteArray encodeVariant(const Variant& value);
// The same bytes in consecutive pieces: a byte value of at least
// SharedPieceBytes is a piece of its own, shared with the value rather than
// copied, so a large reply goes out without being copied whole first.
inline constexpr qsizetype SharedPieceBytes = qsizetype(64) << 10;
QList<QByteArray> encodeVariantPieces(const Variant& value);
// Raises EPacketError with a Spanish message for empty, foreign, truncated or
// corrupt input, for anything left over after the value, and for a value
// whose decoded form would not fit in budget.
Variant decodeVariant(QByteArrayView data, DecodeBudget& budget);
Variant decodeVariant(QByteArrayView data);
// The same for bytes nobody else holds: a byte value that is most of them
// keeps their memory instead of a copy (it holds at most the rest besides).
Variant decodeVariantInPlace(QByteArray&& data, DecodeBudget& budget);
