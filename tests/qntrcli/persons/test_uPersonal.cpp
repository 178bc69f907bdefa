/*
 * Creates a staff member together with its person, looks both up in the database, and reopens the
 * pair by PERSONAL_ID. The person is found by surname and the staff row by the PER_ID obtained
 * from it, so the lookups have to follow that order.
 */
#include "qntrcli/persons/uPersonal.h"

#include "RoleDialogsFixture.h"
#include "midas/Field.h"
#include "vcl/PageControl.h"

namespace PersonalTest {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class PersonalDialogTest : public RoleDialogsFixture
{
};

// A staff member is saved with its person in one apply; reopened, the
// "Personal" page shows its file number.
TEST_F(PersonalDialogTest, AStaffMemberIsSavedWithItsPersonAndReopenedWhole)
{
    driveModal<TdlgPersonal>([] { NewPersonal(); }, [&](TdlgPersonal& dialog) {
        newPerson(dialog, u"30222333"_qs, u"Ríos"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Personal - Nuevo"_qs);
        typeInto(dialog.edLegajo, u"77"_qs);
        accept(dialog);
    });
    const int perID = perIDOf(u"Ríos"_qs);
    ASSERT_GT(perID, 0);
    const int staffID = scalar(u"SELECT PERSONAL_ID FROM PERSONAL WHERE PER_ID = ?"_qs, {perID}).toInt();
    ASSERT_GT(staffID, 0);

    driveModal<TdlgPersonal>([&] { EditPersonal(staffID); }, [&](TdlgPersonal& dialog) {
        EXPECT_EQ(dialog.edLegajo->text(), u"77"_qs);
        // Both datasets must have loaded the same PER_ID, or the file number would be shown beside
        // another person.
        EXPECT_EQ(mdp->tbPersonal->FieldByName(u"PER_ID"_qs)->AsInteger(), mdp->tbPersona->FieldByName(u"PER_ID"_qs)->AsInteger());
        dialog.acCancel()->Execute();
    });
}

} // namespace PersonalTest
