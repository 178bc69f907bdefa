#pragma once

#include "vcl/Form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>

class QTimer;
class TShortcutDispatcher;

// The program's application object: shows what escapes an event handler,
// loads the Spanish catalogue of Qt's own texts, feeds the input clock,
// dispatches action shortcuts, runs the action update handlers when idle, and
// draws with the platform's style (flat buttons framed, long menus scrolling).
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    // The running application when it is ours, else nullptr.
    static TApplication* Instance();

    bool notify(QObject* receiver, QEvent* event) override;

protected:
    // The caption bar's "?" goes to the active form before Qt's what's-this mode.
    bool event(QEvent* event) override;

public:

    TForm* MainForm() const { return m_mainForm; }
    void SetMainForm(TForm* form) { m_mainForm = form; }
    // The form the user works in: the modal form when one runs, else the active
    // window when it is a form other than the main form, else the main form's
    // current MDI child, else the main form when it is active.
    TForm* ActiveForm() const;
    // The modal form running on top, or nullptr (also when the modal window is
    // not a form, such as a message box).
    TForm* ModalForm() const;

    // One idle pass: the update handlers of the active form and the main form.
    void IdleStep();

    // Whether Qt's Spanish catalogue was found and installed.
    bool SpanishTranslationsLoaded() const { return m_spanishLoaded; }

private:
    void aboutToBlock();
    bool loadSpanishTranslations();

    QPointer<TForm> m_mainForm;
    TShortcutDispatcher* m_dispatcher = nullptr;
    QTimer* m_idleRetry = nullptr;
    QElapsedTimer m_sinceIdleStep;
    bool m_inIdleStep = false;
    bool m_spanishLoaded = false;
};
