#pragma once

#include "vcl/Actions.h"
#include "vcl/ComponentRegistry.h"

#include <QDialog>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <utility>

class QCloseEvent;
class QKeyEvent;
class QShowEvent;
class QMdiArea;
class TAction;

enum class TCloseAction { caNone, caHide, caFree };

// The frame of a window. Single, dialog and tool-window frames are fixed: the
// clerk cannot resize the window, and it has no minimise or maximise button.
enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };

enum class TBorderIcon { biSystemMenu = 0x1, biMinimize = 0x2, biMaximize = 0x4, biHelp = 0x8 };
Q_DECLARE_FLAGS(TBorderIcons, TBorderIcon)
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderIcons)

// A window of the program. Its constructor only creates components; the
// creation steps (FormCreate) run afterwards through CreateForm, so that a
// failure in them is shown and the window still opens. FormDestroy runs
// before the C++ destructor, through DestroyForm or a close that frees.
//
// A form owns named components in an explicit order, apart from how its
// widgets nest: the permission and required-object walks follow that order.
// The form's action list is always its first component.
class TForm : public QDialog
{
    Q_OBJECT

public:
    explicit TForm(QWidget* owner = nullptr);
    ~TForm() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    const QList<QObject*>& Components() const { return m_registry.Components(); }
    int ComponentCount() const { return m_registry.Count(); }
    QObject* Component(int index) const { return m_registry.At(index); }
    QObject* FindComponent(const QString& name) const { return m_registry.Find(name); }
    // Registers component under name as owned by this form, after the others;
    // one without a parent gets the form as parent. Raises on a duplicate name.
    void InsertComponent(QObject* component, const QString& name) { m_registry.Insert(component, name); }
    void RemoveComponent(QObject* component) { m_registry.Remove(component); }
    // Creates a component (constructor arguments as given) and registers it.
    template <class T, class... Args>
    T* CreateComponent(const QString& name, Args&&... args)
    {
        return CreateRegisteredComponent<T>(m_registry, name, std::forward<Args>(args)...);
    }

    TFormBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return m_borderIcons; }
    void SetBorderIcons(TBorderIcons icons);
    bool HasFixedBorder() const;

    TActionList* ActionList() const { return m_actionList.data(); }
    // A component action in the form's action list.
    TAction* CreateAction(const QString& name, const QString& caption);
    // Runs the update handlers of the form's action lists.
    void UpdateActions();

    // Modal run: the modal result the form was closed with (mrCancel when it
    // was closed by its border or Esc of the platform).
    int ShowModal();
    int ModalResult() const { return m_modalResult; }
    // A non-zero result ends a modal run.
    void SetModalResult(int result);
    bool IsShowingModal() const { return m_showingModal; }

    // The MDI client area of a main form; nullptr for other forms.
    QMdiArea* MdiArea() const { return m_mdiArea; }
    void SetMdiArea(QMdiArea* area) { m_mdiArea = area; }
    // This form's MDI children in the area's creation order.
    QList<TForm*> MDIChildren() const;
    TForm* ActiveMDIChild() const;
    // Shows this form as an MDI child of mainForm.
    void ShowAsMDIChild(TForm* mainForm);
    bool IsMDIChild() const;
    // Its destroy step has run: a closed window whose deletion is pending.
    bool IsDestroying() const { return m_destroyStepDone; }

protected:
    // The creation steps; descendants call the inherited one first.
    virtual void FormCreate() {}
    virtual void FormDestroy() {}
    // Decides what a close does; the default hides.
    virtual void FormClose(TCloseAction& action) {}

public:
    // The "?" of the caption bar was pressed while this form was active; true
    // when the form answered it (Qt's what's-this mode is then not entered).
    virtual bool ContextHelpRequested() { return false; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    friend void RunFormCreate(TForm& form);
    friend void DestroyForm(TForm* form);

    void runDestroyStep();
    void applyBorder();

    TComponentRegistry m_registry{this};
    QPointer<TActionList> m_actionList;
    QMdiArea* m_mdiArea = nullptr;
    TFormBorderStyle m_borderStyle = TFormBorderStyle::bsSizeable;
    TBorderIcons m_borderIcons = TBorderIcon::biSystemMenu | TBorderIcon::biMinimize | TBorderIcon::biMaximize;
    int m_modalResult = 0;
    bool m_showingModal = false;
    bool m_destroyStepDone = false;
};

// Runs the form's creation steps; an exception there is shown by the
// application's exception handler and the remaining steps are skipped. A lost
// or unreachable server is raised instead: the window does not open.
void RunFormCreate(TForm& form);
// Runs FormDestroy of the form and of the forms it owns, then deletes it.
void DestroyForm(TForm* form);

struct TFormDeleter
{
    void operator()(TForm* form) const { DestroyForm(form); }
};
template <class T>
using TFormPtr = std::unique_ptr<T, TFormDeleter>;

// The form's component name when it has none: its class name without the
// leading T (forms declare Q_OBJECT, or they are all named "Form"), numbered
// "_1", "_2"... when the owner already has a form so named.
void NameNewForm(TForm& form);

// Constructs the form owned by owner and runs its creation steps. Without an
// owner the caller frees the form with DestroyForm (or use CreateUnownedForm).
template <class T, class... Args>
T* CreateForm(QWidget* owner, Args&&... args)
{
    TFormPtr<T> form(new T(owner, std::forward<Args>(args)...));
    NameNewForm(*form);
    RunFormCreate(*form);
    return form.release();
}

// The same for a form nobody owns, freed (FormDestroy first) with the pointer.
template <class T, class... Args>
TFormPtr<T> CreateUnownedForm(Args&&... args)
{
    TFormPtr<T> form(new T(nullptr, std::forward<Args>(args)...));
    NameNewForm(*form);
    RunFormCreate(*form);
    return form;
}
