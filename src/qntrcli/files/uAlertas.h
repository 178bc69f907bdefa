#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Alertas": the alerts the server evaluates for their users; inactive ones
// are struck out.
class TwndAlertas : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndAlertas(QWidget* owner = nullptr);

    TFBClientDataSet* const tbAlertas;
    TDataSource* const dsAlertas;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};
