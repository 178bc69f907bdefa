#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QLabel;
class TDBComboBox;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TfrmPerBanco;

// "Editar datos para trasferencia": the transfer data of the current refund
// of a refund liquidation, kept in the liquidation until it is saved. The
// client's bank account is chosen among its own; what the transfer says of
// it is only shown.
class TdlgCbteLiqReintegroDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteLiqReintegroDet(QWidget* owner = nullptr);

    // Edits the current row of the refund list; true when accepted.
    static bool EditTransf();

    QLabel* lbCbte = nullptr;
    TfrmPerBanco* frmPerBanco = nullptr;
    TDBTextEdit* edCbuNro = nullptr;
    TDBTextEdit* edCbuAlias = nullptr;
    TDBTextEdit* edCtaNro = nullptr;
    TDBComboBox* cbCtaTipo = nullptr;
    TDBLookupComboBox* cbMotivo = nullptr;
    TDBTextEdit* edReferencia = nullptr;
    TDBTextEdit* edConcepto = nullptr;
    TDBTextEdit* edEmail = nullptr;
    TDBMemo* mmNota = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;

private:
    TDataSource* m_dsRow = nullptr;
};
