#pragma once

#include "common/Conversions.h"
#include "common/DateTime.h"
#include "vcl/TextEdits.h"

// The date a query box holds; an empty or unreadable box is no date (0).
inline TDateTime TypedDate(const TDateEdit& Edit)
{
    TDateTime date;
    return TryStrToDate(Edit.text().trimmed(), date) ? date : TDateTime();
}
