#include "vcl/Form.h"

#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "common/Exceptions.h"
#include "midas/ConnectionErrors.h"
#include "vcl/ModalResult.h"
#include "common/QntrAssert.h"
#include "vcl/StoredClassNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QShowEvent>

TForm::TForm(QWidget* owner)
    : QDialog(owner)
{
    m_actionList = CreateComponent<TActionList>(QStringLiteral("ActionList"), this);
}

TForm::~TForm() = default;

bool TForm::HasFixedBorder() const
{
    return m_borderStyle == TFormBorderStyle::bsSingle || m_borderStyle == TFormBorderStyle::bsDialog
        || m_borderStyle == TFormBorderStyle::bsToolWindow;
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    m_borderStyle = style;
    applyBorder();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    m_borderIcons = icons;
    applyBorder();
}

void TForm::applyBorder()
{
    // Inside the main window the MDI frame draws the border.
    if (IsMDIChild())
        return;
    using enum TFormBorderStyle;
    const bool tool = m_borderStyle == bsToolWindow || m_borderStyle == bsSizeToolWin;
    Qt::WindowFlags flags = (tool ? Qt::Tool : Qt::Dialog) | (windowFlags() & Qt::WindowStaysOnTopHint);
    if (m_borderStyle == bsNone) {
        flags |= Qt::FramelessWindowHint;
    } else {
        // Only the hints given below: Qt adds none of its own.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        const bool systemMenu = m_borderIcons.testFlag(TBorderIcon::biSystemMenu);
        if (systemMenu)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (systemMenu && m_borderStyle == bsSizeable) {
            if (m_borderIcons.testFlag(TBorderIcon::biMinimize))
                flags |= Qt::WindowMinimizeButtonHint;
            if (m_borderIcons.testFlag(TBorderIcon::biMaximize))
                flags |= Qt::WindowMaximizeButtonHint;
        }
        if (systemMenu && m_borderIcons.testFlag(TBorderIcon::biHelp))
            flags |= Qt::WindowContextHelpButtonHint;
    }
    if (HasFixedBorder())
        flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (flags == windowFlags())
        return;
    // New flags hide a shown window.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown)
        show();
}

TAction* TForm::CreateAction(const QString& name, const QString& caption)
{
    auto* action = CreateComponent<TAction>(name, this);
    action->SetCaption(caption);
    if (m_actionList)
        m_actionList->Add(action);
    return action;
}

void TForm::UpdateActions()
{
    const auto components = Components();
    for (QObject* component : components) {
        if (auto* list = qobject_cast<TActionList*>(component))
            list->UpdateActions();
    }
}

int TForm::ShowModal()
{
    if (m_showingModal)
        throw Exception(QStringLiteral("No se puede mostrar como modal una ventana que ya lo está."));
    m_modalResult = mrNone;
    m_showingModal = true;
    setResult(mrNone);
    const int result = exec();
    m_showingModal = false;
    // QDialog's reject() (border, platform Esc) ends with 0, the platform's cancel.
    m_modalResult = result == QDialog::Rejected ? mrCancel : result;
    return m_modalResult;
}

void TForm::SetModalResult(int result)
{
    m_modalResult = result;
    if (result != mrNone && m_showingModal)
        done(result);
}

QList<TForm*> TForm::MDIChildren() const
{
    QList<TForm*> children;
    if (!m_mdiArea)
        return children;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (auto* form = qobject_cast<TForm*>(window->widget()))
            children.append(form);
    }
    return children;
}

TForm* TForm::ActiveMDIChild() const
{
    if (!m_mdiArea || !m_mdiArea->currentSubWindow())
        return nullptr;
    return qobject_cast<TForm*>(m_mdiArea->currentSubWindow()->widget());
}

void TForm::ShowAsMDIChild(TForm* mainForm)
{
    QNTR_ASSERT(mainForm && mainForm->MdiArea(), QStringLiteral("La ventana principal no tiene área MDI"));
    // Our own sub-window, deleted only when a close frees the form.
    auto* window = new QMdiSubWindow(mainForm->MdiArea());
    window->setWidget(this);
    mainForm->MdiArea()->addSubWindow(window);
    // A form that asks to open maximised fills the MDI area, not its own frame.
    if (windowState() & Qt::WindowMaximized)
        window->showMaximized();
    else
        window->show();
    mainForm->MdiArea()->setActiveSubWindow(window);
}

bool TForm::IsMDIChild() const
{
    return qobject_cast<QMdiSubWindow*>(parentWidget()) != nullptr;
}

void TForm::closeEvent(QCloseEvent* event)
{
    TCloseAction action = TCloseAction::caHide;
    try {
        FormClose(action);
    } catch (...) {
        action = TCloseAction::caNone;
        HandleException(std::current_exception());
    }
    if (action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    if (m_showingModal) {
        // The runner of a modal form frees it after the run.
        QDialog::closeEvent(event);
        return;
    }
    event->accept();
    if (action == TCloseAction::caFree) {
        runDestroyStep();
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            window->setAttribute(Qt::WA_DeleteOnClose);
            // A window closed from inside (Esc, "Cerrar") takes its MDI frame
            // along; when the frame's own close box started it, the frame is
            // closing already and this returns at once.
            window->close();
        }
        deleteLater();
    }
}

void TForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A fixed frame keeps the size the window opened with.
    if (HasFixedBorder() && !IsMDIChild())
        setFixedSize(size().expandedTo(minimumSizeHint()));
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    // A form is not a dialog box: Esc and Enter are the actions' business
    // (dialogs bind them to acCancel and the key control), not QDialog's.
    QWidget::keyPressEvent(event);
}

void TForm::runDestroyStep()
{
    if (m_destroyStepDone)
        return;
    m_destroyStepDone = true;
    for (TForm* owned : findChildren<TForm*>(Qt::FindDirectChildrenOnly))
        owned->runDestroyStep();
    if (m_mdiArea) {
        for (TForm* child : MDIChildren())
            child->runDestroyStep();
    }
    try {
        FormDestroy();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void RunFormCreate(TForm& form)
{
    try {
        form.FormCreate();
    } catch (const EConnectionError&) {
        // Without the server the window has nothing to show: it does not open.
        throw;
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void DestroyForm(TForm* form)
{
    if (!form)
        return;
    form->runDestroyStep();
    delete form;
}

void NameNewForm(TForm& form)
{
    if (!form.Name().isEmpty())
        return;
    QString base = UnqualifiedClassName(*form.metaObject());
    if (base.startsWith(QLatin1Char('T')))
        base.remove(0, 1);
    QObject* owner = form.parent();
    auto taken = [&](const QString& name) {
        if (!owner)
            return false;
        for (TForm* sibling : owner->findChildren<TForm*>(name))
            if (sibling != &form)
                return true;
        return false;
    };
    QString name = base;
    for (int suffix = 1; taken(name); ++suffix)
        name = QStringLiteral("%1_%2").arg(base).arg(suffix);
    form.SetName(name);
}

#include "moc_Form.cpp"
