#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBCheckBox;
class TDBTextEdit;

// "Operación": an accounting operation; one with accrual asks its assignments for an accrual kind and side.
class TdlgCblOper : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCblOper(QWidget* owner = nullptr);

    TDataSource* const dsRecord;
    TDBTextEdit* edCblOperacion = nullptr;
    TDBCheckBox* chkDeveng = nullptr;

protected:
    void FormCreate() override;
};
