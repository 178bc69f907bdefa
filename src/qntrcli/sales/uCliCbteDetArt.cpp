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
constexpr quint8 opGreater = 3;
constexpr int ArticlesOfThePriceList = 1;
constexpr int GoodsGroup = 2;
constexpr int BaseList = 1;
// Taxes of this profile are not charged to clients.
constexpr int ProviderProfile = 2;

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
        const bool alert = minimum > 0 && field(row, "CANT_STK")->AsFloat() <= minimum;
        field(row, "StkAlert")->SetAsString(alert ? u"S"_qs : u"N"_qs);
    };
    return rows;
}

TFBClientDataSet* serials(TdlgCliCbteDetArt& dialog)
{
    auto* rows = dialog.CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSeriales"));
    rows->SetProviderName(QStringLiteral("prArtSerial"));
    DataModuleFields::addParam(*rows, "ART_ID");
    return rows;
}

TDataSource* source(TdlgCliCbteDetArt& dialog, const QString& name, TClientDataSet* dataSet)
{
    auto* made = dialog.CreateComponent<TDataSource>(name, &dialog);
    made->SetDataSet(dataSet);
    return made;
}

TAction* action(TdlgCliCbteDetArt& dialog, const QString& name, const QString& hint, const QKeySequence& key = {})
{
    auto* made = dialog.CreateComponent<TAction>(name, &dialog);
    made->SetCaption(hint);
    made->SetHint(hint);
    if (!key.isEmpty())
        made->SetShortCut(key);
    return made;
}

GridColumn column(const char* name, const QString& caption, bool editable = false, bool check = false)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.editable = editable;
    made.checkColumn = check;
    return made;
}

bool isEditing(const TClientDataSet& row) { return row.State() == dsEdit || row.State() == dsInsert; }

bool isSelected(const TClientDataSet& serial) { return field(serial, "SELEC")->AsString() == u"S"; }

int wholeQuantity(const TClientDataSet& line) { return int(std::trunc(field(line, "CANT")->AsFloat())); }

const QString SelectedFilter = QStringLiteral("SELEC = %1").arg(QStringLiteral("'S'"));

} // namespace CliCbteDetArtUnit

TdlgCliCbteDetArt::TdlgCliCbteDetArt(QWidget* owner)
    : TdlgCustomCbteDet(owner)
    , tbArtDeposito(CliCbteDetArtUnit::deposits(*this))
    , dsArtDeposito(CliCbteDetArtUnit::source(*this, QStringLiteral("dsArtDeposito"), tbArtDeposito))
    , tbArtSeriales(CliCbteDetArtUnit::serials(*this))
    , dsArtSeriales(CliCbteDetArtUnit::source(*this, QStringLiteral("dsArtSeriales"), tbArtSeriales))
    , acSerialSelectAll(CliCbteDetArtUnit::action(*this, QStringLiteral("acSerialSelectAll"),
                                                  QStringLiteral("Seleccionar todos"), QKeySequence(u"Ctrl+A"_qs)))
    , acSerialUnSelectAll(CliCbteDetArtUnit::action(*this, QStringLiteral("acSerialUnSelectAll"),
                                                    QStringLiteral("Desseleccionar todos"),
                                                    QKeySequence(u"Ctrl+Shift+A"_qs)))
    , acCopySerial(CliCbteDetArtUnit::action(
          *this, QStringLiteral("acCopySerial"),
          QStringLiteral("Copiar en el cuadro de texto el número de serie activo en la grilla")))
    , acArtConcatSerial(CliCbteDetArtUnit::action(
          *this, QStringLiteral("acArtConcatSerial"),
          QStringLiteral("Concatena a la descripción el primer y último número de serie seleccionados"),
          QKeySequence(u"Ctrl+I"_qs)))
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
    tvArtStock->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (CliCbteDetArtUnit::field(Row, "StkAlert")->AsString() == u"S")
            Style.textColor = QColor(Qt::red);
    });
    stockLayout->addWidget(tvArtStock);

    tsSeriales = new TTabSheet(pcDatos, QStringLiteral("Nros. de Serie"));
    tsSeriales->setObjectName(QStringLiteral("tsSeriales"));
    auto* serialLayout = new QVBoxLayout(tsSeriales);
    auto* serialBox = new QHBoxLayout;
    serialBox->addWidget(new QLabel(QStringLiteral("Nro. de Serie :"), tsSeriales));
    edNroSerie = CreateComponent<TTextEdit>(QStringLiteral("edNroSerie"), tsSeriales);
    serialBox->addWidget(edNroSerie, 1);
    serialLayout->addLayout(serialBox);
    auto* toolBar = new QToolBar(tsSeriales);
    for (TAction* serialAction : {acSerialSelectAll, acSerialUnSelectAll, acCopySerial, acArtConcatSerial})
        toolBar->addAction(serialAction);
    serialLayout->addWidget(toolBar);
    tvArtSeriales = CreateComponent<GridTableView>(QStringLiteral("tvArtSeriales"), tsSeriales);
    tvArtSeriales->SetDataSource(dsArtSeriales);
    tvArtSeriales->AddColumn(column("NRO_SERIE", QStringLiteral("Nro. de Serie")));
    tvArtSeriales->AddColumn(column("SELEC", QStringLiteral("Selec."), true, true));
    serialLayout->addWidget(tvArtSeriales, 1);
    lbCountSerialSelect = CreateComponent<TLabel>(QStringLiteral("lbCountSerialSelect"), QString(), tsSeriales);
    serialLayout->addWidget(lbCountSerialSelect);

    acSerialSelectAll->SetOnExecute([this](TAction&) { setSelected(true); });
    acSerialUnSelectAll->SetOnExecute([this](TAction&) { setSelected(false); });
    acCopySerial->SetOnExecute([this](TAction&) {
        edNroSerie->setText(CliCbteDetArtUnit::field(*tbArtSeriales, "NRO_SERIE")->AsString());
        edNroSerie->setFocus();
    });
    acArtConcatSerial->SetOnExecute([this](TAction&) { concatSerials(); });
    for (TAction* serialAction : {acSerialSelectAll, acSerialUnSelectAll, acCopySerial})
        serialAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(serialActionsEnabled()); });
    acArtConcatSerial->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(serialActionsEnabled() && frmArticulo().DscrEditable());
    });
    // A check box posts its row at once; the count follows unless the
    // program is changing the rows.
    tbArtSeriales->AfterPost = [this](TClientDataSet&) {
        if (FSerialEventsOn)
            tvArtSerialesSELECPropertiesEditValueChanged();
    };
    connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
        if (pcDatos->currentWidget() == tsSeriales)
            edNroSerie->setFocus();
    });

    WatchBoxExits();
    edNroSerie->installEventFilter(this);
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
    FSerialEventsOn = true;
    tbArtDeposito->SetRemoteServer(&module<TMDO>("de objetos").shcMDO());
    tbArtSeriales->SetRemoteServer(&module<TMDA>("de artículos").shcMDA());
}

void TdlgCliCbteDetArt::BeforeShow()
{
    TdlgCustomCbteDet::BeforeShow();
    if (Mode() == dmInsert) {
        LstPrID = -1;
    } else if (Mode() == dmEdit) {
        LstPrID = CliCbteDetArtUnit::field(*DataSet(), "LST_PR_ID")->AsInteger();
        edPrNeto->setEnabled(ArtPrEdit);
    }
    FStockMovSavePoint = MDC().tbStockMov->SavePoint();
    tsSeriales->SetTabVisible(ArtSerial);
}

void TdlgCliCbteDetArt::AfterShow()
{
    tbArtDeposito->Close();
    tbArtSeriales->Close();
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

Variant TdlgCliCbteDetArt::FetchArticuloData(int ArtID)
{
    // Usually asked already, as the frame read the article.
    if (m_newArticle && m_newArticleID == ArtID)
        return m_newArticle->ArtImpto;
    m_newArticle.reset();
    if (!newArticleForLine(ArtID))
        return {};
    m_newArticle = MDC().CalcCbteDetArtCli(m_cliID, ArtID, LineDepID(), CantDec, MetCalcID, DetalleFactor(false),
                                           FecPrecio);
    m_newArticleID = ArtID;
    return m_newArticle->ArtImpto;
}

void TdlgCliCbteDetArt::ArticuloChange(int ArtID)
{
    using namespace CliCbteDetArtUnit;
    const std::optional<TMDC::TCbteDetArtCli> article = std::exchange(m_newArticle, std::nullopt);
    if (ArtID <= 0)
        return;
    tbArtDeposito->Close();
    tbArtDeposito->ClearConditions();
    tbArtDeposito->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    tbArtDeposito->AddCondition(QStringLiteral("STOCK.DEP_ID"), LineDepID(), opEqual, false);
    OpenWithRows(*tbArtDeposito, article ? article->ArtDeposito : Variant());
    if (article)
        priceNewArticle(*article);
    tsSeriales->SetTabVisible(ArtSerial);
    if (Mode() == dmInsert)
        MDC().tbStockMov->DeleteAll();
    if (ArtSerial) {
        loadSerials();
        markLineSerials();
    }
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
    if (!isEditing(line))
        line.Edit();
    field(line, "PR_LST_NETO")->SetAsCurrency(Article.Precio.PrNeto);
    field(line, "PR_NETO")->SetAsCurrency(Article.Precio.PrNeto);
    field(line, "PR_LST_FINAL")->SetAsCurrency(Article.Precio.PrFinal);
    field(line, "PR_FINAL")->SetAsCurrency(Article.Precio.PrFinal);
    field(line, "CANT")->SetAsFloat(1);
    ApplyDetalle(Article.CbteDet);
}

void TdlgCliCbteDetArt::loadSerials()
{
    using namespace CliCbteDetArtUnit;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    tbArtSeriales->Close();
    tbArtSeriales->ClearConditions();
    tbArtSeriales->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(frmArticulo().ArtID());
    tbArtSeriales->AddCondition(QStringLiteral("STOCKMOV.DEP_ID"), LineDepID(), opEqual, false);
    tbArtSeriales->AddCondition(QStringLiteral("STOCKMOV.CANT_MOV"), 0, opGreater, false);
    tbArtSeriales->Open();
    // The clerk's choice is kept only here.
    field(*tbArtSeriales, "SELEC")->SetReadOnly(false);
    if (tbArtSeriales->IndexNames().contains(u"ART_NRO_SERIE"_qs))
        tbArtSeriales->DeleteIndex(QStringLiteral("ART_NRO_SERIE"));
    tbArtSeriales->AddIndex(QStringLiteral("ART_NRO_SERIE"), QStringLiteral("NRO_SERIE"));
    tbArtSeriales->SetIndexName(QStringLiteral("ART_NRO_SERIE"));
    tbArtSeriales->First();
}

// The serials the line already moves come checked.
void TdlgCliCbteDetArt::markLineSerials()
{
    using namespace CliCbteDetArtUnit;
    {
        FSerialEventsOn = false;
        const auto on = qScopeGuard([this] { FSerialEventsOn = true; });
        TClientDataSet moves;
        moves.CloneCursor(MDC().tbStockMov, true);
        for (moves.First(); !moves.Eof(); moves.Next()) {
            if (!tbArtSeriales->Locate(QStringLiteral("NRO_SERIE"), field(moves, "NRO_SERIE")->Value()))
                continue;
            tbArtSeriales->Edit();
            field(*tbArtSeriales, "SELEC")->SetAsString(u"S"_qs);
            tbArtSeriales->Post();
        }
        tbArtSeriales->First();
    }
    refreshSerialCount();
}

void TdlgCliCbteDetArt::setSelected(bool Selected)
{
    using namespace CliCbteDetArtUnit;
    {
        FSerialEventsOn = false;
        const auto on = qScopeGuard([this] { FSerialEventsOn = true; });
        const TBookmark kept = tbArtSeriales->GetBookmark();
        tbArtSeriales->DisableControls();
        const auto back = qScopeGuard([this, kept] {
            if (tbArtSeriales->BookmarkValid(kept))
                tbArtSeriales->GotoBookmark(kept);
            tbArtSeriales->EnableControls();
        });
        for (tbArtSeriales->First(); !tbArtSeriales->Eof(); tbArtSeriales->Next()) {
            tbArtSeriales->Edit();
            field(*tbArtSeriales, "SELEC")->SetAsString(Selected ? u"S"_qs : u"N"_qs);
            tbArtSeriales->Post();
        }
    }
    refreshSerialCount();
}

void TdlgCliCbteDetArt::edNroSerieKeyPress()
{
    using namespace CliCbteDetArtUnit;
    const auto focus = qScopeGuard([this] { edNroSerie->setFocus(); });
    if (!tbArtSeriales->Active() ||
        !tbArtSeriales->Locate(QStringLiteral("NRO_SERIE"), Variant(edNroSerie->text().trimmed())))
        return;
    {
        FSerialEventsOn = false;
        const auto on = qScopeGuard([this] { FSerialEventsOn = true; });
        int count = ArtSerialMultiSelect ? std::abs(wholeQuantity(*DataSet())) : 1;
        // The found serial and the following ones in number order.
        for (; count > 0 && !tbArtSeriales->Eof(); --count, tbArtSeriales->Next()) {
            tbArtSeriales->Edit();
            field(*tbArtSeriales, "SELEC")->SetAsString(u"S"_qs);
            tbArtSeriales->Post();
        }
    }
    refreshSerialCount();
}

void TdlgCliCbteDetArt::tvArtSerialesSELECPropertiesEditValueChanged() { refreshSerialCount(); }

void TdlgCliCbteDetArt::refreshSerialCount()
{
    using namespace CliCbteDetArtUnit;
    if (!tbArtSeriales->Active())
        return;
    const int selected = CountFiltered(tbArtSeriales, SelectedFilter);
    lbCountSerialSelect->setText(QStringLiteral("Total Selecc. : %1").arg(selected));
    const bool matches = selected == wholeQuantity(*DataSet());
    lbCountSerialSelect->setStyleSheet(matches ? u"color: blue;"_qs : u"color: red;"_qs);
}

// The first and last selected serial in the order they were loaded, after
// the article's own description.
void TdlgCliCbteDetArt::concatSerials()
{
    TSerialSelect range;
    GetFirstLastValues(tbArtSeriales, QStringLiteral("NRO_SERIE"), CliCbteDetArtUnit::SelectedFilter, range);
    IArticleFrame& frame = frmArticulo();
    frame.RestoreArtDscr();
    if (range.First.isEmpty())
        return;
    QString text = frame.GetArtDscr() + u' ' + range.First;
    if (range.Last != range.First)
        text += u" - "_qs + range.Last;
    frame.SetEditedDscr(text);
}

bool TdlgCliCbteDetArt::serialActionsEnabled() const
{
    return pcDatos->currentWidget() == tsSeriales && tbArtSeriales->Active() && !tbArtSeriales->IsEmpty();
}

void TdlgCliCbteDetArt::QuantityRepriced() { refreshSerialCount(); }

void TdlgCliCbteDetArt::PostData()
{
    if (ArtStock)
        writeStockMovement();
    if (ArtSerial && ArtSerialAutoConcat && frmArticulo().DscrEditable())
        concatSerials();
    TdlgCustomCbteDet::PostData();
}

// Signed by the definition's stock operation: "+" in, "-" out, any other
// text moves nothing but is written, an empty one writes no movement.
void TdlgCliCbteDetArt::writeStockMovement()
{
    using namespace CliCbteDetArtUnit;
    if (Texto.isEmpty())
        return;
    const int sign = Texto == u"+" ? 1 : Texto == u"-" ? -1 : 0;
    TMDC& vouchers = MDC();
    TFBClientDataSet& line = *DataSet();
    TFBClientDataSet& moves = *vouchers.tbStockMov;
    const Variant issued = field(*vouchers.tbCbte, "FEC_EMISION")->Value();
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
        if (moves.Locate(QStringLiteral("CBTEDET_ID"), field(line, "CBTEDET_ID")->Value())) {
            moves.Edit();
            field(moves, "CANT_MOV")->SetAsFloat(field(line, "CANT")->AsFloat() * sign);
            moves.Post();
        } else {
            append(QString(), field(line, "CANT")->AsFloat() * sign);
        }
        return;
    }
    if (tbArtSeriales->Active()) {
        const TBookmark kept = tbArtSeriales->GetBookmark();
        tbArtSeriales->DisableControls();
        const auto back = qScopeGuard([this, kept] {
            if (tbArtSeriales->BookmarkValid(kept))
                tbArtSeriales->GotoBookmark(kept);
            tbArtSeriales->EnableControls();
        });
        for (tbArtSeriales->First(); !tbArtSeriales->Eof(); tbArtSeriales->Next()) {
            const Variant serial = field(*tbArtSeriales, "NRO_SERIE")->Value();
            const bool moved = moves.Locate(QStringLiteral("NRO_SERIE"), serial);
            if (!isSelected(*tbArtSeriales)) {
                if (moved)
                    moves.Delete();
            } else if (!moved) {
                if (!isEditing(line))
                    line.Edit();
                field(line, "ART_ID")->SetAsInteger(frmArticulo().ArtID());
                field(line, "COD_ART")->SetAsString(frmArticulo().CodArt());
                field(line, "DESCRIPCION")->SetAsString(frmArticulo().GetArtDscr());
                append(serial, sign);
            }
        }
    }
    CheckSerialCount(tsSeriales);
}

void TdlgCliCbteDetArt::CancelData()
{
    TFBClientDataSet& line = *DataSet();
    if (Mode() == dmInsert) {
        // The new line goes with what hangs on it.
        MDC().tbStockMov->DeleteAll();
        MDC().tbCbteDetImpto->DeleteAll();
        if (line.State() == dsInsert)
            line.Cancel();
        else if (!line.IsEmpty())
            line.Delete();
        return;
    }
    MDC().tbStockMov->SetSavePoint(FStockMovSavePoint);
    TdlgCustomCbteDet::CancelData();
}

bool TdlgCliCbteDetArt::eventFilter(QObject* watched, QEvent* event)
{
    try {
        if (event->type() == QEvent::KeyPress && watched == edNroSerie) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                edNroSerieKeyPress();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && watched == edNroSerie) {
            // Back in the box, the next number typed replaces this one.
            edNroSerie->selectAll();
        }
    } catch (...) {
        HandleException(std::current_exception());
    }
    return TdlgCustomCbteDet::eventFilter(watched, event);
}

#include "moc_uCliCbteDetArt.cpp"
