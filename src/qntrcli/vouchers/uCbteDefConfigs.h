#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// "Config. de Comprobantes": the due-date configurations of the voucher
// definitions, each edited in its dialog.
class TwndCbteDefConfigs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbteDefConfigs(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteDefConfigs;
    TDataSource* const dsCbteDefConfigs;

protected:
    void FormCreate() override;

private:
    void declareFields();
    int runConfig(int CbteDefID, int Mode);

    TSharedConnection m_shcMDG;
};

// "[entity] " and the definition, with its class unless it is the plain one.
void CbteDefConfigsCalcFields(TClientDataSet& DataSet);
