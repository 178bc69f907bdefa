#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;

// "Convenios": an agreement related to the one being edited, each once.
// Posts into the agreement's list, which keeps one default.
class TdlgConvConv : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgConvConv(QWidget* owner = nullptr);

    TDataSource* const dsConvConv;
    TDataSource* const dsConvenioCli;
    TDBLookupComboBox* cbConvenio = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void PostData() override;
};
