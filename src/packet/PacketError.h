#pragma once

#include "common/Exceptions.h"

// A data packet or an encoded value that cannot be read or written: corrupt,
// truncated or foreign input, or a packet whose shape is impossible.
class EPacketError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};
