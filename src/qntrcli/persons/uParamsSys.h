#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TDataSource;
class TFBClientDataSet;

// "Parámetros de sistema": the server's system parameters, neither created
// nor deleted here. Everybody may look at them; only a system administrator
// edits one.
class TwndParamsSys : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndParamsSys(QWidget* owner = nullptr);

    TFBClientDataSet* const tbParamsSys;
    TDataSource* const dsParamsSys;

protected:
    void FormCreate() override;
};
