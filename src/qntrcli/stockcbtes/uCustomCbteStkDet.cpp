/*
 * Edits one line of a stock voucher, on a dataset the subclass sets in its FormCreate. SetParams
 * stores the call's values, BeforeShow prepares the article frame, and each valid article change
 * reads the goods flags and the deposit's stock row before calling the ArticuloLoaded hook.
 * PostData checks the line, writes its fields and rebuilds its movements so that the deposit ends
 * up holding the entered quantity. Line and movements live in the shared voucher module, so
 * cancelling a new line has to remove both.
 */
#include "qntrcli/stockcbtes/uCustomCbteStkDet.h"

#include "common/CliError.h"
#include "common/CurrencyArithmetic.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/vouchers/uCbteSeriales.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace CustomCbteStkDetUnit {

// The ART_GRP_ID whose stock and serial flags are honoured; articles of other groups never move
// stock here.
constexpr int GoodsGroup = 2;
// The PRC_ID whose lines start from the article's cost as given by GetArtCosto.
constexpr int AdjustmentProcess = 42;
constexpr int LastCost = 1;

TMDC& mdc() { return *TCustomDM::Find<TMDC>(); }
TMDO& mdo() { return *TCustomDM::Find<TMDO>(); }
TMDA& mda() { return *TCustomDM::Find<TMDA>(); }

TField* field(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QString::fromLatin1(Name)); }

// A field the dataset lacks counts as false, and so does any value but "S".
bool flag(const TClientDataSet& row, const char* name)
{
    const TField* found = row.FindField(QString::fromLatin1(name));
    return found && found->AsString() == u"S";
}

} // namespace CustomCbteStkDetUnit

TdlgCustomCbteStkDet::TdlgCustomCbteStkDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDetalle(BoundControls::SourceOf(*this, QStringLiteral("dsDetalle"), nullptr))
    , tbArtDeposito(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtDeposito")))
    , dsArtDeposito(BoundControls::SourceOf(*this, QStringLiteral("dsArtDeposito"), tbArtDeposito))
{
    using BoundControls::Bound;
    auto* layout = new QVBoxLayout(ClientArea());
    tbArtDeposito->SetProviderName(QStringLiteral("prArtDeposito"));
    // ArticuloChanged sets this before each opening; the deposit is added there as a condition
    // instead.
    tbArtDeposito->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    tbArtDeposito->SetFetchOnDemand(false);
    // The pages come first in the Tab order, shown below the article: Enter
    // goes on from the article straight to the cost and the quantity, and the
    // pages (existence, serial numbers) stay a Shift+Tab away.
    pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), ClientArea());
    tsExistencias = new TTabSheet(pcDatos, QStringLiteral("Existencias"));
    tsExistencias->setObjectName(QStringLiteral("tsExistencias"));
    auto* stock = new QVBoxLayout(tsExistencias);
    tvArtDeposito = ArticleGrids::Grid(*this, QStringLiteral("tvArtDeposito"), tsExistencias, dsArtDeposito,
                                       {{"DEP_DSCR", "Depósito"},
                                        {"CANT_STK", "Stock Actual"},
                                        {"CANT_MIN", "Stock Mín."},
                                        {"CANT_MAX", "Stock Máx."},
                                        {"CANT_PTO_PED", "Pto. Pedido"}});
    // Its columns share the narrow dialog's width.
    tvArtDeposito->SetColumnAutoWidth(true);
    stock->addWidget(tvArtDeposito);
    m_frmArticulo = CreateArticleFrame(ClientArea());
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetOnChange([this](bool Valid) { ArticuloChanged(Valid); });
    layout->addWidget(m_frmArticulo->Widget());
    layout->addWidget(pcDatos, 1);
    auto* boxes = new QFormLayout();
    edCosto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edCosto"), ClientArea(), dsDetalle, "PR_FINAL_DR");
    edCant = Bound<TDBTextEdit>(*this, QStringLiteral("edCant"), ClientArea(), dsDetalle, "CANT");
    lbCosto = new QLabel(QStringLiteral("Costo :"), ClientArea());
    boxes->addRow(lbCosto, edCosto);
    boxes->addRow(QStringLiteral("Cantidad :"), edCant);
    layout->addLayout(boxes);
}

// Defined here because the header only forward-declares IArticleFrame, and unique_ptr needs the
// complete type to delete it.
TdlgCustomCbteStkDet::~TdlgCustomCbteStkDet() = default;

void TdlgCustomCbteStkDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Detalle"));
    // The existence columns and the serial page's actions in sight.
    resize(600, sizeHint().height());
    // The voucher saves its lines.
    SetApplyChanges(false);
    tbArtDeposito->SetRemoteServer(&CustomCbteStkDetUnit::mdo().shcMDO());
    // The cost reads as a price here and in the voucher's lines, whichever
    // voucher dialog formatted the shared lines before.
    TFBClientDataSet& lines = *CustomCbteStkDetUnit::mdc().tbCbteDet;
    // The part after the semicolon formats negative amounts; both parts show four decimals.
    for (const char* price : {"PR_NETO", "PR_FINAL_DR"})
        lines.FieldByName(QString::fromLatin1(price))->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
}

// Values missing from the call take the defaults given here. Positions 0 and 1, the mode and the
// continue flag, are not read in this method.
void TdlgCustomCbteStkDet::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ArtID = GetParam(Params, 2, -1).toInt();
    ArtFilter = GetParam(Params, 3, -1).toInt();
    PrcID = GetParam(Params, 4, -1).toInt();
    // The sign is dropped, so deposit -5 is taken as 5.
    DepID = std::abs(GetParam(Params, 5, 0).toInt());
    ArtDscrEdit = GetParam(Params, 6, false).toBool();
    const Variant date = GetParam(Params, 7, 0);
    // Anything but a date, the default 0 included, gives an empty date, and BeforeShow hands the
    // frame only a date above zero.
    FecCbte = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
}

QString TdlgCustomCbteStkDet::CostoCaption() const
{
    return PrcID == CustomCbteStkDetUnit::AdjustmentProcess ? QStringLiteral("Último Costo :") : QStringLiteral("Costo :");
}

void TdlgCustomCbteStkDet::BeforeShow()
{
    // The boxes were built in the constructor, before the subclass had set the dataset, so they
    // get it only now.
    dsDetalle->SetDataSet(DataSet());
    TDataBaseDialog::BeforeShow();
    tbArtDeposito->Close();
    // While ArtStock is false PostData writes no movements, so nothing moves until an article's
    // flags have been read.
    ArtStock = ArtSerial = ArtSerialMultiSelect = ArtSerialAutoConcat = false;
    lbCosto->setText(CostoCaption());
    IArticleFrame& frame = frmArticulo();
    ResetLineArticleFrame(frame, ArtDscrEdit, ArtFilter);
    if (FecCbte.value() > 0)
        frame.SetFecha(FecCbte);
    // A voucher adding a line passes -1 as the article and skips this; a positive ART_ID means the
    // line already has its article, which is then locked.
    if (ArtID > 0 && !ContinueInsert()) {
        // Read before SetArtID and put back after it, so the text saved in the line wins over the
        // article's own description.
        const QString stored = DataSet()->FieldByName(QStringLiteral("DESCRIPCION"))->AsString();
        frame.SetArtID(ArtID);
        frame.SetEditedDscr(stored);
        frame.SetDisabled(true);
    }
}

void TdlgCustomCbteStkDet::AfterShow()
{
    tbArtDeposito->Close();
    TDataBaseDialog::AfterShow();
}

void TdlgCustomCbteStkDet::ArticuloChanged(bool Valid)
{
    using namespace CustomCbteStkDetUnit;
    // An invalid choice leaves the flags and the stock row as they were; RequireArticle stops the
    // saving when no article is set.
    if (!Valid)
        return;
    IArticleFrame& frame = frmArticulo();
    // Only a new line is checked, so an existing one can still be opened whatever has happened to
    // its article since.
    if (Mode() == dmInsert)
        RefuseRemovedArticle(frame);
    const TFBClientDataSet& article = *mdo().tbArticulo;
    // Cleared first, so an article outside the goods group does not inherit the flags of the one
    // chosen before.
    ArtStock = ArtSerial = ArtSerialMultiSelect = ArtSerialAutoConcat = false;
    if (article.Active() && !article.IsEmpty()
        && article.FieldByName(QStringLiteral("ART_GRP_ID"))->AsInteger() == GoodsGroup) {
        ArtStock = flag(article, "STOCK");
        ArtSerial = flag(article, "SERIAL");
        ArtSerialMultiSelect = flag(article, "SERIAL_MULTISELECT");
        ArtSerialAutoConcat = flag(article, "SERIAL_AUTO_CONCAT");
    }
    tbArtDeposito->Close();
    // Without this each new choice would add another deposit condition to those already there.
    tbArtDeposito->ClearConditions();
    tbArtDeposito->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(frame.ArtID());
    tbArtDeposito->AddCondition(QStringLiteral("STOCK.DEP_ID"), DepID, coEqual, false);
    tbArtDeposito->Open();
    // The cost is fetched again on each valid change, replacing what the cost box held.
    if (PrcID == AdjustmentProcess)
        field(EditedLine(), "PR_FINAL_DR")->SetAsCurrency(mda().GetArtCosto(frame.ArtID(), LastCost));
    // Called last because overrides rely on the flags and the stock row being those of the new
    // article.
    ArticuloLoaded();
}

void TdlgCustomCbteStkDet::RequireArticle() const
{
    if (frmArticulo().ArtID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un Artículo."));
}

TFBClientDataSet& TdlgCustomCbteStkDet::EditedLine()
{
    TFBClientDataSet& line = *DataSet();
    if (!line.IsEditing())
        line.Edit();
    return line;
}

double TdlgCustomCbteStkDet::LineCant() const { return DataSet()->FieldByName(QStringLiteral("CANT"))->AsFloat(); }

void TdlgCustomCbteStkDet::WriteLineFields()
{
    using CustomCbteStkDetUnit::field;
    IArticleFrame& frame = frmArticulo();
    TFBClientDataSet& line = EditedLine();
    // PR_FINAL_DR is the field behind the cost box, so it is read first and then spread over the
    // four prices, itself included.
    const Currency cost = field(line, "PR_FINAL_DR")->AsCurrency();
    field(line, "ART_ID")->SetAsInteger(frame.ArtID());
    field(line, "ART_CLASIF_ID")->SetAsInteger(frame.ArtClasifID());
    field(line, "COD_ART")->SetAsString(frame.CodArt());
    field(line, "DESCRIPCION")->SetAsString(frame.GetArtDscr());
    field(line, "FEC_BAJA")->SetValue(frame.FecBaja());
    field(line, "DEP_ID")->SetAsInteger(DepID);
    for (const char* price : {"PR_NETO", "PR_FINAL", "PR_NETO_DR", "PR_FINAL_DR"})
        field(line, price)->SetAsCurrency(cost);
    // CANT is read as currency, thus with four decimals: 2.5 at 10.3333 makes 25.83325, stored as
    // 25.83.
    field(line, "IMPORTE")->SetAsCurrency(MultiplyRounded(field(line, "CANT")->AsCurrency(), cost, 2));
}

// A negative quantity leaves the deposit and a positive one enters it. The line must already have
// its CBTEDET_ID, which ties the movement to it.
void TdlgCustomCbteStkDet::AppendMovement(double Quantity, const QString& Serial)
{
    using CustomCbteStkDetUnit::field;
    TMDC& vouchers = CustomCbteStkDetUnit::mdc();
    TClientDataSet& moves = *vouchers.tbStockMov;
    moves.Append();
    field(moves, "DEP_ID")->SetAsInteger(DepID);
    field(moves, "CBTEDET_ID")->SetValue(field(*DataSet(), "CBTEDET_ID")->Value());
    field(moves, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
    // The date as it stands now; the voucher writes it again on all movements when it is saved.
    field(moves, "FEC_MOV")->SetValue(field(*vouchers.tbCbte, "FEC_EMISION")->Value());
    field(moves, "NRO_SERIE")->SetAsString(Serial);
    field(moves, "CANT_MOV")->SetAsFloat(Quantity);
    moves.Post();
}

void TdlgCustomCbteStkDet::PostData()
{
    RequireArticle();
    // The test below lets rounding noise through: 3.00001 is accepted as 3, while 1.5 is half a
    // unit away from a whole number and is refused.
    const double cant = LineCant();
    // Serial numbers come one per unit: a fraction would have no number.
    if (ArtSerial && std::abs(cant - std::round(cant)) > 0.00005)
        RaiseCliError(QStringLiteral("La cantidad de un artículo con Nros. de Serie debe ser entera."));
    // The fields go in before the movements, since adding a movement can post the line.
    WriteLineFields();
    if (ArtStock)
        GenerarMovimientos(cant);
    TDataBaseDialog::PostData();
}

void TdlgCustomCbteStkDet::CancelData()
{
    // An existing line is only restored by the base; the steps below would delete it.
    if (Mode() != dmInsert) {
        TDataBaseDialog::CancelData();
        return;
    }
    TFBClientDataSet& line = *DataSet();
    // The movements go while their line is still the current one.
    CustomCbteStkDetUnit::mdc().tbStockMov->DeleteAll();
    // A line never posted is dropped by Cancel; one already posted by its movements has to be
    // deleted.
    if (line.State() == dsInsert)
        line.Cancel();
    else if (!line.IsEmpty())
        line.Delete();
}

void TdlgCustomCbteStkDet::GenerarMovimientos(double Cant)
{
    TFBClientDataSet& moves = *CustomCbteStkDetUnit::mdc().tbStockMov;
    // Saving an edited line again starts from no movements, otherwise the earlier ones would count
    // twice.
    moves.DeleteAll();
    if (ArtSerial) {
        // A serial leaves the deposit by its own number, so every number the
        // deposit holds goes out; the new ones come in as the clerk types them.
        if (Cant > 0 && Execute<TdlgCbteSeriales>({int(dmInsert), 0, -1}) != mrOk) {
            // Numbers entered before the clerk cancelled must not stay behind; Abort then keeps
            // the line from being saved.
            moves.DeleteAll();
            Abort();
        }
        // Each unit enters by its number: a unit left without one is refused
        // here, with the line still open, rather than by the voucher's save.
        for (moves.First(); !moves.Eof(); moves.Next())
            if (moves.FieldByName(QStringLiteral("NRO_SERIE"))->AsString().trimmed().isEmpty()) {
                moves.DeleteAll();
                RaiseCliError(QStringLiteral("Debe ingresar el número de serie del artículo."));
            }
        // The held numbers are added only after the check above, which so sees just the new ones.
        // With a quantity of 0 the serial dialog is skipped and the held numbers simply go out.
        TClientDataSet held;
        held.SetData(CustomCbteStkDetUnit::mda().GetArtSerialesStock(frmArticulo().ArtID(), DepID, 0, Variant()));
        for (held.First(); !held.Eof(); held.Next())
            AppendMovement(-1, held.FieldByName(QStringLiteral("NRO_SERIE"))->AsString());
        return;
    }
    using namespace CustomCbteStkDetUnit;
    // The existence is taken at the voucher's date, not today's. With 10 held and 7 entered the
    // movements are -10 and +7; with -2 held and 5 entered they are +2 and +5, which ends at 5.
    const double existence =
        mda().GetArtStock(frmArticulo().ArtID(), DepID, field(*mdc().tbCbte, "FEC_EMISION")->AsDateTime());
    if (existence != 0)
        AppendMovement(-existence, QString());
    // Zero amounts write no movement, so an entered 0 leaves just the outgoing one, and none if
    // nothing was held.
    if (Cant != 0)
        AppendMovement(Cant, QString());
}

#include "moc_uCustomCbteStkDet.cpp"
