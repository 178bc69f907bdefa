#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Categorías": one row per member category, opened from the main menu.
// After an edit only that row is read again.
class TwndPlanes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPlanes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPlanes;
    TDataSource* const dsPlanes;

protected:
    void FormCreate() override;
};
