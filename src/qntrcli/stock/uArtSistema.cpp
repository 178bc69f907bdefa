/*
 * Configures the common concept dialog for system concepts and gives it two actions for the taxes
 * tab. The settings from kind() go to the base constructor, the actions are wired here, and
 * StoreGroup writes the group into the article. Both actions share one test of mode and active
 * page, and deleting also needs a tax row.
 */
#include "qntrcli/stock/uArtSistema.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtImtos.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"

#include <QKeySequence>

namespace ArtSistemaUnit {

const TArtCptoKind& kind()
{
    // Built on the first call and kept until the program ends, so the reference outlives each
    // dialog.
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
    , acInsImpto(CreateAction(QStringLiteral("acInsImpto"), QStringLiteral("Agregar")))
    , acDelImpto(CreateAction(QStringLiteral("acDelImpto"), QStringLiteral("Eliminar")))
{
    AddTaxesTab({acInsImpto, acDelImpto});
    acInsImpto->SetShortCut(QKeySequence(Qt::Key_Insert));
    acDelImpto->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    // Copied into both update handlers, because this local is gone once the constructor returns;
    // mode and page are read afresh at each update.
    const auto onTaxes = [this] { return Mode() != dmView && pcConcepto->ActivePage() == tsImpuestos; };
    acInsImpto->SetOnUpdate([onTaxes](TAction& action) { action.SetEnabled(onTaxes()); });
    acInsImpto->SetOnExecute([this](TAction&) { ExecuteInsert<TdlgArtImtos>(false); });
    acDelImpto->SetOnUpdate([onTaxes](TAction& action) {
        const TFBClientDataSet& taxes = *ArticleModules::MDA().tbArt_Imp;
        action.SetEnabled(onTaxes() && taxes.Active() && !taxes.IsEmpty());
    });
    acDelImpto->SetOnExecute([this](TAction&) { DeleteCurrentTax(); });
}

// Group 1 is also the value the list of system concepts filters by.
void TdlgArtSistema::StoreGroup(TFBClientDataSet& Article)
{
    ArticleModules::FieldOf(Article, "ART_GRP_ID")->SetAsInteger(1);
}

#include "moc_uArtSistema.cpp"
