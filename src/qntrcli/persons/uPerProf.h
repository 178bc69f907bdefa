#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;

// "Profesión": one row of the person's professions, posted into the person
// dialog's dataset; the person dialog saves it with the person.
class TdlgPerProf : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerProf(QWidget* owner = nullptr);

    TDataSource* const dsPerProf;
    TDBLookupComboBox* cbProfesion = nullptr;
    TDBTextEdit* edNroMatricula = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
