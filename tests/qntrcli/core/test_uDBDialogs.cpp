#include "uDBDialogs.h"

#include "ClientDataSet.h"
#include "DataSetErrors.h"
#include "Field.h"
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
    table.MergeChangeLog();
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Pérez"));
    table.Post();
    QList<TBookmark> selected;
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
    EXPECT_EQ(table.ChangeCount(), 1) << "the edit made before the deletion";
    table.First();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NOMBRE"))->AsString(), QStringLiteral("Pérez"));
}

} // namespace DBDialogsTest
