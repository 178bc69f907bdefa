#pragma once

#include "qntrcli/services/uCustomCbtesLiquidacion.h"

class TAction;
class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;

// "Comprobantes de liquidación": the customer liquidations (definition 48)
// the session's user issued in a range of dates, the entry to issuing a new
// one, writing the agreement's output files, annulling, printing the
// process's reports and scheduling or cancelling their automatic debits.
class TwndCliCbtesLiquidacion : public TwndCustomCbtesLiquidacion
{
    Q_OBJECT

public:
    explicit TwndCliCbtesLiquidacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesCli;
    TDataSource* const dsCbtesCli;
    TFBClientDataSet* const tbReportes;
    TLookupComboBox* const cbReportes;

    TAction* const acGenerateFile;
    TAction* const acDebAgendar;
    TAction* const acDebAnular;
    TAction* const acPrint;

    void acInsertExecute();
    void acEditExecute();
    void acPrintExecute();
    void acGenerateFileExecute();
    void acCbteAnularExecute();
    void acDebAgendarExecute();
    void acDebAnularExecute();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;
    // The session user's customer liquidations, whether listed by dates or by
    // the search box.
    void BeforeQuery() override;
    void BeforeSearch() override { BeforeQuery(); }

private:
    void addActions();
};
