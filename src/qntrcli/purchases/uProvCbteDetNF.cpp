/*
 * Adapts the concept-line dialog to one provider. The constructor sets the refusal texts, and the
 * two hooks call the base first, then limit the article search to ProvID and, on a new line,
 * propose an only article.
 */
#include "qntrcli/purchases/uProvCbteDetNF.h"

#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/purchases/uProvCbteDetNew.h"

namespace ProvCbteDetNFUnit {
constexpr int ProviderArticles = 2;
} // namespace ProvCbteDetNFUnit

TdlgProvCbteDetNF::TdlgProvCbteDetNF(QWidget* owner)
    : TdlgCbteDetCptos(owner)
{
    MsgSinConcepto = QStringLiteral("Debe seleccionar un Concepto");
    // A quantity of 0 is refused although the text allows it: the clerk knows it so.
    MsgCantidad = QStringLiteral("La Cantidad debe ser mayor o igual que 0");
    MsgImporte = QStringLiteral("El Importe debe ser mayor que 0");
    RefusePrecio = true;
}

void TdlgProvCbteDetNF::InitForm()
{
    TdlgCbteDetCptos::InitForm();
    frmArticulo().SetSearchMode(ProvCbteDetNFUnit::ProviderArticles);
    frmArticulo().SetProvID(ProvID);
}

void TdlgProvCbteDetNF::BeforeShow()
{
    TdlgCbteDetCptos::BeforeShow();
    // ProvSingleArtID gives -1 for no provider and for none or several articles; the frame is then
    // left alone.
    if (Mode() == dmInsert)
        if (const int single = ProvSingleArtID(ProvID); single > 0)
            frmArticulo().SetArtID(single);
}

#include "moc_uProvCbteDetNF.cpp"
