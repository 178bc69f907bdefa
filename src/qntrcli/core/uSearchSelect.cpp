#include "qntrcli/core/uSearchSelect.h"

#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/ModalResult.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

TSearchSelect::TSearchSelect(QWidget* owner)
    : TCustomSearchBrowser(owner)
{
    SetBorderIcons(TBorderIcon::biSystemMenu);
    m_acSelect = CreateAction(QStringLiteral("acSelect"), QStringLiteral("Seleccionar"));
    m_acSelect->SetShortCut(QKeySequence(Qt::Key_F10));
    m_acSelect->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });
    // OK with no row would hand the caller a key that names nothing.
    m_acSelect->SetOnUpdate([this](TAction& action) { action.SetEnabled(DataSetHasRows()); });
    grdBrowser()->installEventFilter(this);
}

void TSearchSelect::FormCreate()
{
    TCustomSearchBrowser::FormCreate();
    SetShowNavBar(false);
}

void TSearchSelect::showEvent(QShowEvent* event)
{
    TCustomSearchBrowser::showEvent(event);
    // A picker that opens on its rows starts on them, so the arrows pick one
    // and Enter takes it instead of searching again; with none listed the
    // search text keeps the focus.
    FocusGridIfData();
}

bool TSearchSelect::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grdBrowser() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // acSelect's update refuses an empty list.
            try {
                m_acSelect->Execute();
            } catch (...) {
                HandleException(std::current_exception());
            }
            return true;
        }
    }
    return TCustomSearchBrowser::eventFilter(watched, event);
}

#include "moc_uSearchSelect.cpp"
