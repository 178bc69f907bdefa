#pragma once

#include "qntrcli/treasury/uCustomValorView.h"

class TTextEdit;
class QPushButton;

// A withholding suffered: its certificate, operation type, base and rate, and
// the voucher it was withheld on, which "Ver Comprobante" opens.
class TdlgValRetView : public TdlgCustomValorView
{
    Q_OBJECT

public:
    explicit TdlgValRetView(QWidget* owner = nullptr);

    TTextEdit* const edTipoOperacion;
    QPushButton* const btnVerCbte;

    // The operation type as the tax agency codes it: the code to three digits,
    // the tax, the reason and, when it has one, the operation ("007-IB-A-X").
    static QString TipoOperacion(const Variant& Codigo, const Variant& ImptoClasif, const Variant& Motivo,
                                 const Variant& Operacion);

protected:
    void BeforeShow() override;
};
