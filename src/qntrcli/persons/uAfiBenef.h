#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Beneficios": a benefit of the member with its chain of state periods; the
// benefit's state is its latest period's. A new period needs every earlier
// one closed.
class TdlgAfiBenef : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgAfiBenef(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPerRelFull;
    TDataSource* const dsCliBenef;
    TDataSource* const dsBenefDet;
    TAction* const acInsertDet;
    TAction* const acEditDet;
    TAction* const acDeleteDet;
    TDBLookupComboBox* cbBeneficio = nullptr;
    TDBLookupComboBox* cbCausante = nullptr;
    TDBCheckBox* chkReciprocidad = nullptr;
    TDBLookupComboBox* cbCajaOtorgante = nullptr;
    TDBLookupComboBox* cbCajaParticipante = nullptr;
    TDBTextEdit* edNota = nullptr;
    GridTableView* grdEstados = nullptr;

    // "Nuevo" of the periods: refused while a period has no end.
    void InsertPeriod();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CancelData() override;
    bool IsDataModified() override;

private:
    int m_periodsSavePoint = 0;
};
