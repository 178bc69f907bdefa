#pragma once

#include "qntrcli/accounting/AccountingCatalogBrowser.h"

// "Ejercicios contables": the fiscal years with their state, chart,
// tolerance and rounding account.
class TwndCblEjercicios : public TwndCblCatalog
{
    Q_OBJECT

public:
    explicit TwndCblEjercicios(QWidget* owner = nullptr);
};
