#pragma once

#include "common/Exceptions.h"

// A template that cannot be read or prepared, a link or field it names that is
// missing, an expression that fails, an image that does not decode, a printer
// that does not exist: the message names the template element.
class EReportError : public Exception
{
public:
    using Exception::Exception;
};
