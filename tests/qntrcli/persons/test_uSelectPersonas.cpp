/*
 * Tests the persons picker by searching a name, choosing the row and reading the array it returns,
 * and compares how lists show a CUIT with how the data set keeps it. The items of the result are
 * read by position, so a change in their order breaks the callers as well as these tests. A
 * juridical and a natural person show which positions are empty for one and filled for the other.
 */
#include "qntrcli/persons/uSelectPersonas.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uPersonas.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

namespace SelectPersonasTest {

class SelectPersonasFixture : public PersonDialogsFixture
{
protected:
    // Searches the name and chooses the row found.
    Variant choose(const QString& name)
    {
        Variant result;
        int modalResult = mrNone;
        driveModal<TdlgSelectPersonas>([&] { modalResult = ExecuteWithResult<TdlgSelectPersonas>({}, result); },
                                       [&](TdlgSelectPersonas& picker) {
                                           picker.edSearch()->setText(name);
                                           picker.acSearch()->Execute();
                                           // Acts on the current row after the search, so the name
                                           // given must bring the wanted person first.
                                           picker.acSelect()->Execute();
                                       });
        EXPECT_EQ(modalResult, mrOk);
        return result;
    }
};

TEST_F(SelectPersonasFixture, AJuridicalPersonComesBackWithoutNamesOrDocument)
{
    const Variant result = choose(u"Distribuidora"_qs);
    ASSERT_EQ(result.array().size(), 11);
    EXPECT_EQ(result[1].toString(), u"Distribuidora del Sur S.A."_qs);
    EXPECT_EQ(result[2].toString(), u"30712345671"_qs);
    // Without a document the number comes back as 0, while the missing surname and names come back
    // as nulls.
    EXPECT_EQ(result[4].toInt(), 0);
    EXPECT_EQ(result[7].toInt(), 1);
    EXPECT_TRUE(result[8].isNull());
    EXPECT_TRUE(result[10].isNull());
}

TEST_F(SelectPersonasFixture, ANaturalPersonComesBackWithItsDocumentAndNames)
{
    const Variant result = choose(u"Pérez"_qs);
    // The document number is the middle of the CUIT: 20251234567 splits into 20, 25123456 and 7.
    EXPECT_EQ(result[4].toInt(), 25123456);
    EXPECT_EQ(result[5].toInt(), 2);
    EXPECT_EQ(result[7].toInt(), 2);
    EXPECT_EQ(result[8].toString(), u"Pérez"_qs);
    EXPECT_EQ(result[10].toString(), u"Juan Carlos"_qs);
}

// What the list shows in the "C.U.I.T." column of its current row.
QString cuitShown(GridTableView& grid)
{
    const QAbstractItemModel& model = *grid.model();
    // Looks the column up by its caption, so it may move in the grid. If it is absent, the text
    // returned below makes the comparison fail with a readable reason.
    for (int col = 0; col < model.columnCount(); ++col)
        if (model.headerData(col, Qt::Horizontal).toString() == u"C.U.I.T."_qs)
            return model.index(grid.currentIndex().row(), col).data().toString();
    return u"no C.U.I.T. column"_qs;
}

// The picker and the persons browser read a CUIT with its dashes, while the
// row keeps the eleven digits the picker returns.
TEST_F(SelectPersonasFixture, TheListsShowACuitWithItsDashes)
{
    const QString perez = u"20-25123456-7"_qs;
    driveModal<TdlgSelectPersonas>([&] { Execute<TdlgSelectPersonas>({}); }, [&](TdlgSelectPersonas& picker) {
        picker.edSearch()->setText(u"Pérez"_qs);
        picker.acSearch()->Execute();
        EXPECT_EQ(cuitShown(*picker.grdBrowser()), perez);
        // The dashes belong to the display only: the field keeps 20251234567, which is also the
        // form that Locate needs below.
        EXPECT_EQ(picker.tbPerSelect->FieldByName(u"CUIT"_qs)->AsString(), u"20251234567"_qs);
        picker.acClose()->Execute();
    });
    auto persons = CreateUnownedForm<TwndPersonas>();
    persons->acFetchAll()->Execute();
    ASSERT_TRUE(persons->tbPersonas->Locate(u"CUIT"_qs, u"20251234567"_qs));
    EXPECT_EQ(cuitShown(*persons->grdBrowser()), perez);
}

} // namespace SelectPersonasTest
