#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TDataSource;
class TFBClientDataSet;

// "Comprobantes: Control de fecha": the date-control periods recorded for
// the voucher types, grouped by entity. A period is never edited nor
// removed: a new one recorded takes its place.
class TwndCbteCtrlFec : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCbteCtrlFec(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbteCtrlFec;
    TDataSource* const dsCbteCtrlFec;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    TSharedConnection m_shcMDQ;
};
