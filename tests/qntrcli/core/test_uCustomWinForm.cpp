/*
 * Checks the life of a window built on TCustomWinForm: the order of its hooks in a modal run, the
 * reuse of open MDI children, and the permissions and required values applied to its components.
 * TdlgProtocol writes each hook into a shared list, while TdlgCliente offers one component of each
 * kind for the permission rules. The fixture's services stand in for the server: a test fills in
 * the known form key, the objects and the user's groups before it creates the form, because these
 * are read during creation.
 */
#include "FormServicesFixture.h"

#include "vcl/Application.h"
#include "midas/ClientDataSet.h"
#include "vcl/DBTextEdits.h"
#include "midas/DataLink.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace CustomWinFormTests {

// Global because the dialog is created and freed inside the run, where the test cannot reach it.
// SetUp empties it.
QStringList steps;

// Records the protocol's hooks; closes itself with the result it is given.
class TdlgProtocol : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgProtocol(QWidget* owner)
        : TCustomWinForm(owner)
    {
    }

    // Static for the same reason: the test has to choose the outcome before the dialog exists.
    static inline int closeWith = mrOk;
    static inline QString failIn;

protected:
    void record(const QString& step)
    {
        // The step is noted before the throw, so a failing hook still appears in the list. The
        // comparison takes the whole text, so SetParams would match just with its count, as in
        // "SetParams 1".
        steps.append(step);
        if (step == failIn)
            throw Exception(QStringLiteral("falla en ") + step);
    }
    void SetParams(const Variant& Params) override
    {
        record(QStringLiteral("SetParams %1").arg(Params.array().size()));
    }
    void InitForm() override { record(QStringLiteral("InitForm")); }
    void BeforeShow() override
    {
        record(QStringLiteral("BeforeShow"));
        // Queued, so the result is set by the modal loop after BeforeShow has returned. If record
        // throws, nothing is queued.
        QMetaObject::invokeMethod(this, [this] { SetModalResult(closeWith); }, Qt::QueuedConnection);
    }
    void GetResult(Variant& Result) override
    {
        record(QStringLiteral("GetResult"));
        Result = 42;
    }
    void AfterShow() override { record(QStringLiteral("AfterShow")); }
};

// A browser window.
class TwndClientes : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TwndClientes(QWidget* owner)
        : TCustomWinForm(owner)
    {
    }
};

class TwndSocios : public TCustomWinForm
{
    Q_OBJECT

public:
    using TCustomWinForm::TCustomWinForm;
};

class TwndClientesFiltro : public TwndClientes
{
    Q_OBJECT

public:
    using TwndClientes::TwndClientes;
};

// A record window with one component of each kind the permission rules treat.
class TdlgCliente : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgCliente(QWidget* owner)
        : TCustomWinForm(owner)
    {
        auto* layout = new QVBoxLayout(this);
        tbCliente = CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliente"), this);
        tbCliente->SetNegativeKeys(false);
        tbCliente->AddField(QStringLiteral("NOMBRE"), ftString, 40)->SetDisplayLabel(QStringLiteral("Nombre"));
        tbCliente->AddField(QStringLiteral("CATEGORIA"), ftInteger);
        tbCliente->CreateDataSet();
        tbCliente->Append();
        // The empty text and the 0 below are deliberate: the required-values test counts the first
        // as missing and the second as given.
        tbCliente->FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QString());
        tbCliente->FieldByName(QStringLiteral("CATEGORIA"))->SetValue(0);
        tbCliente->Post();
        tbNotas = CreateComponent<TFBClientDataSet>(QStringLiteral("tbNotas"), this);
        tbNotas->SetNegativeKeys(false);
        tbNotas->AddField(QStringLiteral("NOTA"), ftString, 40);
        // Left without rows, so that its data source counts as missing in the same test.
        tbNotas->CreateDataSet();
        dsCliente = CreateComponent<TDataSource>(QStringLiteral("dsCliente"), this);
        dsCliente->SetDataSet(tbCliente);
        dsNotas = CreateComponent<TDataSource>(QStringLiteral("dsNotas"), this);
        dsNotas->SetDataSet(tbNotas);
        edNombre = CreateComponent<TDBTextEdit>(QStringLiteral("edNombre"), this);
        edNombre->DataBinding()->SetDataField(QStringLiteral("NOMBRE"));
        edNombre->DataBinding()->SetDataSource(dsCliente);
        edCategoria = CreateComponent<TDBTextEdit>(QStringLiteral("edCategoria"), this);
        edCategoria->DataBinding()->SetDataField(QStringLiteral("CATEGORIA"));
        edCategoria->DataBinding()->SetDataSource(dsCliente);
        edClave = CreateComponent<TTextEdit>(QStringLiteral("edClave"), this);
        acBorrar = CreateAction(QStringLiteral("acBorrar"), QStringLiteral("Borrar"));
        // An empty handler gives the permission rules something to remove; the private level is
        // expected to leave the action without one.
        acBorrar->SetOnExecute([](TAction&) {});
        acImprimir = CreateAction(QStringLiteral("acImprimir"), QStringLiteral("Imprimir"));
        acImprimir->SetOnExecute([](TAction&) {});
        pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), this);
        // The only page, so hiding it leaves the page control with nothing to show.
        tsSaldos = CreateComponent<TTabSheet>(QStringLiteral("tsSaldos"), pcDatos, QStringLiteral("Saldos"));
        for (QWidget* widget : {static_cast<QWidget*>(edNombre), static_cast<QWidget*>(edCategoria),
                                static_cast<QWidget*>(edClave), static_cast<QWidget*>(pcDatos)})
            layout->addWidget(widget);
    }

    TFBClientDataSet* tbCliente;
    TFBClientDataSet* tbNotas;
    TDataSource* dsCliente;
    TDataSource* dsNotas;
    TDBTextEdit* edNombre;
    TDBTextEdit* edCategoria;
    TTextEdit* edClave;
    TAction* acBorrar;
    TAction* acImprimir;
    TPageControl* pcDatos;
    TTabSheet* tsSaldos;
};

TFormObject objectWith(const QString& name, std::initializer_list<std::pair<std::initializer_list<int>, int>> rows)
{
    TFormObject object;
    object.Name = name;
    // Each row pairs a list of groups with the level they get: {{{3}, 1}, {{4}, 2}} gives group 3
    // level 1 and group 4 level 2.
    for (const auto& [groups, level] : rows)
        object.Permissions.append({StoredGroups(groups), level});
    return object;
}

class CustomWinFormTest : public FormServicesFixture
{
protected:
    void SetUp() override
    {
        FormServicesFixture::SetUp();
        // The list and the dialog's settings are static and keep their values between tests, so
        // they are put back here.
        steps.clear();
        TdlgProtocol::closeWith = mrOk;
        TdlgProtocol::failIn.clear();
    }

    int runProtocol(const VariantArray& params, Variant& result)
    {
        return ExecuteWithResult<TdlgProtocol>(params, result);
    }
};

TEST_F(CustomWinFormTest, ExecuteRunsTheHooksInOrderAndTakesTheResultOnlyOnOk)
{
    Variant result;
    EXPECT_EQ(runProtocol({1, QStringLiteral("x")}, result), mrOk);
    // The two parameters arrive as one array of size 2. GetResult runs between the closing and
    // AfterShow.
    EXPECT_EQ(steps, (QStringList{"SetParams 2", "InitForm", "BeforeShow", "GetResult", "AfterShow"}));
    EXPECT_EQ(result.toInt(), 42);

    steps.clear();
    TdlgProtocol::closeWith = mrCancel;
    EXPECT_EQ(runProtocol({}, result), mrCancel);
    // Without parameters SetParams is not called at all, and after a cancel neither is GetResult.
    EXPECT_EQ(steps, (QStringList{"InitForm", "BeforeShow", "AfterShow"}));
    // The variable still held 42 from the first run, so the run itself must have cleared it.
    EXPECT_TRUE(result.isUnassigned());
}

TEST_F(CustomWinFormTest, AFailureInsideTheRunStillRunsAfterShowButNotBeforeIt)
{
    struct Case
    {
        const char* failIn;
        QStringList expected;
    };
    // The dividing line is InitForm: a failure there ends the run with no AfterShow, while one in
    // BeforeShow or GetResult still gets it.
    const Case cases[] = {
        {"BeforeShow", {"SetParams 1", "InitForm", "BeforeShow", "AfterShow"}},
        {"GetResult", {"SetParams 1", "InitForm", "BeforeShow", "GetResult", "AfterShow"}},
        {"InitForm", {"SetParams 1", "InitForm"}},
    };
    for (const Case& c : cases) {
        steps.clear();
        TdlgProtocol::failIn = QString::fromLatin1(c.failIn);
        Variant result;
        // AfterShow running does not swallow the error; it still reaches the caller.
        EXPECT_THROW(runProtocol({1}, result), Exception) << c.failIn;
        EXPECT_EQ(steps, c.expected) << c.failIn;
    }
}

TEST(CustomWinFormParams, GetParamFallsBackToTheDefaultBeyondTheArray)
{
    const Variant two = TCustomWinForm::ParamsToVarArray({1, 2});
    const Variant four = TCustomWinForm::ParamsToVarArray({1, 2, 3, 4});
    // Indexes count from zero: an array of two ends at index 1, so index 3 gives the default,
    // while the array of four gives its last value, 4.
    EXPECT_EQ(TCustomWinForm::GetParam(two, 3, QStringLiteral("D")).toString(), "D");
    EXPECT_EQ(TCustomWinForm::GetParam(four, 3, QStringLiteral("D")).toInt(), 4);
    // An empty list becomes an unassigned value and not an empty array.
    EXPECT_TRUE(TCustomWinForm::ParamsToVarArray({}).isUnassigned());
    // An array parameter stays one element.
    const Variant nested = TCustomWinForm::ParamsToVarArray({Variant::arrayOf({1, 2}), 3});
    EXPECT_EQ(nested.array().size(), 2);
}

TEST(CustomWinFormKey, KeyDropsTrailingDigitsThenUnderscores)
{
    // One pass over the end of the name: "frm_1_2" loses the 2 and then the underscore, and stops
    // at "frm_1" although that ends in a digit again. A digit inside the name, as in
    // "dlg2Cliente", stays.
    const std::pair<const char*, const char*> cases[] = {
        {"wndClientes2", "wndClientes"}, {"dlgCliente_1", "dlgCliente"}, {"dlgCliente12", "dlgCliente"},
        {"dlgCliente_", "dlgCliente"},   {"dlg2Cliente", "dlg2Cliente"}, {"frm_1_2", "frm_1"},
    };
    for (const auto& [name, key] : cases)
        EXPECT_EQ(TCustomWinForm::FormKeyFromName(QString::fromLatin1(name)), QString::fromLatin1(key)) << name;
}

TEST_F(CustomWinFormTest, AServerFailureWhileCreatingIsShownAndTheWindowStillRuns)
{
    services.failure = QStringLiteral("Se perdió la conexión con el servidor.");
    Variant result;
    EXPECT_EQ(runProtocol({}, result), mrOk);
    // The failure reaches the user as a single box and not as an exception, so the run goes on to
    // its last hook.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, services.failure);
    EXPECT_EQ(steps.last(), "AfterShow");
}

TEST_F(CustomWinFormTest, WindowsOutOfPermissionsNeverAskTheServer)
{
    class TdlgLogin : public TCustomWinForm
    {
    public:
        using TCustomWinForm::TCustomWinForm;

    protected:
        void FormCreate() override
        {
            // Must come before the inherited FormCreate, which would otherwise ask the server for
            // the form's id.
            SetUsePermissions(false);
            TCustomWinForm::FormCreate();
        }
    };
    auto form = CreateUnownedForm<TdlgLogin>();
    EXPECT_EQ(services.frmIdCalls, 0);
    // The id of a form that was not looked up.
    EXPECT_EQ(form->FrmId(), -1);
    EXPECT_TRUE(form->FreeOnClose());
}

TEST_F(CustomWinFormTest, QuickHelpIsOfferedOnlyForAKnownFormWithHelp)
{
    // The key is the class name without its leading T, so TdlgProtocol is looked up as
    // "dlgProtocol".
    services.knownKey = QStringLiteral("dlgProtocol");
    services.hasHelp = true;
    auto known = CreateUnownedForm<TdlgProtocol>();
    known->UpdateActions();
    EXPECT_TRUE(known->acFormHelp()->isEnabled());
    EXPECT_TRUE(known->acFormHelp()->Execute());
    // 7 is the id the fixture's services give to the known form; the help is asked for by that id.
    EXPECT_EQ(services.shownHelpFor, 7);
    // No editor installed, and the user is no system administrator.
    EXPECT_FALSE(known->acSetPermisos()->isEnabled());

    services.knownKey.clear();
    auto unknown = CreateUnownedForm<TdlgProtocol>();
    unknown->UpdateActions();
    EXPECT_FALSE(unknown->acFormHelp()->isEnabled());
}

TEST_F(CustomWinFormTest, SessionIdGoesOnlyToDataSetsWithoutOne)
{
    auto form = CreateUnownedForm<TdlgCliente>();
    // Set before the session arrives, so this dataset already has an id and must keep it.
    form->tbNotas->SetSID(QStringLiteral("propio"));
    TUserSession session;
    session.SID = QStringLiteral("S-1");
    form->SetUserSession(&session);
    EXPECT_EQ(form->tbCliente->SID(), "S-1");
    EXPECT_EQ(form->tbNotas->SID(), "propio");
}

class ShowMDIChildTest : public CustomWinFormTest
{
protected:
    void SetUp() override
    {
        CustomWinFormTest::SetUp();
        mainForm = CreateUnownedForm<TForm>();
        area = new QMdiArea(mainForm.get());
        (new QVBoxLayout(mainForm.get()))->addWidget(area);
        mainForm->SetMdiArea(area);
        // MDI children are placed in the main form's area, so the form has to be registered before
        // a test opens one.
        TApplication::Instance()->SetMainForm(mainForm.get());
        mainForm->resize(800, 600);
        mainForm->show();
    }
    void TearDown() override
    {
        // Unregistered before it is destroyed, so the application is not left pointing at a freed
        // form.
        TApplication::Instance()->SetMainForm(nullptr);
        mainForm.reset();
        CustomWinFormTest::TearDown();
    }

    TFormPtr<TForm> mainForm;
    QMdiArea* area = nullptr;
};

TEST_F(ShowMDIChildTest, ASecondOpeningBringsTheFirstBackRestored)
{
    TwndClientes* first = ShowMDIChild<TwndClientes>();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ShowMDIChild<TwndSocios>(), nullptr); // another class takes the front
    // QMdiArea wraps each child in a QMdiSubWindow, and it is this wrapper that is minimised and
    // activated.
    auto* firstWindow = qobject_cast<QMdiSubWindow*>(first->parentWidget());
    firstWindow->showMinimized();

    // Null means that no new window was made: the open one was brought forward instead. The count
    // of 2 below is one window of each class.
    EXPECT_EQ(ShowMDIChild<TwndClientes>(), nullptr);
    EXPECT_EQ(mainForm->MDIChildren().size(), 2);
    EXPECT_EQ(area->activeSubWindow(), firstWindow);
    EXPECT_FALSE(firstWindow->isMinimized());
}

TEST_F(ShowMDIChildTest, AnOpenWindowOfADerivedClassCounts)
{
    // Opened in this order on purpose: the derived window is already there when the base class is
    // asked for.
    ASSERT_NE(ShowMDIChild<TwndClientesFiltro>(), nullptr);
    EXPECT_EQ(ShowMDIChild<TwndClientes>(), nullptr);
}

TEST_F(ShowMDIChildTest, AWindowJustClosedIsOpenedAfresh)
{
    TwndClientes* first = ShowMDIChild<TwndClientes>();
    ASSERT_NE(first, nullptr);
    first->close();
    // Its deletion is still pending: it must not be brought back.
    TwndClientes* second = ShowMDIChild<TwndClientes>();
    EXPECT_NE(second, nullptr);
    // No event loop runs here, so the pending deletion is carried out by hand; afterwards just the
    // second window is left.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mainForm->MDIChildren().size(), 1);
}

class FormPermissionsTest : public CustomWinFormTest
{
protected:
    void SetUp() override
    {
        CustomWinFormTest::SetUp();
        // The form must be known to the services for its permissions to apply.
        services.knownKey = QStringLiteral("dlgCliente");
    }
};

TEST_F(FormPermissionsTest, PrivateLevelHidesAndLocksEachKind)
{
    services.objects = {
        objectWith(QStringLiteral("edNombre"), {{{3}, 1}}),
        objectWith(QStringLiteral("edClave"), {{{4}, 1}}),
        objectWith(QStringLiteral("acBorrar"), {{{3}, 1}}),
        objectWith(QStringLiteral("tsSaldos"), {{{3}, 1}}),
        // Rows for groups the user is not in change nothing.
        objectWith(QStringLiteral("acImprimir"), {{{9}, 1}}),
    };
    auto form = CreateUnownedForm<TdlgCliente>();
    EXPECT_EQ(form->FrmId(), 7);

    // How a private value is hidden depends on the editor: a bound one loses its data source, and
    // an unbound one masks its text and becomes read-only.
    EXPECT_EQ(form->edNombre->DataBinding()->DataSource(), nullptr);
    EXPECT_EQ(form->edClave->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(form->edClave->ReadOnly());
    EXPECT_FALSE(form->acBorrar->isVisible());
    EXPECT_FALSE(form->acBorrar->OnExecute());
    EXPECT_TRUE(form->acImprimir->isVisible());
    EXPECT_FALSE(form->tsSaldos->TabVisible());
    // An unshown form has no visible children, so the form is shown first; otherwise the next
    // check would pass for the wrong reason.
    form->show();
    EXPECT_FALSE(form->pcDatos->isVisible());
}

TEST_F(FormPermissionsTest, HighestLevelOfTheUsersGroupsWinsAndProtectedLocks)
{
    // The user is in both groups. Group 3 gives edClave level 1 and group 4 level 2, so 2 applies:
    // the editor is disabled but its text is not masked.
    services.objects = {
        objectWith(QStringLiteral("edClave"), {{{3}, 1}, {{4}, 2}}),
        objectWith(QStringLiteral("acBorrar"), {{{4}, 2}}),
    };
    auto form = CreateUnownedForm<TdlgCliente>();
    EXPECT_FALSE(form->edClave->isEnabled());
    EXPECT_EQ(form->edClave->echoMode(), QLineEdit::Normal);
    EXPECT_FALSE(form->acBorrar->isEnabled());
    EXPECT_TRUE(form->acBorrar->isVisible());
    // The action stays visible but refuses to run, even when called from code.
    EXPECT_FALSE(form->acBorrar->Execute());
}

TEST_F(FormPermissionsTest, RequiredObjectsListEveryMissingValue)
{
    // Builds an object required for group 4. An empty caption leaves the form to find a name for
    // the message.
    auto required = [](const QString& name, const QString& caption) {
        TFormObject object;
        object.Name = name;
        object.Caption = caption;
        object.RequiredGroups = StoredGroups({4});
        return object;
    };
    services.objects = {
        required(QStringLiteral("edNombre"), QString()),
        required(QStringLiteral("edCategoria"), QStringLiteral("Categoría")),
        required(QStringLiteral("dsNotas"), QString()),
        required(QStringLiteral("dsCliente"), QStringLiteral("Cliente")),
    };
    auto form = CreateUnownedForm<TdlgCliente>();
    QString text;
    // The names in brackets show the fallback: edNombre has no caption and uses its field's
    // display label, Nombre, while dsNotas is named after its dataset, tbNotas.
    form->GetRequiredErrors(text);
    // In the form's component order. An empty text is missing; an integer 0
    // and a data source with rows are not.
    EXPECT_EQ(text, "\r\n- Debe cargar al menos un registro para [tbNotas] "
                    "\r\n- Debe especificar un valor para [Nombre] ");
    try {
        form->CheckRequiredObjects();
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.message(), "Se encontraron los siguientes errores: " + text);
    }

    // Out of group 4 nothing is required any more. The variable still held the earlier messages,
    // so the call must replace the text and not add to it.
    setUserGroups({5});
    form->GetRequiredErrors(text);
    EXPECT_TRUE(text.isEmpty());
}

} // namespace CustomWinFormTests

#include "test_uCustomWinForm.moc"
