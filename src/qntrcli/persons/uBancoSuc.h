#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBTextEdit;
class TDataSource;
class TfrmLocalidad;

// "Sucursal": one branch of the bank being edited, posted into the bank
// dialog's branch list; the bank dialog saves it with the bank.
class TdlgBancoSuc : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgBancoSuc(QWidget* owner = nullptr);

    TDataSource* const dsBanco;
    TDBTextEdit* edCodBco = nullptr;
    TDBTextEdit* edNroSuc = nullptr;
    TDBTextEdit* edNomSuc = nullptr;
    TDBTextEdit* edDom = nullptr;
    TfrmLocalidad* frmLocalidad = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
