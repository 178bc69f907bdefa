#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "E-Mail": one row of the person's e-mail list, posted into the
// person dialog's dataset; the person dialog saves it with the person. Its
// default flag stays on exactly one row.
class TdlgPerMail : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerMail(QWidget* owner = nullptr);

    TDataSource* const dsPerMail;
    TDBTextEdit* edMail = nullptr;
    TDBLookupComboBox* cbMailClasif = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
