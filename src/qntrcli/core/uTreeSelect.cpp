/*
 * Turns the tree browser into a modal picker by adding one select action, reached by F10 or by
 * Enter in the tree. Both ways end in acSelectExecute, whose modal result closes the picker with
 * OK, and acSelectUpdate decides when the action is enabled.
 */
#include "qntrcli/core/uTreeSelect.h"

#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTreeListView.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

TTreeSelect::TTreeSelect(QWidget* owner) : TCustomTreeBrowser(owner)
{
    setObjectName(QStringLiteral("TreeSelect"));
    SetBorderIcons(TBorderIcon::biSystemMenu | TBorderIcon::biMaximize);
    m_acSelect = CreateAction(QStringLiteral("acSelect"), QStringLiteral("Seleccionar"));
    m_acSelect->SetShortCut(QKeySequence(Qt::Key_F10));
    m_acSelect->SetOnExecute([this](TAction& sender) { acSelectExecute(sender); });
    m_acSelect->SetOnUpdate([this](TAction& sender) { acSelectUpdate(sender); });
    // Key presses go to the tree control, not to this window, so they have to be caught by a
    // filter on it.
    trlBrowser()->installEventFilter(this);
}

void TTreeSelect::FormCreate()
{
    TCustomTreeBrowser::FormCreate();
    SetShowNavBar(false);
}

void TTreeSelect::acSelectExecute(TAction&) { SetModalResult(mrOk); }

void TTreeSelect::acSelectUpdate(TAction& Sender)
{
    // OK with no node would hand the caller a key that names nothing.
    Sender.SetEnabled(DataSetHasRows() && CanSelect() && !IsRootRecord());
}

void TTreeSelect::trlBrowserKeyPress(int Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && DataSetHasRows())
        m_acSelect->Execute();
}

bool TTreeSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == trlBrowser() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            trlBrowserKeyPress(key);
            // Enter is consumed even when the tree has no rows, so the tree itself does not act on
            // it as well.
            return true;
        }
    }
    return TCustomTreeBrowser::eventFilter(watched, event);
}

#include "moc_uTreeSelect.cpp"
