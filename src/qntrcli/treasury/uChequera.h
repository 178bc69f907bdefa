#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBDateEdit;
class TDBLabel;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TLabel;
class TfrmCuenta;

// "Chequera": a range of cheque numbers of one bank account
// (TMDG.tbChequera), saved on OK. Once a cheque of it was used the opener
// locks the account, the kind and the range.
class TdlgChequera : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgChequera(QWidget* owner = nullptr);

    // Edits the open book; Locked keeps its account, kind and range.
    static int EditChequera(bool Locked);

    bool Locked = false;

    TDataSource* const dsChequera;
    TfrmCuenta* frmCta = nullptr;
    TDBTextEdit* edNroChequera = nullptr;
    TDBTextEdit* edNroChqIni = nullptr;
    TDBTextEdit* edNroChqFin = nullptr;
    TDBLabel* lbCantCheques = nullptr;
    TDBCheckBox* chkChqDif = nullptr;
    TDBDateEdit* edFecActiva = nullptr;
    TDBMemo* memNota = nullptr;
    TLabel* lbLocked = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
};
