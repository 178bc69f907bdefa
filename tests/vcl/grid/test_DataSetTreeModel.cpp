/*
 * Checks that DataSetTreeModel turns a flat dataset into a tree by linking rows through ID and
 * PARENT_ID, and keeps that tree in step with the dataset. The fixture wires model, data source
 * and table together; the tests then change the table or the model and compare the tree, written
 * as text by outline(), with the expected one. The cursor is followed both ways, from table to
 * model and from model to table. Sorting is checked by the order of siblings and by the indexes
 * left on the table.
 */
#include "vcl/grid/DataSetTreeModel.h"

#include "TreeFixture.h"

#include <QAbstractItemModelTester>

#include <functional>
#include <memory>

namespace DataSetTreeModelTest {

class DataSetTreeModelTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // The tester listens to the model's signals and checks its structure after changes. It is
        // attached before the fields, columns and source are set, so those steps are checked too.
        // In Warning mode a broken rule is logged and does not fail the test.
        tester = std::make_unique<QAbstractItemModelTester>(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
        model.SetKeyField(QStringLiteral("ID"));
        model.SetParentField(QStringLiteral("PARENT_ID"));
        GridColumn name;
        name.fieldName = QStringLiteral("NOMBRE");
        name.caption = QStringLiteral("Cuenta");
        model.SetColumns({name});
        model.SetDataSource(&source);
    }

    // The tree as text: "Activo(Caja(Caja chica) Bancos) Pasivo ...".
    QString outline(const QModelIndex& parent = {}) const
    {
        QStringList nodes;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex node = model.index(row, 0, parent);
            QString text = node.data().toString();
            // Only a node with children gets brackets, so a leaf is its bare name. The recursion
            // ends at the leaves, which relies on the model having cut any cycle of parents.
            if (model.rowCount(node) > 0)
                text += QLatin1Char('(') + outline(node) + QLatin1Char(')');
            nodes.append(text);
        }
        return nodes.join(QLatin1Char(' '));
    }

    // Declared before the tester, which points at it, so that the tester is destroyed first.
    DataSetTreeModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DataSetTreeModelTest, RowsHangFromTheirParentsAndNoRowIsLost)
{
    // The root record is its own parent, Pasivo's parent is missing and the
    // cycle 6 <-> 7 comes to the top at its first row.
    EXPECT_EQ(outline(), QStringLiteral("Activo(Caja(Caja chica) Bancos) Pasivo Uno(Otro)"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Cuenta"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

// A tree titles its columns as a grid does: the field's label, open or
// closed, and nothing for a server's dataset whose fields have not come yet.
TEST_F(DataSetTreeModelTest, ColumnsWithoutCaptionTakeTheirFieldsTitle)
{
    GridColumn name;
    name.fieldName = QStringLiteral("NOMBRE");
    model.SetColumns({name});
    table.FieldByName(QStringLiteral("NOMBRE"))->SetDisplayLabel(QStringLiteral("Nombre"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));
    // Closing must not lose the title: the label was set on the field, and the header still shows
    // it while the dataset is closed.
    table.Close();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nombre"));

    TClientDataSet remote;
    remote.SetProviderName(QStringLiteral("prCuentas"));
    source.SetDataSet(&remote);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QString());
    // remote is a local and dies with this body while source belongs to the fixture, so the source
    // gets its table back first.
    source.SetDataSet(&table);
}

TEST_F(DataSetTreeModelTest, TheRootValueMarksTopNodes)
{
    // The first record, Activo, stops being its own parent and points to 255, an ID no record has.
    table.First();
    table.Edit();
    table.FieldByName(QStringLiteral("PARENT_ID"))->SetAsInteger(255);
    table.Post();
    model.SetRootValue(Variant(255));
    EXPECT_EQ(outline(), QStringLiteral("Activo(Caja(Caja chica) Bancos) Pasivo Uno(Otro)"));
}

TEST_F(DataSetTreeModelTest, FollowsTheDataSetAndItsCursor)
{
    QModelIndex current;
    QObject::connect(&model, &DataSetTreeModel::currentIndexChanged, [&](const QModelIndex& index) { current = index; });
    // ID 4 sits two levels down, so the index sent must know its parent as well as its row.
    table.Locate(QStringLiteral("ID"), Variant(4));
    EXPECT_EQ(current.data().toString(), QStringLiteral("Caja chica"));
    EXPECT_EQ(current.parent().data().toString(), QStringLiteral("Caja"));

    model.SetCurrentIndex(model.index(1, 0)); // Pasivo
    EXPECT_EQ(table.FieldByName(QStringLiteral("ID"))->AsInteger(), 5);

    // The new record hangs from ID 5, Pasivo, and the cursor stays on it: the edit and the delete
    // below act on this record.
    add(8, 5, "Proveedores");
    EXPECT_EQ(outline(), QStringLiteral("Activo(Caja(Caja chica) Bancos) Pasivo(Proveedores) Uno(Otro)"));
    table.Edit();
    table.FieldByName(QStringLiteral("NOMBRE"))->SetAsString(QStringLiteral("Acreedores"));
    // Read before Post, so the model must already show a value that is still being edited.
    EXPECT_EQ(model.CurrentIndex().data().toString(), QStringLiteral("Acreedores"));
    table.Post();
    table.Delete();
    EXPECT_EQ(outline(), QStringLiteral("Activo(Caja(Caja chica) Bancos) Pasivo Uno(Otro)"));
}

} // namespace DataSetTreeModelTest

namespace DataSetTreeModelTest {

TEST_F(DataSetTreeModelTest, SortingOrdersSiblingsAndEachColumnKeepsItsOrder)
{
    // Uno and Otro are each other's parent, so the one that sorts first becomes the top node: Otro
    // ascending, Uno descending.
    model.SetColumnSortOrder(0, Qt::AscendingOrder);
    // A cycle of parents comes after the other top nodes.
    EXPECT_EQ(outline(), QStringLiteral("Activo(Bancos Caja(Caja chica)) Pasivo Otro(Uno)"));
    model.SetColumnSortOrder(0, Qt::DescendingOrder);
    EXPECT_EQ(outline(), QStringLiteral("Pasivo Activo(Caja(Caja chica) Bancos) Uno(Otro)"));
    EXPECT_EQ(model.ColumnSortOrder(0), Qt::DescendingOrder);
    // Two orders have been set by now but one index remains, so changing direction must not pile
    // up indexes. Clearing the order removes the last one.
    EXPECT_EQ(table.IndexNames().size(), 1);
    model.SetColumnSortOrder(0, std::nullopt);
    EXPECT_EQ(outline(), QStringLiteral("Activo(Caja(Caja chica) Bancos) Pasivo Uno(Otro)"));
    EXPECT_TRUE(table.IndexNames().isEmpty());
}

} // namespace DataSetTreeModelTest
