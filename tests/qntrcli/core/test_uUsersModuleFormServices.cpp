/*
 * Runs the form services template against a fake users module, with datasets in memory in place of
 * a real server. Objects and their permissions are read from nested local datasets, while the help
 * row travels from FormRowServer to formRow through the provider interface. The fake records what
 * was opened, closed and requested, which lets the tests tell which module answered and whether it
 * was left closed.
 */
#include "FormServicesFixture.h"

#include "midas/AppServer.h"
#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "qntrcli/core/uUsersModuleFormServices.h"

#include <gtest/gtest.h>

#include <memory>

namespace UsersModuleFormServicesTests {

// Serves one form row as the server's prForm would, whatever the FRM_ID.
class FormRowServer : public IAppServer
{
public:
    // Keeps the parameters it received, so a test can tell whether a request arrived: lastParams
    // stays unassigned until the first one.
    Variant AS_GetRecords(const QString&, int, int& recsOut, int, const QString&, Variant& params,
                          Variant&) override
    {
        lastParams = params;
        recsOut = row.RecordCount();
        return row.Data();
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return refuse(); }
    Variant AS_GetParams(const QString&, Variant&) override { return refuse(); }
    Variant AS_DataRequest(const QString&, const Variant&) override { return refuse(); }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return refuse(); }
    Variant Call(int, VariantArray&) override { return refuse(); }

    TClientDataSet row;
    Variant lastParams;

private:
    // Throws, so a service that used another server call would fail its test instead of getting an
    // empty answer.
    static Variant refuse() { throw Exception(QStringLiteral("no disponible")); }
};

// The users module's side the services read: the form row and the objects
// with their nested permission rows.
struct FakeUsersModule
{
    // Both ends of the form row get the same fields, but only the server's is created here;
    // formRow stays closed until a service opens it through the provider.
    FakeUsersModule()
    {
        for (TClientDataSet* dataSet : {&server.row, static_cast<TClientDataSet*>(&formRow)}) {
            dataSet->AddField(QStringLiteral("FRM_ID"), ftInteger);
            dataSet->AddField(QStringLiteral("FRM_HELP"), ftMemo);
            dataSet->AddField(QStringLiteral("FRM_HELP_URL"), ftString, 500);
        }
        server.row.CreateDataSet();
        formRow.SetNegativeKeys(false);
        formRow.Params().CreateParam(ftInteger, QStringLiteral("FRM_ID"), TParamType::Input);
        formRow.SetRemoteServer(&server);
        formRow.SetProviderName(QStringLiteral("prForm"));

        objects.AddField(QStringLiteral("FRM_OBJ_NAME"), ftString, 100);
        objects.AddField(QStringLiteral("FRM_OBJ_CAPTION"), ftString, 75);
        objects.AddField(QStringLiteral("USR_GRP_REQUIRED"), ftBlob);
        // The permission rows live inside this field of each object. The field and its link to the
        // permissions dataset are set up before CreateDataSet builds the structure.
        permissionsField = objects.AddDataSetField(QStringLiteral("qrFrmObjsPerm"));
        permissions.AddField(QStringLiteral("GRUPO"), ftBlob);
        permissions.AddField(QStringLiteral("NIVEL_VISIBILIDAD"), ftSmallint);
        permissions.SetDataSetField(permissionsField);
        objects.SetNegativeKeys(false);
        permissions.SetNegativeKeys(false);
        objects.CreateDataSet();
    }

    // Gives 7 for every name, the id the tests use throughout.
    int GetFrmID(const QString&) { return 7; }
    void OpenFrmObjs(int FrmID) { openedFor = FrmID; }
    void CloseFrmObjs() { ++closes; }

    FormRowServer server;
    TFBClientDataSet formRow;
    TFBClientDataSet objects;
    TFBClientDataSet permissions;
    TDataSetField* permissionsField = nullptr;
    // The template reaches the datasets through these pointer names, so they must match the ones
    // it uses.
    TFBClientDataSet* const tbForm = &formRow;
    TFBClientDataSet* const tbFrmObjs = &objects;
    TFBClientDataSet* const tbFrmObjsPerm = &permissions;
    int openedFor = 0;
    int closes = 0;
};

TEST(UsersModuleFormServices, ObjectsComeWithTheirPermissionRowsAndTheDataSetsAreClosed)
{
    FakeUsersModule module;
    module.objects.Append();
    module.objects.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->SetAsString(QStringLiteral("edClave"));
    module.objects.FieldByName(QStringLiteral("FRM_OBJ_CAPTION"))->SetAsString(QStringLiteral("Clave"));
    module.objects.Post();
    // These rows are added while edClave is the current object, so they belong to it: group 3 gets
    // level 1 and group 4 level 2.
    for (const auto& [group, level] : {std::pair{3, 1}, std::pair{4, 2}}) {
        module.permissions.Append();
        module.permissions.FieldByName(QStringLiteral("GRUPO"))->SetAsBytes(StoredGroups({group}).toBytes());
        module.permissions.FieldByName(QStringLiteral("NIVEL_VISIBILIDAD"))->SetValue(level);
        module.permissions.Post();
    }
    // From here the current object is edNombre, which gets a required group and no permission
    // rows.
    module.objects.Append();
    module.objects.FieldByName(QStringLiteral("FRM_OBJ_NAME"))->SetAsString(QStringLiteral("edNombre"));
    module.objects.FieldByName(QStringLiteral("USR_GRP_REQUIRED"))->SetAsBytes(StoredGroups({5}).toBytes());
    module.objects.Post();

    TUsersModuleFormServices<FakeUsersModule> services(module);
    const TFormObjects objects = services.ReadFormObjects(7);
    EXPECT_EQ(module.openedFor, 7);
    EXPECT_EQ(module.closes, 1);
    ASSERT_EQ(objects.size(), 2);
    // The braces clear every bit, so the set holds just the groups activated below.
    TGroupSet both{};
    ActivateBit(3, both);
    ActivateBit(4, both);
    EXPECT_EQ(objects[0].Caption, "Clave");
    EXPECT_EQ(objects[0].Permissions.size(), 2);
    // A user in groups 3 and 4 matches both rows and gets level 2, not 1.
    EXPECT_EQ(ObjectLevel(objects[0], both), 2);
    EXPECT_TRUE(objects[0].RequiredGroups.isNull());
    EXPECT_TRUE(objects[1].Permissions.isEmpty());
    TGroupSet fifth{};
    ActivateBit(5, fifth);
    EXPECT_TRUE(ObjectRequired(objects[1], fifth));
}

TEST(UsersModuleFormServices, HelpIsReadFromTheFormRowWhichIsClosedAgain)
{
    FakeUsersModule module;
    TUsersModuleFormServices<FakeUsersModule> services(module);
    // The server has no row yet: an empty answer means no help, not an error.
    EXPECT_FALSE(services.FormHasHelp(7));

    module.server.row.Append();
    module.server.row.FieldByName(QStringLiteral("FRM_ID"))->SetValue(7);
    module.server.row.FieldByName(QStringLiteral("FRM_HELP"))->SetAsString(QStringLiteral("Cómo cargar un cliente"));
    module.server.row.Post();
    EXPECT_TRUE(services.FormHasHelp(7));
    // FormHasHelp opened the row to read it and must leave it closed for the next use.
    EXPECT_FALSE(module.formRow.Active());
}

// With a module of its own for the help, the form row is that module's:
// the users module's row is never opened.
TEST(UsersModuleFormServices, HelpComesFromTheHelpModuleWhenGiven)
{
    FakeUsersModule users;
    FakeUsersModule help;
    help.server.row.Append();
    help.server.row.FieldByName(QStringLiteral("FRM_ID"))->SetValue(7);
    help.server.row.FieldByName(QStringLiteral("FRM_HELP"))->SetAsString(QStringLiteral("Ayuda"));
    help.server.row.Post();
    TUsersModuleFormServices<FakeUsersModule, FakeUsersModule> services(users, help);
    EXPECT_TRUE(services.FormHasHelp(7));
    // An array of parameters shows that the request reached the help module's server; the users
    // module's server saw none.
    EXPECT_EQ(help.server.lastParams.isArray(), true);
    EXPECT_TRUE(users.server.lastParams.isEmptyOrNull());
    EXPECT_EQ(services.GetFrmID(u"x"_qs), 7);
    services.ReadFormObjects(7);
    // Only the help moves to the other module: the form objects are still opened on the users
    // module.
    EXPECT_EQ(users.openedFor, 7);
    EXPECT_EQ(help.openedFor, 0);
}

} // namespace UsersModuleFormServicesTests
