/*
 * Tests the users data module and the free functions that format its names. The formatting tests
 * run on in-memory datasets; the others share a fixture that migrates one SQLite database for the
 * suite, copies it for each test and logs in through the main module before the users module is
 * created. Edits are made in client datasets, sent with ApplyUpdatesMulti, and checked by
 * reopening the datasets or by querying the database file directly. UserSession is global and
 * replaced at each login, so the order of logins within a test decides whose rights later calls
 * have.
 */
#include "qntrcli/datamodules/uMDU.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "server/Database.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "server/ServerMigrations.h"
#include "qntrcli/core/qnSessions.h"
#include "server/TransportTestSupport.h"
#include "qntrcli/core/uMD.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

namespace MDUTest {

// The migration stores this password for the administrator and SetUp logs in with it, so both must
// use the same constant.
const QString AdminPassword = QStringLiteral("Clave de prueba 1");

// Turns on one bit per listed position. An empty list gives a set equal to TGroupSet{}, which the
// tests use for "no groups".
TGroupSet groupsOf(std::initializer_list<int> positions)
{
    TGroupSet set{};
    for (int position : positions)
        ActivateBit(position, set);
    return set;
}

// A local stand-in for tbGrupos.
void fillGroups(TClientDataSet& groups, std::initializer_list<std::pair<int, const char*>> rows)
{
    // Both fields are declared first because CreateDataSet builds the dataset from them, and rows
    // can be appended only after that.
    groups.AddField(QStringLiteral("GRP_POS"), ftSmallint);
    groups.AddField(QStringLiteral("GRUPO"), ftString, 30);
    groups.CreateDataSet();
    for (const auto& [position, name] : rows) {
        groups.Append();
        groups.FieldByName(QStringLiteral("GRP_POS"))->SetAsInteger(position);
        groups.FieldByName(QStringLiteral("GRUPO"))->SetAsString(QString::fromUtf8(name));
        groups.Post();
    }
}

// The result follows the group rows, not the order in which bits were set, so {3, 1} and {1, 3}
// both give "A  |  C". Matching goes by the GRP_POS value rather than the row number: position 40
// is found although there are just four rows, and position 5 has no row and adds nothing.
TEST(GroupSetNames, NamesTheGroupsOfTheSetInPositionOrder)
{
    TClientDataSet groups;
    fillGroups(groups, {{1, "A"}, {2, "B"}, {3, "C"}, {40, "Lejano"}});
    const struct
    {
        TGroupSet set;
        QString names;
    } cases[] = {
        {groupsOf({1, 3}), QStringLiteral("A  |  C")},
        {groupsOf({3, 1}), QStringLiteral("A  |  C")},
        {groupsOf({2}), QStringLiteral("B")},
        {groupsOf({}), QString()},
        {groupsOf({5}), QString()},                          // no group at that position
        {groupsOf({40, 1}), QStringLiteral("A  |  Lejano")}, // past the number of groups
    };
    for (const auto& c : cases)
        EXPECT_EQ(GroupSetNames(c.set, groups), c.names) << c.names.toStdString();
}

// The set has active positions but the open dataset has no rows, so there is nothing to name; the
// result is an empty string, not an error.
TEST(GroupSetNames, WithoutGroupRowsTheNamesStayEmpty)
{
    TClientDataSet groups;
    fillGroups(groups, {});
    EXPECT_EQ(GroupSetNames(groupsOf({1, 3}), groups), QString());
}

// 0 and 3 are the values just outside the valid range. They and Null yield an empty name instead
// of raising, so a row with a missing or wrong level can still be shown.
TEST(VisibilityLevelName, OnlyOneAndTwoHaveNames)
{
    EXPECT_EQ(VisibilityLevelName(1), QStringLiteral("Private"));
    EXPECT_EQ(VisibilityLevelName(2), QStringLiteral("Protected"));
    EXPECT_EQ(VisibilityLevelName(3), QString());
    EXPECT_EQ(VisibilityLevelName(0), QString());
    EXPECT_EQ(VisibilityLevelName(Variant::null()), QString());
}

// The function reads the row the dataset stands on, which after Post is the one just appended:
// point 3 and letter B become "[3 - B]". The book description checked further down ends in this
// same bracketed form.
TEST(FormatTalPtoVtaLetra, ShowsPointOfSaleAndLetter)
{
    TClientDataSet books;
    books.AddField(QStringLiteral("PTO_VTA"), ftInteger);
    books.AddField(QStringLiteral("LETRA_CBTE"), ftString, 1);
    books.CreateDataSet();
    books.Append();
    books.FieldByName(QStringLiteral("PTO_VTA"))->SetAsInteger(3);
    books.FieldByName(QStringLiteral("LETRA_CBTE"))->SetAsString(QStringLiteral("B"));
    books.Post();
    EXPECT_EQ(FormatTalPtoVtaLetra(books), QStringLiteral("[3 - B]"));
}

// The users module against the in-process server on a migrated demo
// database, logged in as the demo administrator.
class MDUServer : public ::testing::Test
{
protected:
    // Migrates once, since the tests need just a copy of the finished file. The callback supplies
    // the administrator's password. The Database is a local object, so it is gone before the first
    // test copies the file.
    static void SetUpTestSuite()
    {
        TransportTestSupport::EnsureCoreApplication();
        s_template = std::make_unique<QTemporaryDir>();
        Database database(DatabaseSettings::sqlite(s_template->filePath(QStringLiteral("qntr.sqlite"))));
        MigrateServerDatabase(database, [](const QString&) { return AdminPassword; });
    }
    // Destroying the QTemporaryDir removes the template file now; as a static member it would
    // otherwise last until the program ends.
    static void TearDownTestSuite() { s_template.reset(); }

    // The steps depend on each other: the database copy and the settings file must exist before
    // TMD is created from them, the login needs TMD, and SetSessionOnModules runs once both
    // modules have been created.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(root.path()).mkdir(QStringLiteral("bin")));
        // Working on a copy keeps one test's users, forms and passwords from reaching the next.
        ASSERT_TRUE(QFile::copy(s_template->filePath(QStringLiteral("qntr.sqlite")),
                                root.filePath(QStringLiteral("qntr.sqlite"))));
        previousDir = QDir::currentPath();
        // The Database entry written below is relative, so the current directory has to be bin for
        // it to lead one level up to this test's copy.
        QDir::setCurrent(root.filePath(QStringLiteral("bin")));
        const QString settings = root.filePath(QStringLiteral("bin/qntrcli.ini"));
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[SETUP]\nConnType=LOCAL\n[LOCAL]\nDatabase=..\\qntr.sqlite\n");
        // Closing flushes the buffered text; TMD is given this path on the next line and has to
        // find the complete content.
        file.close();
        md.reset(CreateDataModule<TMD>(nullptr, settings));
        login(QStringLiteral("admin"), AdminPassword);
        mdu.reset(CreateDataModule<TMDU>(nullptr));
        md->SetSessionOnModules();
    }
    // The users module goes before the main module, the reverse of their creation. The session is
    // global and would otherwise carry over into the next test. The current directory is restored
    // here because root is deleted afterwards with the fixture, and some platforms refuse to
    // remove a directory that is in use.
    void TearDown() override
    {
        mdu.reset();
        md.reset();
        UserSession() = TUserSession();
        QDir::setCurrent(previousDir);
    }

    // CallLogin returns an array with the session id at index 0 and the user id at index 1. The
    // old session is replaced after the call has returned, so a login that throws leaves the
    // previous user in place.
    void login(const QString& user, const QString& password)
    {
        const Variant info =
            Variant::arrayOf({QStringLiteral("1.0"), QStringLiteral("1.0"), QStringLiteral("PC"), QStringLiteral("127.0.0.1")});
        const Variant session = md->CallLogin(user, password, info);
        UserSession() = TUserSession();
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
    }

    // Opens its own connection to the test's database file and so sees what has been saved, not
    // changes still pending in the client datasets.
    QVariant scalar(const QString& sql) const
    {
        Database database(DatabaseSettings::sqlite(root.filePath(QStringLiteral("qntr.sqlite"))));
        return database.scalar(sql);
    }

    static QString text(TClientDataSet* dataSet, const char* field)
    {
        return dataSet->FieldByName(QString::fromLatin1(field))->AsString();
    }
    static void set(TClientDataSet* dataSet, const char* field, const Variant& value)
    {
        dataSet->FieldByName(QString::fromLatin1(field))->SetValue(value);
    }

    // A new form with one object and a permission row of the given groups and level.
    void appendForm(const QString& name, const TGroupSet& groups, int level)
    {
        // -1 is the id used for a form that is not stored yet; GetFrmID gives the same value for
        // an unknown name.
        mdu->tbForm->Params().ParamByName(QStringLiteral("FRM_ID")).SetAsInteger(-1);
        mdu->tbForm->Open();
        mdu->tbForm->Append();
        set(mdu->tbForm, "FRM_NAME", name);
        // Each level is posted before a row is added to the one below, so that the object belongs
        // to this form and the permission to this object. Nothing reaches the server until the
        // caller applies the updates.
        mdu->tbForm->Post();
        mdu->tbFormObjetcs->Append();
        set(mdu->tbFormObjetcs, "FRM_OBJ_NAME", QStringLiteral("tsCuentas"));
        set(mdu->tbFormObjetcs, "FRM_OBJ_CLASS_TYPE", QStringLiteral("TcxTabSheet"));
        mdu->tbFormObjetcs->Post();
        // GRUPO takes the bytes of the set exactly as they lie in memory, so the layout of
        // TGroupSet is also the layout of the stored column.
        mdu->tbFormObjectsPerm->Append();
        set(mdu->tbFormObjectsPerm, "GRUPO",
            QByteArray(reinterpret_cast<const char*>(groups.data()), int(groups.size())));
        set(mdu->tbFormObjectsPerm, "NIVEL_VISIBILIDAD", level);
        mdu->tbFormObjectsPerm->Post();
    }

    // Belongs to the whole suite, while the members below are new for each test because the
    // framework builds a fresh fixture object every time.
    static inline std::unique_ptr<QTemporaryDir> s_template;
    QTemporaryDir root;
    QString previousDir;
    std::unique_ptr<TMD> md;
    std::unique_ptr<TMDU> mdu;
};

TEST_F(MDUServer, MenuRowsComeTopLevelFirstInParentOrder)
{
    mdu->tbMenu->Open();
    // With fewer than two rows the loop would have no pair to compare and would prove nothing
    // about the order.
    ASSERT_GT(mdu->tbMenu->RecordCount(), 1);
    // Starting below 0 lets a first parent of 0 pass. Equal neighbours are allowed, since several
    // entries can share a parent: 0, 0, 1 is in order, 0, 1, 0 is not.
    int previousParent = -1;
    for (mdu->tbMenu->First(); !mdu->tbMenu->Eof(); mdu->tbMenu->Next()) {
        const int parent = mdu->tbMenu->FieldByName(QStringLiteral("PARENT_ID"))->AsInteger();
        EXPECT_GE(parent, previousParent);
        previousParent = parent;
    }
}

// Unknown names are handled in three ways: a form gives -1, a tab without any rule is visible, and
// a parameter raises an exception.
TEST_F(MDUServer, NumberedCallsAnswerForTheSession)
{
    EXPECT_EQ(mdu->GetFrmID(QStringLiteral("TfrmNoExiste")), -1);
    EXPECT_TRUE(mdu->CanUsrViewTab(QStringLiteral("TfrmNoExiste"), QStringLiteral("tsGeneral")));
    EXPECT_EQ(mdu->GetParamValue(QStringLiteral("Tit_PlanID")).toInt(), 1);
    EXPECT_THROW(mdu->GetParamValue(QStringLiteral("NoExiste")), Exception);
}

TEST_F(MDUServer, UserGroupsAreEmptyWithoutARowOrWithoutGroups)
{
    TGroupSet groups = groupsOf({1});
    mdu->GetUsrGrupos(UserSession().UsrID, groups);
    EXPECT_TRUE(BitIsActive(groups, 1)) << "the administrator is in the system group";
    EXPECT_FALSE(mdu->tbUsrPrm->Active());

    // groups still holds group 1 from the call above, so an empty result shows that the call
    // clears its output when the user has no row, rather than leaving the old value.
    mdu->GetUsrGrupos(9999, groups);
    EXPECT_EQ(groups, TGroupSet{});
    EXPECT_FALSE(mdu->tbUsrPrm->Active());
}

TEST_F(MDUServer, AUserSavedInOneCallIsReadBackWithoutItsPassword)
{
    TFBClientDataSet* user = mdu->tbUsuario;
    user->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(-1);
    user->Open();
    user->Append();
    // These values are there straight after Append, before the test has set anything.
    EXPECT_EQ(text(user, "ALERTS_ON_LOGIN"), QStringLiteral("N"));
    EXPECT_EQ(user->FieldByName(QStringLiteral("SESSION_TIMEOUT"))->AsInteger(), 0);
    set(user, "USR_NAME", QStringLiteral("nueva"));
    set(user, "APELLIDO", QStringLiteral("Pérez"));
    set(user, "PSW", QStringLiteral("no se guarda"));
    Variant ownerData;
    // The row has not been posted at this point. The save includes it all the same, as the lookup
    // by USR_NAME below confirms.
    mdu->ApplyUpdatesMulti({user}, ownerData);
    // A successful save leaves no pending changes; the rejected save tested further down keeps
    // them.
    EXPECT_EQ(user->ChangeCount(), 0);
    user->Close();

    const int id = scalar(QStringLiteral("SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'nueva'")).toInt();
    ASSERT_GT(id, 0);
    user->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(id);
    user->Open();
    ASSERT_EQ(user->RecordCount(), 1);
    EXPECT_EQ(text(user, "APELLIDO"), QStringLiteral("Pérez"));
    // The client gets a fixed mask instead of the password, and the query that follows shows that
    // the column does not hold the typed text either.
    EXPECT_EQ(text(user, "PSW"), QStringLiteral("********"));
    EXPECT_NE(scalar(QStringLiteral("SELECT PSW FROM USUARIOS WHERE USR_ID = %1").arg(id)).toString(),
              QStringLiteral("no se guarda"));

    // Filled beforehand so that the comparison can tell a cleared set from an untouched one.
    TGroupSet groups = groupsOf({2});
    mdu->GetUsrGrupos(id, groups); // GRUPOS is Null
    EXPECT_EQ(groups, TGroupSet{});
}

TEST_F(MDUServer, PermissionRowsNameTheirGroupsAndLevel)
{
    appendForm(QStringLiteral("TfrmPrueba"), groupsOf({1, 3}), 1);
    // The level name is calculated on the client and is available before anything has been saved.
    EXPECT_EQ(text(mdu->tbFormObjectsPerm, "Nivel"), QStringLiteral("Private"));
    Variant ownerData;
    // Just the master is passed; its object and permission rows travel with it, as the reopened
    // form shows.
    mdu->ApplyUpdatesMulti({mdu->tbForm}, ownerData);
    const int formId = mdu->GetFrmID(QStringLiteral("TfrmPrueba"));
    ASSERT_GT(formId, 0);
    mdu->tbForm->Close();
    EXPECT_FALSE(mdu->tbGrupos->Active()) << "closing the form closes the groups";

    mdu->tbForm->Params().ParamByName(QStringLiteral("FRM_ID")).SetAsInteger(formId);
    mdu->tbForm->Open();
    EXPECT_TRUE(mdu->tbGrupos->Active());
    EXPECT_EQ(mdu->GroupCount(), 8);
    ASSERT_EQ(mdu->tbFormObjectsPerm->RecordCount(), 1);
    // The set {1, 3} was stored as bytes and comes back as the names of the groups at positions 1
    // and 3; the group at position 2 does not appear.
    EXPECT_EQ(text(mdu->tbFormObjectsPerm, "cGrupos"), QStringLiteral("Sistema  |  Cajeros"));
    EXPECT_EQ(text(mdu->tbFormObjectsPerm, "Nivel"), QStringLiteral("Private"));

    // The administrator is in group 1, for which the tab is private.
    EXPECT_FALSE(mdu->CanUsrViewTab(QStringLiteral("TfrmPrueba"), QStringLiteral("tsCuentas")));
    EXPECT_TRUE(mdu->CanUsrViewTab(QStringLiteral("TfrmPrueba"), QStringLiteral("tsOtra")));

    // Reads the same objects and permissions through a second pair of datasets, separate from
    // those used for editing the form.
    mdu->OpenFrmObjs(formId);
    ASSERT_EQ(mdu->tbFrmObjs->RecordCount(), 1);
    EXPECT_EQ(text(mdu->tbFrmObjs, "FRM_OBJ_NAME"), QStringLiteral("tsCuentas"));
    EXPECT_EQ(mdu->tbFrmObjsPerm->RecordCount(), 1);
    mdu->CloseFrmObjs();
    EXPECT_FALSE(mdu->tbFrmObjs->Active());
    // An id of 0 means no form, so the datasets stay closed instead of opening empty.
    mdu->OpenFrmObjs(0);
    EXPECT_FALSE(mdu->tbFrmObjs->Active());

    // An object goes with its rules.
    mdu->tbFormObjetcs->Delete();
    mdu->ApplyUpdatesMulti({mdu->tbForm}, ownerData);
    // Both counts cover the whole table, so they rely on the demo database having no form objects
    // of its own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORM_OBJECTS_PERM")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FORM_OBJECTS")).toInt(), 0);
}

// Level 3 can be posted locally, where it merely has an empty name; the refusal comes when the
// updates are applied. If no ECliError were thrown, message would stay empty and the checks on its
// text would fail.
TEST_F(MDUServer, ARejectedSaveRaisesTheCollectedErrorsAndKeepsTheChanges)
{
    appendForm(QStringLiteral("TfrmPrueba"), groupsOf({2}), 3);
    EXPECT_EQ(text(mdu->tbFormObjectsPerm, "Nivel"), QString());
    Variant ownerData;
    QString message;
    try {
        mdu->ApplyUpdatesMulti({mdu->tbForm}, ownerData);
    } catch (const ECliError& error) {
        message = error.message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Se ha producido 1 error."))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("El nivel de visibilidad debe ser 1 (Private) o 2 (Protected).")))
        << message.toStdString();
    // The changes stay pending, so the user can correct the row and save again.
    EXPECT_GT(mdu->tbForm->ChangeCount(), 0);
    // Only the permission row is wrong, yet the form was not stored either: the save succeeds or
    // fails as a whole.
    EXPECT_EQ(mdu->GetFrmID(QStringLiteral("TfrmPrueba")), -1);

    // A second try starts its count again.
    message.clear();
    // Errors left over from the first attempt would make this message report 2 instead of 1.
    try {
        mdu->ApplyUpdatesMulti({mdu->tbForm}, ownerData);
    } catch (const ECliError& error) {
        message = error.message();
    }
    EXPECT_TRUE(message.startsWith(QStringLiteral("Se ha producido 1 error."))) << message.toStdString();
}

TEST_F(MDUServer, PasswordsChangeOnlyThroughTheirCalls)
{
    // A wrong current password is refused, and the stored one stays valid, as the next call
    // depends on it.
    EXPECT_THROW(mdu->ChangeUsrPsw(QStringLiteral("otra"), QStringLiteral("Nueva clave 2")), Exception);
    mdu->ChangeUsrPsw(AdminPassword, QStringLiteral("Nueva clave 2"));
    EXPECT_NO_THROW(login(QStringLiteral("admin"), QStringLiteral("Nueva clave 2")));

    const int clerk = scalar(QStringLiteral("SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'")).toInt();
    ASSERT_GT(clerk, 0);
    // Must run while the administrator is still logged in, because the login that follows hands
    // the session to the clerk.
    mdu->ResetUsrPsw(clerk, QStringLiteral("Clave del cajero 3"));
    EXPECT_NO_THROW(login(QStringLiteral("cajero"), QStringLiteral("Clave del cajero 3")));
    EXPECT_THROW(mdu->ResetUsrPsw(clerk, QStringLiteral("Otra clave 4")), Exception) << "a clerk resets nothing";
}

TEST_F(MDUServer, AClonedUserLogsInWithItsOwnPasswordAndTheSourcesGroups)
{
    const int clerk = scalar(QStringLiteral("SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'")).toInt();
    // All seven copy options are switched on; the group comparison below relies on that.
    const int copy = mdu->CloneUsr(clerk, QStringLiteral("cajero-Copia"), QStringLiteral("5908.k"), QStringLiteral("Paz"),
                                   QStringLiteral("Ana"), QStringLiteral(" ana@caja.ar "),
                                   {true, true, true, true, true, true, true});
    ASSERT_GT(copy, 0);
    // The mail is passed with a space at each end and stored without them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MAIL FROM USUARIOS WHERE USR_ID = %1").arg(copy)).toString(),
              QStringLiteral("ana@caja.ar"));
    TGroupSet copied;
    mdu->GetUsrGrupos(copy, copied);
    TGroupSet source;
    mdu->GetUsrGrupos(clerk, source);
    EXPECT_EQ(copied, source);
    // Comes last because it replaces the administrator's session with that of the new user.
    EXPECT_NO_THROW(login(QStringLiteral("cajero-Copia"), QStringLiteral("5908.k")));
}

TEST_F(MDUServer, SystemParametersBringTheGroupsAlong)
{
    // Takes whichever parameter has the lowest id, so the test does not depend on a particular
    // number.
    const int id = scalar(QStringLiteral("SELECT MIN(PARAM_ID) FROM PARAM_SYS")).toInt();
    mdu->tbParamSys->Params().ParamByName(QStringLiteral("PARAM_ID")).SetAsInteger(id);
    mdu->tbParamSys->Open();
    EXPECT_EQ(mdu->tbParamSys->RecordCount(), 1);
    // Opening the parameter opens the groups and closing it closes them, just as the form dataset
    // does.
    EXPECT_TRUE(mdu->tbGrupos->Active());
    EXPECT_EQ(mdu->GroupCount(), 8);
    mdu->tbParamSys->Close();
    EXPECT_FALSE(mdu->tbGrupos->Active());
}

TEST_F(MDUServer, TypedParametersAndMenuPermissionsOpenWithTheirDetails)
{
    const int param = scalar(QStringLiteral("SELECT PARAM_ID FROM PARAM WHERE PARAM_NAME = 'CuotaSocialImporte'")).toInt();
    mdu->tbParam->Params().ParamByName(QStringLiteral("PARAM_ID")).SetAsInteger(param);
    mdu->tbParam->Open();
    ASSERT_EQ(mdu->tbParam->RecordCount(), 1);
    EXPECT_EQ(text(mdu->tbParam, "PARAM_TYPE"), QStringLiteral("Currency"));
    ASSERT_EQ(mdu->tbParamDet->RecordCount(), 1);
    // The type is in the master row and the value in its single detail row, as text with a decimal
    // point.
    EXPECT_EQ(text(mdu->tbParamDet, "VALOR"), QStringLiteral("2500.00"));

    mdu->tbBzoPermMenu->Open();
    ASSERT_FALSE(mdu->tbBzoPermMenu->IsEmpty());
    // The list supplies the id of its current row, which is then used to open that permission by
    // itself in tbBzoPermiso.
    const int permission = mdu->tbBzoPermMenu->FieldByName(QStringLiteral("BZO_PERM_ID"))->AsInteger();
    mdu->tbBzoPermiso->Params().ParamByName(QStringLiteral("BZO_PERM_ID")).SetAsInteger(permission);
    mdu->tbBzoPermiso->Open();
    ASSERT_EQ(mdu->tbBzoPermiso->RecordCount(), 1);
    EXPECT_FALSE(text(mdu->tbBzoPermiso, "DescripcionFull").isEmpty());
}

// A new user's rows take their defaults, number themselves and go to the
// server with him and his photo in one call.
TEST_F(MDUServer, AssignmentRowsTakeTheirDefaultsAndAreSavedWithTheUserAndHisPhoto)
{
    TFBClientDataSet* user = mdu->tbUsuario;
    user->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(-1);
    user->Open();
    user->Append();
    set(user, "USR_NAME", QStringLiteral("asignada"));
    set(user, "PSW", QStringLiteral("Clave 5"));
    // The user row is posted first so that the assignment rows below have a master to belong to.
    user->Post();

    mdu->tbUsrSuc->Append();
    EXPECT_EQ(text(mdu->tbUsrSuc, "DEFECTO"), QStringLiteral("N"));
    set(mdu->tbUsrSuc, "SUC_ID", scalar(QStringLiteral("SELECT MIN(SUC_ID) FROM SUCURSALES")).toInt());
    mdu->tbUsrSuc->Post();

    mdu->tbPcUsrDep->Append();
    EXPECT_EQ(mdu->tbPcUsrDep->FieldByName(QStringLiteral("DEP_PERFIL_ID"))->AsInteger(), 3);
    set(mdu->tbPcUsrDep, "DEP_ID", scalar(QStringLiteral("SELECT MIN(DEP_ID) FROM DEPOSITOS")).toInt());
    mdu->tbPcUsrDep->Post();
    // The name is derived from the default profile 3 checked above; the test never sets it.
    EXPECT_EQ(text(mdu->tbPcUsrDep, "DepPerfil"), QStringLiteral("Ingreso / Egreso"));

    mdu->tbPcUsrAlert->Append();
    EXPECT_EQ(text(mdu->tbPcUsrAlert, "ENABLED"), QStringLiteral("S"));
    set(mdu->tbPcUsrAlert, "ALERTA_ID", scalar(QStringLiteral("SELECT MIN(ALERTA_ID) FROM ALERTAS")).toInt());
    mdu->tbPcUsrAlert->Post();

    mdu->tbPcUsrCta->Append();
    set(mdu->tbPcUsrCta, "CTA_ID", scalar(QStringLiteral("SELECT MIN(CTA_ID) FROM CUENTAS")).toInt());
    set(mdu->tbPcUsrCta, "CTA_TIPO_RAIZ_ID", 1);
    set(mdu->tbPcUsrCta, "CTA_TIPO_RAIZ_DSCR", QStringLiteral("Caja"));
    set(mdu->tbPcUsrCta, "CTA_TIPO", QStringLiteral("Caja chica"));
    mdu->tbPcUsrCta->Post();
    // Joins the two descriptions with a colon: "Caja" and "Caja chica" give "Caja: Caja chica".
    EXPECT_EQ(text(mdu->tbPcUsrCta, "sCtaTipoDscrFull"), QStringLiteral("Caja: Caja chica"));

    mdu->tbPcUsrTal->Append();
    set(mdu->tbPcUsrTal, "PC_ID", scalar(QStringLiteral("SELECT MIN(PC_ID) FROM PCS")).toInt());
    set(mdu->tbPcUsrTal, "TAL_ID", scalar(QStringLiteral("SELECT MIN(TAL_ID) FROM PC_USR_TAL")).toInt());
    set(mdu->tbPcUsrTal, "CBTEDEF_ID", scalar(QStringLiteral("SELECT MIN(CBTEDEF_ID) FROM PC_USR_TAL")).toInt());
    set(mdu->tbPcUsrTal, "DESCRIPCION", QStringLiteral("Facturas"));
    set(mdu->tbPcUsrTal, "PTO_VTA", 3);
    set(mdu->tbPcUsrTal, "LETRA_CBTE", QStringLiteral("B"));
    mdu->tbPcUsrTal->Post();
    // The description is followed by point of sale and letter, with a space at both ends that
    // belongs to the expected text.
    EXPECT_EQ(text(mdu->tbPcUsrTal, "Dscr_tal_full"), QStringLiteral(" Facturas [3 - B] "));
    // The order number continues from the rows already present under this book: the first row gets
    // 1 and, once that is posted, the second gets 2.
    for (int copies : {1, 2}) {
        mdu->tbPcUsrTalRepSys->Append();
        EXPECT_EQ(mdu->tbPcUsrTalRepSys->FieldByName(QStringLiteral("NRO_ORDEN"))->AsInteger(), copies);
        EXPECT_EQ(mdu->tbPcUsrTalRepSys->FieldByName(QStringLiteral("MAIL_OPC_ID"))->AsInteger(), 1);
        set(mdu->tbPcUsrTalRepSys, "REP_SYS_ID", copies);
        set(mdu->tbPcUsrTalRepSys, "OPC_IMP_ID", 2);
        set(mdu->tbPcUsrTalRepSys, "CANT_COPIAS", copies);
        mdu->tbPcUsrTalRepSys->Post();
    }

    TFBClientDataSet* photo = mdu->tbUsrImagen;
    photo->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(8);
    photo->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(-1);
    photo->Open();
    photo->Append();
    set(photo, "BZO_ID", 8);
    set(photo, "ID", user->FieldByName(QStringLiteral("USR_ID"))->Value());
    set(photo, "IMAGEN", QByteArray("jpeg"));
    photo->Post();

    Variant ownerData;
    mdu->ApplyUpdatesMulti({user, photo}, ownerData);
    const int id = scalar(QStringLiteral("SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'asignada'")).toInt();
    ASSERT_GT(id, 0);
    for (const char* table : {"USR_SUC", "PC_USR_DEP", "PC_USR_ALERT", "PC_USR_CTA", "PC_USR_TAL"})
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE USR_ID = %2").arg(QLatin1String(table)).arg(id))
                      .toInt(),
                  1)
            << table;
    // The reports are counted through their book, which ties them to the user; the loop above
    // added two.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL t ON "
                                    "t.PC_USR_TAL_ID = r.PC_USR_TAL_ID WHERE t.USR_ID = %1").arg(id))
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 8 AND ID = %1").arg(id)).toInt(), 1);
}

// Deleting a book takes its reports along.
TEST_F(MDUServer, ABooksReportsGoWithIt)
{
    const int admin = UserSession().UsrID;
    mdu->tbUsuario->Params().ParamByName(QStringLiteral("USR_ID")).SetAsInteger(admin);
    mdu->tbUsuario->Open();
    // Without a book there would be nothing to attach the report to or to delete.
    ASSERT_FALSE(mdu->tbPcUsrTal->IsEmpty());
    // Adds a report to the current book so that the final count of 0 shows a deletion and not a
    // book that never had any.
    mdu->tbPcUsrTalRepSys->Append();
    set(mdu->tbPcUsrTalRepSys, "REP_SYS_ID", 1);
    set(mdu->tbPcUsrTalRepSys, "OPC_IMP_ID", 1);
    set(mdu->tbPcUsrTalRepSys, "CANT_COPIAS", 1);
    mdu->tbPcUsrTalRepSys->Post();
    // The id has to be read before Delete, after which the dataset no longer stands on this book.
    const int book = mdu->tbPcUsrTal->FieldByName(QStringLiteral("PC_USR_TAL_ID"))->AsInteger();
    mdu->tbPcUsrTal->Delete();
    Variant ownerData;
    mdu->ApplyUpdatesMulti({mdu->tbUsuario}, ownerData);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM PCUSRTAL_REPSYS WHERE PC_USR_TAL_ID = %1").arg(book)).toInt(), 0);
}

// The voucher dialogs' cash limit: in force, its value at the date, and the
// day's total with the amount being entered.
TEST_F(MDUServer, CashLimitsAnswerThroughTheirCalls)
{
    const QString limit = QStringLiteral("LIMITE_DIA_DEP_EFVO_AM");
    EXPECT_TRUE(mdu->IsLimiteActivo(limit));
    EXPECT_FALSE(mdu->IsLimiteActivo(QStringLiteral("LIMITE_DIA_EXT_EFVO_AMV")));
    EXPECT_EQ(mdu->GetLimiteValor(limit, TDateTime::encodeDate(2026, 3, 1)).toCurrency(), Currency::fromInt(1000000));
    // Nothing else counts towards this limit on that day, so the total is the amount being
    // entered: 0 + 250 = 250.
    EXPECT_EQ(mdu->GetLimiteAcumDia(limit, 30, 1, TDateTime::encodeDate(2026, 3, 1), Currency::fromInt(250)),
              Currency::fromInt(250));
    EXPECT_EQ(mdu->GetClonePassword(), QStringLiteral("5908.k"));
}

} // namespace MDUTest
