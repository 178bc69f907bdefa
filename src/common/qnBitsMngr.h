#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <array>

// The groups (1 to 256) a user belongs to, or that may see a menu entry or a
// form object: group n is bit 128 shr ((n - 1) mod 8) of byte (n - 1) div 8.
using TGroupSet = std::array<quint8, 32>;

// Bit 1 is the value 128 of the byte, bit 8 the value 1.
bool BitActiveInChar(quint8 Value, int Bit);
// Value with that bit flipped.
quint8 ActivateBitInChar(quint8 Value, int Bit);

// Flips group Bit: a group already set becomes clear.
void ActivateBit(int Bit, TGroupSet& Flags);
bool BitIsActive(const TGroupSet& Flags, int Bit);

// The stored form: the set's bytes, first byte first; missing bytes are zero and
// bytes beyond the 32nd are ignored.
TGroupSet StrToFlags(const QByteArray& S);
// True when the sets share a group; an empty set shares none.
bool FlagsIntersect(const TGroupSet& A, const TGroupSet& B);
