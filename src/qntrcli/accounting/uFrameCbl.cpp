/*
 * Keeps one account's id, codes, chart and flags in step with the picker's two boxes. An account
 * arrives by id (SetCblID, or the selector's result) or by typed code; both paths open tbCbl of
 * the shared TMDO, copy its row in load() and close it again. The rest of the dialog learns of the
 * clerk's choice through FireChange, which SetCblID and Clear do not call themselves.
 */
#include "qntrcli/accounting/uFrameCbl.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/accounting/uSelectCbl.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

namespace FrameCblUnit {

bool found(const TClientDataSet& account) { return account.Active() && !account.IsEmpty(); }

QString text(const TClientDataSet& account, const char* name)
{
    return account.FieldByName(QString::fromLatin1(name))->AsString();
}

} // namespace FrameCblUnit

TfrmCbl::TfrmCbl(QWidget* parent)
    : TfrmPicker(parent, QStringLiteral("Cuenta Contable :"), QStringLiteral("lbCbl"), QStringLiteral("edCodCbl"),
                 QStringLiteral("edCblDscr"))
{
}

void TfrmCbl::load(const TClientDataSet& Account)
{
    using FrameCblUnit::text;
    m_cblID = Account.FieldByName(QStringLiteral("CBL_ID"))->AsInteger();
    m_cblCod = text(Account, "CBL_COD");
    m_cblCodCta = text(Account, "CBL_CODCTA");
    m_cblDscr = text(Account, "CBL_DSCR");
    m_cblPlan = text(Account, "CBL_PLAN");
    m_cblPlanID = Account.FieldByName(QStringLiteral("CBL_PLAN_ID"))->AsInteger();
    m_activa = text(Account, "ACTIVA");
    m_recibeAsiento = text(Account, "RECIBE_ASIENTO");
    ShowChosen(m_cblCod, m_cblDscr);
    edCblDscr()->setToolTip(m_cblDscr);
}

bool TfrmCbl::loadById(int ID)
{
    TMDO& mdo = AccountingModules::MDO();
    // Runs on either return, after load() has copied what it needs from the row.
    const auto closeAtEnd = qScopeGuard([&] { mdo.CloseCbl(); });
    mdo.OpenCbl(ID);
    if (!FrameCblUnit::found(*mdo.tbCbl))
        return false;
    load(*mdo.tbCbl);
    return true;
}

void TfrmCbl::SetCblID(int ID)
{
    if (!loadById(ID))
        m_cblID = -1;
}

void TfrmCbl::Clear()
{
    m_cblID = -1;
    m_cblCod.clear();
    m_cblCodCta.clear();
    m_cblDscr.clear();
    m_cblPlan.clear();
    m_cblPlanID = 0;
    m_activa.clear();
    m_recibeAsiento.clear();
    ShowChosen(QString(), QString());
    edCblDscr()->setToolTip(QString());
}

void TfrmCbl::FocusCod()
{
    if (edCodCbl()->isEnabled() && edCodCbl()->isVisible())
        edCodCbl()->setFocus();
}

bool TfrmCbl::SelectCbl()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectCbl>({FilterCblPlanID, FilterRecibeAsiento, FilterActiva}, result) != mrOk)
        return false;
    // Element 0 is the CBL_ID. The account is read again by id, as the result lacks CBL_PLAN_ID,
    // ACTIVA and RECIBE_ASIENTO, which load() needs.
    return loadById(result[0].toInt());
}

void TfrmCbl::CodeButtonClick()
{
    if (SelectCbl())
        FireChange();
}

void TfrmCbl::CodeEnter(const QString& Typed)
{
    // The old account is let go first, so nothing counts as held while the lookup or the selector
    // runs.
    m_cblID = -1;
    TMDO& mdo = AccountingModules::MDO();
    bool loaded = false;
    {
        // This block ends before the selector can open: SelectCbl() reaches loadById(), which
        // opens and closes the same tbCbl.
        const auto closeAtEnd = qScopeGuard([&] { mdo.CloseCbl(); });
        mdo.OpenCblByCod(Typed, FilterCblPlanID, FilterRecibeAsiento, FilterActiva);
        if (FrameCblUnit::found(*mdo.tbCbl)) {
            load(*mdo.tbCbl);
            loaded = true;
        }
    }
    // Nothing held stays shown as held; the typed code stays until the box is left.
    if (!loaded && !SelectCbl()) {
        Clear();
        edCodCbl()->setText(Typed);
    }
    // Fired for a hit, a pick and a cancel alike, since the old id was dropped above.
    FireChange();
}

#include "moc_uFrameCbl.cpp"
