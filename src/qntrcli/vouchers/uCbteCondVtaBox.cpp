/*
 * Sets up a lookup combo over the shared tbCondVta list of TMDL and manages one counted opening of
 * that list. HoldList and ReleaseList may be repeated, since m_held pairs one OpenRef with one
 * CloseRef.
 */
#include "qntrcli/vouchers/uCbteCondVtaBox.h"

#include "common/Variant.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Form.h"

namespace {
TFBClientDataSet* condVtaList(TMDL& mdl) { return mdl.List(QStringLiteral("tbCondVta")); }
} // namespace

TCbteCondVtaBox::TCbteCondVtaBox(TForm& dialog, QWidget* parent)
{
    m_source = dialog.CreateComponent<TDataSource>(QStringLiteral("dsCondVta"), &dialog);
    m_source->SetDataSet(condVtaList(RequireModule<TMDL>()));
    m_box = dialog.CreateComponent<TLookupComboBox>(QStringLiteral("cbCondVta"), parent);
    m_box->SetListSource(m_source);
    m_box->SetKeyFieldNames(QStringLiteral("COND_VTA_ID"));
    m_box->SetListFieldNames(QStringLiteral("COND_VTA;FORMA_PAGO"));
    m_box->SetListColumnCaptions({QStringLiteral("Condición"), QStringLiteral("Forma de Pago")});
    m_box->SetSorted(true);
}

void TCbteCondVtaBox::HoldList()
{
    if (m_held)
        return;
    condVtaList(RequireModule<TMDL>())->OpenRef();
    // Set after OpenRef, so an opening that raises leaves nothing to release.
    m_held = true;
}

void TCbteCondVtaBox::ReleaseList()
{
    if (!m_held)
        return;
    m_held = false;
    // Find instead of RequireModule: this also runs from the destructor, when the module may be
    // gone.
    if (TMDL* mdl = TCustomDM::Find<TMDL>())
        condVtaList(*mdl)->CloseRef();
}

void TCbteCondVtaBox::ShowCondVta(int CondVtaID)
{
    // 0 counts as a fixed condition; -1 unlocks the box and empties it.
    m_box->setEnabled(CondVtaID < 0);
    m_box->SetEditValue(CondVtaID < 0 ? Variant::null() : Variant(CondVtaID));
}
