#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class TAction;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TPageControl;
class TTabSheet;
class TfrmCbl;

// "Ejercicio contable": a fiscal year with its sub-periods, saved with them
// in one request. A year with entries keeps its dates and chart; the
// rounding account belongs to the year's chart and takes entries.
class TdlgCblEjercicio : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblEjercicio(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDataSource* const dsPeriods;
    TDataSource* const dsEstados;
    TDataSource* const dsPlanes;
    TAction* const acInsertDet;
    TAction* const acEditDet;
    TAction* const acDeleteDet;
    TAction* const acClearCuenta;
    TPageControl* pcEjercicio = nullptr;
    TTabSheet* tsDatos = nullptr;
    TTabSheet* tsSubperiodos = nullptr;
    TDBTextEdit* edNro = nullptr;
    TDBTextEdit* edDscr = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBLookupComboBox* cbEstado = nullptr;
    TDBLookupComboBox* cbPlan = nullptr;
    TDBCurrencyEdit* edTolerancia = nullptr;
    TfrmCbl* frmCblAjuste = nullptr;
    GridTableView* grdPeriods = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    bool IsDataModified() override;

private:
    void restrictAccount(int CblPlanID);
    bool hasPeriods() const;

    int m_storedState = -1;
};
