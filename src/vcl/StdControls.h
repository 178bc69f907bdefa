#pragma once

#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

class TAction;

class TLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TLabel(const QString& caption = {}, QWidget* parent = nullptr);
};

class TGroupBox : public QGroupBox
{
    Q_OBJECT

public:
    explicit TGroupBox(const QString& caption = {}, QWidget* parent = nullptr);
};

class TRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit TRadioButton(const QString& caption = {}, QWidget* parent = nullptr);
};

// A push button; bound to an action it shows the action's caption, hint,
// enabled and visible states and runs it when clicked. Enter presses it only
// while it has the focus (the clerk moved onto it; the shortcut dispatcher
// sees to that for every button); it is never a dialog's default button,
// since in a form Enter elsewhere belongs to the key control.
class TButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    TAction* Action() const { return m_action; }
    void SetAction(TAction* action);

private:
    void showAction();

    QPointer<TAction> m_action;
    QMetaObject::Connection m_changed;
};
