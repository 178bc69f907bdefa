/*
 * Runs the tab where serial numbers held in a deposit are marked for a voucher line. Load opens
 * the list for an article and deposit, and MarkMoved then marks the serials that the line's
 * movements already carry. The clerk changes the marks with the check boxes, the actions or the
 * serial box, and WriteMovements turns the result into deletions and additions among the
 * movements. The marks live in the SELEC field of the list, which the count, the concatenation and
 * the writing all read. CheckCount compares the movements themselves with the line, so it sees new
 * marks only after WriteMovements.
 */
#include "qntrcli/vouchers/uCbteSerialPage.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace CbteSerialPageUnit {

// Operator codes passed to AddCondition.
constexpr quint8 opEqual = 1;
constexpr quint8 opGreater = 3;

// Must agree with the values mark writes and isSelected tests, since counting and concatenating
// rely on this filter.
const QString SelectedFilter = QStringLiteral("SELEC = 'S'");

TField* field(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

bool isSelected(const TClientDataSet& serial) { return field(serial, "SELEC")->AsString() == u"S"; }

TAction* action(TForm& dialog, const QString& name, const QString& hint, const QKeySequence& key = {})
{
    TAction* made = dialog.CreateAction(name, hint);
    made->SetHint(hint);
    if (!key.isEmpty())
        made->SetShortCut(key);
    return made;
}

// A check column is also the editable kind; a column without a check box is read only.
GridColumn column(const char* name, const QString& caption, bool check = false)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.editable = check;
    made.checkColumn = check;
    return made;
}

TTabSheet* page(TPageControl& pages)
{
    auto* made = new TTabSheet(&pages, QStringLiteral("Nros. de Serie"));
    made->setObjectName(QStringLiteral("tsSeriales"));
    return made;
}

// The post fires AfterPost, which recounts the marks unless m_countOn is off; bulk callers switch
// it off first.
void mark(TClientDataSet& serial, bool selected)
{
    serial.Edit();
    field(serial, "SELEC")->SetAsString(selected ? u"S"_qs : u"N"_qs);
    serial.Post();
}

} // namespace CbteSerialPageUnit

// Members are initialised in the order the class declares them, so tsSeriales must stay declared
// ahead of the controls that take it as their parent.
TCbteSerialPage::TCbteSerialPage(TForm& Dialog, TPageControl& Pages)
    : QObject(&Dialog)
    , tbArtSeriales(Dialog.CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtSeriales")))
    , dsArtSeriales(Dialog.CreateComponent<TDataSource>(QStringLiteral("dsArtSeriales"), &Dialog))
    , acSerialSelectAll(CbteSerialPageUnit::action(Dialog, QStringLiteral("acSerialSelectAll"),
                                                   QStringLiteral("Seleccionar todos"), QKeySequence(u"Ctrl+A"_qs)))
    , acSerialUnSelectAll(CbteSerialPageUnit::action(Dialog, QStringLiteral("acSerialUnSelectAll"),
                                                     QStringLiteral("Desseleccionar todos"),
                                                     QKeySequence(u"Ctrl+Shift+A"_qs)))
    , acCopySerial(CbteSerialPageUnit::action(
          Dialog, QStringLiteral("acCopySerial"),
          QStringLiteral("Copiar en el cuadro de texto el número de serie activo en la grilla")))
    , acArtConcatSerial(CbteSerialPageUnit::action(
          Dialog, QStringLiteral("acArtConcatSerial"),
          QStringLiteral("Concatena a la descripción el primer y último número de serie seleccionados"),
          QKeySequence(u"Ctrl+I"_qs)))
    , tsSeriales(CbteSerialPageUnit::page(Pages))
    , edNroSerie(Dialog.CreateComponent<TTextEdit>(QStringLiteral("edNroSerie"), tsSeriales))
    , tvArtSeriales(Dialog.CreateComponent<GridTableView>(QStringLiteral("tvArtSeriales"), tsSeriales))
    , lbCountSerialSelect(Dialog.CreateComponent<TLabel>(QStringLiteral("lbCountSerialSelect"), QString(), tsSeriales))
    , m_pages(Pages)
{
    using CbteSerialPageUnit::column;
    tbArtSeriales->SetProviderName(QStringLiteral("prArtSerial"));
    // The parameter has to exist before Load looks it up by name to give it a value.
    tbArtSeriales->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    dsArtSeriales->SetDataSet(tbArtSeriales);
    auto* layout = new QVBoxLayout(tsSeriales);
    auto* serialBox = new QHBoxLayout;
    serialBox->addWidget(new QLabel(QStringLiteral("Nro. de Serie :"), tsSeriales));
    serialBox->addWidget(edNroSerie, 1);
    layout->addLayout(serialBox);
    auto* toolBar = new QToolBar(tsSeriales);
    for (TAction* serialAction : {acSerialSelectAll, acSerialUnSelectAll, acCopySerial, acArtConcatSerial})
        toolBar->addAction(serialAction);
    layout->addWidget(toolBar);
    tvArtSeriales->SetDataSource(dsArtSeriales);
    tvArtSeriales->AddColumn(column("NRO_SERIE", QStringLiteral("Nro. de Serie")));
    tvArtSeriales->AddColumn(column("FEC_MOV", QStringLiteral("Fecha")));
    tvArtSeriales->AddColumn(column("DEP_DSCR", QStringLiteral("Depósito")));
    tvArtSeriales->AddColumn(column("SELEC", QStringLiteral("Selec."), true));
    layout->addWidget(tvArtSeriales, 1);
    layout->addWidget(lbCountSerialSelect);

    acSerialSelectAll->SetOnExecute([this](TAction&) { SetSelected(true); });
    acSerialUnSelectAll->SetOnExecute([this](TAction&) { SetSelected(false); });
    acCopySerial->SetOnExecute([this](TAction&) {
        edNroSerie->setText(CbteSerialPageUnit::field(*tbArtSeriales, "NRO_SERIE")->AsString());
        edNroSerie->setFocus();
    });
    acArtConcatSerial->SetOnExecute([this](TAction&) { ConcatSerials(); });
    for (TAction* serialAction : {acSerialSelectAll, acSerialUnSelectAll, acCopySerial})
        serialAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(actionsEnabled()); });
    // Concatenating needs more than a listed serial: without a Frame, or while its description
    // cannot be edited, the action stays disabled.
    acArtConcatSerial->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(actionsEnabled() && Frame && Frame->DscrEditable());
    });
    // A check box posts its row at once; the count follows unless the
    // program is marking rows.
    tbArtSeriales->AfterPost = [this](TClientDataSet&) {
        if (m_countOn)
            RefreshCount();
    };
    // Coming to this tab puts the focus in the serial box, so a number can be typed straight away.
    connect(&Pages, &QTabWidget::currentChanged, this, [this] {
        if (m_pages.currentWidget() == tsSeriales)
            edNroSerie->setFocus();
    });
    // Lets eventFilter see the box's key presses before the box itself does.
    edNroSerie->installEventFilter(this);
}

void TCbteSerialPage::Load(int ArtID, int DepID)
{
    using namespace CbteSerialPageUnit;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    tbArtSeriales->Close();
    // Conditions add up from one call to the next, so those of the previous article and deposit
    // must go before the new ones are added.
    tbArtSeriales->ClearConditions();
    tbArtSeriales->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    tbArtSeriales->AddCondition(QStringLiteral("STOCKMOV.DEP_ID"), DepID, opEqual, false);
    // Only movements with a quantity above zero are listed, within the deposit given by the
    // condition before.
    tbArtSeriales->AddCondition(QStringLiteral("STOCKMOV.CANT_MOV"), 0, opGreater, false);
    tbArtSeriales->Open();
    // The clerk's choice is kept only here.
    field(*tbArtSeriales, "SELEC")->SetReadOnly(false);
    // An index of this name may remain from an earlier load; it is dropped so that it can be added
    // again. The serial order it gives is what SelectTyped follows when it marks several rows.
    if (tbArtSeriales->IndexNames().contains(u"ART_NRO_SERIE"_qs))
        tbArtSeriales->DeleteIndex(QStringLiteral("ART_NRO_SERIE"));
    tbArtSeriales->AddIndex(QStringLiteral("ART_NRO_SERIE"), QStringLiteral("NRO_SERIE"));
    tbArtSeriales->SetIndexName(QStringLiteral("ART_NRO_SERIE"));
    tbArtSeriales->First();
}

void TCbteSerialPage::Close()
{
    tbArtSeriales->Close();
    lbCountSerialSelect->clear();
}

bool TCbteSerialPage::HasRows() const { return tbArtSeriales->Active() && !tbArtSeriales->IsEmpty(); }

// The shortcuts belong to the dialog, so this keeps them from acting while another tab is in front
// or the list is closed or empty.
bool TCbteSerialPage::actionsEnabled() const { return m_pages.currentWidget() == tsSeriales && HasRows(); }

// Adds marks and removes none, so it suits a freshly loaded list. A moved serial that the list
// does not hold is skipped.
void TCbteSerialPage::MarkMoved(TClientDataSet& Moves)
{
    using namespace CbteSerialPageUnit;
    if (!tbArtSeriales->Active())
        return;
    {
        // Each mark posts a row, and each post would recount the whole list. The guard turns
        // counting on again when the inner block ends, even on an exception, and the single
        // RefreshCount after it brings the label up to date.
        m_countOn = false;
        const auto on = qScopeGuard([this] { m_countOn = true; });
        TClientDataSet moves;
        // The loop walks a clone with its own cursor, so the current row of Moves stays where the
        // caller had it.
        moves.CloneCursor(&Moves, true);
        for (moves.First(); !moves.Eof(); moves.Next())
            if (tbArtSeriales->Locate(QStringLiteral("NRO_SERIE"), field(moves, "NRO_SERIE")->Value()))
                mark(*tbArtSeriales, true);
        tbArtSeriales->First();
    }
    RefreshCount();
}

void TCbteSerialPage::SetSelected(bool Selected)
{
    if (!tbArtSeriales->Active())
        return;
    {
        m_countOn = false;
        const auto on = qScopeGuard([this] { m_countOn = true; });
        forEachSerial([this, Selected] { CbteSerialPageUnit::mark(*tbArtSeriales, Selected); });
    }
    RefreshCount();
}

void TCbteSerialPage::SelectTyped()
{
    // The focus returns to the box whether or not the number was found, ready for the next one.
    const auto focus = qScopeGuard([this] { edNroSerie->setFocus(); });
    if (!tbArtSeriales->Active()
        || !tbArtSeriales->Locate(QStringLiteral("NRO_SERIE"), Variant(edNroSerie->text().trimmed())))
        return;
    {
        m_countOn = false;
        const auto on = qScopeGuard([this] { m_countOn = true; });
        // With MultiSelect and a quantity of 3, typing the second of five serials marks the
        // second, third and fourth. A negative quantity counts by its size, and without
        // MultiSelect or a Quantity function just the found serial is marked. The end of the list
        // stops the loop early. Marking does not move a row, because the active index is on
        // NRO_SERIE and not on SELEC.
        int count = MultiSelect && Quantity ? std::abs(Quantity()) : 1;
        // The found serial and the following ones in serial order.
        for (; count > 0 && !tbArtSeriales->Eof(); --count, tbArtSeriales->Next())
            CbteSerialPageUnit::mark(*tbArtSeriales, true);
    }
    RefreshCount();
}

int TCbteSerialPage::SelectedCount() const
{
    return tbArtSeriales->Active() ? CountFiltered(tbArtSeriales, CbteSerialPageUnit::SelectedFilter) : 0;
}

void TCbteSerialPage::RefreshCount()
{
    if (!tbArtSeriales->Active())
        return;
    const int selected = SelectedCount();
    lbCountSerialSelect->setText(QStringLiteral("Total Selecc. : %1").arg(selected));
    // Without a Quantity function there is nothing to match, and the label stays red.
    const bool matches = Quantity && selected == Quantity();
    lbCountSerialSelect->setStyleSheet(matches ? u"color: blue;"_qs : u"color: red;"_qs);
}

void TCbteSerialPage::ConcatSerials()
{
    if (!Frame || !tbArtSeriales->Active())
        return;
    TSerialSelect range;
    GetFirstLastValues(tbArtSeriales, QStringLiteral("NRO_SERIE"), CbteSerialPageUnit::SelectedFilter, range);
    // The description is restored before it is read, so the serials are appended to the restored
    // text. With nothing marked, restoring is all that happens.
    Frame->RestoreArtDscr();
    if (range.First.isEmpty())
        return;
    QString text = Frame->GetArtDscr() + u' ' + range.First;
    // A description Taladro with marked serials 100 to 105 becomes "Taladro 100 - 105"; with a
    // single serial it becomes "Taladro 100".
    if (range.Last != range.First)
        text += u" - "_qs + range.Last;
    Frame->SetEditedDscr(text);
}

// Compares each listed serial with Moves and changes only what differs, so a movement whose serial
// is still marked is kept as it is. Movements whose serial is not in the list are not touched.
void TCbteSerialPage::WriteMovements(TClientDataSet& Moves, const std::function<void(const QString& Serial)>& Append)
{
    using namespace CbteSerialPageUnit;
    if (!tbArtSeriales->Active())
        return;
    forEachSerial([&] {
        const QString serial = field(*tbArtSeriales, "NRO_SERIE")->AsString();
        // Locate also makes the found movement current, and the Delete below relies on that;
        // nothing may move the cursor of Moves in between.
        const bool moved = Moves.Locate(QStringLiteral("NRO_SERIE"), Variant(serial));
        if (!isSelected(*tbArtSeriales)) {
            if (moved)
                Moves.Delete();
        } else if (!moved) {
            Append(serial);
        }
    });
}

// Runs Each with the serial as the current row, so Each must leave the cursor on it. The guard
// restores the former row and the controls even when Each raises, and the bookmark is tested first
// in case its row is gone.
void TCbteSerialPage::forEachSerial(const std::function<void()>& Each)
{
    const TBookmark kept = tbArtSeriales->GetBookmark();
    tbArtSeriales->DisableControls();
    const auto back = qScopeGuard([this, kept] {
        if (tbArtSeriales->BookmarkValid(kept))
            tbArtSeriales->GotoBookmark(kept);
        tbArtSeriales->EnableControls();
    });
    for (tbArtSeriales->First(); !tbArtSeriales->Eof(); tbArtSeriales->Next())
        Each();
}

void TCbteSerialPage::CheckCount(TClientDataSet& Moves, const TClientDataSet& Line)
{
    CheckSerialCount(Moves, Line, m_pages, tsSeriales);
}

// Adds up CANT_MOV over a clone, leaving the current movement of Moves alone. The sign of the
// total is ignored: three movements of -1 satisfy a CANT of 3.
void CheckSerialCount(TClientDataSet& Moves, const TClientDataSet& Line, TPageControl& Pages, QWidget* SerialsTab)
{
    double total = 0;
    TClientDataSet moves;
    moves.CloneCursor(&Moves, true);
    for (moves.First(); !moves.Eof(); moves.Next())
        total += CbteSerialPageUnit::field(moves, "CANT_MOV")->AsFloat();
    const TField* cant = CbteSerialPageUnit::field(Line, "CANT");
    // Quantities are floating point, so a difference of up to 0.00005 counts as equal.
    if (std::abs(cant->AsFloat() - std::abs(total)) <= 0.00005)
        return;
    // SerialsTab may be null; the error is then raised without changing tabs.
    if (SerialsTab)
        Pages.setCurrentWidget(SerialsTab);
    RaiseCliErrorFmt(QStringLiteral("Debe seleccionar un total de %s Nros. de Serie."), {cant->AsString()});
}

bool TCbteSerialPage::eventFilter(QObject* watched, QEvent* event)
{
    // Qt does not support exceptions leaving an event handler, so an error from SelectTyped is
    // reported here and goes no further.
    try {
        if (watched == edNroSerie && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                SelectTyped();
                // Returning true consumes the key, so Enter reaches neither the box nor the
                // dialog's default handling.
                return true;
            }
        } else if (watched == edNroSerie && event->type() == QEvent::FocusOut) {
            // Back in the box, the next number typed replaces this one.
            edNroSerie->selectAll();
        }
    } catch (...) {
        HandleException(std::current_exception());
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_uCbteSerialPage.cpp"
