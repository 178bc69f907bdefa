#pragma once

#include <QString>

#include <functional>

class TFBClientDataSet;

// Loads Record on the row its key parameter names (-1 names none: an empty
// set that still carries the fields, for a new row), runs Run, and closes
// Record again whatever Run did. Returns Run's result (a modal result).
int RunOnRecord(TFBClientDataSet& Record, const QString& KeyParam, int Key, const std::function<int()>& Run);
