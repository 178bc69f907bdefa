/*
 * Gives a form its values frame, the tool bar under it and the shortcuts that drive it.
 * CreateValoresPanel comes first, as it makes the frame and hands back the bar through its
 * reference parameter; CreateValoresActions then takes both. The bar may be null, which leaves out
 * the buttons but not the actions.
 */
#include "qntrcli/treasury/uValoresActions.h"

#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Actions.h"
#include "vcl/Form.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QToolBar>

namespace ValoresActionsUnit {

TAction* action(TForm& form, const char* name, const QString& caption, const QKeySequence& key)
{
    TAction* created = form.CreateAction(QString::fromLatin1(name), caption);
    created->SetShortCut(key);
    created->SetCategory(QStringLiteral("Valores"));
    return created;
}

} // namespace ValoresActionsUnit

TfrmValores* CreateValoresPanel(TForm& Form, QWidget& Parent, QToolBar*& Bar)
{
    auto* layout = new QVBoxLayout(&Parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = Form.CreateComponent<TfrmValores>(QStringLiteral("frmValores"), &Parent);
    Bar = new QToolBar(&Parent);
    Bar->setObjectName(QStringLiteral("barValores"));
    // The stretch of 1 gives the frame the spare height; the bar below keeps its own.
    layout->addWidget(frame, 1);
    layout->addWidget(Bar);
    frame->ToolBar = Bar;
    return frame;
}

TValoresActions CreateValoresActions(TForm& Form, TfrmValores& Frame, QToolBar* Bar)
{
    using ValoresActionsUnit::action;
    TValoresActions actions;
    actions.acValInsert = action(Form, "acValInsert", QStringLiteral("Agregar valor"), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    actions.acValEdit = action(Form, "acValEdit", QStringLiteral("Modificar valor"), QKeySequence(Qt::CTRL | Qt::Key_F2));
    actions.acValDelete = action(Form, "acValDelete", QStringLiteral("Eliminar valor"),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    actions.acValFocus = action(Form, "acValFocus", QStringLiteral("Tipos de valores"), QKeySequence(Qt::Key_F4));
    actions.acViewNavBar =
        action(Form, "acViewNavBar", QStringLiteral("Mostrar tipos de valores"), QKeySequence(Qt::Key_F11));
    // The handlers outlive this call, so they carry a copy of the frame's address. The frame has
    // to last as long as the form's actions can fire.
    TfrmValores* frame = &Frame;
    const auto values = [frame] { return frame; };
    actions.acValInsert->SetOnExecute([values](TAction&) { values()->InsertValor(); });
    actions.acValEdit->SetOnExecute([values](TAction&) { values()->EditValor(); });
    actions.acValDelete->SetOnExecute([values](TAction&) { values()->DeleteValor(); });
    actions.acValFocus->SetOnExecute([values](TAction&) { values()->FocusValTipos(); });
    // The current setting is read at each press, so the key still toggles correctly after other
    // code has shown or hidden the types.
    actions.acViewNavBar->SetOnExecute([values](TAction&) { values()->SetShowValTipos(!values()->ShowValTipos()); });
    // Editing and deleting need a value to act on. Inserting gets no such test, since it must work
    // on an empty frame.
    for (TAction* valueAction : {actions.acValEdit, actions.acValDelete})
        valueAction->SetOnUpdate([values](TAction& Sender) { Sender.SetEnabled(!values()->IsEmpty()); });
    if (Bar)
        for (TAction* valueAction : {actions.acValInsert, actions.acValEdit, actions.acValDelete})
            Bar->addAction(valueAction);
    return actions;
}
