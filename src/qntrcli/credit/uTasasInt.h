#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Tasas": the interest-rate tables with their type, category and reference
// percentage; each opens in its record dialog with its periods.
class TwndTasasInt : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndTasasInt(QWidget* owner = nullptr);

    TFBClientDataSet* const tbTasasInt;
    TDataSource* const dsTasasInt;

protected:
    void FormCreate() override;
};
