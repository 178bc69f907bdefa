/*
 * Lets the clerk pick an article of one price list, with prices and the stock of the chosen
 * deposit. Two kinds of narrowing work side by side: BeforeSearch adds a condition to the query,
 * while the existence filter is set on the dataset and can be switched from the search menu.
 * SetParams stores the deposit and the date, which BeforeOpen passes on at each opening, so it
 * must run before the first search.
 */
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/stock/uSelectArtLstPr.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

#include <QMenu>

TdlgSelectArtLstPr::TdlgSelectArtLstPr(QWidget* owner)
    : TSearchSelect(owner)
    , tbLstPrArticulos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrArticulos")))
    , dsLstPrArticulos(CreateComponent<TDataSource>(QStringLiteral("dsLstPrArticulos")))
    , acFiltroExistencia(CreateAction(QStringLiteral("acFiltroExistencia"),
                                      QStringLiteral("Sólo con existencia o sin control de stock")))
    , m_shcMDA(MD().SharedConnectionParent(), QStringLiteral("rdmMDA"))
{
    tbLstPrArticulos->SetRemoteServer(&m_shcMDA);
    tbLstPrArticulos->SetProviderName(QStringLiteral("prLstPrArticulos"));
    tbLstPrArticulos->Params().CreateParam(ftInteger, QStringLiteral("DEP_ID"), TParamType::Input);
    tbLstPrArticulos->Params().CreateParam(ftDate, QStringLiteral("FEC_EMISION"), TParamType::Input);
    // Both values are read at the moment of opening, since SetParams fills the members only after
    // this constructor has run.
    tbLstPrArticulos->BeforeOpen = [this](TClientDataSet& dataSet) {
        dataSet.Params().ParamByName(QStringLiteral("DEP_ID")).SetValue(m_depID);
        dataSet.Params().ParamByName(QStringLiteral("FEC_EMISION")).SetValue(PickerDate(m_fecha));
    };
    dsLstPrArticulos->SetDataSet(tbLstPrArticulos);
    grdBrowser()->SetDataSource(dsLstPrArticulos);
    // Headed in words before the first search as after it.
    AddCaptionedColumns(*grdBrowser(), {{"COD_ART", "Código"},
                                        {"DESCRIPCION", "Descripción"},
                                        {"PR_NETO", "Precio Neto"},
                                        {"PR_FINAL", "Precio Final"},
                                        {"FAMILIA", "Familia"},
                                        {"CANT_STK", "Existencia"}});
    GridColumn stock;
    stock.fieldName = QStringLiteral("MANEJA_STOCK");
    stock.caption = QStringLiteral("Lleva Stock");
    stock.checkColumn = true;
    grdBrowser()->AddColumn(stock);
    acFiltroExistencia->setCheckable(true);
    // The dataset's own Filtered flag is the state that gets toggled; the check mark merely
    // follows it.
    acFiltroExistencia->SetOnExecute([this](TAction&) { setFiltroExistencia(!tbLstPrArticulos->Filtered()); });
    // Switched on before any data is opened, so the first search already comes out filtered.
    setFiltroExistencia(true);
}

QString TdlgSelectArtLstPr::ExistenciaFilter()
{
    // A row with CANT_STK 0 and MANEJA_STOCK 'S' is hidden; with the same 0 and 'N' it passes, as
    // its existence says nothing about whether it can be sold.
    return QStringLiteral("(CANT_STK > 0) OR (MANEJA_STOCK = 'N')");
}

// The one place that changes the filter: check mark, filter text and flag are set together so that
// they cannot disagree.
void TdlgSelectArtLstPr::setFiltroExistencia(bool On)
{
    acFiltroExistencia->SetChecked(On);
    tbLstPrArticulos->SetFilter(On ? ExistenciaFilter() : QString());
    tbLstPrArticulos->SetFiltered(On);
}

void TdlgSelectArtLstPr::CustomizeSearchMenu(QMenu* Menu)
{
    Menu->addSeparator();
    Menu->addAction(acFiltroExistencia);
}

void TdlgSelectArtLstPr::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Artículos"));
    SetHideDataGroup(true);
    // The prices and the existence in sight beside the description.
    resize(900, 480);
}

void TdlgSelectArtLstPr::SetParams(const Variant& Params)
{
    const VariantArray params = Params.isArray() ? Params.array() : VariantArray{};
    // A missing or null deposit becomes 0, and unlike in TdlgSelectArt no entry is compulsory.
    m_depID = params.size() > 0 && !params[0].isEmptyOrNull() ? params[0].toInt() : 0;
    m_fecha = params.size() > 1 ? params[1] : Variant();
    // The preset needs both positions 2 and 3; with three entries it stays empty and no search is
    // run on showing.
    if (params.size() > 2)
        m_preset = TArtPresetSearch::FromParams(params, 2);
}

void TdlgSelectArtLstPr::BeforeShow()
{
    TSearchSelect::BeforeShow();
    RunPresetSearch(*this, m_preset);
}

void TdlgSelectArtLstPr::BeforeSearch()
{
    // Ties each search to the list with LST_PR_ID 1, whatever the clerk types.
    tbLstPrArticulos->AddCondition(QStringLiteral("LST_PR_ART.LST_PR_ID"), 1, coEqual, false);
}

void TdlgSelectArtLstPr::GetResult(Variant& Result)
{
    const auto value = [this](const char* name) {
        return tbLstPrArticulos->FieldByName(QString::fromLatin1(name))->Value();
    };
    // Two ids of the price list come first, so the article's id is at position 2, the description
    // at 4 and FEC_BAJA at 5; SelectArticle relies on these places.
    Result = Variant::arrayOf({value("LST_PR_ART_ID"), value("LST_PR_ID"), value("ART_ID"), value("COD_ART"),
                               value("DESCRIPCION"), value("FEC_BAJA")});
}

#include "moc_uSelectArtLstPr.cpp"
