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

struct RecordingHost : IMenuActionHost
{
    void OpenSession() override { calls << u"OpenSession"_qs; }
    void PrinterSetup() override { calls << u"PrinterSetup"_qs; }
    QStringList calls;
};

struct CategoryActions
{
    const char* category;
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

class MenuActionsTest : public testing::Test
{
protected:
    void SetUp() override { AddMenuActions(menuActions, host); }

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
        const auto& actions = menuActions.Actions();
        for (auto it = actions.crbegin(); it != actions.crend(); ++it) {
            if ((*it)->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return *it;
        }
        return nullptr;
    }

    QObject owner;
    TActionList menuActions{&owner};
    RecordingHost host;
};

TEST_F(MenuActionsTest, NamesCategoriesAndDesignedCaptions)
{
    QHash<QString, QString> expected;
    for (const CategoryActions& row : DesignedActions) {
        for (const char* name : row.names)
            expected.insert(QString::fromLatin1(name), QString::fromLatin1(row.category));
    }
    ASSERT_EQ(expected.size(), 218);
    ASSERT_EQ(menuActions.Actions().size(), 218);
    for (TAction* each : menuActions.Actions()) {
        const QString name = each->objectName();
        ASSERT_TRUE(expected.contains(name)) << name.toStdString();
        EXPECT_EQ(each->Category(), expected.take(name)) << name.toStdString();
        EXPECT_EQ(each->parent(), &owner);
        const QString caption = name == u"acCierre_X"_qs ? u"Cierre X"_qs
                                : name == u"acCierre_Z"_qs ? u"Cierre Z"_qs
                                                           : name;
        EXPECT_EQ(each->Caption(), caption);
    }
    EXPECT_TRUE(expected.isEmpty()) << "missing: " << QStringList(expected.keys()).join(u' ').toStdString();
}

TEST_F(MenuActionsTest, WithTheWindowActionsEveryNameIsUniqueIgnoringCase)
{
    QSet<QString> names;
    for (const char* window : WindowActions)
        names.insert(QString::fromLatin1(window).toLower());
    for (TAction* each : menuActions.Actions())
        names.insert(each->objectName().toLower());
    EXPECT_EQ(names.size(), 225);
}

TEST_F(MenuActionsTest, EveryActionOfTheServersDemoMenuIsFound)
{
    QTemporaryDir folder;
    Database database(DatabaseSettings::sqlite(folder.filePath(u"demo.sqlite"_qs)));
    MigrateServerDatabase(database, [](const QString&) { return u"Clave de prueba 1"_qs; });
    QStringList rowActions;
    database.select(u"SELECT ACTION_NAME FROM MENU WHERE ACTION_NAME IS NOT NULL AND ACTION_NAME <> ''"_qs, {},
                    [&](const QSqlQuery& row) { rowActions << row.value(0).toString(); });
    ASSERT_FALSE(rowActions.isEmpty());
    for (const QString& name : rowActions)
        EXPECT_NE(findAction(name), nullptr) << name.toStdString();
}

TEST_F(MenuActionsTest, OnlyActionsWithSomethingToRunAreEnabled)
{
    struct Case
    {
        const char* name;
        bool runs;
        const char* hostCall;
    };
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
        EXPECT_EQ(each->isEnabled(), c.runs);
        host.calls.clear();
        EXPECT_EQ(each->Execute(), c.runs);
        EXPECT_EQ(host.calls, c.hostCall ? QStringList{QString::fromLatin1(c.hostCall)} : QStringList());
    }
}

TEST(MenuActionsRegistration, ARegisteredActionRunsButTheCoresOwnBindingWins)
{
    int registeredRuns = 0;
    RegisterMenuAction(u"acCbteMigracion"_qs, [&registeredRuns] { ++registeredRuns; });
    RegisterMenuAction(u"acPrnSetup"_qs, [&registeredRuns] { ++registeredRuns; });
    QObject owner;
    TActionList menuActions{&owner};
    RecordingHost host;
    AddMenuActions(menuActions, host);
    for (TAction* each : menuActions.Actions()) {
        if (each->objectName() == u"acCbteMigracion"_qs || each->objectName() == u"acPrnSetup"_qs) {
            EXPECT_TRUE(each->Execute());
        }
    }
    EXPECT_EQ(registeredRuns, 1);
    EXPECT_EQ(host.calls, QStringList{u"PrinterSetup"_qs});
    // Later tests see no trace of it.
    RegisterMenuAction(u"acCbteMigracion"_qs, {});
    RegisterMenuAction(u"acPrnSetup"_qs, {});
}

TEST_F(MenuActionsTest, PasswordChangeOpensTheDialogForTheSessionsOwnUser)
{
    const TUserSession saved = UserSession();
    UserSession().UsrID = 41;
    int shownFor = -1;
    DriveModal([&] { EXPECT_TRUE(action(u"acUsuarioChgPsw"_qs)->Execute()); },
               [](QWidget* widget) { return qobject_cast<TdlgUsuarioChgPsw*>(widget) != nullptr; },
               [&](QWidget* widget) {
                   auto& dialog = *static_cast<TdlgUsuarioChgPsw*>(widget);
                   shownFor = dialog.UsrID();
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
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(QString::fromUtf16(DemoAdminUser), AdminPassword));
        mainForm = CreateTestMainForm();
        grids.emplace();
        AddMenuActions(menuActions, host);
    }
    void TearDown() override
    {
        // Open browsers save their layouts into the grids folder as they close.
        mainForm.reset();
        TApplication::Instance()->SetMainForm(nullptr);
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
    QWidget* frame = opened->parentWidget();
    frame->showMinimized();

    ASSERT_TRUE(acUsuarios->Execute());
    ASSERT_EQ(mainForm->MDIChildren().size(), 1);
    EXPECT_EQ(mainForm->MDIChildren().first(), opened);
    EXPECT_FALSE(frame->isMinimized());
}

} // namespace MenuActionsBrowserTests
