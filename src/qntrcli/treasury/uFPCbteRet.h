#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

class TDBCheckBox;
class TDBDateEdit;
class TDBTextEdit;

// "Comprobante de Retención": a withholding suffered on a receipt, with its
// certificate, operation type, taxable base and rate; choosing the operation
// type brings its rate and computes the amount. Parameters after the mode
// and the continued insertion: [2] process, [3] account type, [4] a fixed
// account (1 or more: shown read-only), [5] amount (not used), [6] taxable
// base proposed, [7] destination account, [8] the imputed voucher, [9] the
// business object and [10] the id of the counterparty.
class TdlgFPCbteRet : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPCbteRet(QWidget* owner = nullptr);

    TDBDateEdit* const edFecha;
    TDBLookupComboBox* const cbImptoTipoOper;
    TDBTextEdit* const edNroConstancia;
    TDBCheckBox* const chkConvMulti;
    TDBCurrencyEdit* const edBaseImponible;
    TDBCurrencyEdit* const edAlicuota;

    // The withholding on a base at a rate (a percentage), to the cent.
    static Currency ImporteRetencion(const Variant& Base, Currency Alicuota);

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ShowCta() override;

private:
    void operationChosen();

    int m_ctaFija = -1;
    Currency m_baseImponible;
    int m_cbteImputID = 0;
    int m_bzoID = 0;
    int m_id = 0;
};
