#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCheckBox;
class TDBTextEdit;
class TDataSource;

// "Códigos": an identifier the agreement's members carry, with its length
// and mask. Posts into the agreement's list, which keeps one default.
class TdlgConvCod : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvCod(QWidget* owner = nullptr);

    TDataSource* const dsConvCodigos;
    TDBTextEdit* edCodName = nullptr;
    TDBTextEdit* edCodLong = nullptr;
    TDBCheckBox* chkCodReq = nullptr;
    TDBTextEdit* edCodMask = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
