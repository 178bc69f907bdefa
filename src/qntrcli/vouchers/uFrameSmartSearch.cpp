/*
 * Turns key presses and ellipsis clicks in the bar into searches. Either one checks the quantity,
 * lets the host complete the record through OnSearchKey, has RunSearch make a new engine for that
 * one search, and reports through OnSearched. What lasts between searches is m_record, shared with
 * the host. The combo's index is both the filter handed to the engine and the switch for the
 * quantity, which must be at least 1 for articles and is cleared and disabled for vouchers.
 */
#include "qntrcli/vouchers/uFrameSmartSearch.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <exception>

namespace FrameSmartSearchUnit {

// Takes the main Enter key and the keypad one alike. The type is tested first because the cast to
// QKeyEvent holds only for key events.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace FrameSmartSearchUnit

TfrmSmartSearchBar::TfrmSmartSearchBar(QWidget* parent)
    : TFrame(parent)
    , cbTipoFiltro(CreateComponent<TComboBox>(QStringLiteral("cbTipoFiltro"), this))
    , edSearch(CreateComponent<TButtonEdit>(QStringLiteral("edSearch"), this))
    , edArtCant(CreateComponent<TTextEdit>(QStringLiteral("edArtCant"), this))
    , alSmartSearch(CreateComponent<TActionList>(QStringLiteral("alSmartSearch"), this))
    , acNextItemCombo(CreateComponent<TAction>(QStringLiteral("acNextItemCombo"), this))
{
    SetName(QStringLiteral("frmSmartSearchBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    cbTipoFiltro->setEditable(false);
    // The order of the items must match sfArticulo and sfComprobante: the index is compared with
    // them directly and passed to the engine.
    cbTipoFiltro->addItems({QStringLiteral("Artículo"), QStringLiteral("Comprobante")});
    edArtCant->setToolTip(QStringLiteral("Ingrese la cantidad de artículos"));
    // Only digits or nothing can be typed, so no sign ever reaches GetArtCant; an empty field
    // stays possible and is caught by checkCant.
    edArtCant->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edArtCant));
    edArtCant->setMaximumWidth(60);
    layout->addWidget(cbTipoFiltro);
    layout->addWidget(edArtCant);
    layout->addWidget(edSearch, 1);
    // Enter in the quantity goes on to the code: the chain follows the bar, not the order of making.
    setTabOrder(cbTipoFiltro, edArtCant);
    setTabOrder(edArtCant, edSearch);

    acNextItemCombo->SetShortCut(QKeySequence(Qt::Key_F5));
    acNextItemCombo->SetOnExecute([this](TAction&) { nextItemCombo(); });
    alSmartSearch->Add(acNextItemCombo);

    watchKeys();
    connect(cbTipoFiltro, &QComboBox::currentIndexChanged, this, [this](int index) { filterChanged(index); });
    edSearch->OnButtonClick = [this](TButtonEdit&, int) { EllipsisClick(); };

    // Runs once for each search, so the data modules are asked for only then. A host may assign
    // another factory before searching.
    CreateEngine = [] {
        using namespace FrameSmartSearchUnit;
        return std::make_unique<TSmartSearchImpl>(RequireModule<TMDC>(), RequireModule<TMDO>(), RequireModule<TMDA>());
    };
    cbTipoFiltro->setCurrentIndex(sfArticulo);
    edArtCant->setText(QStringLiteral("1"));
}

TfrmSmartSearchBar::~TfrmSmartSearchBar() = default;

void TfrmSmartSearchBar::watchKeys()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{cbTipoFiltro, edSearch, edArtCant}) {
        // Qt asks the filter installed last first, so removing and installing again puts the bar
        // ahead of filters added meanwhile.
        widget->removeEventFilter(this);
        widget->installEventFilter(this);
    }
}

void TfrmSmartSearchBar::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    // Enter here is the bar's: ahead of the owner's key control, installed
    // after the bar was made, which would only move the focus on.
    watchKeys();
}

bool TfrmSmartSearchBar::eventFilter(QObject* watched, QEvent* event)
{
    // The host's own F5, if it has one, is served first by the shortcut dispatcher.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        // An exception must not escape into Qt's event dispatch, so it is reported here. The key
        // counts as handled even when the action failed.
        try {
            acNextItemCombo->Execute();
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    if (FrameSmartSearchUnit::isEnter(event)) {
        try {
            // Enter searches only from the search text; from the combo or the quantity it moves
            // along the tab order set in the constructor.
            if (watched == edSearch)
                SearchEnter();
            else
                focusNextChild();
        } catch (...) {
            HandleException(std::current_exception());
        }
        return true;
    }
    return TFrame::eventFilter(watched, event);
}

void TfrmSmartSearchBar::SetReadOnly(bool Value)
{
    // Set before the combo moves, because filterChanged runs inside setCurrentIndex and reads it
    // to decide whether the quantity is enabled.
    m_readOnly = Value;
    if (Value) {
        cbTipoFiltro->setCurrentIndex(sfArticulo);
        edSearch->clear();
        edArtCant->clear();
    } else {
        edArtCant->setText(QStringLiteral("1"));
    }
    cbTipoFiltro->setEnabled(!Value);
    edSearch->setEnabled(!Value);
    edArtCant->setEnabled(!Value && cbTipoFiltro->currentIndex() == sfArticulo);
}

int TfrmSmartSearchBar::GetArtCant() const
{
    // Digits that don't fit an int also give 0, since toInt returns 0 on failure: 99999999999 is
    // refused like an empty field.
    return edArtCant->text().isEmpty() ? 0 : edArtCant->text().toInt();
}

void TfrmSmartSearchBar::FocusInput(int Cant)
{
    if (m_readOnly)
        return;
    // A disabled field can't take the focus; with the voucher filter the search text gets it and
    // Cant is ignored.
    if (!edArtCant->isEnabled()) {
        edSearch->setFocus();
        return;
    }
    edArtCant->setFocus();
    if (Cant != -1)
        edArtCant->setText(QString::number(Cant));
    edArtCant->selectAll();
}

// Going back to articles only enables the quantity. F5 then puts a 1 in it through nextItemCombo,
// while a choice made in the combo itself leaves it empty.
void TfrmSmartSearchBar::filterChanged(int index)
{
    if (index == sfComprobante) {
        edArtCant->clear();
        edArtCant->setEnabled(false);
    } else {
        edArtCant->setEnabled(!m_readOnly);
    }
}

void TfrmSmartSearchBar::nextItemCombo()
{
    if (m_readOnly)
        return;
    // Wraps round: with two items, index 1 gives (1 + 1) % 2 = 0. filterChanged has run by the
    // time this returns, so the quantity is already enabled when it gets the focus below.
    cbTipoFiltro->setCurrentIndex((cbTipoFiltro->currentIndex() + 1) % cbTipoFiltro->count());
    if (cbTipoFiltro->currentIndex() == sfComprobante) {
        focusSearch();
    } else {
        edArtCant->setFocus();
        edArtCant->setText(QStringLiteral("1"));
        edArtCant->selectAll();
    }
}

void TfrmSmartSearchBar::focusSearch()
{
    edSearch->setFocus();
    edSearch->selectAll();
}

// A disabled quantity, as with the voucher filter, is not checked. The focus moves before the
// error is raised, so the clerk is left on the field to correct.
void TfrmSmartSearchBar::checkCant()
{
    if (edArtCant->isEnabled() && GetArtCant() < 1) {
        edArtCant->setFocus();
        edArtCant->selectAll();
        RaiseCliError(QStringLiteral("Debe ingresar una cantidad de artículos"));
    }
}

void TfrmSmartSearchBar::SearchEnter()
{
    checkCant();
    if (OnSearchKey) {
        int key = Qt::Key_Return;
        OnSearchKey(*this, key);
    }
    // Read after OnSearchKey, so a change the host makes to the text there is the one searched.
    // With an empty text the host has been called but neither RunSearch nor OnSearched follows.
    const QString text = edSearch->text();
    if (!text.isEmpty()) {
        const bool added = RunSearch(text);
        if (OnSearched)
            OnSearched(added);
    }
    // The text is selected so that the next code typed replaces it.
    focusSearch();
}

void TfrmSmartSearchBar::EllipsisClick()
{
    // Searches with an empty text, whatever is typed in the field, and does nothing unless the
    // host handles OnSearchKey.
    if (!OnSearchKey)
        return;
    checkCant();
    int key = Qt::Key_Return;
    OnSearchKey(*this, key);
    const bool added = RunSearch(QString());
    if (OnSearched)
        OnSearched(added);
}

bool TfrmSmartSearchBar::RunSearch(const QString& Text)
{
    m_record.ArtCant = GetArtCant();
    const int filter = cbTipoFiltro->currentIndex();
    // Guards direct callers, who haven't gone through checkCant: an article search without a
    // quantity ends before an engine is made.
    if (filter != sfComprobante && m_record.ArtCant <= 0)
        return false;
    std::unique_ptr<TSmartSearchImpl> engine = CreateEngine();
    engine->SetRecord(m_record);
    // Reset first, so that a search that throws doesn't leave the id found by the one before.
    m_record.FoundID = -1;
    // The copy reaches the engine from the next search on.
    if (m_record.ArtGrpID != -1)
        m_record.ArtGrpIDCopy = m_record.ArtGrpID;
    const bool added = engine->Search(filter, Text);
    m_record.FoundID = engine->Record().FoundID;
    return added;
}

void TfrmSmartSearchBar::ReleaseRelatedCbte(int CbteID)
{
    if (CbteID <= 0 || !m_record.tbCbteDet || LocateInClone(m_record.tbCbteDet, QStringLiteral("CBTE_REL_ID"), CbteID))
        return;
    TClientDataSet* related = m_record.tbCbteCbte;
    TClientDataSet* list = m_record.tbCbteRelList;
    // A save point of -1 marks a dataset that is absent or closed, so the tests below also keep a
    // null pointer from being used.
    const int relatedPoint = related && related->Active() ? related->SavePoint() : -1;
    const int listPoint = list && list->Active() ? list->SavePoint() : -1;
    // Both deletions stand or fall together: if the second throws, the first is undone from its
    // save point before the error goes on to the caller.
    try {
        if (relatedPoint >= 0 && related->Locate(QStringLiteral("CBTE_REL_ID"), CbteID))
            related->Delete();
        if (listPoint >= 0 && list->Locate(QStringLiteral("CBTE_ID"), CbteID))
            list->Delete();
    } catch (...) {
        if (relatedPoint >= 0)
            related->SetSavePoint(relatedPoint);
        if (listPoint >= 0)
            list->SetSavePoint(listPoint);
        throw;
    }
}

#include "moc_uFrameSmartSearch.cpp"
