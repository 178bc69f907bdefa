/*
 * Adapts the custom concept dialog to cash concepts by handing it a fixed kind and storing group
 * 4.
 */
#include "qntrcli/stock/uCajaCpto.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/ArticleModules.h"

namespace CajaCptoUnit {

const TArtCptoKind& kind()
{
    // Built once and shared by all dialogs of this class; it asks for no tax entry.
    static const TArtCptoKind cashConcept{QStringLiteral("Concepto de Caja"),
                                          QStringLiteral("Debe modificar la descripción del concepto."),
                                          TArtCptoKind::TaxEntry::None,
                                          true,
                                          false,
                                          false,
                                          true,
                                          TArtCptoKind::Category::AlwaysPicked};
    return cashConcept;
}

} // namespace CajaCptoUnit

TdlgCajaCpto::TdlgCajaCpto(QWidget* owner)
    : TdlgCustomArtCpto(owner, CajaCptoUnit::kind())
{
}

// The base PostData calls this just before the inherited post, so group 4 is written on edits as
// well as on inserts.
void TdlgCajaCpto::StoreGroup(TFBClientDataSet& Article)
{
    ArticleModules::FieldOf(Article, "ART_GRP_ID")->SetAsInteger(4);
}

#include "moc_uCajaCpto.cpp"
