#pragma once

#include "qntrcli/accounting/AccountingCatalogBrowser.h"

// "Operaciones contables": the operations under which business objects are assigned their accounts.
class TwndCblOperaciones : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblOperaciones(QWidget* owner = nullptr);
};
