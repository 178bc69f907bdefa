/*
 * Edits an article together with its goods row, base price and picture, all held in the data
 * module rather than in the dialog. The static entry points open the goods and picture sets and
 * then run the form; BeforeShow readies the base price. Leaving a price box stores its text and
 * runs a trigger, and the triggers meet in SetPrNeto, which derives taxes, final price and margin.
 * Saving has two steps: PostData checks and posts the rows, linking them by ART_ID, and ApplyData
 * sends them together. A failure in either puts the rows back in edit.
 */
#include "qntrcli/stock/uMercaderia.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/ArticlePriceBlock.h"
#include "qntrcli/stock/uMercCodigos.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace MercaderiaUnit {

using ArticleModules::FieldOf;
using ArticleModules::MDA;

// Binds a box to a text field that holds S or N. PostData compares and writes the same letters, so
// they must stay in step.
TDBCheckBox* yesNo(TdlgMercaderia& form, const QString& name, QWidget* parent, TDataSource* source,
                   const char* field, const QString& caption)
{
    auto* box = BoundControls::Bound<TDBCheckBox>(form, name, parent, source, field);
    box->setText(caption);
    box->SetValueChecked(QStringLiteral("S"));
    box->SetValueUnchecked(QStringLiteral("N"));
    return box;
}

// The set is closed before its parameters change, so that Open fetches the rows for the new
// values.
void reopen(TFBClientDataSet& dataSet, std::initializer_list<std::pair<const char*, Variant>> params)
{
    dataSet.Close();
    for (const auto& [name, value] : params)
        dataSet.Params().ParamByName(QString::fromLatin1(name)).SetValue(value);
    dataSet.Open();
}

// The rows of a nested set read from the top, the cursor put back after.
template <class Visit>
void walk(TFBClientDataSet& rows, Visit visit)
{
    // A closed set is visited like an empty one, so a sum over it simply has no lines.
    if (!rows.Active())
        return;
    const TBookmark current = rows.GetBookmark();
    rows.DisableControls();
    // The cursor goes back while the controls are still disabled, so bound controls do not follow
    // the walk. The guard does this even when visit throws, and skips the jump if the bookmark no
    // longer fits a row.
    const auto restore = qScopeGuard([&] {
        if (rows.BookmarkValid(current))
            rows.GotoBookmark(current);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next())
        visit(rows);
}

// A picture row names its article from the start; the save names it again
// once the article row is posted.
void newPicture(TFBClientDataSet& images, const Variant& id)
{
    images.Insert();
    FieldOf(images, "BZO_ID")->SetAsInteger(ArticleModules::ArticleBzoID);
    // For an existing article this is its ART_ID. A new one has none yet, so NewMerc passes the
    // MERC_ID as a temporary key, which PostData overwrites.
    FieldOf(images, "ID")->SetValue(id);
}

// Prices with their four decimals, as a box bound to a price can take them back.
const QString PriceFormat = QStringLiteral("0.0000");

// The read-only sums of the price block, with the four decimals of prices.
void showAmount(TCurrencyEdit* box, Currency value)
{
    box->setText(FormatCurr(PriceFormat, value));
}

} // namespace MercaderiaUnit

// Adds the goods tab to the page control of TdlgArticulo, with three pages of its own. The data
// sources and actions are const members made before the body runs, because the boxes bind to the
// sources and the tool buttons take the actions.
TdlgMercaderia::TdlgMercaderia(QWidget* owner)
    : TdlgArticulo(owner)
    , dsMercaderia(BoundControls::SourceOf(*this, QStringLiteral("dsMercaderia"), ArticleModules::MDA().tbMercaderia))
    , dsMercCodigos(BoundControls::SourceOf(*this, QStringLiteral("dsMercCodigos"), ArticleModules::MDA().tbMercCodigos))
    , dsImages(BoundControls::SourceOf(*this, QStringLiteral("dsImages"), ArticleModules::MDA().tbImages))
    , dsArtLstPrBase(
          BoundControls::SourceOf(*this, QStringLiteral("dsArtLstPrBase"), ArticleModules::MDA().tbArt_LstPrBase))
    , dsMarcas(BoundControls::SourceOf(*this, QStringLiteral("dsMarcas"),
                                       ArticleModules::MDL().List(QStringLiteral("tbMarcas"))))
    , dsPaises(BoundControls::SourceOf(*this, QStringLiteral("dsPaises"),
                                       ArticleModules::MDL().List(QStringLiteral("tbPaises"))))
    , dsMonedas(BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"),
                                        ArticleModules::MDL().List(QStringLiteral("tbMonedas"))))
    , acInsertCod(CreateAction(QStringLiteral("acInsertCod"), QStringLiteral("Agregar")))
    , acEditCod(CreateAction(QStringLiteral("acEditCod"), QStringLiteral("Editar")))
    , acDelCod(CreateAction(QStringLiteral("acDelCod"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    using MercaderiaUnit::yesNo;
    tsMercaderia = CreateComponent<TTabSheet>(QStringLiteral("tsMercaderia"), pcArticulo, QStringLiteral("Mercadería"));
    auto* page = new QVBoxLayout(tsMercaderia);
    lbDescripcion = new QLabel(tsMercaderia);
    lbDescripcion->setObjectName(QStringLiteral("lbDescripcion"));
    lbDescripcion->setAutoFillBackground(true);
    lbDescripcion->setStyleSheet(QStringLiteral("background-color: #c0c0c0; font-weight: bold; padding: 3px;"));
    page->addWidget(lbDescripcion);
    pcMercaderia = CreateComponent<TPageControl>(QStringLiteral("pcMercaderia"), tsMercaderia);
    page->addWidget(pcMercaderia, 1);

    tsGeneral = CreateComponent<TTabSheet>(QStringLiteral("tsGeneral"), pcMercaderia, QStringLiteral("General"));
    auto* general = new QHBoxLayout(tsGeneral);
    auto* left = new QFormLayout();
    general->addLayout(left, 1);
    cbMarca = BoundLookup(*this, QStringLiteral("cbMarca"), tsGeneral, dsMercaderia, "MARCA_ID", dsMarcas,
                          QStringLiteral("MARCA_ID"), QStringLiteral("MARCA"));
    left->addRow(QStringLiteral("Marca :"), cbMarca);
    // The first field is the one written in the goods row, the second the key in the list, the
    // third the text shown: PAIS_ORIG_ID stores a PAIS_ID and the box displays PAIS.
    cbPais = BoundLookup(*this, QStringLiteral("cbPais"), tsGeneral, dsMercaderia, "PAIS_ORIG_ID", dsPaises,
                         QStringLiteral("PAIS_ID"), QStringLiteral("PAIS"));
    left->addRow(QStringLiteral("País de origen :"), cbPais);
    edGtiaTiempo = Bound<TDBTextEdit>(*this, QStringLiteral("edGtiaTiempo"), tsGeneral, dsMercaderia, "GTIA_TIEMPO");
    left->addRow(QStringLiteral("Meses garantía :"), edGtiaTiempo);
    auto* stock = new QGroupBox(QStringLiteral(" Stock "), tsGeneral);
    auto* stockForm = new QFormLayout(stock);
    chkStock = yesNo(*this, QStringLiteral("chkStock"), stock, dsMercaderia, "STOCK", QStringLiteral("Lleva stock :"));
    stockForm->addRow(chkStock);
    chkSerial =
        yesNo(*this, QStringLiteral("chkSerial"), stock, dsMercaderia, "SERIAL", QStringLiteral("Gestiona seriales :"));
    stockForm->addRow(chkSerial);
    chkSerialMultiselect = yesNo(*this, QStringLiteral("chkSerialMultiselect"), stock, dsMercaderia,
                                 "SERIAL_MULTISELECT", QStringLiteral("Permite multiselección :"));
    chkSerialMultiselect->setToolTip(
        QStringLiteral("Habilita selección automática de múltiple números de serie al facturar"));
    stockForm->addRow(chkSerialMultiselect);
    chkSerialAutoConcat = yesNo(*this, QStringLiteral("chkSerialAutoConcat"), stock, dsMercaderia,
                                "SERIAL_AUTO_CONCAT", QStringLiteral("Concatenar serial :"));
    chkSerialAutoConcat->setToolTip(
        QStringLiteral("Concatenar automáticamente números de serie al detalle de comprobantes"));
    stockForm->addRow(chkSerialAutoConcat);
    left->addRow(stock);
    auto* numbering = new QGroupBox(QStringLiteral(" Numeración automática "), tsGeneral);
    auto* numberingForm = new QFormLayout(numbering);
    edSerialPrefix = Bound<TDBTextEdit>(*this, QStringLiteral("edSerialPrefix"), numbering, dsMercaderia, "SERIAL_PREFIX");
    numberingForm->addRow(QStringLiteral("Prefijo :"), edSerialPrefix);
    edSerialSuffix = Bound<TDBTextEdit>(*this, QStringLiteral("edSerialSuffix"), numbering, dsMercaderia, "SERIAL_SUFFIX");
    numberingForm->addRow(QStringLiteral("Sufijo :"), edSerialSuffix);
    edSerialLong = Bound<TDBTextEdit>(*this, QStringLiteral("edSerialLong"), numbering, dsMercaderia, "SERIAL_LONG");
    numberingForm->addRow(QStringLiteral("Nº dígitos :"), edSerialLong);
    left->addRow(numbering);
    auto* pictureBox = new QGroupBox(QStringLiteral("Imagen"), tsGeneral);
    auto* pictureLayout = new QVBoxLayout(pictureBox);
    // The picture lives in its own set and not in the goods row, so NewMerc and EditMerc must open
    // that set before the form runs.
    imgImagen = Bound<TDBImage>(*this, QStringLiteral("imgImagen"), pictureBox, dsImages, "IMAGEN");
    imgImagen->setScaledContents(true);
    imgImagen->setMinimumSize(160, 160);
    pictureLayout->addWidget(imgImagen);
    general->addWidget(pictureBox, 1);

    tsCodigos = CreateComponent<TTabSheet>(QStringLiteral("tsCodigos"), pcMercaderia, QStringLiteral("Códigos"));
    auto* codes = new QVBoxLayout(tsCodigos);
    auto* codeButtons = new QHBoxLayout();
    for (TAction* action : {acInsertCod, acEditCod, acDelCod}) {
        auto* button = new QToolButton(tsCodigos);
        button->setDefaultAction(action);
        codeButtons->addWidget(button);
    }
    codeButtons->addStretch();
    codes->addLayout(codeButtons);
    grdCodigos = ArticleGrids::Grid(*this, QStringLiteral("grdCodigos"), tsCodigos, dsMercCodigos,
                                    {{"CODIGO", "Cód."}, {"TIPO_CODIGO", "Tipo"}});
    codes->addWidget(grdCodigos);

    tsPrecios = CreateComponent<TTabSheet>(QStringLiteral("tsPrecios"), pcMercaderia, QStringLiteral("Precios"));
    auto* prices = new QFormLayout(tsPrecios);
    // Purchase and cost price belong to the article row; margin, net and final price belong to the
    // base price row. One typed price can therefore change both rows.
    edPrCpra = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrCpra"), tsPrecios, dsArticulo, "PR_CPRA");
    prices->addRow(QStringLiteral("Precio Compra :"), edPrCpra);
    // Costs and taxes have no field behind them. These two boxes change only when showAmount
    // writes to them, so a new path that alters the sums must call it too.
    edCostos = CreateComponent<TCurrencyEdit>(QStringLiteral("edCostos"), tsPrecios);
    edCostos->setReadOnly(true);
    edCostos->setFocusPolicy(Qt::NoFocus);
    prices->addRow(QStringLiteral("Costos :"), edCostos);
    edPrCto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrCto"), tsPrecios, dsArticulo, "PR_CTO");
    // The cost price is bound but closed to typing, since it is the result of purchase price plus
    // costs.
    edPrCto->SetReadOnly(true);
    edPrCto->setFocusPolicy(Qt::NoFocus);
    prices->addRow(QStringLiteral("Precio Costo :"), edPrCto);
    edPorcMargen = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcMargen"), tsPrecios, dsArtLstPrBase, "PORC_MARGEN");
    prices->addRow(QStringLiteral("% Margen :"), edPorcMargen);
    edPrNeto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrNeto"), tsPrecios, dsArtLstPrBase, "PR_NETO");
    prices->addRow(QStringLiteral("Pr. Vta. Neto :"), edPrNeto);
    edImpImptos = CreateComponent<TCurrencyEdit>(QStringLiteral("edImpImptos"), tsPrecios);
    edImpImptos->setReadOnly(true);
    edImpImptos->setFocusPolicy(Qt::NoFocus);
    prices->addRow(QStringLiteral("Impuestos :"), edImpImptos);
    edPrFinal = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPrFinal"), tsPrecios, dsArtLstPrBase, "PR_FINAL");
    edPrFinal->SetReadOnly(true);
    edPrFinal->setFocusPolicy(Qt::NoFocus);
    prices->addRow(QStringLiteral("Pr. Vta. Final :"), edPrFinal);
    cbMdaCto = BoundLookup(*this, QStringLiteral("cbMdaCto"), tsPrecios, dsArticulo, "MDA_CTO_ID", dsMonedas,
                           QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    prices->addRow(QStringLiteral("Moneda Costo :"), cbMdaCto);
    chkArtPrEdit = yesNo(*this, QStringLiteral("chkArtPrEdit"), tsPrecios, dsMercaderia, "ART_PR_EDIT",
                         QStringLiteral(" Editar precio en facturación"));
    prices->addRow(chkArtPrEdit);

    // Only the three prices the clerk can type get a trigger; cost and final price are results.
    priceTrigger(edPrCpra, &TdlgMercaderia::PrCpraEdited);
    priceTrigger(edPorcMargen, &TdlgMercaderia::PorcMargenEdited);
    priceTrigger(edPrNeto, &TdlgMercaderia::PrNetoEdited);

    acInsertCod->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEditCod->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelCod->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // The shortcuts are meant for the codes page alone: on another page Insert, F2 and Ctrl+Delete
    // must not touch the codes.
    const auto onCodes = [this] { return pcArticulo->ActivePage() == tsMercaderia && pcMercaderia->ActivePage() == tsCodigos; };
    const auto hasCodes = [] {
        const TFBClientDataSet* codes = ArticleModules::MDA().tbMercCodigos;
        return codes->Active() && !codes->IsEmpty();
    };
    acInsertCod->SetOnUpdate([this, onCodes](TAction& action) { action.SetEnabled(Mode() != dmView && onCodes()); });
    acEditCod->SetOnUpdate(
        [this, onCodes, hasCodes](TAction& action) { action.SetEnabled(Mode() != dmView && onCodes() && hasCodes()); });
    acDelCod->SetOnUpdate(
        [this, onCodes, hasCodes](TAction& action) { action.SetEnabled(Mode() != dmView && onCodes() && hasCodes()); });
    acInsertCod->SetOnExecute([](TAction&) { ExecuteInsert<TdlgMercCodigos>(false); });
    // Asked again on execution, because the enabled state dates from the last update and the set
    // may have been emptied since.
    acEditCod->SetOnExecute([hasCodes](TAction&) {
        if (hasCodes())
            ExecuteEdit<TdlgMercCodigos>(false);
    });
    acDelCod->SetOnExecute([hasCodes](TAction&) {
        if (hasCodes())
            ArticleModules::MDA().tbMercCodigos->Delete();
    });
}

void TdlgMercaderia::priceTrigger(TDBCurrencyEdit* Edit, void (TdlgMercaderia::*Trigger)())
{
    // The signal comes on Enter as well as on loss of focus, even if nothing was typed, so a
    // trigger must bear running again over unchanged values.
    connect(Edit, &QLineEdit::editingFinished, this, [this, Edit, Trigger] {
        try {
            // The triggers read the fields and not the boxes, so typed text has to reach the field
            // first.
            if (Edit->DataBinding()->Modified())
                Edit->DataBinding()->UpdateRecord();
            (this->*Trigger)();
        } catch (...) {
            // An exception must not leave a slot, as Qt does not support throwing through its
            // event loop. If storing the text fails, the error is reported here and the trigger
            // does not run.
            HandleException(std::current_exception());
        }
    });
}

void TdlgMercaderia::FormCreate()
{
    TdlgArticulo::FormCreate();
    SetCaption(QStringLiteral("Mercadería"));
    // The price block's bound boxes read as its computed ones ("Costos :", "Impuestos :") do.
    TMDA& mda = ArticleModules::MDA();
    // The margin is left out of this list, being a percentage and not a price.
    for (auto [rows, name] : {std::pair{mda.tbArticulo, "PR_CPRA"}, std::pair{mda.tbArticulo, "PR_CTO"},
                              std::pair{mda.tbArt_LstPrBase, "PR_NETO"}, std::pair{mda.tbArt_LstPrBase, "PR_FINAL"}})
        rows->FieldByName(QString::fromLatin1(name))->SetEditFormat(MercaderiaUnit::PriceFormat);
    SetTabCaptionNumbers(pcArticulo, 0);
    SetTabCaptionNumbers(pcMercaderia, 1);
}

// Starts the goods and picture rows before the article exists: ExecArtOf gets -1, and PostData
// fills in the goods' ART_ID later. The guard closes the picture set on every way out, while the
// goods set stays open for the caller to close.
int TdlgMercaderia::NewMerc(Variant& Result)
{
    using namespace MercaderiaUnit;
    TMDA& mda = MDA();
    const auto closePicture = qScopeGuard([&mda] { mda.tbImages->Close(); });
    // Insert needs an open set, and -1 asks for no existing goods.
    reopen(*mda.tbMercaderia, {{"MERC_ID", -1}});
    mda.tbMercaderia->Insert();
    const Variant mercID = FieldOf(*mda.tbMercaderia, "MERC_ID")->Value();
    reopen(*mda.tbImages, {{"BZO_ID", ArticleModules::ArticleBzoID}, {"ID", mercID}});
    newPicture(*mda.tbImages, mercID);
    return ExecArtOf<TdlgMercaderia>(-1, Result);
}

// Opens the goods by MERC_ID, then the picture and the article by the ART_ID read from that row,
// so the goods must be loaded first.
int TdlgMercaderia::EditMerc(int MercID)
{
    using namespace MercaderiaUnit;
    TMDA& mda = MDA();
    const auto closePicture = qScopeGuard([&mda] { mda.tbImages->Close(); });
    reopen(*mda.tbMercaderia, {{"MERC_ID", MercID}});
    // The goods may have been deleted since the list was read. Raising here stops before the
    // picture is opened or the form is shown.
    if (mda.tbMercaderia->IsEmpty())
        RaiseCliError(QStringLiteral("La mercadería ya no existe."));
    mda.tbMercaderia->Edit();
    const int artID = FieldOf(*mda.tbMercaderia, "ART_ID")->AsInteger();
    reopen(*mda.tbImages, {{"BZO_ID", ArticleModules::ArticleBzoID}, {"ID", artID}});
    // An article without a picture gets an empty row, so that the picture box has somewhere to
    // write. PostData removes it again if no image was put in.
    if (mda.tbImages->IsEmpty())
        newPicture(*mda.tbImages, artID);
    else
        mda.tbImages->Edit();
    Variant result;
    return ExecArtOf<TdlgMercaderia>(artID, result);
}

TFBClientDataSet& TdlgMercaderia::goods() const { return *ArticleModules::MDA().tbMercaderia; }
TFBClientDataSet& TdlgMercaderia::basePrice() const { return *ArticleModules::MDA().tbArt_LstPrBase; }
TFBClientDataSet& TdlgMercaderia::picture() const { return *ArticleModules::MDA().tbImages; }

Currency TdlgMercaderia::GetPrCto() const { return MercaderiaUnit::FieldOf(Article(), "PR_CTO")->AsCurrency(); }

void TdlgMercaderia::SetPrCto(Currency Value)
{
    // A field can be written only while its row is in edit or insert state, so a row that is
    // merely browsed is switched first.
    if (!Article().IsEditing())
        Article().Edit();
    MercaderiaUnit::FieldOf(Article(), "PR_CTO")->SetAsCurrency(Value);
}

Currency TdlgMercaderia::GetPrNeto() const { return MercaderiaUnit::FieldOf(basePrice(), "PR_NETO")->AsCurrency(); }

// Unlike SetPrCto this does not put the row in edit; SetPrNeto has already called editBasePrice by
// then.
void TdlgMercaderia::SetPrFinal(Currency Value) { MercaderiaUnit::FieldOf(basePrice(), "PR_FINAL")->SetAsCurrency(Value); }

Currency TdlgMercaderia::CalcCostos() const
{
    // Each line brings a percentage and an amount. They are only collected here; ArticlePriceBlock
    // does the sum over the purchase price, and no field changes.
    QList<ArticlePriceBlock::CostLine> costs;
    MercaderiaUnit::walk(*ArticleModules::MDA().tbArt_Costos, [&costs](TFBClientDataSet& row) {
        costs.append({MercaderiaUnit::FieldOf(row, "PORC_CTO")->AsCurrency(),
                      MercaderiaUnit::FieldOf(row, "IMP_CTO")->AsCurrency()});
    });
    return ArticlePriceBlock::CalcCostos(MercaderiaUnit::FieldOf(Article(), "PR_CPRA")->AsCurrency(), costs);
}

Currency TdlgMercaderia::CalcImptos() const
{
    QList<ArticlePriceBlock::TaxLine> taxes;
    MercaderiaUnit::walk(*ArticleModules::MDA().tbArt_Imp, [&taxes](TFBClientDataSet& row) {
        taxes.append({ArticleModules::IntegerOr(row, "PERFIL_ID", 0), MercaderiaUnit::FieldOf(row, "ALICUOTA")->AsCurrency(),
                      MercaderiaUnit::FieldOf(row, "MONTO_IMPTO")->AsCurrency()});
    });
    // The base is the net price stored in the field, not one passed in, so PR_NETO must be written
    // before the taxes are asked for.
    return ArticlePriceBlock::CalcImptos(GetPrNeto(), taxes);
}

// The margin now in the field goes in along with the net price and the cost, so a caller with a
// new margin must store it first, as SetMargen does.
Currency TdlgMercaderia::CalcMargen(Currency PrNeto) const
{
    return ArticlePriceBlock::CalcMargen(PrNeto, GetPrCto(),
                                         MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->AsCurrency());
}

void TdlgMercaderia::editBasePrice()
{
    if (!basePrice().IsEditing())
        basePrice().Edit();
}

// The one place where taxes, final price and margin are brought in line with a net price. The
// order matters: each step reads what the one before has stored.
void TdlgMercaderia::SetPrNeto(Currency PrNeto)
{
    editBasePrice();
    TField* net = MercaderiaUnit::FieldOf(basePrice(), "PR_NETO");
    // An equal value is not written again, but null is told apart from zero: with PrNeto 0, a null
    // field still becomes 0.
    if (net->IsNull() || net->AsCurrency() != PrNeto)
        net->SetAsCurrency(PrNeto);
    const Currency taxes = CalcImptos();
    MercaderiaUnit::showAmount(edImpImptos, taxes);
    // With a net price of 100 and taxes of 21, the final price is 121.
    SetPrFinal(PrNeto + taxes);
    MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->SetAsCurrency(CalcMargen(PrNeto));
}

// Turns a margin over the cost price into a net price and leaves the rest to SetPrNeto, which then
// writes the margin once more from that net price.
void TdlgMercaderia::SetMargen(Currency Margen)
{
    editBasePrice();
    MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->SetAsCurrency(Margen >= Currency() ? Margen : Currency());
    SetPrNeto(ArticlePriceBlock::NetoFromMargen(GetPrCto(), Margen));
}

void TdlgMercaderia::costFromPurchasePrice()
{
    const Currency costs = CalcCostos();
    MercaderiaUnit::showAmount(edCostos, costs);
    // With a purchase price of 100 and costs of 15, the cost price becomes 115.
    SetPrCto(MercaderiaUnit::FieldOf(Article(), "PR_CPRA")->AsCurrency() + costs);
}

// Keeps the margin and lets the net price follow the new cost. An article that is not being edited
// is left alone, since the box also fires when it is just left; if only the base price is not in
// edit, the cost price moves by itself.
void TdlgMercaderia::PrCpraEdited()
{
    if (!Article().IsEditing())
        return;
    costFromPurchasePrice();
    if (basePrice().IsEditing())
        SetMargen(MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->AsCurrency());
}

void TdlgMercaderia::PorcMargenEdited()
{
    if (basePrice().IsEditing())
        SetMargen(MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->AsCurrency());
}

// With a cost of 100, a net price of 120 recalculates taxes, final price and margin, and 100 still
// passes; 90 leaves them as they were.
void TdlgMercaderia::PrNetoEdited()
{
    // A net price below cost moves nothing: the save refuses it.
    if (basePrice().IsEditing() && GetPrCto() <= GetPrNeto())
        SetPrNeto(GetPrNeto());
}

// Has no edit check, unlike the price triggers: SetPrCto and editBasePrice put their rows in edit
// when needed.
void TdlgMercaderia::CostsChanged()
{
    costFromPurchasePrice();
    SetMargen(MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->AsCurrency());
}

void TdlgMercaderia::TaxesChanged()
{
    // Kept for PostData, which then sets UPD_LST_PRC even if the cost price is the same as before.
    m_taxesChanged = true;
    MercaderiaUnit::showAmount(edImpImptos, CalcImptos());
    // Cost and margin stay as they are, so it is the final price that takes up the new taxes.
    SetMargen(MercaderiaUnit::FieldOf(basePrice(), "PORC_MARGEN")->AsCurrency());
}

void TdlgMercaderia::BeforeShow()
{
    TdlgArticulo::BeforeShow();
    // Cleared at each showing, so that a tax change made earlier does not mark this article.
    m_taxesChanged = false;
    TFBClientDataSet& base = basePrice();
    if (Article().State() == dsEdit) {
        // An existing article may have no base price yet. Either way the row ends up in insert or
        // edit state, which the margin and net price triggers require.
        if (base.IsEmpty())
            base.Insert();
        else
            base.Edit();
    } else if (Article().State() == dsInsert) {
        // Must be set before the base price is inserted, because that insert posts the article.
        MercaderiaUnit::FieldOf(Article(), "AFIP_ART_TIPO_ID")->SetAsInteger(1);
        // A detail row hangs from a posted master: the new article is posted
        // here and edited on.
        base.Insert();
        MercaderiaUnit::FieldOf(base, "PORC_MARGEN")->SetAsCurrency(Currency());
        Article().Edit();
    }
    // The computed boxes are filled once from the stored lines. The stored prices themselves are
    // shown as saved and are not recalculated on opening.
    MercaderiaUnit::showAmount(edCostos, CalcCostos());
    MercaderiaUnit::showAmount(edImpImptos, CalcImptos());
    lbDescripcion->setText(MercaderiaUnit::FieldOf(Article(), "DESCRIPCION")->AsString());
    pcMercaderia->SetActivePage(tsGeneral);
}

// Lets a failed save be repeated by reopening rows that were posted on the way. Closed sets are
// passed over, and the picture is not handled because PostData puts it in edit itself.
void TdlgMercaderia::backToEdit()
{
    if (Article().Active() && !Article().IsEditing())
        Article().Edit();
    if (goods().Active() && !goods().IsEditing())
        goods().Edit();
}

// Checks that need no posting come first. Then the base price, the article, the picture and the
// goods are posted in that order, the last two taking the article's ART_ID. On an exception the
// rows are reopened for editing and the error goes on to the caller.
void TdlgMercaderia::PostData()
{
    using MercaderiaUnit::FieldOf;
    TFBClientDataSet& article = Article();
    TFBClientDataSet& merc = goods();
    try {
        if (FieldOf(merc, "STOCK")->AsString() == u"N" && FieldOf(merc, "SERIAL")->AsString() == u"S")
            RaiseCliError(QStringLiteral("Si el Artículo gestiona Seriales es obligatorio que lleve Stock."));
        if (FieldOf(article, "DESCRIPCION")->AsString() == ArticleModules::PlaceholderDescription)
            RaiseCliError(QStringLiteral("Debe modificar la descripción del Artículo."));
        const TField* cost = FieldOf(article, "PR_CTO");
        const Variant oldCost = cost->OldValue();
        // Null and zero count as different: from null to 0 is a change, from 10 to null is a
        // change, from null to null is not.
        const bool costChanged =
            oldCost.isEmptyOrNull() ? !cost->IsNull() : cost->IsNull() || oldCost.toCurrency() != cost->AsCurrency();
        // The mark has to be in the row before TdlgArticulo::PostData handles the article.
        if (m_taxesChanged || costChanged)
            FieldOf(article, "UPD_LST_PRC")->SetAsString(QStringLiteral("S"));
        if (basePrice().IsEditing())
            basePrice().Post();
        TdlgArticulo::PostData();
        // New goods get their article's id only now. Goods that already have a positive ART_ID
        // keep it.
        if (ArticleModules::IntegerOr(merc, "ART_ID", -1) <= 0) {
            if (!merc.IsEditing())
                merc.Edit();
            FieldOf(merc, "ART_ID")->SetValue(FieldOf(article, "ART_ID")->Value());
        }
        const TField* net = FieldOf(basePrice(), "PR_NETO");
        // A null net price counts as zero, so a cost of 5 with no net price is warned about. Equal
        // prices pass.
        if (GetPrCto() > (net->IsNull() ? Currency() : net->AsCurrency()))
            MsgWarning(QStringLiteral("El precio neto no puede ser inferior al precio de costo."), true);
        TFBClientDataSet& image = picture();
        if (image.Active() && !image.IsEmpty()) {
            if (!image.IsEditing())
                image.Edit();
            // Names the picture by article again, which replaces the temporary MERC_ID of a new
            // one.
            FieldOf(image, "BZO_ID")->SetAsInteger(ArticleModules::ArticleBzoID);
            FieldOf(image, "ID")->SetValue(FieldOf(merc, "ART_ID")->Value());
            // A row without image bytes is deleted and not posted, so the empty row made for the
            // picture box is not saved, and clearing the image of an article removes its row.
            if (FieldOf(image, "IMAGEN")->AsBytes().isEmpty())
                image.Delete();
            else
                image.Post();
        }
        if (merc.IsEditing())
            merc.Post();
    } catch (...) {
        backToEdit();
        editBasePrice();
        throw;
    }
}

void TdlgMercaderia::CancelData()
{
    // The base price is a detail of the article, so its pending edit is dropped before the base
    // class cancels.
    if (basePrice().Active() && basePrice().IsEditing())
        basePrice().Cancel();
    TdlgArticulo::CancelData();
}

void TdlgMercaderia::ApplyData(bool& Handled)
{
    // Raised before anything can throw, so a failed send counts as handled here too.
    Handled = true;
    TMDA& mda = ArticleModules::MDA();
    // The article leads, followed by the sets that carry its ART_ID. The picture joins only if its
    // set is open.
    TFBClientDataSets sets{mda.tbArticulo, mda.tbMercaderia};
    if (mda.tbImages->Active())
        sets.append(mda.tbImages);
    Variant ownerData;
    try {
        mda.ApplyUpdatesMulti(sets, ownerData);
    } catch (...) {
        // PostData has already posted these rows, so after a failed send they must return to edit
        // before the clerk can correct them and try again.
        backToEdit();
        editBasePrice();
        throw;
    }
}

#include "moc_uMercaderia.cpp"
