/*
 * Runs the persons browser and the person dialog it opens, then checks both the stored rows and
 * what the browser shows. A test changes the tables with SQL, fetches the list, locates a person
 * by CUIT and starts the edit action. In driveModal the first lambda opens the dialog and the
 * second types in it and closes it. The browser's data set is a snapshot, so a row changes there
 * only when it is read again.
 */
#include "qntrcli/persons/uPersonas.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QTest>

namespace PersonasTest {

class PersonasBrowserTest : public PersonDialogsFixture
{
};

TEST_F(PersonasBrowserTest, AnEditedPersonIsReadAgainAloneAndKeepsItsPlace)
{
    auto browser = CreateUnownedForm<TwndPersonas>();
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbPersonas->Locate(u"CUIT"_qs, u"20251234567"_qs));
    // Taken before the edit, so the later comparison shows that reading the row again did not move
    // the cursor.
    const int position = browser->tbPersonas->RecNo();
    // Another clerk renames someone else meanwhile: that row is not read again.
    exec(u"UPDATE PERSONAS SET RZ_SOC = 'Otro nombre' WHERE CUIT = '27402223338'"_qs);
    driveModal<TdlgPersona>([&] { browser->acEdit()->Execute(); }, [&](TdlgPersona& dialog) {
        typeInto(dialog.edNombres, u"Juan Pablo"_qs);
        dialog.acOk()->Execute();
    });
    EXPECT_EQ(browser->tbPersonas->RecNo(), position);
    EXPECT_EQ(browser->tbPersonas->FieldByName(u"RZ_SOC"_qs)->AsString(), u"Pérez Juan Pablo"_qs);
    // The other row must still hold the name fetched before the SQL update. A reload of the full
    // list would bring "Otro nombre" and fail here.
    ASSERT_TRUE(browser->tbPersonas->Locate(u"CUIT"_qs, u"27402223338"_qs));
    EXPECT_NE(browser->tbPersonas->FieldByName(u"RZ_SOC"_qs)->AsString(), u"Otro nombre"_qs);
}

// The job situation and the tax data typed in the dialog are stored; the
// browser names the person's default job.
TEST_F(PersonasBrowserTest, TheJobAndTaxDataAreSavedAndTheBrowserNamesTheDefaultJob)
{
    exec(u"INSERT INTO PER_TRAB (PER_ID, NOM_FANTASIA, DEFECTO) SELECT PER_ID, 'Taller Norte', 'N' FROM PERSONAS "
         "WHERE CUIT = '20251234567'"_qs);
    // This second job is the default. A browser that took the first job instead of the one marked
    // 'S' would show "Taller Norte".
    exec(u"INSERT INTO PER_TRAB (PER_ID, EMP_ID, DEFECTO) SELECT PER_ID, (SELECT MIN(EMP_ID) FROM EMPRESAS), 'S' "
         "FROM PERSONAS WHERE CUIT = '20251234567'"_qs);
    const QString employer = scalar(u"SELECT p.RZ_SOC FROM EMPRESAS e JOIN PERSONAS p ON p.PER_ID = e.PER_ID "
                                    "WHERE e.EMP_ID = (SELECT MIN(EMP_ID) FROM EMPRESAS)"_qs)
                                 .toString();
    auto browser = CreateUnownedForm<TwndPersonas>();
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbPersonas->Locate(u"CUIT"_qs, u"20251234567"_qs));
    EXPECT_EQ(browser->tbPersonas->FieldByName(u"Laboral"_qs)->AsString(), employer);
    bool jobShown = false;
    // A value in the field is not enough: the grid must also have a visible column bound to it.
    for (const GridColumn& column : browser->grdBrowser()->Columns())
        jobShown = jobShown || (column.fieldName == u"Laboral"_qs && column.visible);
    EXPECT_TRUE(jobShown);

    driveModal<TdlgPersona>([&] { browser->acEdit()->Execute(); }, [&](TdlgPersona& dialog) {
        for (TDBLookupComboBox* box : {dialog.cbSitLaboral, dialog.cbIbTipo, dialog.cbIbActiv, dialog.cbImptoGanClasif,
                                       dialog.cbImptoSsClasif}) {
            // With an empty list the Down key would choose nothing and the column would stay null,
            // so the items are checked first.
            ASSERT_GT(box->ItemCount(), 0) << box->objectName().toStdString();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
        }
        // Typed day first: 01/02/2020 is the first of February, stored as 2020-02-01.
        typeInto(dialog.edFecIniActiv, u"01/02/2020"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE CUIT = '20251234567' AND SIT_LABORAL_ID IS NOT NULL AND "
                     "IB_TIPO_ID IS NOT NULL AND IB_ACTIV_ID IS NOT NULL AND IMPTO_GAN_CLASIF_ID IS NOT NULL AND "
                     "IMPTO_SS_CLASIF_ID IS NOT NULL AND FEC_INI_ACTIV = '2020-02-01'"_qs)
                  .toInt(),
              1);
}

} // namespace PersonasTest
