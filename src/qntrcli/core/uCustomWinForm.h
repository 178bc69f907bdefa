#pragma once

#include "vcl/Form.h"
#include "common/Variant.h"
#include "qntrcli/core/uFormObjectRules.h"

#include <QString>

#include <functional>

class QObject;
class TAction;
struct TUserSession;

// What a window asks the server about itself: its id in the form table, its
// stored objects with their rules and its quick help. The users data module
// answers; with none installed every window is unknown to the server.
class IFormServices
{
public:
    virtual ~IFormServices() = default;
    // The form's FRM_ID; -1 when the server does not know the form key.
    virtual int GetFrmID(const QString& FormKey) = 0;
    virtual TFormObjects ReadFormObjects(int FrmId) = 0;
    // The form's stored help text is not empty.
    virtual bool FormHasHelp(int FrmId) = 0;
    // Shows the quick help of the form.
    virtual void ShowFormHelp(int FrmId) = 0;
};

IFormServices* FormServices();
// Returns the services replaced.
IFormServices* SetFormServices(IFormServices* Services);

// The administrator's editor of a form's object rules, lent by the
// administration windows: runs for the form's id, its key and its objects (an
// array of [component name, class name] pairs) and answers the modal result.
using TFormPermissionEditor = std::function<int(int FrmId, const QString& FormKey, const Variant& Objects)>;
// Returns the editor replaced; an empty one leaves Ctrl+Shift+F12 disabled.
TFormPermissionEditor SetFormPermissionEditor(TFormPermissionEditor Editor);

// The base of every window: its identity on the server (form key, FRM_ID),
// quick help, the per-object permissions of the user's groups, required
// objects, and the one protocol by which a window runs modally.
class TCustomWinForm : public TForm
{
    Q_OBJECT

public:
    using InitComponentEvent = std::function<void(TCustomWinForm& Sender, QObject* Component, int Index)>;

    explicit TCustomWinForm(QWidget* owner = nullptr);

    int FrmId() const { return m_frmId; }
    bool HasHelp() const { return m_hasHelp; }
    bool FreeOnClose() const { return m_freeOnClose; }
    void SetFreeOnClose(bool value) { m_freeOnClose = value; }
    bool FullWorkArea() const { return m_fullWorkArea; }
    void SetFullWorkArea(bool Value);
    TUserSession* UserSession() const { return m_userSession; }
    // Gives the session id to every owned client dataset that has none yet.
    void SetUserSession(TUserSession* Session);
    bool UsePermissions() const { return m_usePermissions; }
    // Windows that are never subject to permissions clear it before the
    // inherited FormCreate runs.
    void SetUsePermissions(bool value) { m_usePermissions = value; }
    QString FormKey() const { return m_formKey; }

    InitComponentEvent OnInitComponent;

    TAction* acSetPermisos() const { return m_acSetPermisos; }
    TAction* acFormHelp() const { return m_acFormHelp; }

    // The execute protocol on this instance: SetParams (only with parameters),
    // InitForm, then BeforeShow, ShowModal and GetResult (only on mrOk), and
    // AfterShow whenever BeforeShow was reached.
    int ShowWithParams(const VariantArray& Params, Variant& Result);
    int ShowWithParamsNoResult(const VariantArray& Params);
    int ShowNoParams();

    // Params[Index], or Default when the array is shorter.
    static Variant GetParam(const Variant& Params, int Index, const Variant& Default);
    // An array of the parameters; unassigned when there are none.
    static Variant ParamsToVarArray(const VariantArray& Params);
    // The component name less trailing digits, then less trailing underscores.
    static QString FormKeyFromName(const QString& Name);

    void ShowFormHelp();
    // Ctrl+Shift+F12: the rules of this form's objects, for a system
    // administrator. The open window keeps its state; new rules apply to the
    // windows created after them.
    void EditPermissions();
    // The missing required values, each line preceded by CR LF.
    void GetRequiredErrors(QString& Text);
    // Raises a database error listing the missing required values.
    void CheckRequiredObjects();

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void FormClose(TCloseAction& action) override;

    virtual void InitForm() {}
    virtual void BeforeShow() {}
    virtual void AfterShow() {}
    virtual void SetParams(const Variant& Params) {}
    virtual void GetResult(Variant& Result) {}

    // The clerk's saved layouts of the window's grids, from and to his grids
    // folder; nothing before a login has set the folder.
    virtual void LoadGridLayouts();
    virtual void SaveGridLayouts();

    void InitComponents();
    void LoadHelpFlag();
    void ApplyPermissions();

private:
    // The owned components the permission walks consider: all but the action list.
    QList<QObject*> walkedComponents() const;

    TAction* m_acSetPermisos = nullptr;
    TAction* m_acFormHelp = nullptr;
    int m_frmId = -1;
    bool m_hasHelp = false;
    bool m_freeOnClose = false;
    bool m_fullWorkArea = false;
    TUserSession* m_userSession = nullptr;
    bool m_usePermissions = true;
    QString m_formKey;
};

// Runs a new instance of the window class by the execute protocol and frees it;
// returns the modal result.
template <class T>
int Execute(const VariantArray& Params)
{
    auto form = CreateUnownedForm<T>();
    return form->ShowWithParamsNoResult(Params);
}

template <class T>
int ExecuteWithResult(const VariantArray& Params, Variant& Result)
{
    Result = Variant();
    auto form = CreateUnownedForm<T>();
    return form->ShowWithParams(Params, Result);
}

template <class T>
int ExecuteNoParams()
{
    return Execute<T>({});
}

// Brings forward the open MDI child that isInstance recognises (restored when
// minimised) and returns nullptr; else shows the one create makes.
TForm* ShowMDIChildOf(const std::function<bool(TForm*)>& isInstance, const std::function<TForm*(TForm* mainForm)>& create);

// Opens the browser window class as an MDI child of the main window, one
// instance per class: an open one (or one of a derived class) is brought to
// front and nullptr returned.
template <class T>
T* ShowMDIChild()
{
    return static_cast<T*>(ShowMDIChildOf([](TForm* form) { return qobject_cast<T*>(form) != nullptr; },
                                          [](TForm* mainForm) -> TForm* { return CreateForm<T>(mainForm); }));
}
