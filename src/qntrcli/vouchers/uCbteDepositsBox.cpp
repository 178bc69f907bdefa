/*
 * Keeps the deposit lookup in step with TMDL's tbPcUsrDepositos: the constructor binds the box
 * once, Open loads a profile's deposits and picks from them, and Close, which the destructor also
 * calls, releases the list only if Open ran.
 */
#include "qntrcli/vouchers/uCbteDepositsBox.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Form.h"

TCbteDepositsBox::TCbteDepositsBox(TForm& dialog, QWidget* parent)
{
    m_source = dialog.CreateComponent<TDataSource>(QStringLiteral("dsPcUsrDepositos"), &dialog);
    m_source->SetDataSet(RequireModule<TMDL>().List(QStringLiteral("tbPcUsrDepositos")));
    m_box = dialog.CreateComponent<TLookupComboBox>(QStringLiteral("cbDepositos"), parent);
    m_box->SetListSource(m_source);
    m_box->SetKeyFieldNames(QStringLiteral("DEP_ID"));
    m_box->SetListFieldNames(QStringLiteral("DEP_DSCR"));
}

void TCbteDepositsBox::Open(int PerfilID)
{
    // An earlier Open may have left a choice, or a box locked on a single deposit.
    m_box->SetEditValue(Variant::null());
    m_box->setEnabled(true);
    TMDL& mdl = RequireModule<TMDL>();
    mdl.OpenPcUsrDepositosByPerfil(PerfilID, true);
    // Set before the empty check, so Close releases a list without rows too.
    m_open = true;
    const TFBClientDataSet& deposits = *mdl.List(QStringLiteral("tbPcUsrDepositos"));
    if (!deposits.Active() || deposits.IsEmpty())
        return;
    m_box->SetEditValue(deposits.FieldByName(QStringLiteral("DEP_ID"))->Value());
    if (deposits.RecordCount() == 1)
        m_box->setEnabled(false);
}

void TCbteDepositsBox::Close()
{
    if (!m_open)
        return;
    m_open = false;
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        mdl->ClosePcUsrDepositos();
}
