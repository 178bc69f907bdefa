/*
 * Browses the price lists on one page and the articles of the focused list on a second one, where
 * a percentage can be applied to the selected articles. Turning to the articles page reopens
 * tbLstPrArticulos with the focused list's id as its parameter. ApplyPercentage checks the input,
 * collects the article ids, calls UpdateLstPrArtPorc and reads the grid again. Lists and articles
 * come through separate connections, and the list actions are disabled while the articles page is
 * showing.
 */
#include "qntrcli/stock/uArtLstPrecios.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uBrowserPages.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uLstPrecio.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QTabBar>
#include <QVBoxLayout>

namespace ArtLstPreciosUnit {

// The LST_PR_ID that deleteList refuses to delete.
constexpr int BaseList = 1;

} // namespace ArtLstPreciosUnit

TwndArtLstPrecios::TwndArtLstPrecios(QWidget* owner)
    : TSearchBrowser(owner)
    , tbLstPrecios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrecios")))
    , dsLstPrecios(CreateComponent<TDataSource>(QStringLiteral("dsLstPrecios")))
    , tbLstPrArticulos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbLstPrArticulos")))
    , dsLstPrArticulos(CreateComponent<TDataSource>(QStringLiteral("dsLstPrArticulos")))
    , acAplicar(CreateAction(QStringLiteral("acAplicar"), QStringLiteral(" Aplicar")))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    tbLstPrecios->SetRemoteServer(&m_shcMDL);
    tbLstPrecios->SetProviderName(QStringLiteral("prLstPrecios"));
    dsLstPrecios->SetDataSet(tbLstPrecios);
    grdBrowser()->SetDataSource(dsLstPrecios);
    AddCaptionedColumns(*grdBrowser(), {{"LST_PR_ID", "Id."},
                                        {"COD_LISTA", "Código"},
                                        {"DSCR_LISTA", "Descripción"},
                                        {"LST_PR_CLASIF", "Clasificación"},
                                        {"SIMBOLO", "Símbolo"},
                                        {"FEC_INI", "Fec. Inicio"},
                                        {"FEC_FIN", "Fec. Fin"}});
    acInsert()->SetOnExecute([this](TAction&) {
        // A new list is not among the loaded rows, so the whole data set is read again.
        if (TdlgLstPrecio::NewLstPrecio() == mrOk)
            tbLstPrecios->Refresh();
    });
    acEdit()->SetOnExecute([this](TAction&) { editList(false); });
    acView()->SetOnExecute([this](TAction&) { editList(true); });
    // Creates tsArticulos, the page the update handlers below compare with the current one.
    addArticlesPage();
    // The articles page edits nothing through the browser's own actions.
    const auto onListsWithRows = [this](TAction& action) { action.SetEnabled(!onArticlesPage() && DataSetHasRows()); };
    // acInsert is not in this group, as a new list needs no focused row.
    for (TAction* action : {acEdit(), acDelete(), acView(), acRefresh()})
        action->SetOnUpdate(onListsWithRows);
    acDelete()->SetOnExecute([this](TAction&) { deleteList(); });
    // The opposite case of the list actions: enabled only on the articles page, and only with rows
    // to apply to.
    acAplicar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(onArticlesPage() && tbLstPrArticulos->Active() && !tbLstPrArticulos->IsEmpty());
    });
    acAplicar->SetOnExecute([this](TAction&) { ApplyPercentage(); });
}

// Sets up the articles data set, then the page with its bar of options, percentage and button, and
// below it the grid. Nothing is read here; the data set opens when the user turns to the page.
void TwndArtLstPrecios::addArticlesPage()
{
    using namespace ArtLstPreciosUnit;
    tbLstPrArticulos->SetRemoteServer(&m_shcMDQ);
    tbLstPrArticulos->SetProviderName(QStringLiteral("prLstPrArticulos"));
    // Created by hand so that openArticles finds it by name, and ApplyPercentage can later read
    // from it which list is loaded.
    tbLstPrArticulos->Params().CreateParam(ftInteger, QStringLiteral("LST_PR_ID"), TParamType::Input);
    tbLstPrArticulos->SetFetchOnDemand(false);
    dsLstPrArticulos->SetDataSet(tbLstPrArticulos);
    pcData()->tabBar()->show();
    tsArticulos = AddBrowserPage(*this, QStringLiteral("tsArticulos"), pcData(), QStringLiteral("Artículos"));

    auto* bar = new QWidget(tsArticulos);
    auto* barLayout = new QHBoxLayout(bar);
    auto* options = new TGroupBox(QStringLiteral(" Opciones "), bar);
    auto* optionsLayout = new QHBoxLayout(options);
    const QString captions[3] = {QStringLiteral("Modificar Porc. Margen"), QStringLiteral("Modificar Precio Neto"),
                                 QStringLiteral("Modificar Precio Compra")};
    // A button's index is the option number ApplyPercentage passes on: 0 margin, 1 net price, 2
    // purchase price. Changing the order of the captions alone would apply the percentage to
    // another value.
    for (int i = 0; i < 3; ++i) {
        rbOpcion[i] = new TRadioButton(captions[i], options);
        rbOpcion[i]->setObjectName(QStringLiteral("rbOpcion%1").arg(i));
        optionsLayout->addWidget(rbOpcion[i]);
    }
    barLayout->addWidget(options);
    barLayout->addWidget(new TLabel(QStringLiteral("Porcentaje :"), bar));
    edPorcentaje = new TCurrencyEdit(bar);
    edPorcentaje->setObjectName(QStringLiteral("edPorcentaje"));
    edPorcentaje->setText(QStringLiteral("0"));
    barLayout->addWidget(edPorcentaje);
    auto* btnAplicar = new TButton(bar);
    btnAplicar->SetAction(acAplicar);
    barLayout->addWidget(btnAplicar);
    barLayout->addStretch();
    static_cast<QVBoxLayout*>(tsArticulos->layout())->addWidget(bar);

    grdArticulos = AddPageGrid(*this, QStringLiteral("grdArticulos"), tsArticulos, dsLstPrArticulos);
    // ApplyPercentage works on the grid's selected rows, so several can be marked at once.
    grdArticulos->SetMultiSelect(true);
    AddCaptionedColumns(*grdArticulos, {{"COD_ART", "Código"},
                                        {"DESCRIPCION", "Descripción"},
                                        {"PR_CPRA", "Precio Compra"},
                                        {"PR_CTO", "Precio Costo"},
                                        {"PORC_MARGEN", "Porc. Margen"},
                                        {"PR_NETO", "Precio Neto"},
                                        {"Impuestos", "Impuestos"},
                                        {"PR_FINAL", "Precio Final"},
                                        {"CANT_STK", "Stock"},
                                        {"FAMILIA", "Familia"},
                                        {"MARCA", "Marca"},
                                        {"PROV_REFERENCIA", "Proveedor de referencia"}});
    // Hooked to AfterOpen, so the price format is set again on each reopening for another list.
    tbLstPrArticulos->AfterOpen = [](TClientDataSet& rows) {
        ArticleGrids::ShowAsPrices(rows, {"PR_CPRA", "PR_CTO", "PR_NETO", "Impuestos", "PR_FINAL"});
    };
    // Articles are read only when their page comes up, and again on each return to it, so they
    // follow the list focused at that moment.
    connect(pcData(), &QTabWidget::currentChanged, this, [this] {
        if (onArticlesPage())
            openArticles();
    });
}

void TwndArtLstPrecios::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Listas de precios"));
    tsData()->SetCaption(QStringLiteral("Datos"));
    SetTabCaptionNumbers(pcData(), 0);
}

void TwndArtLstPrecios::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbLstPrArticulos->Close();
}

void TwndArtLstPrecios::BeforeSearch()
{
    // The search is for lists, so their page comes to the front. Going back to the articles page
    // afterwards loads those of the list then focused.
    pcData()->setCurrentWidget(tsData());
}

bool TwndArtLstPrecios::onArticlesPage() const { return pcData()->currentWidget() == tsArticulos; }

// Gives 0 when the data set is closed or empty. Editing and deleting stop on that value, while
// openArticles passes it on as the parameter.
int TwndArtLstPrecios::focusedListID() const
{
    if (!tbLstPrecios->Active() || tbLstPrecios->IsEmpty())
        return 0;
    return tbLstPrecios->FieldByName(QStringLiteral("LST_PR_ID"))->AsInteger();
}

void TwndArtLstPrecios::openArticles()
{
    const auto busy = NewCursorSnapshot();
    // Closed first, because the parameter is read when the data set opens.
    tbLstPrArticulos->Close();
    tbLstPrArticulos->Params().ParamByName(QStringLiteral("LST_PR_ID")).SetValue(focusedListID());
    tbLstPrArticulos->Open();
}

void TwndArtLstPrecios::editList(bool View)
{
    const int id = focusedListID();
    if (id <= 0)
        return;
    if (View) {
        // The result of a view is dropped and nothing is read again.
        TdlgLstPrecio::ViewLstPrecio(id);
        return;
    }
    // An edit changes one known row, so only that record is refreshed, unlike the full refresh
    // after an insert.
    if (TdlgLstPrecio::EditLstPrecio(id) == mrOk)
        tbLstPrecios->RefreshRecord();
}

void TwndArtLstPrecios::deleteList()
{
    const int id = focusedListID();
    if (id <= 0)
        return;
    // Tested before the delete call, so for list 1 the user gets just this warning.
    if (id == ArtLstPreciosUnit::BaseList) {
        MsgWarning(QStringLiteral("La Lista Base no se puede eliminar."));
        return;
    }
    DeleteByParamConfirm(*ArticleModules::MDA().tbLstPrecio, QStringLiteral("LST_PR_ID"), id, tbLstPrecios);
}

// Checks the option, the percentage, the selection and last the sign for purchase prices, stopping
// at the first that fails. The update is called only when all of them pass.
void TwndArtLstPrecios::ApplyPercentage()
{
    // Stays -1 while no button is checked, which the test after the loop reports.
    int option = -1;
    for (int i = 0; i < 3; ++i)
        if (rbOpcion[i]->isChecked())
            option = i;
    if (option < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una opción a modificar."));
    Currency percent;
    // The percent sign and outer blanks are dropped, so "10 %" is read as 10. An empty box skips
    // the conversion, leaves percent at 0 and ends in the warning for 0, not in the error for a
    // bad number.
    const QString typed = edPorcentaje->text().remove(u'%').trimmed();
    if (!typed.isEmpty() && !TryStrToCurr(typed, percent))
        RaiseCliError(QStringLiteral("El porcentaje ingresado no es un número válido."));
    if (percent == Currency()) {
        MsgWarning(QStringLiteral("El porcentaje debe ser distinto de 0."));
        return;
    }
    // -100 itself is accepted; -100.01 is refused.
    if (percent < Currency::fromDouble(-100)) {
        MsgWarning(QStringLiteral("El porcentaje no puede ser menor a -100."));
        return;
    }
    VariantArray articles;
    if (tbLstPrArticulos->Active() && !tbLstPrArticulos->IsEmpty()) {
        // Reading the ids moves the data set's cursor from one selected row to the next, so the
        // current row is remembered here and restored after the loop.
        const TBookmark current = tbLstPrArticulos->GetBookmark();
        for (const TBookmark& row : grdArticulos->SelectedBookmarks()) {
            tbLstPrArticulos->GotoBookmark(row);
            articles.append(tbLstPrArticulos->FieldByName(QStringLiteral("ART_ID"))->AsInteger());
        }
        tbLstPrArticulos->GotoBookmark(current);
    }
    // Also reached with a closed or empty data set, since the collecting step is then skipped.
    if (articles.isEmpty()) {
        MsgWarning(QStringLiteral("Debe seleccionar al menos un artículo para realizar esta acción."));
        return;
    }
    // Options 0 and 1 accept a decrease down to -100. For option 2 only an increase is left, as 0
    // was turned away above.
    if (option == 2 && percent < Currency()) {
        MsgWarning(QStringLiteral("Para modificar el Precio de Compra debe ingresar un porcentaje positivo."));
        return;
    }
    const auto busy = NewCursorSnapshot();
    // Taken from the parameter the articles were opened with and not from the focused list, so the
    // update goes to the list whose articles are in the grid.
    const int list = tbLstPrArticulos->Params().ParamByName(QStringLiteral("LST_PR_ID")).Value().toInt();
    // The articles are read again only when the call returns more than 0.
    if (ArticleModules::MDA().UpdateLstPrArtPorc(option, list, Variant(articles), percent) > 0)
        tbLstPrArticulos->Refresh();
}

#include "moc_uArtLstPrecios.cpp"
