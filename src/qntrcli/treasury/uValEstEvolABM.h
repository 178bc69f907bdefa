#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// "Evolución de valor": one value-state rule (TMDG.tbValEstEvol), saved to
// the server on OK. The value type of a stored rule stays.
class TdlgValEstEvolABM : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgValEstEvolABM(QWidget* owner = nullptr);

    TDataSource* const dsValEstEvol;
    // Every account type, named with its parent's: for the account and the
    // virtual account.
    TFBClientDataSet* const tbCtasTiposAll;
    // The movement states a rule may give; 7 is never one.
    TFBClientDataSet* const tbCtasMovEst;
    TDBLookupComboBox* cbValTipo = nullptr;
    TDBLookupComboBox* cbCtaTipo = nullptr;
    TDBLookupComboBox* cbCtaTipoVirtual = nullptr;
    TDBLookupComboBox* cbCtaMovEst = nullptr;
    TDBLookupComboBox* cbCtaMovOper = nullptr;
    TDBLookupComboBox* cbValEstIni = nullptr;
    TDBLookupComboBox* cbValEstFin = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void FormDestroy() override;

private:
    TSharedConnection m_shcMDG;
};
