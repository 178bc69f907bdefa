#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Discapacidad": one row of the person's disabilities, posted into the person
// dialog's dataset; the person dialog saves it with the person. A
// disability is given once, and the kind of a saved one is not changed.
class TdlgPerDisc : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerDisc(QWidget* owner = nullptr);

    TDataSource* const dsPerDisc;
    TDBLookupComboBox* cbDiscTipo = nullptr;
    TDBTextEdit* edNroCertificado = nullptr;
    TDBTextEdit* edNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
