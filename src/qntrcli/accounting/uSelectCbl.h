#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchSelect.h"

#include <QString>

class TDataSource;
class TFBClientDataSet;

// "Selección de cuentas contables": the accounts of a chart. Parameters:
// [chart id (default -1, every chart), receives entries filter, active
// filter ("S"/"N", empty: none)]. Result: [CBL_ID, CBL_COD, CBL_CODCTA,
// CBL_DSCR, CBL_PLAN] of the chosen row.
class TdlgSelectCbl : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectCbl(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCbls;
    TDataSource* const dsCbls;

    int CblPlanID() const { return m_cblPlanID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    TSharedConnection m_shcMDB;
    int m_cblPlanID = -1;
    QString m_recibeAsiento;
    QString m_activa;
};
