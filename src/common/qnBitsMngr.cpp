/*
 * Keeps group membership as single bits in a fixed 32-byte array. ActivateBit and BitIsActive
 * split a group number into a byte index and a bit from 1 to 8, then leave the bit work to the two
 * single-byte functions. FlagsIntersect needs no group numbers and compares byte by byte.
 */
#include "common/qnBitsMngr.h"

#include "common/QntrAssert.h"

#include <algorithm>

namespace qnBitsMngrUnit {

constexpr int MaxGroup = 256;

quint8 bitMask(int bit) { return quint8(0x80u >> (bit - 1)); }

// Groups count from 1: group 8 is still in byte 0, group 9 opens byte 1 and group 256 is in byte
// 31, the last.
qsizetype byteIndexOf(int group) { return (group - 1) / 8; }

int bitInByteOf(int group) { return (group - 1) % 8 + 1; }

} // namespace qnBitsMngrUnit

bool BitActiveInChar(quint8 Value, int Bit)
{
    QNTR_ASSERT(Bit >= 1 && Bit <= 8, QStringLiteral("BitActiveInChar: El valor de Bit debe estar entre 1 y 8"));
    return (Value & qnBitsMngrUnit::bitMask(Bit)) != 0;
}

quint8 ActivateBitInChar(quint8 Value, int Bit)
{
    QNTR_ASSERT(Bit >= 1 && Bit <= 8, QStringLiteral("ActivateBitInChar: El valor Bit debe estar entre 1 y 8"));
    // Exclusive or, so a second call undoes the first: 0x80 with bit 1 gives 0.
    return Value ^ qnBitsMngrUnit::bitMask(Bit);
}

void ActivateBit(int Bit, TGroupSet& Flags)
{
    using namespace qnBitsMngrUnit;
    // The texts say 255 but group 256 exists; the leading blank is the program's own.
    QNTR_ASSERT(Bit >= 1 && Bit <= MaxGroup, QStringLiteral(" ActivateBit: El valor Bit debe estar entre 1 y 255"));
    quint8& byte = Flags[size_t(byteIndexOf(Bit))];
    byte = ActivateBitInChar(byte, bitInByteOf(Bit));
}

bool BitIsActive(const TGroupSet& Flags, int Bit)
{
    using namespace qnBitsMngrUnit;
    QNTR_ASSERT(Bit >= 1 && Bit <= MaxGroup, QStringLiteral("BitIsActive: El valor Bit debe estar entre 1 y 255"));
    return BitActiveInChar(Flags[size_t(byteIndexOf(Bit))], bitInByteOf(Bit));
}

TGroupSet StrToFlags(const QByteArray& S)
{
    TGroupSet flags{};
    // The shorter length keeps the copy inside both buffers; the bytes not copied stay zero from
    // the initialisation above.
    const qsizetype length = std::min<qsizetype>(S.size(), qsizetype(flags.size()));
    std::copy_n(S.constData(), length, flags.begin());
    return flags;
}

bool FlagsIntersect(const TGroupSet& A, const TGroupSet& B)
{
    for (size_t index = 0; index < A.size(); ++index) {
        if ((A[index] & B[index]) != 0)
            return true;
    }
    return false;
}
