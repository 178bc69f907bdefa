#pragma once

#include "qntrcli/treasury/uFPGenerico.h"

class TCheckBox;
class TDBComboBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TfrmPerBanco;
struct TPerBancoData;

// "Transferencia Bancaria": a payment from one of the company's accounts to
// a bank account of the voucher's counterparty, proposed from the person's
// accounts and typed by hand when there is no counterparty. Parameters after
// the mode and the continued insertion: [2] process, [3] account type,
// [4] amount proposed, [5] destination account (unused: a transfer takes
// none), [6] the counterparty person (-1: none).
class TdlgFPTransfBancaria : public TdlgFPGenerico
{
    Q_OBJECT

public:
    explicit TdlgFPTransfBancaria(QWidget* owner = nullptr);

    TfrmPerBanco* const frmPerBanco;
    TDBTextEdit* const edCbuNro;
    TDBTextEdit* const edCbuAlias;
    TDBComboBox* const cbCtaTipo;
    TDBTextEdit* const edCtaNro;
    TDBTextEdit* const edEmail;
    TDBTextEdit* const edConcepto;
    TDBLookupComboBox* const cbMotivo;
    TDBTextEdit* const edReferencia;
    TCheckBox* const chkTipoExport;

    int PerID() const { return m_perID; }

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void CheckFields() override;
    void PostData() override;
    bool CarriesDestination() const override { return false; }
    QString MissingFechaText() const override { return QStringLiteral("Debe ingresar la fecha de transferencia."); }

private:
    void copyAccount(const TPerBancoData& Account);

    int m_perID = -1;
};
