#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBMaskEdit;
class TDBTextEdit;
class TDataSource;

// "Opción de menú": the caption, order and visibility of one item of an
// entity dialog's menu tree; its form and tab are shown, not edited.
class TdlgPerMenu : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerMenu(QWidget* owner = nullptr);

    TDataSource* const dsPerMenu;
    TDBTextEdit* edFrmName = nullptr;
    TDBTextEdit* edTabName = nullptr;
    TDBTextEdit* edCaption = nullptr;
    TDBMaskEdit* edNroOrden = nullptr;
    TDBCheckBox* chkVisible = nullptr;

protected:
    void FormCreate() override;
};
