#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Profesión": one row of the person's professions with its licence, body,
// period and note, posted into the person dialog's dataset; the person
// dialog saves it with the person. One profession is the person's default.
class TdlgPerProf : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerProf(QWidget* owner = nullptr);

    TDataSource* const dsPerProf;
    TDBLookupComboBox* cbProfesion = nullptr;
    TDBTextEdit* edNroMatricula = nullptr;
    TDBTextEdit* edNroRegistro = nullptr;
    TDBTextEdit* edColegio = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
