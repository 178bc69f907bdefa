/*
 * Adapts the common concept dialog to social concepts with a fixed configuration and two
 * overrides. StoreGroup sets group and class, and FillPickedTax completes a tax picked from the
 * list.
 */
#include "qntrcli/stock/uArtSocial.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/ArticleModules.h"

namespace ArtSocialUnit {

const TArtCptoKind& kind()
{
    static const TArtCptoKind socialConcept{QStringLiteral("Concepto"),
                                            QStringLiteral("Debe modificar la descripción del Concepto."),
                                            TArtCptoKind::TaxEntry::Picked,
                                            true,
                                            false,
                                            true,
                                            false,
                                            TArtCptoKind::Category::AlwaysPicked};
    return socialConcept;
}

} // namespace ArtSocialUnit

TdlgArtSocial::TdlgArtSocial(QWidget* owner)
    : TdlgCustomArtCpto(owner, ArtSocialUnit::kind())
{
}

void TdlgArtSocial::StoreGroup(TFBClientDataSet& Article)
{
    // The same group number the list of social concepts asks for.
    ArticleModules::FieldOf(Article, "ART_GRP_ID")->SetAsInteger(3);
    ArticleModules::FieldOf(Article, "ART_CLASIF_ID")->SetAsInteger(3);
}

void TdlgArtSocial::FillPickedTax(TFBClientDataSet& Tax, const Variant& Picked)
{
    // The base fills the row first, so the profile set below stands whatever the base put there;
    // key and name are written together to keep them matched.
    TdlgCustomArtCpto::FillPickedTax(Tax, Picked);
    ArticleModules::FieldOf(Tax, "PERFIL_ID")->SetAsInteger(3);
    ArticleModules::FieldOf(Tax, "PERFIL")->SetAsString(QStringLiteral("Compra-Venta"));
}

#include "moc_uArtSocial.cpp"
