/*
 * Lets the clerk pick an article linked to one provider, or link a further one on the spot. The
 * two ways of linking, choosing from the catalogue and creating new goods, both end in AssignArt,
 * which stores the link, finds the new row and selects it. SetParams must have set the provider
 * first, since both the query and the link use m_provID.
 */
#include "qntrcli/stock/uSelectArtProv.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "qntrcli/stock/uMercaderias.h"
#include "qntrcli/stock/uSelectArt.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>

TdlgSelectArtProv::TdlgSelectArtProv(QWidget* owner)
    : TSearchSelect(owner)
    , tbArtProv(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtProv")))
    , dsArtProv(CreateComponent<TDataSource>(QStringLiteral("dsArtProv")))
    , acArtAssign(CreateAction(QStringLiteral("acArtAssign"), QStringLiteral("Asignar Artículo")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbArtProv->SetRemoteServer(&m_shcMDA);
    tbArtProv->SetProviderName(QStringLiteral("prArtProvSelect"));
    tbArtProv->Params().CreateParam(ftInteger, QStringLiteral("PROV_ID"), TParamType::Input);
    tbArtProv->Params().CreateParam(ftDate, QStringLiteral("FEC_EMISION"), TParamType::Input);
    // Runs at each opening, including the reopening in AssignArt, so the provider always goes
    // along with the other conditions.
    tbArtProv->BeforeOpen = [this](TClientDataSet& dataSet) {
        dataSet.Params().ParamByName(QStringLiteral("PROV_ID")).SetValue(m_provID);
        dataSet.Params().ParamByName(QStringLiteral("FEC_EMISION")).SetValue(PickerDate(m_fecha));
    };
    dsArtProv->SetDataSet(tbArtProv);
    grdBrowser()->SetDataSource(dsArtProv);
    for (const auto& [name, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"COD_ART_PROV", "Cód. Art. Prov."}, {"COD_ART", "Cód. Art."}, {"DESCRIPCION", "Artículo"},
             {"FAMILIA", "Familia"}}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(name);
        column.caption = QString::fromUtf8(caption);
        grdBrowser()->AddColumn(column);
    }
    acArtAssign->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acArtAssign->SetOnExecute([this](TAction&) { artAssign(); });
    acInsert()->SetOnExecute([this](TAction&) { insertGoods(); });
    acEdit()->SetOnExecute([this](TAction&) { editArticle(); });
}

void TdlgSelectArtProv::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Artículos Proveedores"));
    resize(760, 480);
    nbNavBar()->AddGroup(QStringLiteral("Acciones"))->AddLink(acArtAssign);
}

void TdlgSelectArtProv::SetParams(const Variant& Params)
{
    const VariantArray params = Params.isArray() ? Params.array() : VariantArray{};
    // Without a provider the id stays -1.
    m_provID = params.size() > 0 && !params[0].isEmptyOrNull() ? params[0].toInt() : -1;
    m_fecha = params.size() > 1 ? params[1] : Variant();
    if (params.size() > 2)
        m_preset = TArtPresetSearch::FromParams(params, 2);
}

void TdlgSelectArtProv::BeforeShow()
{
    TSearchSelect::BeforeShow();
    // Runs after the base class's own step; it does nothing when no search text was given.
    RunPresetSearch(*this, m_preset);
}

void TdlgSelectArtProv::artAssign()
{
    Variant result;
    // Opens the catalogue limited to group 2, with new articles going to group 2 as well, no class
    // or type, articles without stock included, and this picker's own date. Six entries carry no
    // preset, so the clerk starts with an empty search.
    if (ExecuteWithResult<TdlgSelectArt>({2, 2, -1, -1, false, m_fecha}, result) != mrOk || !result.isArray() ||
        result.array().isEmpty())
        return;
    // Position 0 is ART_ID in the list built by TdlgSelectArt::GetResult.
    const int artID = result[0].toInt();
    if (artID > 0)
        AssignArt(artID);
}

void TdlgSelectArtProv::insertGoods()
{
    Variant result;
    // Goods just created are linked to the provider at once; a cancelled dialog or an empty result
    // leaves the provider's list untouched.
    if (TwndMercaderias::InsertMerc(result) != mrOk || !result.isArray() || result.array().isEmpty())
        return;
    const int artID = result[0].toInt();
    if (artID > 0)
        AssignArt(artID);
}

void TdlgSelectArtProv::editArticle()
{
    if (!tbArtProv->Active() || tbArtProv->IsEmpty())
        return;
    constexpr int GoodsGroup = 2;
    const Variant goods = tbArtProv->FieldByName(QStringLiteral("MERC_ID"))->Value();
    // Null, 0 and negative ids all become -1, the value EditArt is given here for an article
    // without goods.
    const int mercID = goods.isEmptyOrNull() || goods.toInt() <= 0 ? -1 : goods.toInt();
    if (ArticuloDispatch::EditArt(GoodsGroup, tbArtProv->FieldByName(QStringLiteral("ART_ID"))->AsInteger(), mercID))
        tbArtProv->RefreshRecord();
}

void TdlgSelectArtProv::AssignArt(int ArtID)
{
    TMDP* mdp = TCustomDM::Find<TMDP>();
    // Checked before anything is stored or closed, so a missing module leaves the picker as it
    // was.
    if (!mdp)
        throw Exception(QStringLiteral("El módulo de datos TMDP no está disponible."));
    // The link has to exist before the list is reopened, or the query below would not find the
    // article among the provider's.
    mdp->AddArtProv(ArtID, m_provID);
    tbArtProv->Close();
    // The conditions of an earlier search could exclude the new row, so they are dropped and
    // ART_ID alone is asked for.
    tbArtProv->ClearConditions();
    tbArtProv->AddCondition(QStringLiteral("ART_PROV.ART_ID"), ArtID, coEqual, false);
    tbArtProv->Open();
    // Selecting acts on the current row, which after this reopening is the article just assigned;
    // GetResult reads its values from there.
    acSelect()->Execute();
}

void TdlgSelectArtProv::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) { return tbArtProv->FieldByName(QString::fromLatin1(name))->Value(); };
    // The provider's code sits at position 1, which moves the description to 3 and FEC_BAJA to 4;
    // SelectArticle counts on that.
    Result = Variant::arrayOf(
        {value("ART_ID"), value("COD_ART_PROV"), value("COD_ART"), value("DESCRIPCION"), value("FEC_BAJA")});
}

#include "moc_uSelectArtProv.cpp"
