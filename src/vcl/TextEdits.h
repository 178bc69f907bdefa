#pragma once

#include "vcl/CustomEdit.h"

#include <QLineEdit>
#include <QUrl>
#include <QList>
#include <QString>

#include <functional>

class QAction;
class QIcon;
class QEvent;
class QKeyEvent;
class QMouseEvent;

// A one-line editor. Read-only follows both the program's setting and, for a
// bound editor, whether its field can be changed.
class TTextEdit : public QLineEdit, public TCustomEdit
{
    Q_OBJECT

public:
    explicit TTextEdit(QWidget* parent = nullptr);

    bool ReadOnly() const override { return m_readOnly; }
    void SetReadOnly(bool readOnly) override;
    // Shows password characters (the "private" level of permissions).
    void SetPasswordChars(bool on) { setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal); }
    // Set by a field binding while its field cannot be changed.
    void SetLockedByData(bool locked);
    // Enter has a meaning of its own here (a search box's search): something
    // listens to returnPressed.
    bool AnswersEnter() const;

private:
    void applyReadOnly() { setReadOnly(m_readOnly || m_lockedByData); }

    bool m_readOnly = false;
    bool m_lockedByData = false;
};

// A text editor whose value must match a regular expression (anywhere in the
// value: the mask carries its own anchors when it wants them).
class TMaskEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString EditMask() const { return m_editMask; }
    void SetEditMask(const QString& mask) { m_editMask = mask; }
    // Raises a Spanish error naming what when text is not empty and fails the mask.
    void CheckMask(const QString& text, const QString& what) const;

private:
    QString m_editMask;
};

class TCurrencyEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);
};

class TDateEdit : public TTextEdit
{
    Q_OBJECT

public:
    explicit TDateEdit(QWidget* parent = nullptr);
};

// The glyph an editor's button shows for its caption ("..." as an ellipsis),
// in the editor's font and text colour.
QIcon EditButtonIcon(const QString& caption, const QWidget& edit);

// The key that presses an edit's button, in a box or in a grid's cell: F4,
// or Alt+Down.
bool IsEditButtonKey(const QKeyEvent& key);

// A text editor with buttons at its right (an ellipsis to pick a value).
// Each button draws its caption as a glyph ("..." as an ellipsis). F4 or
// Alt+Down presses the default button (the first visible one unless set),
// and its tooltip says so.
class TButtonEdit : public TTextEdit
{
    Q_OBJECT

public:
    using ButtonClickEvent = std::function<void(TButtonEdit& sender, int buttonIndex)>;

    explicit TButtonEdit(QWidget* parent = nullptr);

    // Adds a button; the first is made by the constructor ("...").
    int AddButton(const QString& caption);
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QAction* Button(int index) const { return m_buttons.at(index); }
    void SetButtonsVisible(bool visible);
    void SetDefaultButton(int index);
    // The button the keys press: the default one when visible, else the
    // first visible one; -1 when none shows.
    int KeyButton() const;
    // The button key while a button shows: the edit keeps the key, ahead of
    // any action of its form with that shortcut.
    bool TakesKey(const QKeyEvent& key) const;
    ButtonClickEvent OnButtonClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshButtons();

    QList<QAction*> m_buttons;
    int m_defaultButton = 0;
    bool m_refreshing = false;
};

// A link (web or mail address) that opens on a double click or Ctrl+click.
class THyperLinkEdit : public TTextEdit
{
    Q_OBJECT

public:
    using StartClickEvent = std::function<void(THyperLinkEdit& sender)>;

    explicit THyperLinkEdit(QWidget* parent = nullptr);

    // Opens the link with the desktop's program by default; nullptr opens nothing.
    StartClickEvent OnStartClick;

    // The address a text opens: a web page (http, https) or a mail address
    // (mailto, or a bare "name@host"); an invalid QUrl for any other scheme
    // (files, programs, scripts), which the default opens nothing for.
    static QUrl LinkOf(const QString& text);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void startClick();
};
