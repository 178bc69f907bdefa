#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class QWidget;
class TAction;
class TDBLookupComboBox;
class TDataSource;
class TFBClientDataSet;

// "Configuración de servicios predeterminados": one default service of the
// category being edited, kept in its nested rows until the category is
// saved. The services of one voucher definition share its period: another
// period asks, and then reaches them all.
class TdlgPlanServ : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPlanServ(QWidget* owner = nullptr);
    ~TdlgPlanServ() override;

    TFBClientDataSet* const tbCbteDefPrc;
    TDataSource* const dsPlanServ;
    TAction* const acShowFunction;
    IArticleFrame* frmArt = nullptr;
    TDBLookupComboBox* cbCbteDef = nullptr;
    TDBLookupComboBox* cbPeriodo = nullptr;
    TDBLookupComboBox* cbFuncion = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    // Another default service of the definition with another period.
    bool hasOtherPeriod() const;

    std::unique_ptr<IArticleFrame> m_frmArt;
};
