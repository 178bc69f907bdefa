#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Teléfono": one row of the person's phone list, posted into the
// person dialog's dataset; the person dialog saves it with the person. Its
// default flag stays on exactly one row.
class TdlgPerTel : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerTel(QWidget* owner = nullptr);

    TDataSource* const dsPerTel;
    TDBLookupComboBox* cbTelClasif = nullptr;
    TDBTextEdit* edCodArea = nullptr;
    TDBTextEdit* edNroTel = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
