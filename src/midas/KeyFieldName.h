#pragma once

#include <QString>

class TClientDataSet;

// The fields the dataset flags as part of its provider's key, in field order,
// as "A;B"; empty when none is flagged. Once the dataset has opened on a
// provider's data, the flags are the ones that data carried.
QString GetKeyFieldName(const TClientDataSet& DataSet);
