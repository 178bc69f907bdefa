/*
 * Lends an outside widget to a popup frame owned by a read-only line edit, and later returns it to
 * its former parent. DropDown does nothing until SetPopupControl has supplied a widget.
 * SetEditValue updates text and value but leaves the popup open; closing it takes ClosePopup.
 */
#include "vcl/PopupEdit.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TPopupEdit::TPopupEdit(QWidget* parent) : QLineEdit(parent), m_dropDown(new QFrame(this, Qt::Popup))
{
    setReadOnly(true);
    m_dropDown->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(m_dropDown);
    layout->setContentsMargins(1, 1, 1, 1);
    QAction* button = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    connect(button, &QAction::triggered, this, [this] { DroppedDown() ? ClosePopup() : DropDown(); });
}

// Must run before the base destructors delete the frame, which would delete the control with it.
TPopupEdit::~TPopupEdit() { giveControlBack(); }

void TPopupEdit::giveControlBack()
{
    // The control goes back where its owner put it (to no parent when it had
    // none): the drop-down never takes it down.
    if (m_control && m_control->parent() == m_dropDown) {
        m_dropDown->layout()->removeWidget(m_control);
        m_control->hide();
        m_control->setParent(m_controlHome);
    }
}

void TPopupEdit::SetPopupControl(QWidget* control)
{
    // Comes before the parent is read: passing the same control again would otherwise record the
    // drop-down as its home.
    giveControlBack();
    m_control = control;
    m_controlHome = control ? control->parentWidget() : nullptr;
    if (control) {
        m_dropDown->layout()->addWidget(control);
        control->show();
    }
}

bool TPopupEdit::DroppedDown() const { return m_dropDown->isVisible(); }

void TPopupEdit::DropDown()
{
    if (!m_control || DroppedDown())
        return;
    const QSize wanted = m_dropDown->sizeHint().expandedTo(QSize(width(), 200));
    QPoint place = mapToGlobal(QPoint(0, height()));
    if (const QScreen* shown = screen()) {
        const QRect available = shown->availableGeometry();
        // With the edit's top at 880, height 20 and a 200 high popup, 900 + 200 passes a bottom of
        // 1079, so it opens at 680.
        if (place.y() + wanted.height() > available.bottom())
            place.setY(mapToGlobal(QPoint(0, 0)).y() - wanted.height());
    }
    m_dropDown->setGeometry(QRect(place, wanted));
    m_dropDown->show();
    m_control->setFocus();
}

void TPopupEdit::ClosePopup() { m_dropDown->hide(); }

void TPopupEdit::SetEditValue(const Variant& value)
{
    setText(value.toString());
    // Types are compared too, so an equal value of another type still counts as a change.
    if (value.type() == m_editValue.type() && value == m_editValue)
        return;
    m_editValue = value;
    emit EditValueChanged();
}

void TPopupEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier)) {
        DropDown();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_PopupEdit.cpp"
