/*
 * Edits the serial numbers of stock movements in a grid, in one of two ways chosen by the movement
 * ID in the parameters. Without a positive ID it works on the movements of the current voucher
 * line, adds a row for each missing unit and leaves applying the changes to others. With one it
 * opens that stored movement, applies the changes itself and first refuses a serial already in
 * use. BeforeShow makes the choice and sets the data set that the grid, the automatic numbering
 * and PostData then share.
 */
#include "qntrcli/vouchers/uCbteSeriales.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSerialAutoNum.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace CbteSerialesUnit {

// Finds a data module that must already exist; it is not created here, and a missing one raises
// with the given words in the message.
template <class T>
T& module(const char* what)
{
    if (T* found = TCustomDM::Find<T>())
        return *found;
    throw Exception(QStringLiteral("El módulo %1 no fue creado").arg(QString::fromLatin1(what)));
}

TField* field(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

TTextEdit* readOnlyBox(TdlgCbteSeriales& dialog, const QString& name, QWidget* parent)
{
    auto* box = dialog.CreateComponent<TTextEdit>(name, parent);
    box->SetReadOnly(true);
    // Without focus the box is also left out of the tab order, so the keyboard goes on to the
    // grid.
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

GridColumn column(const char* field, const QString& caption, bool editable, TcxSummaryKind footer)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.editable = editable;
    made.footerSummary = footer;
    return made;
}

// Operator codes for the AddCondition calls in refuseUsedSerial.
constexpr quint8 opEqual = 1;
constexpr quint8 opNotEqual = 2;

} // namespace CbteSerialesUnit

TdlgCbteSeriales::TdlgCbteSeriales(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsStockMov(CreateComponent<TDataSource>(QStringLiteral("dsStockMov"), this))
    , acSerialAutoNum(CreateComponent<TAction>(QStringLiteral("acSerialAutoNum"), this))
    , tbStockMovBySerial(CreateComponent<TFBClientDataSet>(QStringLiteral("tbStockMovBySerial")))
    , m_shcMDQ(MD().SharedConnectionParent(), QStringLiteral("rdmMDQ"))
{
    using namespace CbteSerialesUnit;
    auto* layout = new QVBoxLayout(ClientArea());
    auto* header = new QFormLayout;
    edCodArt = readOnlyBox(*this, QStringLiteral("edCodArt"), ClientArea());
    header->addRow(QStringLiteral("Código :"), edCodArt);
    edArticulo = readOnlyBox(*this, QStringLiteral("edArticulo"), ClientArea());
    header->addRow(QStringLiteral("Artículo :"), edArticulo);
    edFamilia = readOnlyBox(*this, QStringLiteral("edFamilia"), ClientArea());
    header->addRow(QStringLiteral("Familia :"), edFamilia);
    layout->addLayout(header);

    acSerialAutoNum->SetCaption(QStringLiteral("Autonumeración"));
    acSerialAutoNum->SetHint(QStringLiteral("Generar numeración automática"));
    acSerialAutoNum->SetShortCut(QKeySequence(Qt::Key_F3));
    acSerialAutoNum->SetOnExecute([this](TAction&) { acSerialAutoNumExecute(); });
    acSerialAutoNum->SetOnUpdate([this](TAction&) { acSerialAutoNumUpdate(); });
    auto* toolBar = new QToolBar(ClientArea());
    toolBar->addAction(acSerialAutoNum);
    layout->addWidget(toolBar);

    tvSeriales = CreateComponent<GridTableView>(QStringLiteral("tvSeriales"), ClientArea());
    tvSeriales->SetDataSource(dsStockMov);
    tvSeriales->AddColumn(column("STK_MOV_ID", QStringLiteral("Nro."), false, TcxSummaryKind::skNone));
    tvSeriales->AddColumn(column("NRO_SERIE", QStringLiteral("Nro. de Serie"), true, TcxSummaryKind::skCount));
    tvSeriales->SetFooterVisible(true);
    layout->addWidget(tvSeriales, 1);

    tbStockMovBySerial->SetProviderName(QStringLiteral("prStockMovBySerial"));
    // The lookup goes through this dialog's own shared connection to rdmMDQ.
    tbStockMovBySerial->SetRemoteServer(&m_shcMDQ);
}

void TdlgCbteSeriales::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Números de Serie"));
}

void TdlgCbteSeriales::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The third parameter is this dialog's own; when it is absent, -1 selects the voucher line's
    // movements.
    m_stkMovID = GetParam(Params, 2, -1).toInt();
}

void TdlgCbteSeriales::BeforeShow()
{
    using namespace CbteSerialesUnit;
    int artID = -1;
    if (m_stkMovID <= 0) {
        TMDC& vouchers = MDC();
        SetDataSet(vouchers.tbStockMov);
        // These rows belong to the voucher still being edited, so this dialog must not apply them
        // on its own.
        SetApplyChanges(false);
        addMissingRows();
        artID = field(*vouchers.tbCbteDet, "ART_ID")->AsInteger();
    } else {
        TFBClientDataSet& stored = *module<TMDA>("de artículos").tbStockMov;
        // A parameter change takes effect on opening, so the data set is closed first; otherwise
        // the former movement could stay loaded.
        stored.Close();
        stored.Params().ParamByName(QStringLiteral("STK_MOV_ID")).SetValue(m_stkMovID);
        stored.Open();
        SetDataSet(&stored);
        SetApplyChanges(true);
        artID = field(stored, "ART_ID")->AsInteger();
    }
    // DataSet() is known only after the branch above, which is why the grid's source is connected
    // here and not in the constructor.
    dsStockMov->SetDataSet(DataSet());
    showArticle(artID);
    tvSeriales->setFocus();
    TDataBaseDialog::BeforeShow();
}

// One row per unit of the line; rows beyond its quantity stay.
void TdlgCbteSeriales::addMissingRows()
{
    using CbteSerialesUnit::field;
    TMDC& vouchers = MDC();
    TClientDataSet& line = *vouchers.tbCbteDet;
    TClientDataSet& rows = *vouchers.tbStockMov;
    // A fraction yields no row of its own: a CANT of 2.5 asks for 2 rows.
    const double units = std::trunc(field(line, "CANT")->AsFloat());
    const Variant issued = field(*vouchers.tbCbte, "FEC_EMISION")->Value();
    // Only the shortfall is added: with a CANT of 3 and one row present, two are appended. Each
    // Post raises RecordCount, which is what ends the loop.
    while (rows.RecordCount() < units) {
        rows.Append();
        field(rows, "DEP_ID")->SetValue(field(line, "DEP_ID")->Value());
        field(rows, "CBTEDET_ID")->SetValue(field(line, "CBTEDET_ID")->Value());
        field(rows, "ART_ID")->SetValue(field(line, "ART_ID")->Value());
        field(rows, "FEC_MOV")->SetValue(issued);
        // Each row stands for a single unit, and its serial starts empty for the clerk or the
        // automatic numbering to fill.
        field(rows, "CANT_MOV")->SetAsFloat(1);
        field(rows, "NRO_SERIE")->SetAsString(QString());
        rows.Post();
    }
    rows.First();
}

void TdlgCbteSeriales::showArticle(int ArtID)
{
    using CbteSerialesUnit::field;
    TMDO& objects = CbteSerialesUnit::module<TMDO>("de objetos");
    // The article is opened just to fill the three boxes; the guard closes it again even if
    // reading a field raises.
    const auto close = qScopeGuard([&objects] { objects.CloseArticulo(); });
    objects.OpenArticulo(ArtID, TDateTime());
    const TClientDataSet& article = *objects.tbArticulo;
    // An article that is not found blanks the boxes, so no earlier text remains.
    const bool found = article.Active() && !article.IsEmpty();
    edCodArt->setText(found ? field(article, "COD_ART")->AsString() : QString());
    edArticulo->setText(found ? field(article, "DESCRIPCION")->AsString() : QString());
    edFamilia->setText(found ? field(article, "FAMILIA")->AsString() : QString());
}

void TdlgCbteSeriales::acSerialAutoNumExecute()
{
    using CbteSerialesUnit::field;
    TFBClientDataSet& rows = *DataSet();
    // Settles a pending edit in the grid first, so the row count passed to the dialog and the loop
    // below work on posted rows.
    rows.CheckBrowseMode();
    Variant result;
    const int artID = field(*MDC().tbCbteDet, "ART_ID")->AsInteger();
    if (ExecuteWithResult<TdlgCbteSerialAutoNum>({artID, rows.RecordCount()}, result) != mrOk)
        return;
    // The positions follow the array built by TdlgCbteSerialAutoNum::GetResult: prefix, suffix,
    // digits, first number.
    const TSerialAutoNum numbering{result[0].toString(), result[1].toString(), short(result[2].toInt()),
                                   result[3].toString()};
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    int index = 0;
    // Serials are given out in the data set's current order and replace those already typed. With
    // 3 digits and first number 7, the rows get 007, 008, 009 between prefix and suffix.
    for (rows.First(); !rows.Eof(); rows.Next(), ++index) {
        rows.Edit();
        field(rows, "NRO_SERIE")->SetAsString(SerialAutoNumber(numbering, index));
        rows.Post();
    }
    rows.First();
}

void TdlgCbteSeriales::acSerialAutoNumUpdate()
{
    acSerialAutoNum->SetEnabled(m_stkMovID < 0);
}

void TdlgCbteSeriales::refuseUsedSerial()
{
    using namespace CbteSerialesUnit;
    const QString serial = field(*DataSet(), "NRO_SERIE")->AsString();
    TFBClientDataSet& lookup = *tbStockMovBySerial;
    lookup.Close();
    lookup.ClearConditions();
    lookup.AddCondition(QStringLiteral("NRO_SERIE"), serial, opEqual, false);
    // The movement being edited is left out of the search; otherwise saving it with its serial
    // unchanged would be refused as a duplicate.
    lookup.AddCondition(QStringLiteral("STK_MOV_ID"), m_stkMovID, opNotEqual, false);
    // A number used only in annulled vouchers is free again.
    lookup.AddCondition(QStringLiteral("CBTE_EST_ID"), 0, opNotEqual, false);
    lookup.Open();
    // The answer is kept before closing, so the lookup is closed whether or not the error is
    // raised.
    const bool used = !lookup.IsEmpty();
    lookup.Close();
    if (used)
        RaiseCliErrorFmt(QStringLiteral("El Nro. de Serie es erróneo o ya fue elegido: %s."), {serial});
}

void TdlgCbteSeriales::PostData()
{
    TFBClientDataSet& rows = *DataSet();
    // A row in browse state is put into edit before the base class posts; an empty data set has no
    // row to edit and is left alone.
    if (!rows.IsEmpty() && !rows.IsEditing())
        rows.Edit();
    // The search runs only for a stored movement and before the base posts, so a refused serial
    // stops the save. Rows of a voucher line are not searched here.
    if (m_stkMovID > 0)
        refuseUsedSerial();
    TDataBaseDialog::PostData();
}

#include "moc_uCbteSeriales.cpp"
