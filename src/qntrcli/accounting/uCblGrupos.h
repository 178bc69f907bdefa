#pragma once

#include "qntrcli/accounting/AccountingCatalogBrowser.h"

// "Grupos": the accounting groups that accounts receiving entries belong to.
class TwndCblGrupos : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblGrupos(QWidget* owner = nullptr);
};
