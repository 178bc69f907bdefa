/*
 * Gives a window its server identity, permissions, quick help and modal protocol. FormCreate
 * derives the form key from the component name and asks the installed services for its id; only a
 * positive id leads to the help flag and the permissions. The permission editor and the
 * required-value checks later work from that id and the same list of owned components. The modal
 * entry points end in ShowWithParams, while MDI children go through ShowMDIChildOf. The services
 * and the editor are shared by all windows and swapped through setters that return the previous
 * one.
 */
#include "qntrcli/core/uCustomWinForm.h"

#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/grid/GridLayoutFile.h"
#include "vcl/ModalResult.h"
#include "common/VarToolBox.h"
#include "qntrcli/core/qnSessions.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

#include <utility>

namespace CustomWinFormUnit {

// Not owned: nothing here deletes it, so the installer keeps it alive until it is replaced.
IFormServices* installedServices = nullptr;
TFormPermissionEditor installedPermissionEditor;

// Keeps the main window from repainting while a child is found or made.
class WindowUpdatesLock
{
public:
    explicit WindowUpdatesLock(QWidget* window)
        : m_window(window)
    {
        if (m_window)
            m_window->setUpdatesEnabled(false);
    }
    // Runs also when making or showing the child throws, so the main window does not stay frozen.
    ~WindowUpdatesLock()
    {
        if (m_window)
            m_window->setUpdatesEnabled(true);
    }

private:
    QWidget* m_window;
};

} // namespace CustomWinFormUnit

IFormServices* FormServices()
{
    return CustomWinFormUnit::installedServices;
}

IFormServices* SetFormServices(IFormServices* Services)
{
    return std::exchange(CustomWinFormUnit::installedServices, Services);
}

TFormPermissionEditor SetFormPermissionEditor(TFormPermissionEditor Editor)
{
    return std::exchange(CustomWinFormUnit::installedPermissionEditor, std::move(Editor));
}

TCustomWinForm::TCustomWinForm(QWidget* owner)
    : TForm(owner)
{
    m_acSetPermisos = CreateAction(QStringLiteral("acSetPermisos"), QStringLiteral("Permisos"));
    m_acSetPermisos->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12));
    m_acSetPermisos->SetOnExecute([this](TAction&) { EditPermissions(); });
    // The conditions are read at each update, so installing an editor or changing the user's
    // rights later takes effect without touching the action. EditPermissions tests them again for
    // callers that bypass it.
    m_acSetPermisos->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(m_usePermissions && FormServices() && CustomWinFormUnit::installedPermissionEditor
                          && ::UserSession().IsSysAdmin());
    });
    m_acFormHelp = CreateAction(QStringLiteral("acFormHelp"), QStringLiteral("Ayuda rápida"));
    m_acFormHelp->SetShortCut(QKeySequence(Qt::Key_F1));
    m_acFormHelp->SetOnExecute([this](TAction&) { ShowFormHelp(); });
    m_acFormHelp->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_frmId > 0 && m_hasHelp); });
}

void TCustomWinForm::FormCreate()
{
    TForm::FormCreate();
    LoadGridLayouts();
    InitComponents();
    // Overwrites what was set earlier, even by an OnInitComponent handler just above. A descendant
    // that wants to survive closing clears the flag after the inherited FormCreate.
    m_freeOnClose = true;
    SetFullWorkArea(false);
    m_hasHelp = false;
    // Reset before the early return: a window without permissions or services keeps -1, and the
    // tests for a positive id then turn off help, rules and required checks.
    m_frmId = -1;
    m_formKey = FormKeyFromName(Name());
    if (!m_usePermissions || !FormServices())
        return;
    m_frmId = FormServices()->GetFrmID(m_formKey);
    if (m_frmId > 0) {
        LoadHelpFlag();
        ApplyPermissions();
    }
}

void TCustomWinForm::FormDestroy()
{
    SaveGridLayouts();
    TForm::FormDestroy();
}

void TCustomWinForm::LoadGridLayouts()
{
    if (!GridsFolder().isEmpty())
        ::LoadGridLayouts(*this, GridsFolder());
}

void TCustomWinForm::SaveGridLayouts()
{
    if (!GridsFolder().isEmpty())
        ::SaveGridLayouts(*this, GridsFolder());
}

void TCustomWinForm::FormClose(TCloseAction& action)
{
    if (m_freeOnClose)
        action = TCloseAction::caFree;
}

void TCustomWinForm::InitComponents()
{
    if (!OnInitComponent)
        return;
    // The list is taken once, so components that a handler adds are not visited and the indexes
    // stay those of this list.
    const QList<QObject*> components = Components();
    for (int index = 0; index < components.size(); ++index)
        OnInitComponent(*this, components.at(index), index);
}

void TCustomWinForm::SetFullWorkArea(bool Value)
{
    // Only the change from false to true resizes. Setting true again keeps the size the user
    // chose, and false leaves the geometry alone.
    const bool becomesFull = Value && !m_fullWorkArea;
    m_fullWorkArea = Value;
    if (!becomesFull)
        return;
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect workArea = screen->availableGeometry();
    // A work area of 1920 by 1040 gives a window of 1920 by 1020.
    setGeometry(0, 0, workArea.width(), workArea.height() - 20);
}

void TCustomWinForm::SetUserSession(TUserSession* Session)
{
    if (Session == m_userSession)
        return;
    m_userSession = Session;
    // Clearing the session leaves the ids already given to the datasets.
    if (!Session)
        return;
    for (QObject* component : Components()) {
        if (auto* dataSet = qobject_cast<TFBCustomClientDataSet*>(component); dataSet && dataSet->SID().isEmpty())
            dataSet->SetSID(Session->SID);
    }
}

int TCustomWinForm::ShowWithParams(const VariantArray& Params, Variant& Result)
{
    // Cleared first, so a window closed with anything but mrOk leaves the caller an unassigned
    // result.
    Result = Variant();
    const Variant params = ParamsToVarArray(Params);
    if (params.isArray())
        SetParams(params);
    InitForm();
    int modalResult = mrNone;
    try {
        BeforeShow();
        modalResult = ShowModal();
        if (modalResult == mrOk)
            GetResult(Result);
    } catch (...) {
        AfterShow();
        throw;
    }
    // Kept outside the try block: if AfterShow itself throws here, the handler above does not run
    // it a second time.
    AfterShow();
    return modalResult;
}

int TCustomWinForm::ShowWithParamsNoResult(const VariantArray& Params)
{
    Variant discarded;
    return ShowWithParams(Params, discarded);
}

int TCustomWinForm::ShowNoParams()
{
    return ShowWithParamsNoResult({});
}

Variant TCustomWinForm::GetParam(const Variant& Params, int Index, const Variant& Default)
{
    // With two parameters, index 2 gives Default. A null element within range is returned as it
    // is, not replaced.
    if (!Params.isArray() || Index < 0 || Index >= Params.array().size())
        return Default;
    return Params[Index];
}

Variant TCustomWinForm::ParamsToVarArray(const VariantArray& Params)
{
    Variant result;
    for (const Variant& param : Params)
        VarArrayAppend(result, param);
    return result;
}

QString TCustomWinForm::FormKeyFromName(const QString& Name)
{
    QString key = Name;
    // "frmData_12" loses its digits, then its underscore, and gives "frmData". Digits go only
    // once, so "A2_1" gives "A2". The limit of 128 keeps the test to 0-9, and a name made only of
    // digits gives an empty key.
    while (!key.isEmpty() && key.back().isDigit() && key.back().unicode() < 128)
        key.chop(1);
    while (key.endsWith(QLatin1Char('_')))
        key.chop(1);
    return key;
}

void TCustomWinForm::LoadHelpFlag()
{
    if (m_frmId > 0 && FormServices())
        m_hasHelp = FormServices()->FormHasHelp(m_frmId);
}

void TCustomWinForm::ShowFormHelp()
{
    if (m_frmId > 0 && FormServices())
        FormServices()->ShowFormHelp(m_frmId);
}

void TCustomWinForm::EditPermissions()
{
    IFormServices* services = FormServices();
    // A copy, so replacing the installed editor while this one runs does not destroy the function
    // being executed.
    const TFormPermissionEditor editor = CustomWinFormUnit::installedPermissionEditor;
    // The server checks the right again when the rules are saved.
    if (!m_usePermissions || !services || !editor || !::UserSession().IsSysAdmin())
        return;
    // Asked again because the form may have been registered since FormCreate, which would have
    // left -1.
    m_frmId = services->GetFrmID(m_formKey);
    const int knownFrmId = m_frmId;
    VariantArray objects;
    for (const auto& [name, className] : PermissionObjectList(walkedComponents()))
        objects.append(Variant::arrayOf({name, className}));
    if (objects.isEmpty())
        return;
    if (editor(m_frmId, m_formKey, Variant(objects)) != mrOk)
        return;
    // The editor registered the form when it saved it first.
    if (knownFrmId <= 0)
        m_frmId = services->GetFrmID(m_formKey);
    LoadHelpFlag();
}

QList<QObject*> TCustomWinForm::walkedComponents() const
{
    QList<QObject*> components = Components();
    // Drops whatever component comes first, counting on that being the action list. A component
    // created ahead of it would be skipped in its place.
    if (!components.isEmpty())
        components.removeFirst();
    return components;
}

void TCustomWinForm::ApplyPermissions()
{
    if (m_frmId <= 0 || !FormServices())
        return;
    const TFormObjects objects = FormServices()->ReadFormObjects(m_frmId);
    ApplyFormObjectLevels(walkedComponents(), objects, ::UserSession().Grupos);
}

void TCustomWinForm::GetRequiredErrors(QString& Text)
{
    // An unknown form or absent services leave the text empty, which CheckRequiredObjects takes as
    // nothing missing.
    Text.clear();
    if (m_frmId <= 0 || !FormServices())
        return;
    const TFormObjects objects = FormServices()->ReadFormObjects(m_frmId);
    Text = RequiredObjectErrors(walkedComponents(), objects, ::UserSession().Grupos);
}

void TCustomWinForm::CheckRequiredObjects()
{
    QString text;
    GetRequiredErrors(text);
    if (!text.isEmpty())
        throw EDatabaseError(QStringLiteral("Se encontraron los siguientes errores: ") + text);
}

TForm* ShowMDIChildOf(const std::function<bool(TForm*)>& isInstance,
                      const std::function<TForm*(TForm* mainForm)>& create)
{
    TApplication* application = TApplication::Instance();
    TForm* mainForm = application ? application->MainForm() : nullptr;
    if (!mainForm || !mainForm->MdiArea())
        throw Exception(QStringLiteral("No hay una ventana principal donde abrir la ventana."));
    CustomWinFormUnit::WindowUpdatesLock lock(mainForm);
    const QList<TForm*> children = mainForm->MDIChildren();
    // Searched from the end, so among several matching children the last in the list is brought
    // forward.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        TForm* open = *it;
        // A window closed in this same event is going: a new one is made.
        if (open->IsDestroying() || !isInstance(open))
            continue;
        auto* window = qobject_cast<QMdiSubWindow*>(open->parentWidget());
        if (window) {
            if (window->isMinimized())
                window->showNormal();
            mainForm->MdiArea()->setActiveSubWindow(window);
        }
        open->raise();
        return nullptr;
    }
    TForm* form = create(mainForm);
    form->ShowAsMDIChild(mainForm);
    return form;
}

#include "moc_uCustomWinForm.cpp"
