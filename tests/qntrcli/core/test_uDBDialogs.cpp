/*
 * Exercises the confirmation helpers for deleting records and dropping changes, with message boxes
 * recorded instead of shown. Each test queues replies in answers, calls a helper and then checks
 * both the recorded boxes and the state of the dataset. The first three work on in-memory tables;
 * the last one goes through a test server, so it can compare the stored row with what the client
 * list shows.
 */
#include "qntrcli/core/uDBDialogs.h"

#include "BrowserTestServer.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/ClientDataSet.h"
#include "midas/DataSetErrors.h"
#include "midas/Field.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace DBDialogsTest {

// A row that cannot be deleted halfway through a selection: the rows already
// taken out come back, and only they; other changes of the dataset stay pending.
TEST(DeleteSelectedConfirm, ARowThatCannotBeDeletedGivesBackTheOthersAndKeepsEarlierChanges)
{
    RecordingMessageBoxes boxes;
    TClientDataSet table;
    table.FieldDefs().Add("ID", ftInteger, 0, true);
    table.FieldDefs().Add("NOMBRE", ftString, 30);
    table.CreateDataSet();
    for (int id = 1; id <= 3; ++id) {
        table.Append();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Socio %1").arg(id));
        table.Post();
    }
    // Folds the three appended rows into the baseline, so the edit below is the one pending change
    // and ChangeCount can be compared with 1.
    table.MergeChangeLog();
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Pérez"));
    table.Post();
    QList<TBookmark> selected;
    // ID 3 comes last in the selection, so a deletion in list order has already removed ID 2 when
    // the hook below raises.
    for (int recNo : {2, 3}) {
        table.SetRecNo(recNo);
        selected.append(table.GetBookmark());
    }
    table.BeforeDelete = [](TClientDataSet& dataSet) {
        if (dataSet.FieldByName(QStringLiteral("ID"))->AsInteger() == 3)
            RaiseDataSetError(QStringLiteral("No se puede eliminar"));
    };

    EXPECT_ANY_THROW(DeleteSelectedConfirm(table, selected));
    EXPECT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(table.RecordCount(), 3);
    // A rollback that dropped the whole change log would give 0 here, and one that left the
    // removal of ID 2 pending would give 2.
    EXPECT_EQ(table.ChangeCount(), 1) << "the edit made before the deletion";
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOMBRE"))->AsString(), QStringLiteral("Pérez"));
}


TEST(ConfirmCancelChanges, AsksWithTheRecordsNameAndTellsTheAnswer)
{
    RecordingMessageBoxes boxes;
    // Replies are used in order: the first call gets No and returns false, the second gets Yes and
    // returns true.
    boxes.answers = {mrNo, mrYes};
    EXPECT_FALSE(ConfirmCancelChanges(QStringLiteral("Usuarios")));
    EXPECT_TRUE(ConfirmCancelChanges(QStringLiteral("Usuarios")));
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("Confirmar"));
    EXPECT_EQ(boxes.boxes[0].text, QStringLiteral("El registro de Usuarios ha cambiado.\r\nSi cancela se perderán "
                                                  "todos los cambios realizados.\r\r\n¿CANCELA LAS MODIFICACIONES?"));
}

TEST(DeleteRecordConfirm, AsksOnlyWhenToldAndDeletesOnYes)
{
    RecordingMessageBoxes boxes;
    TClientDataSet table;
    table.FieldDefs().Add("ID", ftInteger, 0, true);
    table.CreateDataSet();
    for (int id = 1; id <= 3; ++id) {
        table.Append();
        table.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        table.Post();
    }

    boxes.answers = {mrNo};
    EXPECT_FALSE(DeleteRecordConfirm(table, false, true));
    EXPECT_EQ(table.RecordCount(), 3);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, DeleteConfirmText(1));

    // The single queued No is used up by now, and the box's reply without a queued one has to
    // count as consent for this to return true.
    EXPECT_TRUE(DeleteRecordConfirm(table, false, true));
    EXPECT_TRUE(DeleteRecordConfirm(table, false, false));
    EXPECT_EQ(boxes.boxes.size(), 2) << "no question without Ask";
    // Three rows less the two deletions that went through; the refused one took nothing.
    EXPECT_EQ(table.RecordCount(), 1);
}

// One user, selected by its parameter, deleted on the server; the list is
// refreshed and the dataset closed whether or not the deletion went through.
TEST(DeleteByParamConfirm, DeletesTheRowItsParameterSelectsAndRefreshesTheList)
{
    BrowserTestServer server;
    RecordingMessageBoxes boxes;
    server.exec(QStringLiteral("INSERT INTO USUARIOS (USR_NAME, APELLIDO, NOMBRE, PSW) VALUES ('baja', 'Baja', 'Ana', 'x')"));
    // The insert leaves USR_ID to the database, so the key is read back before it can serve as the
    // parameter value.
    const int userId = server.count(QStringLiteral("SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'baja'"));
    TFBClientDataSet user;
    user.SetRemoteServer(&server.usersModule());
    user.SetProviderName(QStringLiteral("prUsuario"));
    user.Params().CreateParam(ftInteger, QStringLiteral("USR_ID"), TParamType::Input);
    TFBClientDataSet list;
    list.SetRemoteServer(&server.usersModule());
    list.SetProviderName(QStringLiteral("prUsuarios"));
    list.Open();
    // Counted while the new user is present, so a refreshed list must show exactly one row fewer
    // after the deletion.
    const int listed = list.RecordCount();

    boxes.answers = {mrNo};
    DeleteByParamConfirm(user, QStringLiteral("USR_ID"), userId, &list);
    EXPECT_FALSE(user.Active());
    EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = 'baja'")), 1);

    DeleteByParamConfirm(user, QStringLiteral("USR_ID"), userId, &list);
    EXPECT_FALSE(user.Active());
    EXPECT_EQ(server.count(QStringLiteral("SELECT COUNT(*) FROM USUARIOS WHERE USR_NAME = 'baja'")), 0);
    // The list was opened before the deletion and holds its own rows, so the lower count shows
    // that it was fetched again.
    EXPECT_EQ(list.RecordCount(), listed - 1);

    // A parameter name the dataset lacks raises to the caller, and the dataset must still end up
    // closed.
    EXPECT_ANY_THROW(DeleteByParamConfirm(user, QStringLiteral("NO_EXISTE"), 1, &list));
    EXPECT_FALSE(user.Active());
}

} // namespace DBDialogsTest
