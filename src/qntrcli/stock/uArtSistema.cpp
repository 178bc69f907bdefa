#include "qntrcli/stock/uArtSistema.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/ArticleModules.h"

namespace ArtSistemaUnit {

const TArtCptoKind& kind()
{
    static const TArtCptoKind systemConcept{QStringLiteral("Concepto"),
                                            QStringLiteral("Debe modificar la descripción del Concepto."),
                                            TArtCptoKind::TaxEntry::Dialog,
                                            false,
                                            true,
                                            false,
                                            false,
                                            TArtCptoKind::Category::KeepUnlessPicked};
    return systemConcept;
}

} // namespace ArtSistemaUnit

TdlgArtSistema::TdlgArtSistema(QWidget* owner)
    : TdlgCustomArtCpto(owner, ArtSistemaUnit::kind())
{
}

void TdlgArtSistema::StoreGroup(TFBClientDataSet& Article)
{
    ArticleModules::FieldOf(Article, "ART_GRP_ID")->SetAsInteger(1);
}

#include "moc_uArtSistema.cpp"
