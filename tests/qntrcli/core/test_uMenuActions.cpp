#include "qntrcli/core/uMenuActions.h"

#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "vcl/ModalResult.h"
#include "server/ServerMigrations.h"
#include "SessionFixture.h"
#include "TestMainForm.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uUsuarioChgPsw.h"
#include "qntrcli/core/uUsuarios.h"
#include "qntrcli/core/uLegalVoucherParams.h"
#include "qntrcli/core/uMenuActionsTable.h"
#include "qntrcli/core/uWindowClasses.h"
#include "common/CliError.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <initializer_list>

namespace MenuActionsTests {

// Notes each host call by name, so a test can tell from one list which host function an action
// reached, how often and in what order. An action that does not involve the host leaves the list
// unchanged.
struct RecordingHost : IMenuActionHost
{
    void OpenSession() override { calls << u"OpenSession"_qs; }
    void PrinterSetup() override { calls << u"PrinterSetup"_qs; }
    // Grows until a test clears it, so a loop over several actions has to empty it before each run
    // or earlier names would still be there in the comparison.
    QStringList calls;
};

// One category and the object names expected under it. A name belongs to exactly one row, which
// the count in the first test verifies.
struct CategoryActions
{
    const char* category;
    // An initializer_list is a view and does not own its elements. The names stay valid because
    // the whole nested table is one namespace-scope constant; copying a row copies the view, not
    // the strings.
    std::initializer_list<const char*> names;
};

// The business actions by category, as the main menu's designer placed them.
const std::initializer_list<CategoryActions> DesignedActions{
    {"Sistema",
      {"acUsuarios", "acUsuarioChgPsw", "acBzoEditPermiso", "acPerMenu", "acPc", "acSucursales",
       "acImpresoras", "acImprFiscales", "acParamsSys", "acParams", "acConjuntos", "acCliCtasAll",
       "acTalonarios", "acBzoPropDef", "acCbteDefConfig", "acCbteCtrlFec", "acCbteAnulacion",
       "acCbtesLib", "acPrnSetup", "acCierre_X", "acCierre_Z", "acCloseSession"}},
    {"General",
      {"acPaises", "acProvincias", "acLocalidades", "acDepartamentos", "acZonas", "acDoctipos",
       "acEstadoCivil", "acProfesiones", "acHobbys", "acSitLaboral", "acObSociales", "acDomClasif",
       "acTelClasif", "acMailClasif", "acIvaClasif", "acRechazoClasif", "acAvisosPrioridad",
       "acCanales", "acCbteGrupos", "acFondosClasif", "acPersonas", "acPersonasImport", "acEmpresas",
       "acPersonal", "acBancos", "acFeriados", "acMonedasCotiz", "acTarjetas"}},
    {"Clientes",
      {"acClientes", "acAfiliados", "acAfiliadosUsr", "acAfiImagenes", "acCliClasif", "acPlanesTal",
       "acCliReps", "acCliRecibo", "acCliRecMostrador", "acCliReciboFiscal", "acCliReciboDA",
       "acCliReciboCancel", "acCliCbtes", "acCliCbtesUsr", "acCliCtaCte", "acCliCtaCteDet",
       "acCliCuotas", "acCliNDFinanciera", "acCliNCFinanciera", "acCliCbteNFD", "acCliCbteNFC",
       "acCliCbteSell", "acCliCbteLeg", "acCliCbtesLeg", "acCliSubsidio", "acCliCbtesSubsidios",
       "acCliCbtesCaptacion", "acPlanes", "acArtSociales", "acConvenios", "acCliServicios",
       "acCliServiciosArch", "acCliCbteLiquidacion", "acInmuebles", "acAlquileres",
       "acEmpCbteLiqAlquiler", "acCbtesLiqServicio"}},
    {"Articulos",
      {"acArticulos", "acArtCateg", "acMarcas", "acArtFlias", "acArtSistemas", "acMercaderias",
       "acArtRetenciones", "acDepositos", "acDepClasif", "acStkArticulos", "acStkVal",
       "acArtStkCbtes", "acStkInicial", "acStkAjuste", "acStkRemitoInt", "acLstPrArticulos",
       "acArtProvPrecios", "acArtProvImport"}},
    {"Cuentas",
      {"acCajero", "acCajaCtasMov", "acEmpCajaIngreso", "acEmpCajaEgreso", "acCajaCbtes",
       "acCajaCptos", "acCbteCajaFF", "acCbtesCajaFF", "acCliCbteReintegro", "acCbteLiqReintegro",
       "acCbtesLiqReintegro", "acCuentas", "acCtasMov", "acChequeras", "acValoresView", "acValTransf",
       "acValEstEvol", "acCanjeValores", "acChqPropioCobro", "acChqTerceroCobro", "acCuponesView",
       "acBancoCbtes", "acBcoCtasCptos", "acBcoCtasMov", "acBcoCtaDep", "acBcoCtaExt", "acBcoCtaGV",
       "acBcoCbteResCta", "acBcoCbteND", "acBcoTransfInterCta", "acBcoCbteConciliacion",
       "acBcoCbteLiqCupones", "acBcoCbtesLiquidacion", "acCliCtasMov", "acCliCtaDepCA",
       "acCliCtaExtCA", "acCliCtasMovPF", "acCliCtaDepPF", "acCliCtaExtPF", "acCliCtasCptos",
       "acCliCbteCtaDebito", "acCliCbteCtaCredito", "acTasasInt", "acCliAyudasOrd", "acCliAecProv",
       "acCliAecProvCust", "acCliAyudasPagoIntChq", "acCliAyudasPagoIntOrd", "acCliAyudasGtiaReal",
       "acCliSolicPrestamo", "acCbteAEC", "acLineasCred", "acGarantes", "acCliGtias", "acTesoreria",
       "acAdminCbtesSolic", "acCreditosUpd", "acCbteMigracion"}},
    {"Proveedores",
      {"acProveedores", "acProvTipos", "acProvFact", "acProvReciboFiscal", "acProvReciboNoFiscal",
       "acProvNDFinanciera", "acProvNCFinanciera", "acProvCbteNFD", "acProvNotaCredDevol",
       "acProvRemito", "acProvRemitoDif", "acProvOrdenPago", "acProvCbtes", "acProvCtaCte",
       "acProvCbteLiquidacion"}},
    {"Contabilidad",
      {"acCbl", "acCblPlanes", "acCblGrupos", "acCblModelos", "acCblAsiClasif", "acCblOperaciones",
       "acCblBzo", "acCblEjercicios", "acCbtesCbl", "acCblLibroDiario", "acCblMayores",
       "acCblBalanceSS", "acCblPromedios", "acImptos", "acIIBBActividades", "acRetTipos",
       "acRetEscalas", "acRetCodigos", "acCbtesRet", "acRegVentas", "acRegCompras", "acCliCbtesCAE",
       "acAfipConsultaOper", "acUifConsultaRos", "acCliUifMatrices", "acInaesPreAnexos"}},
    {"Informes",
      {"acReportes", "acQueries", "acExtFunctions", "acAlertas"}},
    {"Ventas",
      {"acCliFactura", "acCliFacturaMostrador", "acCliFactMipyme", "acCliNDMipyme",
       "acCliNotaCredDevol", "acCliRemito", "acCliPresup"}},
    {"Tools",
      {"acArchivos", "acProcesos", "acPrcLogs"}},
};

// The main window's own actions, named by no menu row.
const char* const WindowActions[]{"acWndCascade",    "acWndTileHorizontal", "acWndTileVertical", "acWndMinimizeAll",
                                  "acWndArrange",    "acWndCloseAll",       "acWndClose"};

// Fills a new list for each test, without a main form and without registering window classes.
// Tests that need browsers to open belong in one of the two later fixtures.
class MenuActionsTest : public testing::Test
{
protected:
    // The host goes in as an object the actions call later, when they are executed, so it has to
    // stay alive for as long as a test may execute one.
    void SetUp() override { AddMenuActions(menuActions, host); }

    // Matches the exact spelling, case included, and returns the first hit. An unknown name gives
    // null rather than a test failure, so the caller has to assert the result where the name might
    // be missing.
    TAction* action(const QString& name) const
    {
        for (TAction* candidate : menuActions.Actions()) {
            if (candidate->objectName() == name)
                return candidate;
        }
        return nullptr;
    }

    // As the main window finds a menu row's action: ignoring case, from the last.
    TAction* findAction(const QString& name) const
    {
        // If two names differed only in case, this backward walk would return the later one, while
        // action() would return the one spelled exactly as asked. The uniqueness test below keeps
        // that situation from arising.
        const auto& actions = menuActions.Actions();
        for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
            if ((*it)->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return *it;
        }
        return nullptr;
    }

    // Becomes the parent of the created actions, as the first test checks. It is declared before
    // the list that is built on its address, so the list is destroyed first and owner after it.
    QObject owner;
    TActionList menuActions{&owner};
    RecordingHost host;
};

// Turns the expected table into a map from name to category, then strikes out one entry for each
// action built. Missing, extra and repeated actions therefore all show up, whatever order the list
// is in.
TEST_F(MenuActionsTest, NamesCategoriesAndDesignedCaptions)
{
    QHash<QString, QString> expected;
    for (const CategoryActions& row : DesignedActions) {
        for (const char* name : row.names)
            expected.insert(QString::fromLatin1(name), QString::fromLatin1(row.category));
    }
    // A hash keeps one entry per key, so a name typed twice in the table, even under two
    // categories, would leave fewer than 218 entries. A new action needs its row in the table and
    // both numbers raised.
    ASSERT_EQ(expected.size(), 218);
    ASSERT_EQ(menuActions.Actions().size(), 218);
    for (TAction* each : menuActions.Actions()) {
        const QString name = each->objectName();
        // Stops the test at a name that is not expected. As found names are taken out of the map,
        // a second action with the same name also ends here.
        ASSERT_TRUE(expected.contains(name)) << name.toStdString();
        // take() returns the category and removes the entry, which is what makes the final
        // emptiness check meaningful.
        EXPECT_EQ(each->Category(), expected.take(name)) << name.toStdString();
        EXPECT_EQ(each->parent(), &owner);
        // Without a designed text the caption is the object name itself, so acPaises shows as
        // "acPaises". The two names with an underscore are the exceptions: acCierre_X shows as
        // "Cierre X" and acCierre_Z as "Cierre Z".
        const QString caption = name == u"acCierre_X"_qs ? u"Cierre X"_qs
                                : name == u"acCierre_Z"_qs ? u"Cierre Z"_qs
                                                           : name;
        EXPECT_EQ(each->Caption(), caption);
    }
    // What is left over was expected but never built; the message lists those names.
    EXPECT_TRUE(expected.isEmpty()) << "missing: " << QStringList(expected.keys()).join(u' ').toStdString();
}

// Menu rows are matched without regard to case, so two names differing only in case would make one
// of the actions unreachable from a row.
TEST_F(MenuActionsTest, WithTheWindowActionsEveryNameIsUniqueIgnoringCase)
{
    QSet<QString> names;
    // Lower-casing before insertion makes names that differ only in case fall together in the set,
    // and the total then comes out too small.
    for (const char* window : WindowActions)
        names.insert(QString::fromLatin1(window).toLower());
    for (TAction* each : menuActions.Actions())
        names.insert(each->objectName().toLower());
    // The 218 actions of the list plus the 7 of the window. One collision, inside either group or
    // between them, would give 224.
    EXPECT_EQ(names.size(), 225);
}

// Guards the link between two sources that can drift apart: the action names stored in the
// server's MENU table and the names AddMenuActions gives. A row whose name has no action would
// fail here.
TEST_F(MenuActionsTest, EveryActionOfTheServersDemoMenuIsFound)
{
    // Declared before the database that keeps its file in it, so the database object is destroyed
    // before the folder is removed.
    QTemporaryDir folder;
    Database database(DatabaseSettings::sqlite(folder.filePath(u"demo.sqlite"_qs)));
    // Creates the tables and their demo content in the new file. The callback gives the same
    // password whatever it is asked for; this test never logs in.
    MigrateServerDatabase(database, [](const QString&) { return u"Clave de prueba 1"_qs; });
    QStringList rowActions;
    // Rows without an action name are left out by the query, both the null and the empty ones,
    // since there is nothing to look up for them.
    database.select(u"SELECT ACTION_NAME FROM MENU WHERE ACTION_NAME IS NOT NULL AND ACTION_NAME <> ''"_qs, {},
                    [&](const QSqlQuery& row) { rowActions << row.value(0).toString(); });
    // Without this check an empty menu would let the loop below pass without testing a single
    // name.
    ASSERT_FALSE(rowActions.isEmpty());
    // Uses the lookup that ignores case, because the stored spelling may differ from the object
    // name and the main window would still find the action.
    for (const QString& name : rowActions)
        EXPECT_NE(findAction(name), nullptr) << name.toStdString();
}

// Enabling an action is a request that holds only if the action has something to run. For each
// case the enabled state, the result of Execute and the host call have to agree.
TEST_F(MenuActionsTest, OnlyActionsWithSomethingToRunAreEnabled)
{
    struct Case
    {
        const char* name;
        bool runs;
        // Name of the one host call expected, or null when the host must not be called. Null does
        // not mean that nothing runs: acCliAyudasGtiaReal runs without the host.
        const char* hostCall;
    };
    // Covers three situations: actions bound to the host, actions that run something else, and
    // actions with nothing behind them. acPaises does open a window in the table tests below,
    // where its class is registered; here it is not.
    const Case cases[]{
        {"acCloseSession", true, "OpenSession"},
        {"acPrnSetup", true, "PrinterSetup"},
        {"acCliAyudasGtiaReal", true, nullptr},
        {"acCliAyudasPagoIntOrd", true, nullptr},
        {"acCliCtaDepPF", false, nullptr},
        {"acCliCtaExtPF", false, nullptr},
        {"acPaises", false, nullptr},
        {"acCliFactura", false, nullptr},
        {"acCierre_Z", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TAction* each = action(QString::fromLatin1(c.name));
        ASSERT_NE(each, nullptr);
        // The menu row enables it; without a handler it still shows disabled.
        each->SetEnabled(true);
        // SetEnabled(true) came just before, so a false result here shows that the missing handler
        // outweighs the request.
        EXPECT_EQ(each->isEnabled(), c.runs);
        host.calls.clear();
        // Execute reports whether something ran. For a disabled action it returns false, and the
        // next check makes sure that the host was not reached either.
        EXPECT_EQ(each->Execute(), c.runs);
        EXPECT_EQ(host.calls, c.hostCall ? QStringList{QString::fromLatin1(c.hostCall)} : QStringList());
    }
}

// Registers handlers from outside for two actions, one the core leaves free and one it already
// binds to the host. Executing both shows which handler is used in each case.
TEST(MenuActionsRegistration, ARegisteredActionRunsButTheCoresOwnBindingWins)
{
    // Shared by both handlers, so the total alone tells how many of them ran. The handlers keep a
    // reference to this local variable and must be unregistered before the test returns.
    int registeredRuns = 0;
    RegisterMenuAction(u"acCbteMigracion"_qs, [&registeredRuns] { ++registeredRuns; });
    RegisterMenuAction(u"acPrnSetup"_qs, [&registeredRuns] { ++registeredRuns; });
    QObject owner;
    TActionList menuActions{&owner};
    RecordingHost host;
    AddMenuActions(menuActions, host);
    for (TAction* each : menuActions.Actions()) {
        if (each->objectName() == u"acCbteMigracion"_qs || each->objectName() == u"acPrnSetup"_qs) {
            // True for both actions, as each has a handler; which handler ran is seen only in the
            // counts after the loop.
            EXPECT_TRUE(each->Execute());
        }
    }
    // Two actions ran but only one registered handler did: acCbteMigracion adds 1, while
    // acPrnSetup goes to the host and appears in its calls. A value of 2 would mean that the
    // registration had replaced the core's binding.
    EXPECT_EQ(registeredRuns, 1);
    EXPECT_EQ(host.calls, QStringList{u"PrinterSetup"_qs});
    // Later tests see no trace of it.
    RegisterMenuAction(u"acCbteMigracion"_qs, {});
    // An empty function takes the registration back. Left in place, the handler would add to a
    // variable that no longer exists once this test has returned.
    RegisterMenuAction(u"acPrnSetup"_qs, {});
}

// Gives the session a known user number, executes the action and reads from the dialog which user
// it was opened for.
TEST_F(MenuActionsTest, PasswordChangeOpensTheDialogForTheSessionsOwnUser)
{
    // A copy by value, not a reference, because the next line changes the live session and the
    // last line has to put the old state back for later tests.
    const TUserSession saved = UserSession();
    UserSession().UsrID = 41;
    // Starts at a value other than 41, so the comparison fails if the dialog never appeared.
    int shownFor = -1;
    // Execute does not return while the modal dialog is open. DriveModal therefore gets three
    // parts: the call that opens it, a test that recognises the dialog, and the steps to carry out
    // on it.
    DriveModal([&] { EXPECT_TRUE(action(u"acUsuarioChgPsw"_qs)->Execute()); },
               [](QWidget* widget) { return qobject_cast<TdlgUsuarioChgPsw*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   // The static cast relies on the predicate above, which accepts only widgets of
                   // this dialog type.
                   auto& dialog = *static_cast<TdlgUsuarioChgPsw*>(widget);
                   shownFor = dialog.UsrID();
                   // Escape leaves the dialog without a password change and lets the blocked
                   // Execute call return.
                   QTest::keyClick(dialog.edUsrPswOld(), Qt::Key_Escape);
               });
    EXPECT_EQ(shownFor, 41);
    UserSession() = saved;
}

} // namespace MenuActionsTests

namespace MenuActionsBrowserTests {

// The admin logged in on the in-process server, and a main window with an MDI
// area where browsers open.
class MenuActionsBrowserTest : public SessionFixture
{
protected:
    // The order matters: the base fixture provides the session that Login uses, the main form and
    // grids folder are there before any browser opens, and the window classes are registered
    // before the actions are built.
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Stops the set-up if the login fails, since the browser opened later works on this
        // session.
        ASSERT_TRUE(md->Login(QString::fromUtf16(DemoAdminUser), AdminPassword));
        mainForm = CreateTestMainForm();
        grids.emplace();
        RegisterCoreWindowClasses();
        AddMenuActions(menuActions, host);
    }
    void TearDown() override
    {
        // Open browsers save their layouts into the grids folder as they close.
        mainForm.reset();
        // The form has just been destroyed, so the application must not go on holding a pointer to
        // it.
        TApplication::Instance()->SetMainForm(nullptr);
        // The reverse of the set-up: form first, then the grids folder, then the session. The
        // folder has to outlast the browsers that write into it.
        grids.reset();
        SessionFixture::TearDown();
    }

    TAction* action(const QString& name) const
    {
        for (TAction* candidate : menuActions.Actions()) {
            if (candidate->objectName() == name)
                return candidate;
        }
        return nullptr;
    }

    TFormPtr<TForm> mainForm;
    // Optional so that TearDown can end its life at a chosen point, after the main form; as a
    // plain member it would stay until the fixture itself is destroyed.
    std::optional<TemporaryGridsFolder> grids;
    QObject owner;
    TActionList menuActions{&owner};
    MenuActionsTests::RecordingHost host;
};

TEST_F(MenuActionsBrowserTest, ABrowserActionRestoresItsMinimizedWindowInsteadOfOpeningAnother)
{
    TAction* acUsuarios = action(u"acUsuarios"_qs);
    ASSERT_TRUE(acUsuarios->Execute());
    ASSERT_EQ(mainForm->MDIChildren().size(), 1);
    TForm* opened = mainForm->MDIChildren().first();
    EXPECT_NE(qobject_cast<TwndUsuarios*>(opened), nullptr);
    // The MDI frame around the form. Minimising applies to this frame rather than to the form
    // inside it, so both the action and the checks go through it.
    QWidget* frame = opened->parentWidget();
    frame->showMinimized();

    ASSERT_TRUE(acUsuarios->Execute());
    ASSERT_EQ(mainForm->MDIChildren().size(), 1);
    // The same pointer as before proves that the window was reused. The count alone would also
    // allow the old one to have been closed and a new one opened.
    EXPECT_EQ(mainForm->MDIChildren().first(), opened);
    EXPECT_FALSE(frame->isMinimized());
}

} // namespace MenuActionsBrowserTests

namespace MenuActionsTableTests {

// A window standing in for a registered class: it says how it was opened and
// with which parameters, and a modal run ends as soon as it starts.
class TRecordingWindow : public TCustomWinForm
{
    Q_OBJECT

public:
    // The class name is data, because one C++ type stands in for many registered classes. The log
    // is kept by reference and has to outlive the window.
    TRecordingWindow(QWidget* owner, QString className, QStringList& log)
        : TCustomWinForm(owner)
        , m_className(std::move(className))
        , m_log(log)
    {
        SetCaption(m_className);
    }
    const QString& ClassName() const { return m_className; }

protected:
    // Turns the parameters into text that can be compared with the expected table: an array of 1,
    // 1 and 3 becomes "[1, 1, 3]". It is not called for a window opened without parameters, which
    // then keeps its initial text.
    void SetParams(const Variant& Params) override
    {
        TCustomWinForm::SetParams(Params);
        QStringList items;
        for (const Variant& each : Params.array())
            items << each.toString();
        m_params = u"["_qs + items.join(u", "_qs) + u"]"_qs;
    }
    // Writes one line for each modal run, class name first, for example "TdlgCajaCtaMov [1, 0]".
    // The parameters must have been set by then, or the line would read "no parameters".
    void BeforeShow() override
    {
        m_log << m_className + u" "_qs + m_params;
        // Queued, so that it is delivered by the event loop of the modal run and ends it with
        // mrCancel; a direct call would come before that loop has started. With the window as
        // context, Qt drops the call if the window is destroyed first.
        QMetaObject::invokeMethod(this, [this] { SetModalResult(mrCancel); }, Qt::QueuedConnection);
    }

private:
    QString m_className;
    QStringList& m_log;
    // Stays as it is unless SetParams is called, which lets the expected table tell "no
    // parameters" apart from an empty array, written "[]".
    QString m_params = u"no parameters"_qs;
};

// Every window class of the table registered as a recording stand-in while it lives.
class RecordingClasses
{
public:
    RecordingClasses()
    {
        for (const TMenuActionDef& def : MenuActionDefs()) {
            if (def.Class)
                registerClass(QString::fromUtf16(def.Class));
        }
    }
    // The registered functions hold a pointer to this object, so they have to go before it does.
    // An empty registration leaves the class unregistered; it does not bring back one that was
    // there before.
    ~RecordingClasses()
    {
        for (const QString& name : std::as_const(m_names))
            RegisterWindowClass(name, {});
    }
    QStringList log;

private:
    // Several actions may share a class, as acCliFactura and acCliFactMipyme do, so a name can
    // come here more than once. The repeated registration is equivalent to the first, and so is
    // the repeated removal.
    void registerClass(const QString& name)
    {
        m_names << name;
        // Two functions are registered: one creates the window, the other tells whether an open
        // form belongs to this class. Both copy the name; the first also uses this object's log.
        RegisterWindowClass(name, {[this, name](QWidget* owner) -> TCustomWinForm* {
                                       return CreateForm<TRecordingWindow>(owner, name, log);
                                   },
                                   [name](const TForm& form) {
                                       const auto* window = qobject_cast<const TRecordingWindow*>(&form);
                                       return window && window->ClassName() == name;
                                   }});
    }
    QStringList m_names;
};

class MenuActionsTableTest : public testing::Test
{
protected:
    void SetUp() override
    {
        mainForm = CreateTestMainForm();
        // The call hands back the sources in use until now, which are kept for TearDown. The new
        // functions read the fixture's members when they are called, so a test may change the
        // values after the actions are built.
        saved = SetLegalVoucherSources({[this](int PrcID, int Kind) {
                                            sourceCalls << u"ids %1 %2"_qs.arg(PrcID).arg(Kind);
                                            return legalArticles;
                                        },
                                        [this](const QString& name) {
                                            sourceCalls << name;
                                            return planId;
                                        }});
    }
    void TearDown() override
    {
        // The replaced sources refer to this fixture and would be left pointing at a destroyed
        // object.
        SetLegalVoucherSources(saved);
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
    }

    // Kept out of SetUp so that a test can change the registrations first, as the test of the
    // unregistered class does.
    void build() { AddMenuActions(menuActions, host); }

    TAction* action(const QString& name) const
    {
        for (TAction* candidate : menuActions.Actions()) {
            if (candidate->objectName() == name)
                return candidate;
        }
        return nullptr;
    }

    RecordingClasses classes;
    TFormPtr<TForm> mainForm;
    QObject owner;
    TActionList menuActions{&owner};
    MenuActionsTests::RecordingHost host;
    TLegalVoucherSources saved;
    // Two articles although one is needed: the expected parameters contain 77 and not 78, so the
    // first one has to be picked.
    Variant legalArticles = Variant::arrayOf({77, 78});
    Variant planId = 5;
    // Both sources write here in call order, article lookups as "ids" with their two numbers and
    // plan lookups as the name asked for.
    QStringList sourceCalls;
};

// What executing one action must lead to. Modal rows compare the parameters as text, in the form
// TRecordingWindow writes.
struct OpenedCase
{
    const char* action;
    const char* windowClass;
    // "MDI child" for a browser; else the parameters of the modal run.
    const char* opened;
};

// Actions that share a class are told apart by their parameters: acCliCtaDepCA and acCliCtaExtCA
// both open TdlgCliCbteCtaCA, one with 20 as the third value and the other with 21. Browser rows
// must each name a different class, since a class already open would be brought forward instead of
// adding a window.
const OpenedCase OpenedWindows[]{
        {"acUsuarios", "TwndUsuarios", "MDI child"},
        {"acPc", "TwndPcs", "MDI child"},
        {"acBzoEditPermiso", "TwndMenuPermisos", "MDI child"},
        {"acConjuntos", "TwndConjuntos", "MDI child"},
        {"acCliCtasAll", "TwndCliCtas", "MDI child"},
        {"acParamsSys", "TwndParamsSys", "MDI child"},
        {"acPerMenu", "TwndPerMenus", "MDI child"},
        {"acSucursales", "TwndSucursales", "MDI child"},
        {"acParams", "TwndParams", "MDI child"},
        {"acPaises", "TwndPaises", "MDI child"},
        {"acHobbys", "TwndHobbys", "MDI child"},
        {"acProfesiones", "TwndProfesiones", "MDI child"},
        {"acProvincias", "TwndProvincias", "MDI child"},
        {"acLocalidades", "TwndLocalidades", "MDI child"},
        {"acObSociales", "TwndObrasSociales", "MDI child"},
        {"acZonas", "TwndZonas", "MDI child"},
        {"acDoctipos", "TwndDocTipos", "MDI child"},
        {"acEstadoCivil", "TwndEstCiviles", "MDI child"},
        {"acClientes", "TwndClientes", "MDI child"},
        {"acDomClasif", "TwndDomClasifs", "MDI child"},
        {"acTelClasif", "TwndTelClasif", "MDI child"},
        {"acMailClasif", "TwndMailClasif", "MDI child"},
        {"acCliClasif", "TwndCliClasif", "MDI child"},
        {"acEmpresas", "TwndEmpresas", "MDI child"},
        {"acIvaClasif", "TwndIvaClasif", "MDI child"},
        {"acPersonas", "TwndPersonas", "MDI child"},
        {"acBancos", "TwndBancos", "MDI child"},
        {"acProveedores", "TwndProveedores", "MDI child"},
        {"acFeriados", "TwndFeriados", "MDI child"},
        {"acPlanesTal", "TwndPlanesTal", "MDI child"},
        {"acPersonal", "TwndPersonales", "MDI child"},
        {"acCbteGrupos", "TwndCbteGrupos", "MDI child"},
        {"acImpresoras", "TwndImpresoras", "MDI child"},
        {"acProvTipos", "TwndProvTipos", "MDI child"},
        {"acAvisosPrioridad", "TwndAvisosPrioridad", "MDI child"},
        {"acArtRetenciones", "TwndArtRetenciones", "MDI child"},
        {"acImprFiscales", "TwndImprFiscales", "MDI child"},
        {"acIIBBActividades", "TwndIIBBActividades", "MDI child"},
        {"acTarjetas", "TwndTarjetas", "MDI child"},
        {"acMonedasCotiz", "TwndMonedasCotiz", "MDI child"},
        {"acDepartamentos", "TwndDepartamentos", "MDI child"},
        {"acAfiliados", "TwndAfiliados", "MDI child"},
        {"acAfiImagenes", "TwndAfiImagenes", "MDI child"},
        {"acDepClasif", "TwndDepClasifs", "MDI child"},
        {"acAfiliadosUsr", "TwndAfiliadosUsr", "MDI child"},
        {"acFondosClasif", "TwndFondosClasif", "MDI child"},
        {"acCanales", "TwndCanales", "MDI child"},
        {"acSitLaboral", "TwndSitLaborales", "MDI child"},
        {"acRechazoClasif", "TwndRechazoClasifs", "MDI child"},
        {"acTalonarios", "TwndTalonarios", "MDI child"},
        {"acCbteCtrlFec", "TwndCbteCtrlFec", "MDI child"},
        {"acBzoPropDef", "TwndCbteDefs", "MDI child"},
        {"acCbteAnulacion", "TwndCbtesAnulacion", "MDI child"},
        {"acCbteDefConfig", "TwndCbteDefConfigs", "MDI child"},
        {"acCbtesLib", "TwndCbtesLib", "MDI child"},
        {"acCliCbtes", "TwndCliCbtes", "MDI child"},
        {"acCliCbtesCaptacion", "TwndCliCbtesCaptacion", "MDI child"},
        {"acCliCbtesSubsidios", "TwndCliCbtesSubsidios", "MDI child"},
        {"acCliCbtesUsr", "TwndCliCbtesUsr", "MDI child"},
        {"acCliCtaCteDet", "TwndCliCtaCte", "MDI child"},
        {"acCliCbtesLeg", "TwndCliCbtesLeg", "MDI child"},
        {"acCuentas", "TwndCajaCtas", "MDI child"},
        {"acCtasMov", "TwndCtasMov", "MDI child"},
        {"acChequeras", "TwndChequeras", "MDI child"},
        {"acCajaCbtes", "TwndCajaCbtes", "MDI child"},
        {"acCajaCptos", "TwndCajaCptos", "MDI child"},
        {"acBcoCtasCptos", "TwndBcoCtasCptos", "MDI child"},
        {"acBcoCtasMov", "TwndBcoCtasMov", "MDI child"},
        {"acValoresView", "TwndValores", "MDI child"},
        {"acCajero", "TwndCajero", "MDI child"},
        {"acBancoCbtes", "TwndBancoCbtes", "MDI child"},
        {"acBcoCbteConciliacion", "TwndBcoCbtesConciliacion", "MDI child"},
        {"acCuponesView", "TwndValTarjetas", "MDI child"},
        {"acBcoCbteLiqCupones", "TwndBcoCbtesLiqCupones", "MDI child"},
        {"acBcoCbtesLiquidacion", "TwndBcoCbtesLiquidacion", "MDI child"},
        {"acCbtesCajaFF", "TwndCajaCbtesFF", "MDI child"},
        {"acValTransf", "TwndValTrfs", "MDI child"},
        {"acCbtesLiqReintegro", "TwndCbtesLiqReintegros", "MDI child"},
        {"acValEstEvol", "TwndValEstEvol", "MDI child"},
        {"acCbteAEC", "TwndCliCbtesAEC", "MDI child"},
        {"acTasasInt", "TwndTasasInt", "MDI child"},
        {"acGarantes", "TwndGarantes", "MDI child"},
        {"acCliCtasMov", "TwndCliCtasMovCA", "MDI child"},
        {"acCliCtasMovPF", "TwndCliCtasMovPF", "MDI child"},
        {"acCliCtasCptos", "TwndCliCtasCptos", "MDI child"},
        {"acLineasCred", "TwndLineas", "MDI child"},
        {"acTesoreria", "TwndCbtesAprobMng", "MDI child"},
        {"acCliGtias", "TwndGarantias", "MDI child"},
        {"acCreditosUpd", "TwndCreditosUpd", "MDI child"},
        {"acAdminCbtesSolic", "TwndCbtesSolicAprobMng", "MDI child"},
        {"acPlanes", "TwndPlanes", "MDI child"},
        {"acArtSociales", "TwndArtSociales", "MDI child"},
        {"acConvenios", "TwndConvenios", "MDI child"},
        {"acCliCbteLiquidacion", "TwndCliCbtesLiquidacion", "MDI child"},
        {"acProvCbteLiquidacion", "TwndProvCbtesLiquidacion", "MDI child"},
        {"acCliServicios", "TwndCliServicios", "MDI child"},
        {"acInmuebles", "TwndInmuebles", "MDI child"},
        {"acAlquileres", "TwndAlquileres", "MDI child"},
        {"acEmpCbteLiqAlquiler", "TwndEmpCbteLiqAlq", "MDI child"},
        {"acCbtesLiqServicio", "TwndEmpCbteLiqSrv", "MDI child"},
        {"acProvCbtes", "TwndProvCbtes", "MDI child"},
        {"acCblGrupos", "TwndCblGrupos", "MDI child"},
        {"acCblModelos", "TwndCblModelos", "MDI child"},
        {"acCbl", "TwndCbls", "MDI child"},
        {"acCblLibroDiario", "TwndCblLibroDiario", "MDI child"},
        {"acCblBalanceSS", "TwndCblBalanceSS", "MDI child"},
        {"acCblMayores", "TwndCblMayores", "MDI child"},
        {"acCblAsiClasif", "TwndCblAsiClasif", "MDI child"},
        {"acCblBzo", "TwndCblBzo", "MDI child"},
        {"acCblEjercicios", "TwndCblEjercicios", "MDI child"},
        {"acCblPlanes", "TwndCblPlanes", "MDI child"},
        {"acCblPromedios", "TwndCblPromedios", "MDI child"},
        {"acCblOperaciones", "TwndCblOperaciones", "MDI child"},
        {"acCbtesCbl", "TwndCbtesCbl", "MDI child"},
        {"acArticulos", "TwndArticulos", "MDI child"},
        {"acArtCateg", "TwndArtCategs", "MDI child"},
        {"acMarcas", "TwndMarcas", "MDI child"},
        {"acArtFlias", "TwndArtFlias", "MDI child"},
        {"acMercaderias", "TwndMercaderias", "MDI child"},
        {"acArtStkCbtes", "TwndArtStkCbtes", "MDI child"},
        {"acStkArticulos", "TwndArtStock", "MDI child"},
        {"acStkVal", "TwndArtStkVal", "MDI child"},
        {"acLstPrArticulos", "TwndArtLstPrecios", "MDI child"},
        {"acDepositos", "TwndDepositos", "MDI child"},
        {"acArtSistemas", "TwndArtSistemas", "MDI child"},
        {"acImptos", "TwndImpuestos", "MDI child"},
        {"acAfipConsultaOper", "TwndAfipOper", "MDI child"},
        {"acUifConsultaRos", "TwndUifConsultaROS", "MDI child"},
        {"acRegVentas", "TwndRegVentas", "MDI child"},
        {"acRegCompras", "TwndRegCompras", "MDI child"},
        {"acCliCbtesCAE", "TwndCliCbtesCAE", "MDI child"},
        {"acRetTipos", "TwndRetTipos", "MDI child"},
        {"acRetEscalas", "TwndRetEscalas", "MDI child"},
        {"acRetCodigos", "TwndRetenciones", "MDI child"},
        {"acInaesPreAnexos", "TwndInaesAnexos", "MDI child"},
        {"acCbtesRet", "TwndCbtesRet", "MDI child"},
        {"acCliUifMatrices", "TwndCliUifMatrices", "MDI child"},
        {"acReportes", "TwndReportes", "MDI child"},
        {"acExtFunctions", "TwndExtFunctions", "MDI child"},
        {"acQueries", "TwndQueries", "MDI child"},
        {"acArchivos", "TwndArchivos", "MDI child"},
        {"acProcesos", "TwndProcesos", "MDI child"},
        {"acPrcLogs", "TwndPrcLogs", "MDI child"},
        {"acAlertas", "TwndAlertas", "MDI child"},
        {"acCliCuotas", "TdlgCliCuotas", "no parameters"},
        {"acCliReps", "TdlgCliReps", "no parameters"},
        {"acCajaCtasMov", "TdlgCajaCtaMov", "[1, 0]"},
        {"acCliPresup", "TdlgCliPresups", "no parameters"},
        {"acChqPropioCobro", "TdlgBcoChqPropioCobro", "[1, 0]"},
        {"acCliCtaCte", "TdlgCliCuentaCte", "no parameters"},
        {"acCliCbteSell", "TdlgCliCbteSellado", "[1, 0]"},
        {"acArtProvPrecios", "TdlgArtProvPrecios", "[0, 0]"},
        {"acArtProvImport", "TdlgArtProvImportWzd", "no parameters"},
        {"acChqTerceroCobro", "TdlgBcoChqTerceroCobro", "[1, 0]"},
        {"acProvCtaCte", "TdlgProvCtaCte", "no parameters"},
        {"acCanjeValores", "TdlgEmpCanjeValores", "[1, 0]"},
        {"acPersonasImport", "TdlgPersonasImportWzd", "no parameters"},
        {"acCliServiciosArch", "TdlgCliServiciosArch", "no parameters"},
        {"acCliRecibo", "TdlgCliRecibo", "[1, 1, 3]"},
        {"acCliAyudasOrd", "TdlgCliCbteAyudaEcon", "[1, 1, 5, -1]"},
        {"acProvFact", "TdlgProvFactura", "[1, 1, 16]"},
        {"acCliCtaDepCA", "TdlgCliCbteCtaCA", "[1, 1, 20, -1]"},
        {"acCliCtaExtCA", "TdlgCliCbteCtaCA", "[1, 1, 21, -1]"},
        {"acCliCbteCtaDebito", "TdlgCliCbteCtaLiq", "[1, 1, 28, -1]"},
        {"acCliCbteCtaCredito", "TdlgCliCbteCtaLiq", "[1, 1, 29, -1]"},
        {"acBcoCtaDep", "TdlgBcoCbteDepExt", "[1, 1, 30]"},
        {"acBcoCtaExt", "TdlgBcoCbteDepExt", "[1, 1, 31]"},
        {"acCliCbteNFD", "TdlgCliCbteNF", "[1, 1, 18]"},
        {"acCliCbteNFC", "TdlgCliCbteNF", "[1, 1, 19]"},
        {"acBcoCtaGV", "TdlgBcoCbteGesVal", "[1, 1, 32]"},
        {"acCliAyudasPagoIntChq", "TdlgCliAecPagoInt", "[1, 1, 38]"},
        {"acCliReciboDA", "TdlgCliRecibo", "[1, 1, 35]"},
        {"acCliFactura", "TdlgCliFactura", "[1, 1, 39]"},
        {"acProvRemito", "TdlgProvRemito", "[1, 1, 41]"},
        {"acStkInicial", "TdlgCbteStockInicial", "[1, 1, 40]"},
        {"acStkAjuste", "TdlgCbteStockAjuste", "[1, 1, 42]"},
        {"acCliNotaCredDevol", "TdlgCliNCredDevolucion", "[1, 1, 44]"},
        {"acCliFacturaMostrador", "TdlgCliFactMostrador", "[1, 1, 39]"},
        {"acCliAecProv", "TdlgCliCbteAyudaEconProv", "[1, 1, 46]"},
        {"acCbteMigracion", "TdlgCliCbteMigracion", "[1, 1, 55]"},
        {"acProvOrdenPago", "TdlgProvOrdenDePago", "[1, 1, 52, 2, -1]"},
        {"acCliRemito", "TdlgCliRemito", "[1, 1, 57]"},
        {"acCliReciboCancel", "TdlgCliReciboRef", "[1, 1, 58]"},
        {"acBcoCbteResCta", "TdlgBcoCbteResCta", "[1, 1, 33]"},
        {"acEmpCajaIngreso", "TdlgEmpCbteCaja", "[1, 0, 64]"},
        {"acEmpCajaEgreso", "TdlgEmpCbteCaja", "[1, 0, 65]"},
        {"acCliNDFinanciera", "TdlgCliCbteNDFinanciera", "[1, 1, 11]"},
        {"acCliNCFinanciera", "TdlgCliCbteNCFinanciera", "[1, 1, 72]"},
        {"acProvNCFinanciera", "TdlgProvCbteNCFinanciera", "[1, 1, 60]"},
        {"acProvNDFinanciera", "TdlgProvCbteNDFinanciera", "[1, 1, 61]"},
        {"acCliSubsidio", "TdlgCliCbteSubsidio", "[1, 1, 77]"},
        {"acBcoTransfInterCta", "TdlgBcoTransfInterCtas", "[1, 1, 79]"},
        {"acCliRecMostrador", "TdlgCliReciboMostrador", "[1, 1, 3]"},
        {"acProvNotaCredDevol", "TdlgProvNCredDevolucion", "[1, 1, 82]"},
        {"acStkRemitoInt", "TdlgCbteRemitoInt", "[1, 1, 86]"},
        {"acBcoCbteND", "TdlgBcoCbteND", "[1, 1, 70]"},
        {"acProvReciboFiscal", "TdlgProvFactura", "[1, 1, 98]"},
        {"acProvReciboNoFiscal", "TdlgProvFactura", "[1, 1, 99]"},
        {"acCliReciboFiscal", "TdlgCliReciboFiscal", "[1, 1, 104]"},
        {"acCliAecProvCust", "TdlgCliCbteAyudaEconProvCustom", "[1, 1, 46]"},
        {"acProvCbteNFD", "TdlgProvCbteNF", "[1, 1, 113]"},
        {"acCbteCajaFF", "TdlgCbteCajaFF", "[1, 0, 115]"},
        {"acCliCbteReintegro", "TdlgCliCbteReintegro", "[1, 1, 116]"},
        {"acCbteLiqReintegro", "TdlgCbteLiqReintegro", "[1, 0, 117]"},
        {"acCliCbteLeg", "TdlgCliCbteLeg", "[1, 1, 130, 77, 5]"},
        {"acProvRemitoDif", "TdlgProvRemito", "[1, 1, 138]"},
        {"acCliFactMipyme", "TdlgCliFactura", "[1, 1, 143]"},
        {"acCliNDMipyme", "TdlgCliCbteFCE", "[1, 1, 144]"},
        {"acCliSolicPrestamo", "TdlgCliSolicPrestamo", "[1, 1, 147]"},
};

// Works in both directions: each case is executed and compared, then each table row with a class
// must have had a case. A new window action without a case fails in the second half.
TEST_F(MenuActionsTableTest, EveryWindowActionOpensItsClassInItsWayWithItsParameters)
{
    build();
    QSet<QString> checked;
    for (const OpenedCase& c : OpenedWindows) {
        const QString name = QString::fromLatin1(c.action);
        const QString windowClass = QString::fromLatin1(c.windowClass);
        SCOPED_TRACE(c.action);
        TAction* each = action(name);
        ASSERT_NE(each, nullptr);
        checked << name;
        classes.log.clear();
        // Browsers opened by earlier cases stay open through the loop, so the checks compare with
        // the count before this action and not with a fixed number.
        const qsizetype childrenBefore = mainForm->MDIChildren().size();
        ASSERT_TRUE(each->Execute());
        // Compares the text; a plain == on two const char pointers would compare their addresses.
        if (QLatin1String(c.opened) == QLatin1String("MDI child")) {
            EXPECT_TRUE(classes.log.isEmpty()) << classes.log.join(u'\n').toStdString();
            ASSERT_EQ(mainForm->MDIChildren().size(), childrenBefore + 1);
            auto* opened = qobject_cast<TRecordingWindow*>(mainForm->MDIChildren().last());
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->ClassName(), windowClass);
        } else {
            // Exactly one line is allowed, so a dialog run twice fails as well as one with wrong
            // parameters. For acCliRecibo it is "TdlgCliRecibo [1, 1, 3]".
            EXPECT_EQ(classes.log, QStringList{windowClass + u" "_qs + QString::fromLatin1(c.opened)});
            EXPECT_EQ(mainForm->MDIChildren().size(), childrenBefore);
        }
    }
    // No window action of the table escapes the cases.
    for (const TMenuActionDef& def : MenuActionDefs()) {
        if (def.Class) {
            EXPECT_TRUE(checked.contains(QString::fromUtf16(def.Name))) << QString::fromUtf16(def.Name).toStdString();
        }
    }
    // Over the whole table just one action asks the sources, and it asks each once: first the
    // articles for 130 and 2, then the plan by name. The results 77 and 5 end its parameter list,
    // "[1, 1, 130, 77, 5]".
    EXPECT_EQ(sourceCalls, (QStringList{u"ids 130 2"_qs, u"Tit_PlanID"_qs}));
}

// A second browser is opened in between, so the first is neither the active nor the latest window
// when its action runs again. It has to be found by class.
TEST_F(MenuActionsTableTest, ASecondRunOfAMinimisedBrowserRestoresTheOneWindow)
{
    build();
    TAction* acClientes = action(u"acClientes"_qs);
    ASSERT_TRUE(acClientes->Execute());
    ASSERT_EQ(mainForm->MDIChildren().size(), 1);
    TForm* opened = mainForm->MDIChildren().first();
    opened->parentWidget()->showMinimized();
    // Another class's browser is another window.
    ASSERT_TRUE(action(u"acAfiliados"_qs)->Execute());
    ASSERT_TRUE(acClientes->Execute());
    // Two windows, one per class: the repeated run added none.
    ASSERT_EQ(mainForm->MDIChildren().size(), 2);
    EXPECT_EQ(mainForm->MDIChildren().first(), opened);
    EXPECT_FALSE(opened->parentWidget()->isMinimized());
    // Restoring is not enough; the window must also become the active one in place of
    // acAfiliados's browser.
    EXPECT_EQ(mainForm->ActiveMDIChild(), opened);
}

// An action whose window class is missing can be neither enabled nor executed, yet keeps the
// caption given to it.
TEST_F(MenuActionsTableTest, AnActionWhoseClassIsNotRegisteredStaysDisabledWithItsMenuText)
{
    RegisterWindowClass(u"TdlgCliFactura"_qs, {});
    build();
    // Both actions open the removed class with different parameters, so both must be affected.
    for (const char* name : {"acCliFactura", "acCliFactMipyme"}) {
        SCOPED_TRACE(name);
        TAction* each = action(QString::fromLatin1(name));
        each->SetCaption(u"Factura"_qs);
        each->SetEnabled(true);
        EXPECT_FALSE(each->isEnabled());
        EXPECT_FALSE(each->Execute());
        EXPECT_EQ(each->Caption(), u"Factura"_qs);
    }
    // A similar name but a class of its own, TdlgCliFactMostrador, which is still registered.
    EXPECT_TRUE(action(u"acCliFacturaMostrador"_qs)->isEnabled());
    // The note's list: the two actions wait for the sales library.
    QStringList waiting;
    // The waiting list may also hold actions that have no window class; those are skipped because
    // this test is about the removed class alone.
    for (const TMenuActionDef* def : WaitingMenuActions()) {
        if (def->Class)
            waiting << QString::fromUtf16(def->Name) + u" "_qs + QString::fromLatin1(SubsystemLibrary(def->Subsystem));
    }
    EXPECT_EQ(waiting, (QStringList{u"acCliFactura sales"_qs, u"acCliFactMipyme sales"_qs}));
}

// The lookups happen when the action is executed, and a failed one leaves Execute as an ECliError.
// Either a message or one window is expected, never both.
TEST_F(MenuActionsTableTest, TheLegalVoucherNeedsItsArticleAndPlanBeforeAnyWindowOpens)
{
    build();
    struct Case
    {
        Variant articles;
        Variant plan;
        QString error;
    };
    // The first two rows have a good plan and the next two a good article, so each message has one
    // cause. Both no value and an empty array count as no article; -1 and null count as no plan.
    // The last row passes: a single 77 serves as well as an array, and 0 is a valid plan.
    const Case cases[]{
        {Variant(), 5, u"El articulo de legalizacion debe estar asignado por proceso."_qs},
        {Variant::arrayOf({}), 5, u"El articulo de legalizacion debe estar asignado por proceso."_qs},
        {Variant::arrayOf({77}), -1, u"No se pudo obtener el PlanID de la categoría titular"_qs},
        {Variant::arrayOf({77}), Variant::null(), u"No se pudo obtener el PlanID de la categoría titular"_qs},
        {77, 0, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        legalArticles = c.articles;
        planId = c.plan;
        classes.log.clear();
        // Stays empty when nothing is thrown, which is what the last case expects.
        QString raised;
        try {
            action(u"acCliCbteLeg"_qs)->Execute();
        } catch (const ECliError& error) {
            raised = error.message();
        }
        EXPECT_EQ(raised, c.error);
        // On an error the log must be empty, because both values are checked before the dialog is
        // created. On success plan 0 arrives unchanged as the last parameter.
        EXPECT_EQ(classes.log, c.error.isEmpty() ? QStringList{u"TdlgCliCbteLeg [1, 1, 130, 77, 0]"_qs} : QStringList());
    }
}

} // namespace MenuActionsTableTests

#include "test_uMenuActions.moc"
