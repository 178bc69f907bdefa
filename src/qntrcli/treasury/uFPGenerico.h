#pragma once

#include "qntrcli/treasury/uFPEfectivo.h"

class TDBDateEdit;

// A value of a type without a dialog of its own ("Genérico", or the type's
// name): cash's controls with the payment date and, for types that also move
// a virtual account, a second account picker. Parameters as cash's, then
// [6] the caption and [7] the virtual account type (default -1: none).
class TdlgFPGenerico : public TdlgFPEfectivo
{
    Q_OBJECT

public:
    explicit TdlgFPGenerico(QWidget* owner = nullptr);

    TDBDateEdit* const edFecha;
    TfrmCuenta* const frmCtaVirtual;

    int CtaTipoVirtualID() const { return m_ctaTipoVirtualID; }

protected:
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

    // The text when the date is missing; empty: the date may stay empty.
    virtual QString MissingFechaText() const { return QStringLiteral("Debe ingresar la fecha de pago."); }
    // The kind's own checks, after the date's and before the value is posted.
    virtual void CheckFields() {}
    // The virtual account's label when its type has no name.
    virtual QString DefaultVirtualLabel() const { return QStringLiteral("Cuenta :"); }

    QString m_caption;
    int m_ctaTipoVirtualID = -1;

private:
    QString m_ctaTipoVirtual;
};
