#pragma once

#include "qntrcli/fiscal/uCliCbteCAEBatch.h"

class TAction;
class TButton;

// "Generación de comprobantes en PDF": gives each voucher of the list its
// local PDF file and the copy the server keeps, logging each voucher; one
// that fails is logged and the next one follows.
class TdlgCliCbteCAEGenPDF : public TdlgCliCbteCAEBatch
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCAEGenPDF(QWidget* owner = nullptr);

    TAction* const acGenPDF;
    QWidget* const pnlGenerar;
    TButton* const btnGenerar;

    void GenPDF();

protected:
    void FormCreate() override;
};

// Shows the PDF dialog modally for the vouchers of CbteIDs.
void ShowCliCbteCAEGenPDF(const Variant& CbteIDs);
