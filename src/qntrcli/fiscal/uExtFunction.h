#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TSourceTextEdit;

// "Función": a stored script function (TMDG.tbExtFunction) with its text in
// the script editor. The text is stored without its trailing blank lines;
// the server keeps it only for administrators.
class TdlgExtFunction : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgExtFunction(QWidget* owner = nullptr);

    TDataSource* const dsExtFunction;
    TDataSource* const dsExtFuncCateg;
    TDBTextEdit* edDescripcion = nullptr;
    TDBCheckBox* chkEnabled = nullptr;
    TSourceTextEdit* edFuncion = nullptr;
    QLabel* lblFuncionFooter = nullptr;
    TDBLookupComboBox* cbCategoria = nullptr;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void BeforeShow() override;
    void PostData() override;
};
