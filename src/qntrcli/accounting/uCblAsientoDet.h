#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TClientDataSet;
class TDBCurrencyEdit;
class TDataSource;
class TfrmCbl;

// "Detalle de Asiento": one account line of the entry, a debit or a credit;
// posted into the entry, which saves it. Parameters: [mode, keep inserting,
// chart of the entry's year].
class TdlgCblAsientoDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblAsientoDet(QWidget* owner = nullptr);

    // Keeps inserting after each saved line until cancelled.
    static int InsertDet(int CblPlanID);
    static int EditDet(int CblPlanID);

    TDataSource* const dsRecord;
    TfrmCbl* frmCbl = nullptr;
    TDBCurrencyEdit* edDebe = nullptr;
    TDBCurrencyEdit* edHaber = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_cblPlanID = 0;
};

// A line with a positive amount on one side and a negative one on the other
// keeps only the positive one.
bool CblAsiDetSidesCrossed(const TClientDataSet& Line);
void CorrectCblAsiDetSides(TClientDataSet& Line);
// The line has a debit or a credit greater than 0.
bool HasCblAsiDetAmount(const TClientDataSet& Line);
