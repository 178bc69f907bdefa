#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDataSource;

// "Plantilla": one template a system report may print with, posted into the
// report's assignments; the report's dialog saves them all.
class TdlgRepSysTpl : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRepSysTpl(QWidget* owner = nullptr);

    TDataSource* const dsRepSysTpl;
    TDataSource* const dsRepTpl;
    TDBLookupComboBox* cbPlantilla = nullptr;
    TDBCheckBox* chkDefecto = nullptr;

protected:
    void FormCreate() override;
    // The template's name as the combo shows it, then the post, then one
    // default per report.
    void PostData() override;
};
