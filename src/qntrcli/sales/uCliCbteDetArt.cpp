/*
 * Edits one article line of a client voucher, with its stock per deposit and its serial numbers.
 * Choosing an article sends one request, CalcCbteDetArtCli, whose answer is held in m_newArticle:
 * the frame takes the article row from it, FetchArticuloData the taxes, and ArticuloChange the
 * deposits and prices, after which it is dropped. The line, its taxes and its stock movements live
 * in the shared TMDC datasets. PostData therefore writes the movements before the inherited save,
 * and CancelData has to undo them as well as the line.
 */
#include "qntrcli/sales/uCliCbteDetArt.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/DataModuleFields.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace CliCbteDetArtUnit {

using DataModuleFields::field;

constexpr quint8 opEqual = 1;
constexpr quint8 opNotEqual = 2;
constexpr int ArticlesOfThePriceList = 1;
constexpr int GoodsGroup = 2;
constexpr int BaseList = 1;
// Taxes of this profile are not charged to clients.
constexpr int ProviderProfile = 2;

// Throws when the module does not exist, so callers can use the reference without a test. The
// argument completes the message: "de artículos" gives "El módulo de artículos no fue creado".
template <class T>
T& module(const char* what)
{
    if (T* found = TCustomDM::Find<T>())
        return *found;
    throw Exception(QStringLiteral("El módulo %1 no fue creado").arg(QString::fromLatin1(what)));
}

TFBClientDataSet* deposits(TdlgCliCbteDetArt& dialog)
{
    auto* rows = dialog.CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtDeposito"));
    rows->SetProviderName(QStringLiteral("prArtDeposito"));
    DataModuleFields::addParam(*rows, "ART_ID");
    DataModuleFields::addFields(*rows, {{"STK_ID", ftInteger},
                                        {"DEP_ID", ftSmallint},
                                        {"DEP_DSCR", ftString, 35},
                                        {"CANT_STK", ftFloat},
                                        {"CANT_MIN", ftFloat},
                                        {"CANT_MAX", ftFloat},
                                        {"CANT_PTO_PED", ftFloat},
                                        {"StkAlert", ftString, 1, fkInternalCalc}});
    rows->OnCalcFields = [](TClientDataSet& row) {
        const double minimum = field(row, "CANT_MIN")->AsFloat();
        // A minimum of 5 alerts at a stock of 5 and not at 6. A minimum of 0 means no alert, even
        // with no stock left.
        const bool alert = minimum > 0 && field(row, "CANT_STK")->AsFloat() <= minimum;
        field(row, "StkAlert")->SetAsString(alert ? u"S"_qs : u"N"_qs);
    };
    return rows;
}

TDataSource* source(TdlgCliCbteDetArt& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* made = dialog.CreateComponent<TDataSource>(name, &dialog);
    made->SetDataSet(dataSet);
    return made;
}

GridColumn column(const char* name, const QString& caption)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    return made;
}

bool isEditing(const TClientDataSet& row) { return row.State() == dsEdit || row.State() == dsInsert; }

// Drops the fraction towards zero, so 2.9 units count as 2 for the serials.
int wholeQuantity(const TClientDataSet& line) { return int(std::trunc(field(line, "CANT")->AsFloat())); }

} // namespace CliCbteDetArtUnit

// The data source is built from tbArtDeposito, so the class must declare tbArtDeposito before
// dsArtDeposito: members are initialised in declaration order, whatever the order written here.
TdlgCliCbteDetArt::TdlgCliCbteDetArt(QWidget* owner)
    : TdlgCustomCbteDet(owner)
    , tbArtDeposito(CliCbteDetArtUnit::deposits(*this))
    , dsArtDeposito(CliCbteDetArtUnit::source(*this, QStringLiteral("dsArtDeposito"), tbArtDeposito))
{
    using CliCbteDetArtUnit::column;
    auto* stockLabel = CreateComponent<TLabel>(QStringLiteral("lbExistencias"), QStringLiteral("Existencia en Depositos :"),
                                               DetailArea());
    DetailArea()->layout()->addWidget(stockLabel);

    tsExistencias = new TTabSheet(pcDatos, QStringLiteral("Existencias"));
    tsExistencias->setObjectName(QStringLiteral("tsExistencias"));
    pcDatos->tabBar()->moveTab(pcDatos->indexOf(tsExistencias), 0);
    auto* stockLayout = new QVBoxLayout(tsExistencias);
    tvArtStock = CreateComponent<GridTableView>(QStringLiteral("tvArtStock"), tsExistencias);
    tvArtStock->SetDataSource(dsArtDeposito);
    GridColumn deposit = column("DEP_DSCR", QStringLiteral("Depósito"));
    // Room for the deposit's usual name, the stock figures in sight beside it.
    deposit.width = tvArtStock->fontMetrics().horizontalAdvance(QStringLiteral("Depósito Central")) + 16;
    tvArtStock->AddColumn(deposit);
    tvArtStock->AddColumn(column("CANT_STK", QStringLiteral("Stock Actual")));
    tvArtStock->AddColumn(column("CANT_MIN", QStringLiteral("Stock Mínimo")));
    tvArtStock->AddColumn(column("CANT_MAX", QStringLiteral("Stock Máximo")));
    tvArtStock->AddColumn(column("CANT_PTO_PED", QStringLiteral("Pto. Pedido")));
    // The column is ignored, so an alerted deposit shows its whole row in red.
    tvArtStock->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (CliCbteDetArtUnit::field(Row, "StkAlert")->AsString() == u"S")
            Style.textColor = QColor(Qt::red);
    });
    stockLayout->addWidget(tvArtStock);

    Seriales = new TCbteSerialPage(*this, *pcDatos);
    // Reads the dataset when called and not now, because the line's dataset is only assigned
    // later, in FormCreate.
    Seriales->Quantity = [this] { return CliCbteDetArtUnit::wholeQuantity(*DataSet()); };
    Seriales->Frame = &frmArticulo();

    WatchBoxExits();
}

void TdlgCliCbteDetArt::FormCreate()
{
    using namespace CliCbteDetArtUnit;
    TdlgCustomCbteDet::FormCreate();
    SetCaption(QStringLiteral("Detalle"));
    SetApplyChanges(false);
    SetDataSet(MDC().tbCbteDet);
    OnArticuloChange = [this](IArticleFrame&, int ArtID) { ArticuloChange(ArtID); };
    // The line's request brings the article's row the frame shows. A refusal
    // is left for the line to meet where it always did (FetchArticuloData).
    frmArticulo().SetArticleRows([this](int ArtID, TDateTime Fecha) {
        // Dropped before anything can return, so a refused or skipped request never leaves the
        // previous article's answer to be taken for this one.
        m_newArticle.reset();
        if (!newArticleForLine(ArtID))
            return Variant();
        try {
            m_newArticle = MDC().CalcCbteDetArtCli(m_cliID, ArtID, LineDepID(), CantDec, MetCalcID,
                                                   DetalleFactor(false), Fecha);
        } catch (const Exception&) {
            return Variant();
        }
        m_newArticleID = ArtID;
        return m_newArticle->Articulo;
    });
    frmArticulo().SetSearchMode(ArticlesOfThePriceList);
    frmArticulo().SetFilterArtGrpID(GoodsGroup);
    SetTabCaptionNumbers(pcDatos, 1);
    // The deposits and the serials are served by different modules. Both must have been created
    // before this dialog, or module() throws here.
    tbArtDeposito->SetRemoteServer(&module<TMDO>("de objetos").shcMDO());
    Seriales->tbArtSeriales->SetRemoteServer(&module<TMDA>("de artículos").shcMDA());
    // Enter in the serial box marks serials; it must not move on to the next field.
    KeyControl()->Exclude(Seriales->edNroSerie);
}

void TdlgCliCbteDetArt::BeforeShow()
{
    TdlgCustomCbteDet::BeforeShow();
    if (Mode() == dmInsert) {
        // No price list is known for a new line until priceNewArticle sets it; an existing line
        // brings back the one stored with it.
        LstPrID = -1;
    } else if (Mode() == dmEdit) {
        LstPrID = CliCbteDetArtUnit::field(*DataSet(), "LST_PR_ID")->AsInteger();
        edPrNeto->setEnabled(ArtPrEdit);
    }
    // Marks the movements as they stood before this dialog touched them. CancelData returns to
    // this point when an existing line is abandoned, so it must be taken before any movement is
    // written.
    FStockMovSavePoint = MDC().tbStockMov->SavePoint();
    Seriales->tsSeriales->SetTabVisible(ArtSerial);
}

void TdlgCliCbteDetArt::AfterShow()
{
    // Closing comes first: if the inherited step reports an article, ArticuloChange opens these
    // sets, and a later Close would empty them again.
    tbArtDeposito->Close();
    Seriales->Close();
    TdlgCustomCbteDet::AfterShow();
}

void TdlgCliCbteDetArt::tbArtImptoBeforeOpen()
{
    tbArtImpto->AddCondition(QStringLiteral("PERFIL_ID"), CliCbteDetArtUnit::ProviderProfile,
                             CliCbteDetArtUnit::opNotEqual, false);
}

// An existing line's article keeps its prices: only its rows are read.
bool TdlgCliCbteDetArt::newArticleForLine(int ArtID) const
{
    return ArtID > 0 && CliCbteDetArtUnit::field(*DataSet(), "ART_ID")->AsInteger() != ArtID;
}

// Returns the new article's tax rows, or an empty Variant when there is no article or the line
// already has this one. The held answer is reused only if it was given for the same ArtID, and it
// stays in place for ArticuloChange to consume.
Variant TdlgCliCbteDetArt::FetchArticuloData(int ArtID)
{
    // Usually asked already, as the frame read the article.
    if (m_newArticle && m_newArticleID == ArtID)
        return m_newArticle->ArtImpto;
    m_newArticle.reset();
    if (!newArticleForLine(ArtID))
        return {};
    // Nothing is caught here, so a refusal swallowed while the frame read its row comes up again
    // on this second request and reaches the caller.
    m_newArticle = MDC().CalcCbteDetArtCli(m_cliID, ArtID, LineDepID(), CantDec, MetCalcID, DetalleFactor(false),
                                           FecPrecio);
    m_newArticleID = ArtID;
    return m_newArticle->ArtImpto;
}

void TdlgCliCbteDetArt::ArticuloChange(int ArtID)
{
    using namespace CliCbteDetArtUnit;
    // Taken out of the member before the early return, so the answer is used once at most and
    // clearing the article discards it too.
    const std::optional<TMDC::TCbteDetArtCli> article = std::exchange(m_newArticle, std::nullopt);
    if (ArtID <= 0)
        return;
    tbArtDeposito->Close();
    // Without this, the deposit condition added for the previous article would still be there
    // beside the new one.
    tbArtDeposito->ClearConditions();
    tbArtDeposito->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    tbArtDeposito->AddCondition(QStringLiteral("STOCK.DEP_ID"), LineDepID(), opEqual, false);
    // When the line keeps its article there is no answer to take rows from, and an empty Variant
    // is passed instead.
    OpenWithRows(*tbArtDeposito, article ? article->ArtDeposito : Variant());
    if (article)
        priceNewArticle(*article);
    Seriales->tsSeriales->SetTabVisible(ArtSerial);
    Seriales->MultiSelect = ArtSerialMultiSelect;
    // On a new line the movements noted so far belong to the article chosen before. They must go
    // before MarkMoved reads them, or old serials could be marked for the new article. An existing
    // line keeps its movements, which is how its serials show as marked.
    if (Mode() == dmInsert)
        MDC().tbStockMov->DeleteAll();
    if (ArtSerial) {
        Seriales->Load(ArtID, LineDepID());
        Seriales->MarkMoved(*MDC().tbStockMov);
    }
    // BeforeShow applied the same flag for the line as opened; it is applied again because the
    // article has changed since.
    edPrNeto->setEnabled(ArtPrEdit);
}

// The client's own price when its list has the article, else the base list's
// (0 when the article is not in it either), and the line priced at it for
// one unit without a discount of its own.
void TdlgCliCbteDetArt::priceNewArticle(const TMDC::TCbteDetArtCli& Article)
{
    using namespace CliCbteDetArtUnit;
    LstPrID = Article.Precio.LstPrID;
    TFBClientDataSet& line = *DataSet();
    // Field values can only be set while the line is in edit or insert, and it may have been
    // posted by now.
    if (!isEditing(line))
        line.Edit();
    // List price and line price start out equal: a net price of 100 goes into both PR_LST_NETO and
    // PR_NETO, so a later change to PR_NETO can be told from the list.
    field(line, "PR_LST_NETO")->SetAsCurrency(Article.Precio.PrNeto);
    field(line, "PR_NETO")->SetAsCurrency(Article.Precio.PrNeto);
    field(line, "PR_LST_FINAL")->SetAsCurrency(Article.Precio.PrFinal);
    field(line, "PR_FINAL")->SetAsCurrency(Article.Precio.PrFinal);
    field(line, "CANT")->SetAsFloat(1);
    ApplyDetalle(Article.CbteDet);
}

// The serial page compares with the line's CANT through Quantity, so its count goes stale unless
// refreshed here.
void TdlgCliCbteDetArt::QuantityRepriced() { Seriales->RefreshCount(); }

void TdlgCliCbteDetArt::PostData()
{
    // Writing serial movements can put the line back into edit and set its article fields, so the
    // inherited PostData has to come last to save them.
    if (ArtStock)
        writeStockMovement();
    if (ArtSerial && ArtSerialAutoConcat && frmArticulo().DscrEditable())
        Seriales->ConcatSerials();
    TdlgCustomCbteDet::PostData();
}

// Signed by the definition's stock operation: "+" in, "-" out, any other
// text moves nothing but is written, an empty one writes no movement.
void TdlgCliCbteDetArt::writeStockMovement()
{
    using namespace CliCbteDetArtUnit;
    if (Texto.isEmpty())
        return;
    // For a quantity of 3, "+" writes 3, "-" writes -3 and any other text writes 0.
    const int sign = Texto == u"+" ? 1 : Texto == u"-" ? -1 : 0;
    TMDC& vouchers = MDC();
    TFBClientDataSet& line = *DataSet();
    TFBClientDataSet& moves = *vouchers.tbStockMov;
    const Variant issued = field(*vouchers.tbCbte, "FEC_EMISION")->Value();
    // The movement copies CBTEDET_ID and ART_ID from the line, so both must be set on the line
    // before this is called.
    const auto append = [&](const Variant& serial, double quantity) {
        moves.Append();
        field(moves, "DEP_ID")->SetAsInteger(LineDepID());
        field(moves, "CBTEDET_ID")->SetValue(field(line, "CBTEDET_ID")->Value());
        field(moves, "ART_ID")->SetValue(field(line, "ART_ID")->Value());
        field(moves, "FEC_MOV")->SetValue(issued);
        field(moves, "NRO_SERIE")->SetValue(serial);
        field(moves, "CANT_MOV")->SetAsFloat(quantity);
        moves.Post();
    };
    if (!ArtSerial) {
        // An article without serials has one movement per line, found by CBTEDET_ID. Saving the
        // line again corrects that quantity where a plain append would count the stock twice.
        if (moves.Locate(QStringLiteral("CBTEDET_ID"), field(line, "CBTEDET_ID")->Value())) {
            moves.Edit();
            field(moves, "CANT_MOV")->SetAsFloat(field(line, "CANT")->AsFloat() * sign);
            moves.Post();
        } else {
            append(QString(), field(line, "CANT")->AsFloat() * sign);
        }
        return;
    }
    Seriales->WriteMovements(moves, [&](const QString& Serial) {
        if (!isEditing(line))
            line.Edit();
        // Set from the frame before append, which reads ART_ID back from the line.
        field(line, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
        field(line, "COD_ART")->SetAsString(frmArticulo().CodArt());
        field(line, "DESCRIPCION")->SetAsString(frmArticulo().GetArtDscr());
        // A serial stands for a single unit, so the sign itself is the quantity: three serials
        // going out make three rows of -1.
        append(Serial, sign);
    });
    CheckSerialCount(Seriales->tsSeriales);
}

void TdlgCliCbteDetArt::CancelData()
{
    TFBClientDataSet& line = *DataSet();
    if (Mode() == dmInsert) {
        // The new line goes with what hangs on it.
        MDC().tbStockMov->DeleteAll();
        MDC().tbCbteDetImpto->DeleteAll();
        // A line never posted is cancelled, while one already posted during this dialog has to be
        // deleted. This branch then returns without the inherited cancel, since no earlier line
        // exists to restore.
        if (line.State() == dsInsert)
            line.Cancel();
        else if (!line.IsEmpty())
            line.Delete();
        return;
    }
    // Undoes the movements written since BeforeShow; the inherited cancel that follows is called
    // for the line itself.
    MDC().tbStockMov->SetSavePoint(FStockMovSavePoint);
    TdlgCustomCbteDet::CancelData();
}

#include "moc_uCliCbteDetArt.cpp"
