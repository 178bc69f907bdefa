#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Personal": the staff, opened from the main menu. After an edit only that
// row is read again.
class TwndPersonales : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPersonales(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPersonales;
    TDataSource* const dsPersonales;

protected:
    void FormCreate() override;
};
