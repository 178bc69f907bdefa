#pragma once

#include "midas/FBSnap.h"

// A report dataset whose declared calculated fields come on top of every
// column its provider sends: templates read the provider's columns as they
// come, so only the calculated ones are declared.
class TReportDataSet : public TFBClientDataSet
{
    Q_OBJECT

public:
    using TFBClientDataSet::TFBClientDataSet;

protected:
    Variant DoGetRecords(int count, int& recsOut, int options, const QString& commandText,
                         Variant& params) override;
};
