/*
 * Runs the common concept dialog for an article that it opens and closes itself. SetParams keeps
 * the group and article ids, InitForm opens tbArticulo for that article, and AfterShow closes it.
 * The group kept in m_artGrpID is what StoreGroup writes into the article.
 */
#include "qntrcli/stock/uArtCptos.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"

namespace ArtCptosUnit {

const TArtCptoKind& kind()
{
    static const TArtCptoKind bankOrAdministration{QStringLiteral("Concepto"),
                                      QStringLiteral("Debe modificar la descripción del Concepto."),
                                      TArtCptoKind::TaxEntry::Picked,
                                      true,
                                      false,
                                      false,
                                      false,
                                      TArtCptoKind::Category::KeepUnlessPicked};
    return bankOrAdministration;
}

} // namespace ArtCptosUnit

TdlgArtCptos::TdlgArtCptos(QWidget* owner)
    : TdlgCustomArtCpto(owner, ArtCptosUnit::kind())
{
}

// The last value, -1, is the article id of a new concept; InitForm opens the data set with it.
int TdlgArtCptos::InsertArt(int ArtGrpID) { return Execute<TdlgArtCptos>({int(dmInsert), 0, ArtGrpID, -1}); }

int TdlgArtCptos::EditArt(int ArtID) { return Execute<TdlgArtCptos>({int(dmEdit), 0, -1, ArtID}); }

void TdlgArtCptos::SetParams(const Variant& Params)
{
    TdlgCustomArtCpto::SetParams(Params);
    m_artGrpID = GetParam(Params, 2, -1).toInt();
    m_artID = GetParam(Params, 3, -1).toInt();
}

void TdlgArtCptos::InitForm()
{
    TFBClientDataSet& article = *ArticleModules::MDA().tbArticulo;
    // Closed before the parameter changes, because the new value takes effect on the next Open.
    // Ids of 0 or less are all turned into -1.
    article.Close();
    article.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(m_artID > 0 ? m_artID : -1);
    article.Open();
    // Comes after the open, so the base sets up the form with the article's data set already
    // active.
    TdlgCustomArtCpto::InitForm();
}

void TdlgArtCptos::BeforeShow()
{
    TdlgCustomArtCpto::BeforeShow();
    // An edited concept keeps its own group, whatever the caller's was.
    if (Mode() == dmEdit)
        m_artGrpID = ArticleModules::IntegerOr(*DataSet(), "ART_GRP_ID", m_artGrpID);
}

void TdlgArtCptos::AfterShow()
{
    TdlgCustomArtCpto::AfterShow();
    ArticleModules::MDA().tbArticulo->Close();
}

void TdlgArtCptos::StoreGroup(TFBClientDataSet& Article)
{
    // The group is the caller's for a new concept and the record's own for an edit, so an edit
    // does not move the concept to another group.
    ArticleModules::FieldOf(Article, "ART_GRP_ID")->SetAsInteger(m_artGrpID);
}

#include "moc_uArtCptos.cpp"
