#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Bancos": one row per bank, opened from the main menu. After an edit only
// that row is read again.
class TwndBancos : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndBancos(QWidget* owner = nullptr);

    TFBClientDataSet* const tbBancos;
    TDataSource* const dsBancos;

protected:
    void FormCreate() override;
};
