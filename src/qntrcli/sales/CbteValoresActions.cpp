/*
 * Binds the keys and buttons of a voucher dialog's values to its values frame. The three callables
 * handed to the constructor are kept and asked again on every execute and update, so a frame
 * created later or a changed amount is picked up without rewiring. Actions that change values go
 * through writable(), while viewing, focusing and toggling take the frame even when it is read
 * only. The handlers capture this, so the object has to live as long as its actions can fire.
 */
#include "qntrcli/sales/CbteValoresActions.h"

#include "qntrcli/core/uValoresFrameServices.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QToolBar>
#include <QVBoxLayout>

TCbteValoresActions::TCbteValoresActions(TForm& dialog, QToolBar* bar, FrameOf Frame, AmountOf AmountToCover,
                                         Allowed CashAllowed)
    : m_frame(std::move(Frame))
    , m_amountToCover(std::move(AmountToCover))
    , m_cashAllowed(std::move(CashAllowed))
{
    using BoundControls::ShortcutAction;
    acInsertVal = ShortcutAction(dialog, QStringLiteral("acInsertVal"), QStringLiteral("Agregar valor"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acEditVal = ShortcutAction(dialog, QStringLiteral("acEditVal"), QStringLiteral("Modificar valor"),
                               QKeySequence(Qt::CTRL | Qt::Key_F2));
    acDelVal = ShortcutAction(dialog, QStringLiteral("acDelVal"), QStringLiteral("Eliminar valor"),
                              QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    acInsEfvo = ShortcutAction(dialog, QStringLiteral("acInsEfvo"), QStringLiteral("Efectivo"),
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Insert));
    acValView = ShortcutAction(dialog, QStringLiteral("acValView"), QStringLiteral("Ver valor"),
                               QKeySequence(Qt::ALT | Qt::Key_Return));
    acValFocus = ShortcutAction(dialog, QStringLiteral("acValFocus"), QStringLiteral("Tipos de valores"),
                                QKeySequence(Qt::Key_F4));
    acViewNavBar = ShortcutAction(dialog, QStringLiteral("acViewNavBar"), QStringLiteral("Mostrar tipos de valores"),
                                  QKeySequence(Qt::Key_F11));

    // The amount is asked for at the moment of the key press and set before InsertValor, so the
    // insertion starts from the current figure and not from that of an earlier one.
    acInsertVal->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = writable()) {
            frame->SetImporteCbte(m_amountToCover());
            frame->InsertValor();
        }
    });
    acEditVal->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = writable())
            frame->EditValor();
    });
    acDelVal->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = writable())
            frame->DeleteValor();
    });
    acInsEfvo->SetOnExecute([this](TAction&) {
        // The handler tests the same three conditions as the update handler below, so it does not
        // depend on the enabled state being fresh. An amount of 0 or less adds no cash.
        IValoresFrame* frame = writable();
        const Currency amount = m_amountToCover();
        if (!frame || !m_cashAllowed() || amount <= Currency())
            return;
        frame->SetImporteCbte(amount);
        frame->AddEfectivoPendiente();
    });
    acValView->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = m_frame())
            frame->ViewValor();
    });
    acValFocus->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = m_frame())
            frame->FocusValTipos();
    });
    // The new state is the opposite of what the frame reports, so no flag is kept here that could
    // drift from it.
    acViewNavBar->SetOnExecute([this](TAction&) {
        if (IValoresFrame* frame = m_frame())
            frame->SetShowValTipos(!frame->ShowValTipos());
    });

    // Inserting needs a writable frame but no rows, unlike edit and delete, which are disabled on
    // an empty list.
    acInsertVal->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(writable() != nullptr); });
    for (TAction* valueAction : {acEditVal, acDelVal})
        valueAction->SetOnUpdate([this](TAction& Sender) {
            IValoresFrame* frame = writable();
            Sender.SetEnabled(frame && !frame->IsEmpty());
        });
    acInsEfvo->SetOnUpdate([this](TAction& Sender) {
        Sender.SetEnabled(writable() && m_cashAllowed() && m_amountToCover() > Currency());
    });
    // View, focus and toggle get no button here; they are reached by their keys.
    for (TAction* valueAction : {acInsertVal, acEditVal, acDelVal})
        bar->addAction(valueAction);
    bar->addSeparator();
    bar->addAction(acInsEfvo);
}

IValoresFrame* TCbteValoresActions::writable() const
{
    // Null stands both for no frame and for a read-only one, so callers need a single test.
    IValoresFrame* frame = m_frame();
    return frame && !frame->ReadOnly() ? frame : nullptr;
}

IValoresFrame* CreateValoresPage(QWidget* Page, QToolBar* Bar, TAction* View)
{
    auto* layout = new QVBoxLayout(Page);
    layout->addWidget(Bar);
    IValoresFrame* frame = CreateValoresFrame(Page, QStringLiteral("frmValores"));
    if (!frame)
        return nullptr;
    // The stretch of 1 gives the frame the height that the bar leaves free.
    layout->addWidget(frame->Widget(), 1);
    // Without a grid of this name the frame still works, just without the double click. View is
    // held as a plain pointer and must outlive the grid.
    if (auto* grid = frame->Widget()->findChild<GridTableView*>(QStringLiteral("tvValores")))
        WireGridCellDoubleClick(*grid, [View] { View->Execute(); });
    return frame;
}
