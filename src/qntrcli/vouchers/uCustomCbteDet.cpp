/*
 * Runs the dialog that edits one article line of a voucher: the article is chosen in a frame, its
 * taxes are loaded, the line is priced and the result is posted to the line's data set. SetParams
 * unpacks the positional list built by ExecuteInsert or ExecuteEdit, BeforeShow binds the line and
 * prepares the frame, and a change in the frame reaches ArticuloChanged. Leaving a box reprices
 * through PriceLine, and the CalcDetalle family hands the line and the shared voucher tax set to
 * CalcCbteDetLinea. PostData finally copies the frame's article into the line. The article row and
 * the voucher tax set live in data modules, so those modules must exist before the dialog is used.
 */
#include "qntrcli/vouchers/uCustomCbteDet.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QVBoxLayout>

#include <cmath>


namespace CustomCbteDetUnit {

// Compared with ART_GRP_ID in ArticuloChanged: the price-edit, stock and serial flags are read
// from the article row for this group.
constexpr int GoodsGroup = 2;

// Looks the module up on each call instead of keeping a pointer, and throws when it has not been
// created, so callers can use the reference without a null check.
TMDO& mdo()
{
    if (TMDO* module = TCustomDM::Find<TMDO>())
        return *module;
    throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
}

// A null data set is accepted: dsDetalle starts that way and gets the line in BeforeShow.
TDataSource* source(TdlgCustomCbteDet& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* made = dialog.CreateComponent<TDataSource>(name, &dialog);
    made->SetDataSet(dataSet);
    return made;
}

// Fixes the provider and declares the ART_ID parameter. The set cannot be opened yet: FormCreate
// attaches the server and ArticuloChanged gives the parameter its value.
TFBClientDataSet* articleTaxes(TdlgCustomCbteDet& dialog)
{
    auto* taxes = dialog.CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtImpto"));
    taxes->SetProviderName(QStringLiteral("prArtImpto"));
    DataModuleFields::addParam(*taxes, "ART_ID");
    return taxes;
}

GridColumn column(const char* field, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    return made;
}

// A column that is absent reads as false, and so does any text other than exactly "S", lower-case
// "s" included.
bool flag(const TClientDataSet& row, const char* name)
{
    const TField* found = row.FindField(QString::fromLatin1(name));
    return found && found->AsString() == u"S";
}

} // namespace CustomCbteDetUnit

// Brings the frame back to an empty, editable state. Enabling it matters because BeforeShow
// disables it when an existing line is edited. A filter of 0 or less, such as the default -1,
// leaves the frame's filter untouched.
void ResetLineArticleFrame(IArticleFrame& Frame, bool ArtDscrEdit, int ArtFilter)
{
    Frame.SetDisabled(false);
    Frame.Clear();
    Frame.FocusCodArt();
    Frame.SetAllowDscrEdit(ArtDscrEdit);
    if (ArtFilter > 0)
        Frame.SetFilterArtGrpID(ArtFilter);
}

// Returns quietly when the article set is closed, empty or not flagged DE_BAJA. Otherwise it
// empties the frame and raises an error naming the article and its removal date.
void RefuseRemovedArticle(IArticleFrame& Frame)
{
    const TFBClientDataSet& article = *CustomCbteDetUnit::mdo().tbArticulo;
    if (!article.Active() || article.IsEmpty() || !CustomCbteDetUnit::flag(article, "DE_BAJA"))
        return;
    // The name and the date are copied before Clear, because the message needs them after the
    // frame has been emptied.
    const QString name = Frame.GetArtDscr();
    const TDateTime removed = article.FieldByName(QStringLiteral("FEC_BAJA"))->AsDateTime();
    Frame.Clear();
    RaiseCliError(QStringLiteral("El artículo: %1 fue dado de baja el %2")
                      .arg(name, FormatDateTime(QStringLiteral("dd/mm/yyyy"), removed)));
}

// Members are initialised in the order the class declares them, so tbArtImpto must be declared
// before dsArtImpto, which is built from it. No data module is touched here; that waits for
// FormCreate.
TdlgCustomCbteDet::TdlgCustomCbteDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDetalle(CustomCbteDetUnit::source(*this, QStringLiteral("dsDetalle"), nullptr))
    , tbArtImpto(CustomCbteDetUnit::articleTaxes(*this))
    , dsArtImpto(CustomCbteDetUnit::source(*this, QStringLiteral("dsArtImpto"), tbArtImpto))
{
    auto* layout = new QVBoxLayout(ClientArea());
    m_frmArticulo = CreateArticleFrame(ClientArea());
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    layout->addWidget(m_frmArticulo->Widget());

    m_detailArea = new QWidget(ClientArea());
    auto* boxes = new QFormLayout(m_detailArea);
    edCant = CreateComponent<TDBTextEdit>(QStringLiteral("edCant"), m_detailArea);
    edCant->DataBinding()->SetDataField(QStringLiteral("CANT"));
    // The boxes are bound to dsDetalle while it has no data set; they show the line once
    // BeforeShow supplies it.
    edCant->DataBinding()->SetDataSource(dsDetalle);
    boxes->addRow(QStringLiteral("Cantidad :"), edCant);
    edPrNeto = lineBox(QStringLiteral("edPrNeto"), "PR_NETO");
    boxes->addRow(QStringLiteral("Precio Unit. Neto :"), edPrNeto);
    edTotImptos = lineBox(QStringLiteral("edTotImptos"), "TOT_IMPTOS");
    // This box, the total unit price and the subtotal are set read-only once, here. The net and
    // final price boxes instead get their state from MetCalcID at each BeforeShow.
    edTotImptos->SetReadOnly(true);
    boxes->addRow(QStringLiteral("Impuestos :"), edTotImptos);
    edPrFinal = lineBox(QStringLiteral("edPrFinal"), "PR_FINAL");
    boxes->addRow(QStringLiteral("Precio Unit. Final :"), edPrFinal);
    edPorcDtoRgo = lineBox(QStringLiteral("edPorcDtoRgo"), "PORC_DTO_RGO");
    boxes->addRow(QStringLiteral("% Dto./Rgo. :"), edPorcDtoRgo);
    edImpDtoRgo = lineBox(QStringLiteral("edImpDtoRgo"), "IMP_DTO_RGO");
    boxes->addRow(QStringLiteral("Imp. Dto./Rgo. :"), edImpDtoRgo);
    edPrFinalDr = lineBox(QStringLiteral("edPrFinalDr"), "PR_FINAL_DR");
    edPrFinalDr->SetReadOnly(true);
    boxes->addRow(QStringLiteral("Precio Unit. Total :"), edPrFinalDr);
    edImporte = lineBox(QStringLiteral("edImporte"), "IMPORTE");
    edImporte->SetReadOnly(true);
    boxes->addRow(QStringLiteral("SubTotal :"), edImporte);
    layout->addWidget(m_detailArea);

    pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), ClientArea());
    tsImpuestos = new TTabSheet(pcDatos, QStringLiteral("Impuestos"));
    tsImpuestos->setObjectName(QStringLiteral("tsImpuestos"));
    auto* taxesLayout = new QVBoxLayout(tsImpuestos);
    tvArtImpto = CreateComponent<GridTableView>(QStringLiteral("tvArtImpto"), tsImpuestos);
    tvArtImpto->SetDataSource(dsArtImpto);
    tvArtImpto->AddColumn(CustomCbteDetUnit::column("IMPUESTO", QStringLiteral("Impuesto")));
    tvArtImpto->AddColumn(CustomCbteDetUnit::column("ALICUOTA", QStringLiteral("Alícuota")));
    tvArtImpto->AddColumn(CustomCbteDetUnit::column("MONTO_IMPTO", QStringLiteral("Monto")));
    taxesLayout->addWidget(tvArtImpto);
    layout->addWidget(pcDatos, 1);

    // Hooked up last, so that an article change cannot reach ArticuloChanged before the boxes, the
    // tax grid and its tab exist.
    m_frmArticulo->SetOnChange([this](bool Valid) { ArticuloChanged(Valid); });
}

TdlgCustomCbteDet::~TdlgCustomCbteDet() = default;

// Needs m_detailArea and dsDetalle to exist already, since the box is parented to the one and
// bound to the other.
TDBCurrencyEdit* TdlgCustomCbteDet::lineBox(const QString& Name, const char* FieldName)
{
    auto* edit = CreateComponent<TDBCurrencyEdit>(Name, m_detailArea);
    edit->DataBinding()->SetDataField(QString::fromLatin1(FieldName));
    edit->DataBinding()->SetDataSource(dsDetalle);
    return edit;
}

// The list is positional and must keep the order SetParams reads: index 2 is the article (-1, none
// yet), 3 the filter, 4 DepID, 5 the text, 6 to 8 the description flag, decimals and calculation
// method, and 9 the price date.
int TdlgCustomCbteDet::ExecuteInsert(int ArtFilter, int DepID, bool ArtDscrEdit, int CantDec, int MetCalcID,
                                     TDateTime FecPrecio)
{
    return ShowWithParamsNoResult(
        {int(dmInsert), 0, -1, ArtFilter, DepID, QString(), ArtDscrEdit, CantDec, MetCalcID, FecPrecio});
}

// Same order as ExecuteInsert but with a real article and no tenth value. SetParams then falls
// back to a default date, and BeforeShow leaves the frame's date alone.
int TdlgCustomCbteDet::ExecuteEdit(int ArtID, int ArtFilter, int DepID, bool ArtDscrEdit, int CantDec,
                                   int MetCalcID)
{
    return ShowWithParamsNoResult({int(dmEdit), 0, ArtID, ArtFilter, DepID, QString(), ArtDscrEdit, CantDec, MetCalcID});
}

void TdlgCustomCbteDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetApplyChanges(false);
    ArtConImptos = true;
    ArtPrEdit = ArtStock = ArtSerial = ArtSerialMultiSelect = ArtSerialAutoConcat = false;
    // Attached here and not in the constructor because mdo() throws without its module. It has to
    // happen before ArticuloChanged first opens the tax set.
    tbArtImpto->SetRemoteServer(&CustomCbteDetUnit::mdo().shcMDO());
}

// Parameters the caller left out fall back to no article and no filter (-1), DepID 0, a fixed
// description, two decimals and calculation method 1.
void TdlgCustomCbteDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ArtID = GetParam(Params, 2, -1).toInt();
    ArtFilter = GetParam(Params, 3, -1).toInt();
    DepID = GetParam(Params, 4, 0).toInt();
    Texto = GetParam(Params, 5, QString()).toString();
    ArtDscrEdit = GetParam(Params, 6, false).toBool();
    CantDec = GetParam(Params, 7, 2).toInt();
    MetCalcID = GetParam(Params, 8, 1).toInt();
    const Variant date = GetParam(Params, 9, 0);
    // The fallback 0 is not a DateTime variant, so a missing date, or a value of another type,
    // becomes a default TDateTime.
    FecPrecio = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
}

void TdlgCustomCbteDet::BeforeShow()
{
    // Bound before the base class runs its own step, so the boxes already have the line by then.
    dsDetalle->SetDataSet(DataSet());
    TDataBaseDialog::BeforeShow();
    IArticleFrame& frame = frmArticulo();
    ResetLineArticleFrame(frame, ArtDscrEdit, ArtFilter);
    if (DepID > 0)
        frame.SetDepID(DepID);
    // For an existing line the frame is loaded with its article and locked, so the article cannot
    // be swapped. The line's own description goes in after the article is set, because it may
    // differ from the article's. A continued insert skips this and starts with an empty frame.
    if (ArtID > 0 && !ContinueInsert()) {
        frame.SetArtID(ArtID);
        frame.SetEditedDscr(DataSet()->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
        frame.SetDisabled(true);
    }
    if (FecPrecio.value() > 0)
        frame.SetFecha(FecPrecio);
    // The calculation method decides which price is typed. With 1 the net price is the input and
    // the final price is locked; with 2 it is the other way round. CalcDetalle reads its price
    // from the matching field.
    edPrFinal->SetReadOnly(MetCalcID == 1);
    edPrNeto->SetReadOnly(MetCalcID == 2);
}

// Reloads everything that depends on the article: its taxes, the flags and finally the listener's
// own work. An invalid choice changes nothing.
void TdlgCustomCbteDet::ArticuloChanged(bool Valid)
{
    using namespace CustomCbteDetUnit;
    if (!Valid)
        return;
    IArticleFrame& frame = frmArticulo();
    const TFBClientDataSet& article = *mdo().tbArticulo;
    const bool rowOpen = article.Active() && !article.IsEmpty();
    // A removed article is refused for new lines, before its data is fetched. A line that already
    // holds one can still be edited.
    if (Mode() == dmInsert)
        RefuseRemovedArticle(frame);
    const int artID = frame.ArtID();
    const Variant taxes = FetchArticuloData(artID);
    // The set is closed and its conditions cleared before the new ART_ID goes in, so nothing from
    // the previous article's query carries over. tbArtImptoBeforeOpen runs after that and before
    // the rows are loaded.
    tbArtImpto->Close();
    tbArtImpto->ClearConditions();
    tbArtImpto->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(artID);
    tbArtImptoBeforeOpen();
    OpenWithRows(*tbArtImpto, taxes);
    // An article counts as taxed when at least one tax row arrived, so this must follow the load.
    SetArtConImptos(!tbArtImpto->IsEmpty());
    if (rowOpen && article.FieldByName(QStringLiteral("ART_GRP_ID"))->AsInteger() == GoodsGroup) {
        // The article row carries its goods row's flags (empty without one).
        ArtPrEdit = flag(article, "ART_PR_EDIT");
        ArtStock = flag(article, "STOCK");
        ArtSerial = flag(article, "SERIAL");
        ArtSerialMultiSelect = flag(article, "SERIAL_MULTISELECT");
        ArtSerialAutoConcat = flag(article, "SERIAL_AUTO_CONCAT");
    }
    // Called last, so the handler finds the tax rows and flags of the new article in place.
    if (OnArticuloChange)
        OnArticuloChange(frame, artID);
}

// Rows that came with an earlier reply are loaded directly. An empty or null variant means there
// are none at hand, and the set is opened by its own query.
void TdlgCustomCbteDet::OpenWithRows(TFBClientDataSet& DataSet, const Variant& Rows)
{
    if (Rows.isEmptyOrNull())
        DataSet.Open();
    else
        DataSet.SetData(Rows);
}

// The line is posted under its first tax row; its class is the frame's, not
// another read of the article.
void TdlgCustomCbteDet::prepareLinePricing()
{
    TFBClientDataSet& line = *DataSet();
    IArticleFrame& frame = frmArticulo();
    // The class is filled in only when the line has none, so a class already stored on the line is
    // kept. Both frame ids must be positive, which keeps a "none" value out of the line.
    if (frame.ArtID() > 0 && frame.ArtClasifID() > 0 && line.FieldByName(QStringLiteral("ART_CLASIF_ID"))->IsNull()) {
        if (!line.IsEditing())
            line.Edit();
        line.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(frame.ArtClasifID());
    }
}

// A factor of 1 leaves amounts unscaled; otherwise the voucher module derives the factor from the
// line's number of decimals.
Currency TdlgCustomCbteDet::DetalleFactor(bool NoFactor) const
{
    return NoFactor ? Currency::fromInt(1) : MDC().CalcDtoRgoFactor(CantDec);
}

// The common path behind the three variants below. It takes the quantity and the price from the
// line itself, so what was typed must already be in the fields; leaveBox sees to that by calling
// UpdateRecord first.
void TdlgCustomCbteDet::CalcDetalle(int BzoID, int EntidadID, int Key, Currency PorcDtoRgo, Currency ImpDtoRgo,
                                    bool NoFactor, bool Flag)
{
    TFBClientDataSet& line = *DataSet();
    const double cant = line.FieldByName(QStringLiteral("CANT"))->AsFloat();
    Currency price;
    if (MetCalcID == 1)
        price = line.FieldByName(QStringLiteral("PR_NETO"))->AsCurrency();
    else if (MetCalcID == 2)
        price = line.FieldByName(QStringLiteral("PR_FINAL"))->AsCurrency();
    prepareLinePricing();
    TMDC& vouchers = MDC();
    CalcCbteDetLinea(vouchers, line, *vouchers.tbCbteDetImpto, BzoID, frmArticulo().ArtID(), LineDepID(), Key,
                     EntidadID, cant, CantDec, MetCalcID, price, PorcDtoRgo, ImpDtoRgo, DetalleFactor(NoFactor), Flag);
}

// The counterpart of CalcDetalle for a pricing reply already in hand. The line gets the same
// preparation, so its class is set before the reply is applied.
void TdlgCustomCbteDet::ApplyDetalle(const Variant& Reply)
{
    prepareLinePricing();
    ApplyCbteDetLinea(*DataSet(), *MDC().tbCbteDetImpto, Reply);
}

// Prices without an entity or a key, both passed as -1.
void TdlgCustomCbteDet::CalcDetalleCpto(Currency PorcDtoRgo, Currency ImpDtoRgo)
{
    CalcDetalle(1, -1, -1, PorcDtoRgo, ImpDtoRgo, false, false);
}

// Differs from CalcDetalleCpto in passing LstPrID as the key.
void TdlgCustomCbteDet::CalcDetalleArt(Currency PorcDtoRgo, Currency ImpDtoRgo)
{
    CalcDetalle(1, -1, LstPrID, PorcDtoRgo, ImpDtoRgo, false, false);
}

// The variant that carries an entity, ProvID, and lets the caller choose NoFactor and Flag; the
// other two pass false for both.
void TdlgCustomCbteDet::CalcDetalleProv(int ProvID, bool NoFactor, Currency PorcDtoRgo, Currency ImpDtoRgo, bool Flag)
{
    CalcDetalle(2, ProvID, -1, PorcDtoRgo, ImpDtoRgo, NoFactor, Flag);
}

// The leading :: in the body is needed: inside the class the plain name finds this one-argument
// member, which hides the free function.
void TdlgCustomCbteDet::CheckSerialCount(QWidget* SerialsTab)
{
    ::CheckSerialCount(*MDC().tbStockMov, *DataSet(), *pcDatos, SerialsTab);
}

// The article is kept in the frame while the dialog is open and reaches the line here, so the
// fields must be written before the base class posts.
void TdlgCustomCbteDet::PostData()
{
    IArticleFrame& frame = frmArticulo();
    // Checked before the line is touched: an id of 0 or -1 stops the post and leaves the line as
    // it was.
    if (frame.ArtID() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un Artículo."));
    TFBClientDataSet& line = *DataSet();
    if (!line.IsEditing())
        line.Edit();
    line.FieldByName(QStringLiteral("ART_ID"))->SetAsInteger(frame.ArtID());
    line.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(frame.ArtClasifID());
    line.FieldByName(QStringLiteral("COD_ART"))->SetAsString(frame.CodArt());
    line.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(frame.GetArtDscr());
    line.FieldByName(QStringLiteral("DEP_ID"))->SetAsInteger(LineDepID());
    line.FieldByName(QStringLiteral("FEC_BAJA"))->SetValue(frame.FecBaja());
    TDataBaseDialog::PostData();
}

// The guard of the exit handlers: leaving a box while there is no data set, or while the line is
// only being browsed, must not write to it.
bool TdlgCustomCbteDet::LineEditing() const
{
    return DataSet() && (DataSet()->State() == dsEdit || DataSet()->State() == dsInsert);
}

void TdlgCustomCbteDet::edCantExit()
{
    if (!LineEditing())
        return;
    TField& cant = *DataSet()->FieldByName(QStringLiteral("CANT"));
    // A blank, zero or negative quantity becomes 1 before pricing: -3 turns into 1, while 0.5 is
    // kept.
    if (cant.IsNull() || cant.AsFloat() <= 0)
        cant.SetAsFloat(1);
    PriceWithLineDiscount();
    // Runs after the pricing, so it sees the line with its new amounts.
    QuantityRepriced();
}

void TdlgCustomCbteDet::edPrNetoExit()
{
    if (LineEditing())
        PriceWithLineDiscount();
}

// The discount stays as the clerk gave it: a percentage when there is one,
// else the unit amount typed.
void TdlgCustomCbteDet::PriceWithLineDiscount()
{
    // The percentage wins when both fields hold a value: 10 % with an amount of 5 prices as (10,
    // 0), while 0 % with an amount of 5 prices as (0, 5). A negative percentage is not zero, so it
    // counts as well.
    const Currency porc = DataSet()->FieldByName(QStringLiteral("PORC_DTO_RGO"))->AsCurrency();
    if (!porc.isZero())
        PriceLine(porc, Currency());
    else
        PriceLine(Currency(), DataSet()->FieldByName(QStringLiteral("IMP_DTO_RGO"))->AsCurrency());
}

// A percentage typed here replaces the unit amount, which is passed as zero. Typing 0 therefore
// prices the line with no discount at all.
void TdlgCustomCbteDet::edPorcDtoRgoExit()
{
    if (LineEditing())
        PriceLine(DataSet()->FieldByName(QStringLiteral("PORC_DTO_RGO"))->AsCurrency(), Currency());
}

// The mirror case: the amount replaces the percentage.
void TdlgCustomCbteDet::edImpDtoRgoExit()
{
    if (LineEditing())
        PriceLine(Currency(), DataSet()->FieldByName(QStringLiteral("IMP_DTO_RGO"))->AsCurrency());
}

// Turns on repricing when a box is left. Until it is called, eventFilter and BeforeSave do no
// pricing of their own. The boxes watched are those with an exit rule; the ones that only show
// results are left out.
void TdlgCustomCbteDet::WatchBoxExits()
{
    m_watchBoxExits = true;
    for (QWidget* box : {static_cast<QWidget*>(edCant), static_cast<QWidget*>(edPrNeto),
                         static_cast<QWidget*>(edPrFinal), static_cast<QWidget*>(edPorcDtoRgo),
                         static_cast<QWidget*>(edImpDtoRgo)})
        box->installEventFilter(this);
}

// Box may be null or any other widget, since BeforeSave passes whatever has the focus. Such a box
// matches no rule and is ignored.
void TdlgCustomCbteDet::leaveBox(QObject* Box)
{
    // For example, a line has 10 % and an amount of 0. Entering the amount box remembers 0, and
    // leaving it with 0 prices nothing, so the 10 % survives. Leaving it with 5 differs from 0 and
    // prices the line by amount.
    const bool discountBox = Box == edPorcDtoRgo || Box == edImpDtoRgo;
    // Maps the box to its handler by address. Because an unmatched box ends the method below, the
    // cast to TTextEdit is reached only for the five edit boxes.
    const auto exit = [this, Box]() -> void (TdlgCustomCbteDet::*)() {
        if (Box == edCant)
            return &TdlgCustomCbteDet::edCantExit;
        if (Box == edPrNeto)
            return &TdlgCustomCbteDet::edPrNetoExit;
        if (Box == edPrFinal)
            return &TdlgCustomCbteDet::edPrFinalExit;
        if (Box == edPorcDtoRgo)
            return &TdlgCustomCbteDet::edPorcDtoRgoExit;
        if (Box == edImpDtoRgo)
            return &TdlgCustomCbteDet::edImpDtoRgoExit;
        return nullptr;
    }();
    if (!exit || !LineEditing())
        return;
    auto* binding = static_cast<TTextEdit*>(Box)->DataBinding();
    // Writes the typed text into the field first, since both the comparison below and the handler
    // read the field, not the box.
    binding->UpdateRecord();
    // Only a discount typed here reprices: Enter passes through both boxes,
    // and pricing with the one left untouched would drop the other.
    if (!discountBox || binding->Field()->AsCurrency() != m_enteredDiscount)
        (this->*exit)();
}

// An error raised by the pricing is not caught here, unlike in eventFilter, so it passes to the
// caller.
void TdlgCustomCbteDet::BeforeSave()
{
    // OK pressed in a box leaves it: what was typed there is priced before
    // the line is posted, not after.
    if (m_watchBoxExits)
        leaveBox(QApplication::focusWidget());
}

bool TdlgCustomCbteDet::eventFilter(QObject* watched, QEvent* event)
{
    const bool discountBox = watched == edPorcDtoRgo || watched == edImpDtoRgo;
    // Remembers the discount as it stood on entry, for leaveBox to compare with. One value serves
    // both boxes because only one can have the focus at a time.
    if (m_watchBoxExits && discountBox && event->type() == QEvent::FocusIn && LineEditing())
        m_enteredDiscount = static_cast<TTextEdit*>(watched)->DataBinding()->Field()->AsCurrency();
    if (m_watchBoxExits && event->type() == QEvent::FocusOut) {
        // Qt does not support exceptions passing through its event delivery, so an error from the
        // pricing is reported here and goes no further.
        try {
            // The rules read what was typed: the box writes it on losing the
            // focus, after this filter.
            leaveBox(watched);
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    // The event is still passed on, so the box does its own work on gaining or losing the focus.
    return TDataBaseDialog::eventFilter(watched, event);
}

#include "moc_uCustomCbteDet.cpp"
