#pragma once

#include "common/Exceptions.h"

// A provider request the server refuses before touching the database: an
// unknown provider or field, a malformed envelope, an operator or value that
// does not fit. The message is the Spanish text the clerk reads.
class EProviderError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};
