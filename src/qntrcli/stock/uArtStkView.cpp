/*
 * Adds a panel with the article's main data above the inventory card of the base dialog. ViewStock
 * starts it with an article and a deposit; InitForm lets the base set itself up, then opens the
 * article and goods records in the MDO module just long enough to copy their texts into labels.
 */
#include "qntrcli/stock/uArtStkView.h"

#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/stock/ArticleModules.h"

#include <QFormLayout>
#include <QLabel>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace ArtStkViewUnit {

// Gives empty text for a closed set, an empty one or an unknown field, so an article without a
// goods record shows blank labels.
QString textOf(const TClientDataSet& record, const char* name)
{
    if (!record.Active() || record.IsEmpty())
        return QString();
    const TField* field = record.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

} // namespace ArtStkViewUnit

TdlgArtStkView::TdlgArtStkView(QWidget* owner) : TdlgCustomArtInventario(owner)
{
    auto* panel = new QWidget(ClientArea());
    auto* form = new QFormLayout(panel);
    const auto row = [&](const QString& name, const QString& caption) {
        auto* label = new QLabel(panel);
        label->setObjectName(name);
        form->addRow(caption, label);
        return label;
    };
    lbCodArt = row(QStringLiteral("lbCodArt"), QStringLiteral("Cód.:"));
    lbArticulo = row(QStringLiteral("lbArticulo"), QStringLiteral("Artículo :"));
    lbFamilia = row(QStringLiteral("lbFamilia"), QStringLiteral("Familia :"));
    lbMarca = row(QStringLiteral("lbMarca"), QStringLiteral("Marca :"));
    lbGtiaTiempo = row(QStringLiteral("lbGtiaTiempo"), QStringLiteral("Meses Gtía :"));
    lbPais = row(QStringLiteral("lbPais"), QStringLiteral("País origen :"));
    // Position 0 places the panel before everything the base laid out.
    MainLayout()->insertWidget(0, panel);
}

int TdlgArtStkView::ViewStock(int ArtID, int DepID) { return Execute<TdlgArtStkView>({ArtID, DepID}); }

void TdlgArtStkView::InitForm()
{
    using ArtStkViewUnit::textOf;
    TdlgCustomArtInventario::InitForm();
    TMDO& objects = ArticleModules::MDO();
    // Closes both sets however the method ends, an exception included; the labels keep their own
    // copies of the text.
    const auto close = qScopeGuard([&objects] {
        objects.CloseArticulo();
        objects.CloseMercaderia();
    });
    // Closing first makes sure the record opened is that of this article and not one left open
    // earlier.
    objects.CloseArticulo();
    objects.OpenArticulo(ArtID(), TDateTime::today());
    objects.CloseMercaderia();
    objects.OpenMercaderia(ArtID());
    lbCodArt->setText(textOf(*objects.tbArticulo, "COD_ART"));
    lbArticulo->setText(textOf(*objects.tbArticulo, "DESCRIPCION"));
    lbFamilia->setText(textOf(*objects.tbArticulo, "FAMILIA"));
    lbMarca->setText(textOf(*objects.tbMercaderia, "MARCA"));
    lbGtiaTiempo->setText(textOf(*objects.tbMercaderia, "GTIA_TIEMPO"));
    lbPais->setText(textOf(*objects.tbMercaderia, "PAIS"));
}

#include "moc_uArtStkView.cpp"
