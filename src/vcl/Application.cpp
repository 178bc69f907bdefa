#include "vcl/Application.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/Form.h"
#include "vcl/InputClock.h"
#include "vcl/ModalFocusReturn.h"
#include "vcl/ShortcutDispatcher.h"

#include <QAbstractEventDispatcher>
#include <QLibraryInfo>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include <typeinfo>

namespace ApplicationUnit {

// Update handlers are cheap but many; ten passes a second keep buttons current.
constexpr int idleIntervalMs = 100;

void updateActionsOf(const QPointer<TForm>& form)
{
    if (!form)
        return;
    try {
        form->UpdateActions();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// The platform's style with what a clerk expects of a desktop program: a
// flat push button still shows its frame (and with it the focus), a menu
// taller than the screen scrolls instead of covering the window's title, and
// a plain tool button takes no focus (as on a toolbar), so Tab and Enter
// walking a dialog's fields pass it by. Buttons of our own making that the
// clerk reaches by Tab (the navigation bar's links) keep their policy.
class ApplicationStyle : public QProxyStyle
{
public:
    using QProxyStyle::polish;
    void polish(QWidget* widget) override
    {
        QProxyStyle::polish(widget);
        if (typeid(*widget) == typeid(QToolButton) && widget->focusPolicy() == Qt::TabFocus)
            widget->setFocusPolicy(Qt::NoFocus);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element == CE_PushButtonBevel && button && (button->features & QStyleOptionButton::Flat)) {
            QStyleOptionButton framed(*button);
            framed.features &= ~QStyleOptionButton::Flat;
            QProxyStyle::drawControl(element, &framed, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

} // namespace ApplicationUnit

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setStyle(new ApplicationUnit::ApplicationStyle);
    m_spanishLoaded = loadSpanishTranslations();
    installEventFilter(&TInputClock::Instance());
    m_dispatcher = new TShortcutDispatcher(this);
    installEventFilter(m_dispatcher);
    // A window manager gives the keyboard back when a modal window closes; on
    // a display without one, this does.
    installEventFilter(new TModalFocusReturn(this));

    m_idleRetry = new QTimer(this);
    m_idleRetry->setSingleShot(true);
    connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
            &TApplication::aboutToBlock);
}

TApplication::~TApplication()
{
    removeEventFilter(&TInputClock::Instance());
}

TApplication* TApplication::Instance()
{
    return qobject_cast<TApplication*>(QCoreApplication::instance());
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        HandleException(std::current_exception());
        return false;
    }
}

bool TApplication::event(QEvent* event)
{
    if (event->type() == QEvent::EnterWhatsThisMode) {
        if (TForm* form = ActiveForm(); form && form->ContextHelpRequested())
            return true;
    }
    return QApplication::event(event);
}

TForm* TApplication::ModalForm() const
{
    return qobject_cast<TForm*>(QApplication::activeModalWidget());
}

TForm* TApplication::ActiveForm() const
{
    if (QApplication::activeModalWidget())
        return ModalForm();
    auto* window = qobject_cast<TForm*>(QApplication::activeWindow());
    // A modeless window of its own counts before the main form's MDI children.
    if (window && window != m_mainForm)
        return window;
    if (m_mainForm) {
        if (TForm* child = m_mainForm->ActiveMDIChild())
            return child;
    }
    return window;
}

void TApplication::IdleStep()
{
    if (m_inIdleStep)
        return;
    m_inIdleStep = true;
    m_sinceIdleStep.start();
    // Guarded pointers: an update handler may close a form.
    const QPointer<TForm> active = ActiveForm();
    const QPointer<TForm> main = m_mainForm.data();
    ApplicationUnit::updateActionsOf(active);
    if (main != active)
        ApplicationUnit::updateActionsOf(main);
    m_inIdleStep = false;
}

void TApplication::aboutToBlock()
{
    if (m_inIdleStep)
        return;
    if (!m_sinceIdleStep.isValid() || m_sinceIdleStep.elapsed() >= ApplicationUnit::idleIntervalMs) {
        IdleStep();
        return;
    }
    // Too soon: wake up when the interval is over, so the last change is seen.
    if (!m_idleRetry->isActive())
        m_idleRetry->start(ApplicationUnit::idleIntervalMs - int(m_sinceIdleStep.elapsed()));
}

bool TApplication::loadSpanishTranslations()
{
    auto* translator = new QTranslator(this);
    if (!translator->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    installTranslator(translator);
    return true;
}

#include "moc_Application.cpp"
