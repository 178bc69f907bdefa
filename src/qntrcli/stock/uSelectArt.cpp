/*
 * Lets the clerk pick one article from the provider prArtConceptos, and add or edit articles
 * without leaving the picker. SetParams turns the caller's list into members, and the later steps
 * read only those: BeforeSearch makes them conditions of the query, BeforeOpen supplies the date
 * and BeforeShow runs a preset search if one was given. GetResult then reads the dataset's current
 * row. SetParams therefore has to run before the first search, or the picker works with no
 * filters.
 */
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/stock/uSelectArt.h"

#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/stock/uArticuloDispatch.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

TdlgSelectArt::TdlgSelectArt(QWidget* owner)
    : TSearchSelect(owner)
    , tbArticulos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArticulos")))
    , dsArticulos(CreateComponent<TDataSource>(QStringLiteral("dsArticulos")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbArticulos->SetRemoteServer(&m_shcMDA);
    tbArticulos->SetProviderName(QStringLiteral("prArtConceptos"));
    tbArticulos->Params().CreateParam(ftDate, QStringLiteral("FEC_EMISION"), TParamType::Input);
    // The date is filled in at each opening and not here in the constructor, because m_fecha gets
    // its value only later, in SetParams.
    tbArticulos->BeforeOpen = [this](TClientDataSet& dataSet) {
        dataSet.Params().ParamByName(QStringLiteral("FEC_EMISION")).SetValue(PickerDate(m_fecha));
    };
    dsArticulos->SetDataSet(tbArticulos);
    grdBrowser()->SetDataSource(dsArticulos);
    // Headed in words before the first search as after it.
    AddCaptionedColumns(*grdBrowser(), {{"COD_ART", "Código"},
                                        {"DESCRIPCION", "Descripción"},
                                        {"ART_CATEG", "Categoría"},
                                        {"ART_CLASIF", "Clasificación"}});
    GridColumn type;
    type.fieldName = QStringLiteral("AFIP_ART_TIPO");
    type.visible = false;
    grdBrowser()->AddColumn(type);
    acInsert()->SetOnExecute([this](TAction&) { ArticuloDispatch::InsertArt(m_artGrpID); });
    acEdit()->SetOnExecute([this](TAction&) { editArticle(); });
}

void TdlgSelectArt::editArticle()
{
    if (!tbArticulos->Active() || tbArticulos->IsEmpty())
        return;
    const auto value = [this](const char* name) { return tbArticulos->FieldByName(QString::fromLatin1(name))->Value(); };
    // MERC_ID is null for an article without goods; EditArt is then given -1 in its place.
    const Variant goods = value("MERC_ID");
    // Only the edited row is read again, and only when EditArt reports true, so the search and its
    // other rows stay as they are.
    if (ArticuloDispatch::EditArt(value("ART_GRP_ID").toInt(), value("ART_ID").toInt(),
                                  goods.isEmptyOrNull() ? -1 : goods.toInt()))
        tbArticulos->RefreshRecord();
}

void TdlgSelectArt::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Artículos"));
    resize(760, 480);
}

void TdlgSelectArt::SetParams(const Variant& Params)
{
    // Anything but an array counts as an empty list and so ends in the exception below.
    const VariantArray params = Params.isArray() ? Params.array() : VariantArray{};
    if (params.size() < 4)
        throw Exception(QStringLiteral("El selector de artículos necesita el grupo, la clasificación y el tipo."));
    // Kept as a Variant because it may be null, one value or an array; BeforeSearch tells the
    // three apart.
    m_artGrpFilter = params[0];
    m_artGrpID = params[1].isEmptyOrNull() ? -1 : params[1].toInt();
    m_artClasifID = params[2].isEmptyOrNull() ? -1 : params[2].toInt();
    m_afipArtTipoID = params[3].isEmptyOrNull() ? -1 : params[3].toInt();
    m_soloStock = params.size() > 4 && !params[4].isEmptyOrNull() && params[4].toBool();
    m_fecha = params.size() > 5 ? params[5] : Variant();
    // The preset takes positions 6 and 7, so a list of seven entries still leaves it empty.
    if (params.size() > 6)
        m_preset = TArtPresetSearch::FromParams(params, 6);
}

void TdlgSelectArt::BeforeShow()
{
    TSearchSelect::BeforeShow();
    RunPresetSearch(*this, m_preset);
}

void TdlgSelectArt::BeforeSearch()
{
    // Dropped first so that a repeated search does not add the same order a second time.
    tbArticulos->ClearOrderBy();
    const Variant& groups = m_artGrpFilter;
    if (groups.isArray()) {
        // An empty array adds no condition, just like null: every group is then searched.
        if (!groups.array().isEmpty())
            tbArticulos->AddCondition(QStringLiteral("ARTICULOS.ART_GRP_ID"), groups, coInList, false);
    } else if (!groups.isEmptyOrNull()) {
        tbArticulos->AddCondition(QStringLiteral("ARTICULOS.ART_GRP_ID"), groups, coEqual, false);
    }
    // Only positive ids narrow the search, so 0 has the same effect as -1.
    if (m_artClasifID > 0)
        tbArticulos->AddCondition(QStringLiteral("ARTICULOS.ART_CLASIF_ID"), m_artClasifID, coEqual, false);
    if (m_afipArtTipoID > 0)
        tbArticulos->AddCondition(QStringLiteral("ARTICULOS.AFIP_ART_TIPO_ID"), m_afipArtTipoID, coEqual, false);
    if (m_soloStock)
        tbArticulos->AddCondition(QStringLiteral("MERCADERIAS.STOCK"), QStringLiteral("S"), coEqual, false);
    tbArticulos->AddOrderBy(QStringLiteral("ARTICULOS.DESCRIPCION"), false);
}

void TdlgSelectArt::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) { return tbArticulos->FieldByName(QString::fromLatin1(name))->Value(); };
    // The order is a contract with the callers: SelectArticle in uSelectArtServices.cpp reads
    // positions 0, 2 and 4, and TdlgSelectArtProv reads position 0.
    Result = Variant::arrayOf({value("ART_ID"), value("COD_ART"), value("DESCRIPCION"), value("ART_CLASIF_ID"),
                               value("FEC_BAJA")});
}

#include "moc_uSelectArt.cpp"
