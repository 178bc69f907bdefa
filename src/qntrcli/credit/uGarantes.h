#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Garantes": the guarantors and surety bonds of every member, read only.
class TwndGarantes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndGarantes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbGarantes;
    TDataSource* const dsGarantes;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;
};
