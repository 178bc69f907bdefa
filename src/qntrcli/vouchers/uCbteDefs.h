#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Config. Propiedades de Comprobantes": the voucher definitions, whose
// property values an administrator edits and anyone may look at.
class TwndCbteDefs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbteDefs(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteDef;
    TDataSource* const dsCbteDef;

protected:
    void FormCreate() override;

private:
    void declareFields();
    void runProperties(int Mode);

    TSharedConnection m_shcMDQ;
};
