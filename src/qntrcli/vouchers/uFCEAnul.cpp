/*
 * Asks for a tick and a note and hands both back as a two-element array, flag first. BeforeShow
 * ticks the box and empties the note at each showing, so a dialog left untouched yields ["S", ""].
 */
#include "qntrcli/vouchers/uFCEAnul.h"

#include "vcl/CheckBoxes.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgFCEAnul::TdlgFCEAnul(QWidget* owner)
    : TBaseDialog(owner)
    , chkCbteAnul(CreateComponent<TCheckBox>(QStringLiteral("chkCbteAnul"), ClientArea()))
    , meNota(CreateComponent<TMemo>(QStringLiteral("meNota"), ClientArea()))
{
    chkCbteAnul->setText(QStringLiteral("Cbte. de Anulación"));
    chkCbteAnul->setToolTip(QStringLiteral("Código de anulacíon, si la factura se rechazó tildarlo"));
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(chkCbteAnul);
    layout->addRow(QStringLiteral("Nota"), meNota);
}

void TdlgFCEAnul::FormCreate()
{
    // Set ahead of the base FormCreate, so that anything it does already finds permissions
    // switched off.
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Reversión con nota de crédito electrónica"));
}

QString TdlgFCEAnul::CbteAnulValue() const
{
    return chkCbteAnul->isChecked() ? QStringLiteral("S") : QStringLiteral("N");
}

void TdlgFCEAnul::BeforeShow()
{
    chkCbteAnul->setChecked(true);
    meNota->clear();
}

void TdlgFCEAnul::AfterShow()
{
    meNota->clear();
}

void TdlgFCEAnul::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({CbteAnulValue(), meNota->toPlainText()});
}

#include "moc_uFCEAnul.cpp"
