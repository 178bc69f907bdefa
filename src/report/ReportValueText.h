#pragma once

#include "common/Variant.h"

#include <QString>

// A value as a report prints it: through the format string when there is one
// (numbers and dates; a text stays as it is), else its plain text.
QString ReportValueText(const Variant& value, const QString& format);
