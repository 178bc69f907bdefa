/*
 * Picks a voucher from prVwCbtesCancel; SetParams stores the ids, and the base class applies them,
 * with the definition added here, at each opening and search.
 */
#include "qntrcli/vouchers/uSelectCbteCanc.h"

#include "midas/FBSnap.h"

TdlgSelectCbteCanc::TdlgSelectCbteCanc(QWidget* owner)
    : TCustomSelectCbte(owner, QStringLiteral("prVwCbtesCancel"),
                        QStringLiteral("Selección de Comprobantes de Cancelación"))
{
}

void TdlgSelectCbteCanc::SetParams(const Variant& Params)
{
    m_bzoID = GetParam(Params, 0, -1).toInt();
    m_id = GetParam(Params, 1, -1).toInt();
    m_cbteDefID = GetParam(Params, 2, -1).toInt();
}

void TdlgSelectCbteCanc::AddFixedConditions()
{
    // No condition on the user's books is added, unlike in TdlgSelectCbte.
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), m_cbteDefID, coEqual, false);
}

#include "moc_uSelectCbteCanc.cpp"
