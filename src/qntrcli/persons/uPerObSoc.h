#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TfrmObSocial;

// "Obra Social": a health insurer of the person with the member number,
// period and note, posted into the person dialog's dataset; one insurer is
// the person's default. The insurer of a saved row is not changed.
class TdlgPerObSoc : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPerObSoc(QWidget* owner = nullptr);

    TDataSource* const dsPerObSoc;
    TfrmObSocial* frmObSoc = nullptr;
    TDBTextEdit* edNroAfiliado = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    TDBCheckBox* chkDefecto = nullptr;
    TDBMemo* edNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
