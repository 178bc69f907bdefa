/*
 * Adds and then edits a job from within the person dialog, and checks first the client dataset and
 * then the database. Nested driveModal calls open each dialog through an action and run their
 * checks while it is open. The first pass stores a company, the second takes it away from the same
 * row. Only after the outer dialog is accepted does the SQL query look for the result.
 */
#include "qntrcli/persons/uPerTrab.h"

#include "PersonDialogsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/PageControl.h"

namespace PerTrabTest {

class PerTrabDialogTest : public PersonDialogsFixture
{
protected:
    // Writes to the dataset's fields past the date boxes, so both ends of the period are in place
    // before OK judges them.
    static void setDates(TdlgPerTrab& job, TDateTime from, TDateTime to)
    {
        job.DataSet()->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(from);
        job.DataSet()->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(to);
    }
};

// A job at a company keeps its trade name and becomes the default; its
// dates cannot run backwards; without company the stored name goes; the
// rows are saved with the person.
TEST_F(PerTrabDialogTest, AJobKeepsItsCompanysTradeNameUntilItHasNone)
{
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    const int company = scalar(u"SELECT EMP_ID FROM EMPRESAS WHERE NOM_FANTASIA = 'MetalCor'"_qs).toInt();
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& person) {
        person.pcDatos->SetActivePage(person.tsLaborales);
        // The action states are refreshed by hand once the page has changed, so that Enabled is
        // read for the page now showing.
        person.UpdateActions();
        ASSERT_TRUE(person.acInsert->Enabled());
        const int before = mdp->tbPerTrab->RecordCount();
        driveModal<TdlgPerTrab>([&] { person.acInsert->Execute(); }, [&](TdlgPerTrab& job) {
            EXPECT_EQ(job.windowTitle().section(u" - "_qs, 0, 0), u"Lugar de Trabajo"_qs);
            job.cbEmpresa->SetEditValue(company);
            job.cbEmpresa->DataBinding()->CommitUserChange();
            typeInto(job.edCargo, u"Supervisor"_qs);
            typeInto(job.edReparticion, u"Planta 2"_qs);
            // 2024 is a leap year, so 29 February is the eve of 1 March: the period runs backwards
            // by the smallest step, one day.
            setDates(job, TDateTime::encodeDate(2024, 3, 1), TDateTime::encodeDate(2024, 2, 29));
            job.acOk()->Execute();
            EXPECT_TRUE(job.isVisible());
            EXPECT_TRUE(boxTexts().contains(u"La fecha de inicio no puede ser mayor a la fecha final."_qs))
                << boxTexts().join(u'\n').toStdString();
            // Equal dates are the limit that still passes, a job of a single day.
            setDates(job, TDateTime::encodeDate(2024, 3, 1), TDateTime::encodeDate(2024, 3, 1));
            job.acOk()->Execute();
            EXPECT_FALSE(job.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        ASSERT_EQ(mdp->tbPerTrab->RecordCount(), before + 1);
        EXPECT_EQ(mdp->tbPerTrab->FieldByName(u"NOM_FANTASIA"_qs)->AsString(), u"MetalCor"_qs);
        EXPECT_EQ(mdp->tbPerTrab->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);

        person.UpdateActions();
        ASSERT_TRUE(person.acEdit->Enabled());
        driveModal<TdlgPerTrab>([&] { person.acEdit->Execute(); }, [&](TdlgPerTrab& job) {
            EXPECT_EQ(job.edCargo->text(), u"Supervisor"_qs);
            job.cbEmpresa->SetEditValue(Variant::null());
            job.cbEmpresa->DataBinding()->CommitUserChange();
            job.acOk()->Execute();
            EXPECT_FALSE(job.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_TRUE(mdp->tbPerTrab->FieldByName(u"NOM_FANTASIA"_qs)->IsNull());
        person.acOk()->Execute();
        EXPECT_FALSE(person.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // One row has to meet every condition at once: company and trade name are gone, while the
    // texts and the default flag of the first pass outlive the edit.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PER_TRAB WHERE PER_ID = ? AND CARGO = 'Supervisor' AND EMP_ID IS NULL "
                     "AND NOM_FANTASIA IS NULL AND REPARTICION = 'Planta 2' AND DEFECTO = 'S'"_qs,
                     {perez})
                  .toInt(),
              1);
}

} // namespace PerTrabTest
