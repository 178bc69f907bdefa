/*
 * Tests the personnel selector in multiple selection, from the marks in its list to the ids in the
 * result. The list is cut to three rows beforehand, so positions are known. Rows are marked by
 * writing SELEC in the selector's data set, and only posted marks count when OK is pressed.
 */
#include "qntrcli/persons/uSelectPersonal.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

namespace SelectPersonalTest {

class SelectPersonalFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // Exactly three rows, whatever the table held before, so the record count and the row
        // numbers used below are fixed.
        exec(u"DELETE FROM PERSONAL"_qs);
        exec(u"INSERT INTO PERSONAL (PER_ID, LEGAJO) SELECT PER_ID, CAST(PER_ID AS TEXT) FROM PERSONAS ORDER BY "
             "PER_ID LIMIT 3"_qs);
    }

    static void mark(TFBClientDataSet& list, int row)
    {
        // Counts rows from zero and leaves the row in editing: the caller posts the mark or
        // cancels it.
        list.First();
        for (int i = 0; i < row; ++i)
            list.Next();
        list.Edit();
        list.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
    }
};

// OK with nothing marked keeps the selector open with the information box;
// with marks the result carries the marked ids, in list order, as item [3].
TEST_F(SelectPersonalFixture, AMultipleSelectionReturnsTheMarkedIDs)
{
    Variant result;
    int modal = -1;
    QList<int> expected;
    driveModal<TdlgSelectPersonal>([&] { modal = ExecuteWithResult<TdlgSelectPersonal>({true}, result); },
                                   [&](TdlgSelectPersonal& selector) {
        EXPECT_TRUE(selector.pnlButtons->isVisibleTo(&selector));
        selector.DoSearch(true);
        TFBClientDataSet& list = *selector.tbPersonales;
        ASSERT_EQ(list.RecordCount(), 3);
        selector.acAceptar->Execute();
        EXPECT_TRUE(selector.isVisible());
        EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar al menos una persona para realizar esta operación."_qs});
        // Marked last row first, so a result in marking order would differ from the expected list
        // order.
        for (int row : {2, 0}) {
            mark(list, row);
            list.Post();
        }
        // A mark that is cancelled must not come back, so the middle row stays out of the result.
        mark(list, 1);
        list.Cancel();
        list.First();
        expected.append(list.FieldByName(u"PERSONAL_ID"_qs)->AsInteger());
        list.Next();
        list.Next();
        expected.append(list.FieldByName(u"PERSONAL_ID"_qs)->AsInteger());
        selector.acAceptar->Execute();
    });
    ASSERT_EQ(modal, int(mrOk));
    ASSERT_EQ(result.array().size(), 4);
    QList<int> ids;
    for (const Variant& id : result[3].array())
        ids.append(id.toInt());
    EXPECT_EQ(ids, expected);
}

} // namespace SelectPersonalTest
