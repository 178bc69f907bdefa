#pragma once

#include "qntrcli/accounting/AccountingCatalogBrowser.h"

// "Clasificación de asientos": the labels of journal entries.
class TwndCblAsiClasif : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblAsiClasif(QWidget* owner = nullptr);
};
