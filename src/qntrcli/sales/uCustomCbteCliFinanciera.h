#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/sales/uCustomCbteCliCptos.h"

// What the financial debit and credit notes and the fiscal receipt share:
// concept lines of the concept group priced by the server with their taxes,
// the footer and its perception computed by the server, the voucher's
// amount, refused without a concept, printed after each save.
class TdlgCustomCbteCliFinanciera : public TdlgCustomCbteCliCptos
{
    Q_OBJECT

public:
    explicit TdlgCustomCbteCliFinanciera(QWidget* owner = nullptr);

    // The sum of the concept lines.
    Currency GetTotalConceptos() const { return GetTotalCptos(); }
    // The footer's IIBB perception when the client is subject to it, else 0.
    Currency GetPercepcion() const;
    // The concepts and the perception.
    Currency GetImporte() const;
    // The footer from the server, then IMPORTE := GetImporte.
    void RecalcPie();

protected:
    // The issue date; 0 while there is none.
    TDateTime fecEmision() const;
    // The account chosen; 0 for none.
    int ctaID() const;

    void FormCreate() override;
    void CheckBeforeConfirm() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool ExecuteCptoDialog(int ArtID) override;
};
