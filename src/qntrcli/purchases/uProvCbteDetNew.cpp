/*
 * Edits one article line of a provider's voucher directly in the datasets of the TMDC module, with
 * its taxes and stock movements beside it. Choosing an article loads the provider's price, and
 * from then on leaving a box reprices the line through price(), while a posted tax row works the
 * other way and rewrites the final prices from the taxes. eventFilter remembers the values a box
 * was entered with, so most exits can tell whether anything changed. OK runs PostData: prices are
 * checked, stock is recorded, then the base posts. Cancel puts stock and taxes back by mode.
 */
#include "qntrcli/purchases/uProvCbteDetNew.h"

#include "common/CliError.h"
#include "common/CurrencyArithmetic.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace ProvCbteDetNewUnit {

constexpr int ProviderArticles = 2;
constexpr int ProviderProfile = 1; // sale taxes (profile 1) do not reach a purchase
constexpr quint8 opNotEqual = 2;

TField* field(const TClientDataSet& dataSet, const char* name) { return dataSet.FieldByName(QLatin1String(name)); }

bool isEditing(const TClientDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

GridColumn column(const char* name, const QString& caption = {}, bool editable = false)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.editable = editable;
    return made;
}

// Throws when the module does not exist, so callers can use the reference without testing it.
TMDO& mdo()
{
    if (TMDO* module = TCustomDM::Find<TMDO>())
        return *module;
    throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
}

// Makes a named data source owned by the dialog; it has no dataset until FormCreate assigns one.
TDataSource* source(TdlgProvCbteDetNew& dialog, const QString& name)
{
    return dialog.CreateComponent<TDataSource>(name, &dialog);
}

TAction* action(TdlgProvCbteDetNew& dialog, const QString& name, const QString& caption)
{
    return dialog.CreateAction(name, caption);
}

Currency currency(const TClientDataSet& line, const char* name) { return field(line, name)->AsCurrency(); }

} // namespace ProvCbteDetNewUnit

// Opens the provider's article list just long enough to count it. One row gives its ART_ID; none
// or several give -1, as does a ProvID of 0 or less, which opens nothing.
int ProvSingleArtID(int ProvID)
{
    using namespace ProvCbteDetNewUnit;
    if (ProvID <= 0)
        return -1;
    TMDO& objects = mdo();
    objects.OpenArtProv(ProvID);
    // The guard closes the list after the return value has been worked out, so ART_ID is still
    // readable on the next line, and it also closes it if reading throws.
    const auto close = qScopeGuard([&objects] { objects.CloseArtProv(); });
    return objects.tbArtProv->RecordCount() == 1 ? field(*objects.tbArtProv, "ART_ID")->AsInteger() : -1;
}

// The data sources and actions are const pointers, so they must be made in the initializer list.
// Their helpers call into the dialog, which works because the base part is already constructed by
// then.
TdlgProvCbteDetNew::TdlgProvCbteDetNew(QWidget* owner)
    : TdlgCustomCbteDet(owner)
    , dsCbteDetImpto(ProvCbteDetNewUnit::source(*this, QStringLiteral("dsCbteDetImpto")))
    , dsStockMov(ProvCbteDetNewUnit::source(*this, QStringLiteral("dsStockMov")))
    , acInsNroSerie(ProvCbteDetNewUnit::action(*this, QStringLiteral("acInsNroSerie"), QStringLiteral("Nros. de Serie")))
    , acDelNroSerie(ProvCbteDetNewUnit::action(*this, QStringLiteral("acDelNroSerie"), QStringLiteral("Eliminar")))
    , acArtConcatSerial(ProvCbteDetNewUnit::action(
          *this, QStringLiteral("acArtConcatSerial"),
          QStringLiteral("Concatena a la descripción el primer y último número de serie seleccionados")))
{
    using ProvCbteDetNewUnit::column;
    acArtConcatSerial->SetShortCut(QKeySequence(u"Ctrl+I"_qs));
    chkUpdPrecio = CreateComponent<TDBCheckBox>(QStringLiteral("chkUpdPrecio"), DetailArea());
    chkUpdPrecio->setText(QStringLiteral("Actualiza precios"));
    chkUpdPrecio->DataBinding()->SetDataSource(dsDetalle);
    chkUpdPrecio->DataBinding()->SetDataField(QStringLiteral("UPD_ART_PRECIO"));
    DetailArea()->layout()->addWidget(chkUpdPrecio);

    tsImpuestosDet = new TTabSheet(pcDatos, QStringLiteral("Impuestos"));
    tsImpuestosDet->setObjectName(QStringLiteral("tsImpuestosDet"));
    tvImpuestosDet = CreateComponent<GridTableView>(QStringLiteral("tvImpuestosDet"), tsImpuestosDet);
    tvImpuestosDet->SetDataSource(dsCbteDetImpto);
    tvImpuestosDet->SetColumns({column("IMPUESTO", QStringLiteral("Impuesto")),
                                column("ALICUOTA", QStringLiteral("Alícuota")),
                                column("BASE_IMPONIBLE", QStringLiteral("Base Imponible")),
                                column("MONTO_IMPTO", QStringLiteral("Monto Impto."), true)});
    // The amount the clerk corrects stays in sight beside the tax it belongs to,
    // and the article's whole name beside its code.
    tvImpuestosDet->SetColumnAutoWidth(true);
    setMinimumWidth(600);
    (new QVBoxLayout(tsImpuestosDet))->addWidget(tvImpuestosDet);

    tsSeriales = new TTabSheet(pcDatos, QStringLiteral("Nros. de Serie"));
    tsSeriales->setObjectName(QStringLiteral("tsSeriales"));
    auto* serials = new QVBoxLayout(tsSeriales);
    barNroSerie = new QToolBar(tsSeriales);
    barNroSerie->setObjectName(QStringLiteral("barNroSerie"));
    for (TAction* serialAction : {acInsNroSerie, acDelNroSerie, acArtConcatSerial})
        barNroSerie->addAction(serialAction);
    serials->addWidget(barNroSerie);
    tvArtNroSerie = CreateComponent<GridTableView>(QStringLiteral("tvArtNroSerie"), tsSeriales);
    tvArtNroSerie->SetDataSource(dsStockMov);
    tvArtNroSerie->SetColumns({column("CANT_MOV", QStringLiteral("Cant.")),
                               column("NRO_SERIE", QStringLiteral("Nro. de Serie"))});
    serials->addWidget(tvArtNroSerie, 1);

    btnNroSerie = new QPushButton(QStringLiteral("Nros. de Serie"), DetailArea());
    btnNroSerie->setObjectName(QStringLiteral("btnNroSerie"));
    DetailArea()->layout()->addWidget(btnNroSerie);
    // The button goes through the action, so it runs the same UpdateStockMov(true) as the toolbar.
    connect(btnNroSerie, &QPushButton::clicked, this, [this] { acInsNroSerie->Execute(); });

    acInsNroSerie->SetOnExecute([this](TAction&) { UpdateStockMov(true); });
    // Serials can be picked only once an article is chosen and it is one that carries them.
    acInsNroSerie->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmArticulo().ArtID() > 0 && ArtSerial); });
    acDelNroSerie->SetOnExecute([this](TAction&) {
        TFBClientDataSet& moves = *MDC().tbStockMov;
        if (moves.Active() && !moves.IsEmpty())
            moves.Delete();
    });
    acDelNroSerie->SetOnUpdate([this](TAction& Sender) {
        const TFBClientDataSet& moves = *MDC().tbStockMov;
        Sender.SetEnabled(moves.Active() && !moves.IsEmpty());
    });
    acArtConcatSerial->SetOnExecute([this](TAction&) { ConcatSerials(); });
    acArtConcatSerial->SetOnUpdate([this](TAction& Sender) {
        const TFBClientDataSet& moves = *MDC().tbStockMov;
        Sender.SetEnabled(pcDatos->currentWidget() == tsSeriales && moves.Active() && !moves.IsEmpty()
                          && frmArticulo().DscrEditable());
    });

    WatchBoxExits();
}

// Binds the dialog to the module's shared datasets: the line itself, its taxes and its stock
// movements. The grids built in the constructor show data only from here on.
void TdlgProvCbteDetNew::FormCreate()
{
    TdlgCustomCbteDet::FormCreate();
    SetCaption(QStringLiteral("Detalle"));
    SetApplyChanges(false);
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbteDet);
    dsCbteDetImpto->SetDataSet(mdc.tbCbteDetImpto);
    dsStockMov->SetDataSet(mdc.tbStockMov);
    OnArticuloChange = [this](IArticleFrame&, int ArtID) { ArtChange(ArtID); };
    // These defaults overwrite whatever was set earlier, so the caller has to assign PrcID and
    // PreciosConIva after this has run and before BeforeShow reads them.
    PrcID = -1;
    PreciosConIva = ProvReferencia = false;
    // The line's own taxes, which the clerk may correct, replace the article's list.
    tsImpuestos->SetTabVisible(false);
    SetTabCaptionNumbers(pcDatos, 1);
}

// ProvID must already be set here, since the article search is narrowed to that provider.
void TdlgProvCbteDetNew::InitForm()
{
    TdlgCustomCbteDet::InitForm();
    frmArticulo().SetSearchMode(ProvCbteDetNewUnit::ProviderArticles);
    frmArticulo().SetProvID(ProvID);
}

// Decides two things together: whether the tax grid is open to the clerk and whether a posted tax
// row flows back into the prices.
bool TdlgProvCbteDetNew::taxesEditable() const { return PrcID == 16 || PrcID == 60 || PrcID == 61; }

void TdlgProvCbteDetNew::BeforeShow()
{
    using namespace ProvCbteDetNewUnit;
    TdlgCustomCbteDet::BeforeShow();
    TMDC& mdc = MDC();
    // Only a new line gets the proposal; an edited one keeps the article it was saved with.
    if (Mode() == dmInsert)
        if (const int single = ProvSingleArtID(ProvID); single > 0)
            frmArticulo().SetArtID(single);
    if (taxesEditable()) {
        edPrFinal->SetReadOnly(false);
        // When prices include VAT the net price is locked and the clerk types the final one;
        // otherwise both boxes are open.
        edPrNeto->SetReadOnly(PreciosConIva);
        tvImpuestosDet->setEnabled(true);
    } else if (PrcID > 0) {
        // A PrcID of 0 or less matches neither branch, so the grid keeps the state it had.
        tvImpuestosDet->setEnabled(false);
    }
    chkUpdPrecio->setVisible(UpdatesPrices());
    // Taken before the clerk can touch the stock. CancelData returns to this mark when an existing
    // line is abandoned.
    m_stockMovSavePoint = LineStock().SavePoint();
    tsSeriales->SetTabVisible(ArtSerial);
    btnNroSerie->setVisible(ArtSerial && PicksSerials);
    // A posted tax row corrects the line's prices.
    mdc.tbCbteDetImpto->AfterPost = [this](TClientDataSet&) {
        if (taxesEditable() && LineEditing())
            tvImpuestosDetMONTO_IMPTOPropertiesEditValueChanged();
    };
}

// The condition has to be added before the dataset opens for the rows of that profile to be left
// out.
void TdlgProvCbteDetNew::tbArtImptoBeforeOpen()
{
    tbArtImpto->AddCondition(QStringLiteral("PERFIL_ID"), ProvCbteDetNewUnit::ProviderProfile,
                             ProvCbteDetNewUnit::opNotEqual, false);
}

// Single way into the base's calculation for a provider's line. Callers pass a percentage, a fixed
// amount or neither, but not both: at least one of the two is zero in each call.
void TdlgProvCbteDetNew::price(Currency Porc, Currency Imp)
{
    CalcDetalleProv(ProvID, false, Porc, Imp, PreciosConIva);
}

// Fills the line for a newly chosen article and prices it. Choosing the article the line already
// holds skips the whole reload, so prices and quantity the clerk has typed survive.
void TdlgProvCbteDetNew::ArtChange(int ArtID)
{
    using namespace ProvCbteDetNewUnit;
    if (ArtID <= 0)
        return;
    TFBClientDataSet& line = *DataSet();
    if (field(line, "ART_ID")->AsInteger() != ArtID) {
        TMDO& objects = mdo();
        objects.OpenArtProvByArt(ProvID, ArtID);
        const auto close = qScopeGuard([&objects] { objects.CloseArtProv(); });
        const TFBClientDataSet& row = *objects.tbArtProv;
        // Fields can be written only while the row is in edit or insert state.
        if (!isEditing(line))
            line.Edit();
        if (row.Active() && !row.IsEmpty()) {
            // Net and final both start from the purchase price; the pricing call below takes one
            // of them as given and works out the other.
            field(line, "PR_NETO")->SetAsCurrency(currency(row, "PR_CPRA"));
            field(line, "PR_FINAL")->SetAsCurrency(currency(row, "PR_CPRA"));
            ProvReferencia = field(row, "PROV_REF")->AsString() == u"S";
            if (UpdatesPrices())
                field(line, "UPD_ART_PRECIO")->SetAsString(field(row, "UPD_PRECIO")->AsString());
        }
        // Derived dialogs get their say here, after the provider's row was read and before the
        // price is calculated, so what they set can count in it.
        ArticleDefaults(ArtID);
        field(line, "CANT")->SetAsFloat(1);
        // Method 1 prices the purchase price as net: the line's taxes make the final one.
        const int method = MetCalcID;
        // With prices that include VAT, method 2 takes the same figure as the final price. The
        // line's own method returns when the guard leaves scope, even if pricing throws.
        MetCalcID = PreciosConIva ? 2 : 1;
        const auto restore = qScopeGuard([this, method] { MetCalcID = method; });
        price(Currency(), Currency());
    }
    tsSeriales->SetTabVisible(ArtSerial);
    btnNroSerie->setVisible(ArtSerial && PicksSerials);
    // Movements or serials recorded for a previous article of a new line must not stay under the
    // new one.
    if (Mode() == dmInsert)
        LineStock().DeleteAll();
}

TFBClientDataSet& TdlgProvCbteDetNew::LineStock() const { return *MDC().tbStockMov; }

// ---- repricing when a box is left -------------------------------------------------------

void TdlgProvCbteDetNew::edCantExit()
{
    using namespace ProvCbteDetNewUnit;
    // An empty, zero or negative quantity becomes 1 before the comparison. A box entered with 1
    // and then cleared therefore ends at 1 again and reprices nothing.
    TFBClientDataSet& line = *DataSet();
    if (field(line, "CANT")->IsNull() || field(line, "CANT")->AsFloat() <= 0)
        field(line, "CANT")->SetAsFloat(1);
    if (currency(line, "CANT") == m_enteredCant)
        return;
    price(currency(line, "PORC_DTO_RGO"), Currency());
}

void TdlgProvCbteDetNew::edPrNetoExit()
{
    using namespace ProvCbteDetNewUnit;
    const TFBClientDataSet& line = *DataSet();
    if (currency(line, "PR_NETO") == m_enteredNeto)
        return;
    // A percentage takes precedence over a fixed amount: with PORC_DTO_RGO at 10 the amount is not
    // passed, and with 0 the amount in IMP_DTO_RGO is.
    const Currency porc = currency(line, "PORC_DTO_RGO");
    if (!porc.isZero())
        price(porc, Currency());
    else
        price(Currency(), currency(line, "IMP_DTO_RGO"));
}

void TdlgProvCbteDetNew::edPorcDtoRgoExit()
{
    const Currency porc = ProvCbteDetNewUnit::currency(*DataSet(), "PORC_DTO_RGO");
    if (porc != m_enteredPorc)
        price(porc, Currency());
}

void TdlgProvCbteDetNew::edImpDtoRgoExit()
{
    using namespace ProvCbteDetNewUnit;
    const TFBClientDataSet& line = *DataSet();
    const Currency imp = currency(line, "IMP_DTO_RGO");
    // Besides an unchanged box, a line whose net and final prices are both zero is skipped, as
    // there is no price for the amount to act on.
    if (imp == m_enteredImp || (currency(line, "PR_NETO").isZero() && currency(line, "PR_FINAL").isZero()))
        return;
    price(Currency(), imp);
}

void TdlgProvCbteDetNew::edPrFinalExit()
{
    using namespace ProvCbteDetNewUnit;
    const TFBClientDataSet& line = *DataSet();
    const int method = MetCalcID;
    // The price just typed is the final one, so method 2 applies for this call only and the guard
    // puts the previous method back.
    MetCalcID = 2;
    const auto restore = qScopeGuard([this, method] { MetCalcID = method; });
    const Currency porc = currency(line, "PORC_DTO_RGO");
    if (!porc.isZero())
        price(porc, Currency());
    else
        price(Currency(), currency(line, "IMP_DTO_RGO"));
}

// The unit tax follows the corrected taxes; the amount is rounded as every
// line amount is, to the voucher's decimals.
void TdlgProvCbteDetNew::tvImpuestosDetMONTO_IMPTOPropertiesEditValueChanged()
{
    using namespace ProvCbteDetNewUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& line = *DataSet();
    Currency taxes;
    TClientDataSet rows;
    // A cloned cursor has its own position, so adding up the rows does not move the clerk's
    // current row in the tax grid.
    rows.CloneCursor(mdc.tbCbteDetImpto, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        taxes += field(rows, "MONTO_IMPTO")->AsCurrency();
    const Currency cant = currency(line, "CANT");
    // Without a quantity there is no unit tax to divide out, so the line stays as it is.
    if (cant.isZero())
        return;
    // The tax rows hold amounts for the whole line. Taxes of 21 on 2 units give 10.50 a unit, so a
    // net price of 50 becomes a final price of 60.50, and a PR_NETO_DR of 50 ends in a
    // PR_FINAL_DR_TOTAL of 121.
    const Currency unit = taxes / cant;
    if (!isEditing(line))
        line.Edit();
    field(line, "TOT_IMPTOS")->SetAsCurrency(taxes);
    field(line, "PR_FINAL")->SetAsCurrency(currency(line, "PR_NETO") + unit);
    field(line, "PR_FINAL_DET_DR")->SetAsCurrency(currency(line, "PR_NETO_DET_DR") + unit);
    field(line, "PR_FINAL_DR")->SetAsCurrency(currency(line, "PR_NETO_DR") + unit);
    field(line, "PR_FINAL_DET_DR_TOTAL")->SetAsCurrency(MultiplyRounded(cant, currency(line, "PR_FINAL_DET_DR"), 2));
    field(line, "PR_FINAL_DR_TOTAL")->SetAsCurrency(MultiplyRounded(cant, currency(line, "PR_FINAL_DR"), 2));
    field(line, "IMPORTE")->SetAsCurrency(MultiplyRounded(cant, currency(line, "PR_FINAL_DR"), CantDec));
}

// ---- stock -------------------------------------------------------------------------------

Currency TdlgProvCbteDetNew::serialTotal() const
{
    Currency total;
    TClientDataSet moves;
    moves.CloneCursor(MDC().tbStockMov, true);
    for (moves.First(); !moves.Eof(); moves.Next())
        total += ProvCbteDetNewUnit::currency(moves, "CANT_MOV");
    return total;
}

// Records the stock side of the line. An article not kept in stock, or an empty Texto, moves
// nothing. A serial article gets its movements through the serial dialog, any other a single
// movement for the whole quantity.
void TdlgProvCbteDetNew::UpdateStockMov(bool SelectSerials)
{
    using namespace ProvCbteDetNewUnit;
    if (!ArtStock || Texto.isEmpty())
        return;
    // Texto gives the direction: a quantity of 3 is stored as 3 with "+", as -3 with "-", and as 0
    // with any other text.
    const int sign = Texto == u"+" ? 1 : Texto == u"-" ? -1 : 0;
    TMDC& mdc = MDC();
    TFBClientDataSet& line = *DataSet();
    TFBClientDataSet& moves = *mdc.tbStockMov;
    if (ArtSerial) {
        if (!isEditing(line))
            line.Edit();
        // The line takes the article, its code, the description as edited and the deposit before
        // the serial dialog opens over it.
        field(line, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
        field(line, "COD_ART")->SetAsString(frmArticulo().CodArt());
        field(line, "DESCRIPCION")->SetAsString(frmArticulo().GetArtDscr());
        field(line, "DEP_ID")->SetAsInteger(LineDepID());
        if (SelectSerials)
            Execute<TdlgCbteSeriales>({int(dmEdit), 0});
        return;
    }
    // The line's own movement is reused when it exists, so pressing OK again changes its quantity
    // instead of adding a second movement.
    if (moves.Locate(QStringLiteral("CBTEDET_ID"), field(line, "CBTEDET_ID")->Value())) {
        moves.Edit();
    } else {
        moves.Append();
        field(moves, "DEP_ID")->SetAsInteger(LineDepID());
        field(moves, "CBTEDET_ID")->SetValue(field(line, "CBTEDET_ID")->Value());
        field(moves, "ART_ID")->SetValue(field(line, "ART_ID")->Value());
        field(moves, "FEC_MOV")->SetValue(field(*mdc.tbCbte, "FEC_EMISION")->Value());
        field(moves, "NRO_SERIE")->SetAsString(QString());
    }
    field(moves, "CANT_MOV")->SetAsFloat(field(line, "CANT")->AsFloat() * sign);
    moves.Post();
}

// Adds the first and last serial to the article's text: "Motor" with serials A1 to A9 becomes
// "Motor A1 - A9", and with A1 alone "Motor A1".
void TdlgProvCbteDetNew::ConcatSerials()
{
    TSerialSelect range;
    GetFirstLastValues(MDC().tbStockMov, QStringLiteral("NRO_SERIE"), QString(), range);
    IArticleFrame& frame = frmArticulo();
    // Starting from the original description keeps a second run from appending the range twice. It
    // also means that with no serials the edited text is given up.
    frame.RestoreArtDscr();
    if (range.First.isEmpty())
        return;
    QString text = frame.GetArtDscr() + u' ' + range.First;
    if (range.Last != range.First)
        text += u" - "_qs + range.Last;
    frame.SetEditedDscr(text);
}

// ---- OK and cancel -------------------------------------------------------------------------

void TdlgProvCbteDetNew::CheckLinePrices()
{
    using namespace ProvCbteDetNewUnit;
    const TFBClientDataSet& line = *DataSet();
    const bool discounted = !currency(line, "PORC_DTO_RGO").isZero() || !currency(line, "IMP_DTO_RGO").isZero();
    // A zero price passes this check when there is no discount or surcharge; with a 10 percent
    // discount, either price at zero stops the OK.
    if (discounted && (currency(line, "PR_NETO").isZero() || currency(line, "PR_FINAL").isZero()))
        RaiseCliError(QStringLiteral("El precio unitario neto/final no deben estar en 0 cuando hay descuentos/recargos"));
}

void TdlgProvCbteDetNew::PostLineStock()
{
    using namespace ProvCbteDetNewUnit;
    if (ArtSerial && ArtStock && !Texto.isEmpty()) {
        // Fewer serials than units open the serial dialog; the line is saved
        // only once they match.
        const Currency cant = currency(*DataSet(), "CANT");
        Currency taken = serialTotal();
        // Outgoing serials add up to a negative total. For 3 units and serials totalling -2, taken
        // becomes 2 and the dialog opens for the missing one. A surplus opens nothing and goes
        // straight to the count check.
        if (taken < Currency())
            taken = -taken;
        if (cant > taken)
            UpdateStockMov(true);
        CheckSerialCount(tsSeriales);
    } else {
        // Articles without stock end up here too; UpdateStockMov returns at once for them.
        UpdateStockMov(false);
    }
}

// The order matters: a price error stops the OK before any stock is recorded, and the stock has to
// be settled before the base posts the line.
void TdlgProvCbteDetNew::PostData()
{
    using namespace ProvCbteDetNewUnit;
    TFBClientDataSet& line = *DataSet();
    CheckLinePrices();
    PostLineStock();
    // The question comes up only for a new line that is about to update prices while another
    // provider is the reference one. Any answer but yes clears the flag to "N", and the line is
    // still saved.
    if (Mode() == dmInsert && UpdatesPrices() && !ProvReferencia && field(line, "UPD_ART_PRECIO")->AsString() == u"S"
        && AskWarning(QStringLiteral("El artículo tiene otro proveedor de referencia.") + QStringLiteral("\r\r\n") +
                      QStringLiteral("¿Desea que se actualicen precios igualmente?")) != mrYes)
        field(line, "UPD_ART_PRECIO")->SetAsString(QStringLiteral("N"));
    TdlgCustomCbteDet::PostData();
}

void TdlgProvCbteDetNew::CancelData()
{
    TMDC& mdc = MDC();
    // Dropped first, so that undoing the line cannot trigger a repricing.
    mdc.tbCbteDetImpto->AfterPost = nullptr;
    TFBClientDataSet& line = *DataSet();
    if (Mode() == dmInsert) {
        // A new line takes its stock and taxes with it, and they go while it is still the current
        // row. The line itself is cancelled if it was never posted, or deleted if it already was.
        LineStock().DeleteAll();
        mdc.tbCbteDetImpto->DeleteAll();
        if (line.State() == dsInsert)
            line.Cancel();
        else if (!line.IsEmpty())
            line.Delete();
        return;
    }
    // An existing line gets back the movements it had when the dialog opened, before the base
    // undoes the line's own fields.
    LineStock().SetSavePoint(m_stockMovSavePoint);
    TdlgCustomCbteDet::CancelData();
}

void TdlgProvCbteDetNew::AfterShow()
{
    // The handler set in BeforeShow captures this dialog, while the dataset belongs to the module
    // and can outlive it. Find is used because the module may already be gone.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteDetImpto->AfterPost = nullptr;
    TdlgCustomCbteDet::AfterShow();
}

bool TdlgProvCbteDetNew::eventFilter(QObject* watched, QEvent* event)
{
    using namespace ProvCbteDetNewUnit;
    // Any watched box gaining focus refreshes all four values from the line, so each exit compares
    // with what the line held on entry, including changes made by the previous repricing. An
    // inactive dataset has no values to read.
    if (event->type() == QEvent::FocusIn && DataSet() && DataSet()->Active()) {
        const TFBClientDataSet& line = *DataSet();
        m_enteredCant = currency(line, "CANT");
        m_enteredNeto = currency(line, "PR_NETO");
        m_enteredPorc = currency(line, "PORC_DTO_RGO");
        m_enteredImp = currency(line, "IMP_DTO_RGO");
    }
    return TdlgCustomCbteDet::eventFilter(watched, event);
}

#include "moc_uProvCbteDetNew.cpp"
