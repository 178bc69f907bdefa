/*
 * Makes the bank behind the picked account the entity of the voucher. FormCreate routes the
 * account's change event to BancoChange, which opens the bank, has its data copied into the
 * voucher, shows its branch and then raises OnBancoChange, also when no account was found.
 * FillWorkAreaWithRows is called by the dialogs that need height for a list.
 */
#include "qntrcli/treasury/uBcoCbteCta.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QScopeGuard>

TdlgBcoCbteCta::TdlgBcoCbteCta(QWidget* owner)
    : TdlgCliCbteCta(owner)
{
}

void TdlgBcoCbteCta::FormCreate()
{
    TdlgCliCbteCta::FormCreate();
    OnCuentaChange = [this](TfrmPicker& Sender, bool Found) { BancoChange(Sender, Found); };
}

void TdlgBcoCbteCta::FillWorkAreaWithRows()
{
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    auto* footer = ClientArea()->findChild<QWidget*>(QStringLiteral("pnlCbteFooter"), Qt::FindDirectChildrenOnly);
    if (area && footer) {
        // The Ignored policy below makes the layout disregard the footer's size hint, so its least
        // height has to be set by hand or the footer could shrink to nothing.
        footer->setMinimumHeight(footer->minimumSizeHint().height());
        footer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        area->setStretchFactor(footer, 1);
    }
    SetFullWorkArea(true);
}

void TdlgBcoCbteCta::BancoChange(TfrmPicker& Sender, bool Found)
{
    if (Found) {
        TMDO& mdo = RequireModule<TMDO>();
        // Closes the bank again on each way out, an exception included.
        const auto close = qScopeGuard([&mdo] { mdo.CloseBanco(); });
        // A bank account's owner is the bank.
        mdo.OpenBanco(frmCta->GetCuentas().ID);
        TFBClientDataSet& bank = *mdo.tbBanco;
        if (!bank.IsEmpty()) {
            MDC().FillCbteDatosBanco();
            // One arg call takes the three texts together, so a "%2" inside a bank's name is not
            // taken for a placeholder.
            edDatos->setText(QStringLiteral("%1 - Suc.: (%2) %3")
                                 .arg(bank.FieldByName(QStringLiteral("RZ_SOC"))->AsString(),
                                      bank.FieldByName(QStringLiteral("NRO_SUC"))->AsString(),
                                      bank.FieldByName(QStringLiteral("NOM_SUC"))->AsString()));
            // From the bank's name on, not scrolled to its branch.
            edDatos->setCursorPosition(0);
        }
    }
    if (OnBancoChange)
        OnBancoChange(Sender, Found);
}

void TdlgBcoCbteCta::CheckPagoTotal(bool Skip) { TdlgCliCbteCta::CheckPagoTotal(Skip || !Valores); }

#include "moc_uBcoCbteCta.cpp"
