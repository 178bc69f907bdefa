#pragma once

#include "qntrcli/core/uSearchSelect.h"

class QLabel;
class TDataSource;
class TFBClientDataSet;

// "Cuentas bancarias": the bank accounts of one person (parameter [0], -1:
// none), searched by bank, CBU or alias; the clerk may add, edit or delete
// them here. Result: [PER_BCO_ID, BCO_ID, COD_BCO, BCO_RZ_SOC, NRO_SUC,
// NOM_SUC, CBU_NRO, CBU_ALIAS, CTA_NRO, MAIL, CTA_TIPO].
class TdlgSelectPerBco : public TSearchSelect
{
    Q_OBJECT

public:
    explicit TdlgSelectPerBco(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPerBancos;
    TDataSource* const dsPerBancos;
    QLabel* const lbPersona;

    int PerID() const { return m_perID; }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void BeforeSearch() override;
    void GetResult(Variant& Result) override;

private:
    void newAccount();
    void editAccount();
    void deleteAccount();
    int currentID() const;

    int m_perID = -1;
};
