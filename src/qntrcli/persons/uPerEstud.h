#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;

// "Nivel de Estudio": one row of the person's studies with its period and a
// note, posted into the person dialog's dataset; the person dialog saves it
// with the person.
class TdlgPerEstud : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerEstud(QWidget* owner = nullptr);

    TDataSource* const dsPerEstud;
    TDBLookupComboBox* cbNivelEstudio = nullptr;
    TDBTextEdit* edTitulo = nullptr;
    TDBTextEdit* edInstitucion = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void PostData() override;
};
