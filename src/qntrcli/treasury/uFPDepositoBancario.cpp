/*
 * Adapts the generic value dialog to bank deposits, with a fixed caption, a deposit date label and
 * no currency row.
 */
#include "qntrcli/treasury/uFPDepositoBancario.h"

#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QLabel>

TdlgFPDepositoBancario::TdlgFPDepositoBancario(QWidget* owner)
    : TdlgFPGenerico(owner)
{
    HideRow(cbMoneda);
    if (auto* label = qobject_cast<QLabel*>(Rows()->labelForField(edFecha)))
        label->setText(QStringLiteral("Fec. Dep. :"));
}

// Goes straight to TDataBaseDialog because index 6 is the virtual account type here, where the
// generic dialog reads its caption.
void TdlgFPDepositoBancario::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, 0);
    m_ctaTipoID = IntParam(Params, 3, 0);
    m_importe = CurrencyParam(Params, 4);
    m_ctaDstID = IntParam(Params, 5, -1);
    m_caption = QStringLiteral("Depósito Bancario");
    m_ctaTipoVirtualID = IntParam(Params, 6, -1);
}

#include "moc_uFPDepositoBancario.cpp"
