#pragma once

#include "qntrcli/accounting/AccountingCatalogBrowser.h"

// "Planes": the charts of accounts. The default chart is not deleted.
class TwndCblPlanes : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblPlanes(QWidget* owner = nullptr);
};
