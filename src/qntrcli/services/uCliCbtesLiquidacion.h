#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class TAction;
class TCheckBox;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// "Comprobantes de liquidación": the customer liquidations (definition 48)
// the session's user issued in a range of dates, the entry to issuing a new
// one, writing the agreement's output files, annulling, printing the
// process's reports and scheduling or cancelling their automatic debits.
class TwndCliCbtesLiquidacion : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCbtesLiquidacion(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbtesCli;
    TDataSource* const dsCbtesCli;
    TFBClientDataSet* const tbReportes;
    TDateEdit* const edFecDesde;
    TDateEdit* const edFecHasta;
    TCheckBox* const chkIncAnulados;
    TLookupComboBox* const cbReportes;

    TAction* const acConsultar;
    TAction* const acCbteAnular;
    TAction* const acGenerateFile;
    TAction* const acDebAgendar;
    TAction* const acDebAnular;
    TAction* const acPrint;

    void acConsultarExecute();
    void acInsertExecute();
    void acEditExecute();
    void acPrintExecute();
    void acGenerateFileExecute();
    void acCbteAnularExecute();
    void acDebAgendarExecute();
    void acDebAnularExecute();

    // The current liquidation as questions name it: "%s %s-%s-%s".
    QString CbteDscrNro() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& Action) override;

private:
    void declareFields();
    void addActions();
    void tbCbtesCliBeforeOpen();
    void tbCbtesCliCalcFields(TClientDataSet& DataSet);
    int rowInt(const char* Field) const;
    bool hasRows() const;
};
