#pragma once

#include "qntrcli/treasury/uFPGenerico.h"

class TDBLookupComboBox;
class TDBTextEdit;

// "Cupón tarjeta": a card coupon. The clerk types the card's amount and the
// surcharge; the value's amount is the card's amount with the surcharge.
// Parameters after the mode and the continued insertion: [2] process,
// [3] account type, [4] a fixed account (1 or more: shown read-only),
// [5] amount proposed, [6] destination account, [7] holder, [8] coupon date
// (default the working date), [9] virtual account type (-1: none).
class TdlgFPTarjeta : public TdlgFPGenerico
{
    Q_OBJECT

public:
    explicit TdlgFPTarjeta(QWidget* owner = nullptr);

    TDBLookupComboBox* const cbTarjeta;
    TDBTextEdit* const edNroTrj;
    TDBTextEdit* const edTitular;
    TDBTextEdit* const edLote;
    TDBTextEdit* const edCupon;
    TDBTextEdit* const edCantCuotas;
    TDBTextEdit* const edPorcInt;
    TDBCurrencyEdit* const edImpTrj;

    // The card's amount with its surcharge, as currency; 0 without an amount.
    static Currency ImporteFinal(Currency ImpTrj, Currency PorcInt);

protected:
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void PostData() override;
    void ShowCta() override;
    QString MissingFechaText() const override { return QString(); }
    QString DefaultVirtualLabel() const override { return QStringLiteral("Caja :"); }

private:
    void recomputeImporte();

    int m_ctaFija = -1;
    QString m_titular;
    TDateTime m_fecha;
    Currency m_importeTrj;
};
