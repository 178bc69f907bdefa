/*
 * Checks the coefficient grids of a credit line, from the rounding of single values to a grid
 * generated, stored and viewed through its dialog. The fixture prepares one line with known
 * ranges, the lines browser opens the grid dialog on it, and the dialog fills the shared datasets
 * of mdg, where the tests count and read the rows. Refusals arrive in two ways: generating raises
 * an exception, while saving shows a message box. The stored result is then read back by SQL and
 * through the browser.
 */
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/credit/uLineaGrilla.h"
#include "qntrcli/credit/uLineaGrillaCalc.h"
#include "qntrcli/credit/uLineas.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"

#include <gmock/gmock.h>

#include <cmath>

namespace LineaGrillaTests {

// Id of the line that SetUp adapts and the tests work on.
constexpr int WebLine = 2;

// Adds the mdq module and the prepared line to the neighbours fixture.
class LineaGrillaTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // A fatal failure in the base only returns from the base, so it must be checked before its
        // modules are used.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Comes after mdq is created, so that the module exists when the sessions are handed out.
        md->SetSessionOnModules();
        // These numbers are relied on below: 5000 bounds the capital step, and 1 to 24 are the
        // instalments the dialog starts with.
        exec(u"UPDATE LINEAS_CREDITO SET WEB_ENABLED = 'S', CAP_MIN = 1000, CAP_MAX = 5000, CUOTA_MIN = 1, "
             "CUOTA_MAX = 24, FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = ?"_qs,
             {WebLine});
    }

    void TearDown() override
    {
        // Released in the reverse order of SetUp, before the base takes down what it set up
        // itself.
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

    // The browser on the web line, all lines listed.
    auto browserOnWebLine()
    {
        auto browser = CreateUnownedForm<TwndLineas>();
        // Lists ended lines too, so finding the web line does not depend on its dates.
        browser->chkVigentes->setChecked(false);
        browser->acFetchAll()->Execute();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(browser->tbLineas->Locate(u"LN_CRED_ID"_qs, Variant(WebLine)));
        return browser;
    }

    int gridRows(TdlgLineaGrilla&) const { return mdg->tbLineaGrillaDet->RecordCount(); }

    // The action raises the text, which the application's handler shows.
    static bool refusedWith(TdlgLineaGrilla&, TAction* action, const char* text)
    {
        // True only if the action raises an Exception containing the text. No exception, or one
        // with another text, gives false.
        try {
            action->Execute();
        } catch (const Exception& error) {
            return error.message().contains(QString::fromUtf8(text));
        }
        return false;
    }

    std::unique_ptr<TMDQ> mdq;
};

TEST(LineaGrilla, TheCapitalIsTheMiddleOfTheRangeAndTheCoefficientHasFourDecimals)
{
    // (1000 + 5000) / 2 = 3000.
    EXPECT_EQ(GrillaCapital(Currency::fromInt(1000), Currency::fromInt(5000)), Currency::fromInt(3000));
    // The middle, 0.00015, lies halfway between two values of four decimals; cutting it off would
    // give 0.0001.
    EXPECT_EQ(GrillaCapital(Currency::parse(u"0.0001"), Currency::parse(u"0.0002")), Currency::parse(u"0.0002"))
        << "0.00015 to even";
    // 287.50 / 3000 = 0.09583..., kept as 0.0958.
    EXPECT_DOUBLE_EQ(GrillaCoef(Currency::parse(u"287.50"), Currency::fromInt(3000)), 0.0958);
    // Rounding half up would give 0.0003 here.
    EXPECT_DOUBLE_EQ(GrillaCoef(Currency::parse(u"0.00025"), Currency::fromInt(1)), 0.0002) << "ties to even";
}

// A grid for 1..12 instalments: one row per count, none twice; its capital
// step is checked against the line; the stored grid is listed and only viewed.
TEST_F(LineaGrillaTest, AGridIsGeneratedCountByCountCheckedAndStoredWhole)
{
    auto browser = browserOnWebLine();
    browser->acInsertGrid->Update();
    ASSERT_TRUE(browser->acInsertGrid->isEnabled());
    driveModal<TdlgLineaGrilla>([&] { browser->acInsertGrid->Execute(); }, [&](TdlgLineaGrilla& dialog) {
        // The range is proposed from the line's CUOTA_MIN and CUOTA_MAX.
        EXPECT_EQ(dialog.seDesde->value(), 1);
        EXPECT_EQ(dialog.seHasta->value(), 24);
        ASSERT_GT(dialog.cbTasa->ItemCount(), 0);
        // Takes the rate period on the current record of the list, whichever it is.
        const Variant period = PersonsModules::MDL().List(u"tbLineaTasasIntDet"_qs)->FieldByName(u"TASAS_INT_DET_ID"_qs)->Value();
        dialog.cbTasa->SetEditValue(period);
        dialog.acGenerar->Update();
        ASSERT_TRUE(dialog.acGenerar->isEnabled());
        // Stops at 12 so that counts above it remain free for the overlap check.
        dialog.seHasta->setValue(12);
        // An exception is turned into a test failure here, so that it does not escape from the
        // callback of the open dialog.
        try {
            dialog.acGenerar->Execute();
        } catch (const Exception& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
        ASSERT_EQ(gridRows(dialog), 12);
        TFBClientDataSet& rows = *mdg->tbLineaGrillaDet;
        // Just a ceiling that lets the first row pass the comparison.
        double previous = 10;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const double coef = rows.FieldByName(u"COEF"_qs)->AsFloat();
            EXPECT_GT(coef, 0);
            EXPECT_LT(coef, previous) << "more instalments, smaller ones";
            // A coefficient must equal itself rounded to four decimals: 0.0958 becomes 958 and
            // back.
            EXPECT_DOUBLE_EQ(coef, std::round(coef * 10000) / 10000);
            previous = coef;
        }
        // 6 to 18 overlaps the existing 6 to 12. The whole range is refused, so 13 to 18 are not
        // added either.
        dialog.seDesde->setValue(6);
        dialog.seHasta->setValue(18);
        EXPECT_TRUE(refusedWith(dialog, dialog.acGenerar,
                                "Ya ha generado el coeficiente para al menos uno de los números de cuotas de este rango."));
        EXPECT_EQ(gridRows(dialog), 12);
        // Starting at 13 avoids the overlap, which leaves only the reversed range to refuse.
        dialog.seDesde->setValue(13);
        dialog.seHasta->setValue(12);
        EXPECT_TRUE(refusedWith(dialog, dialog.acGenerar, "El número de cuota Hasta debe ser mayor o igual"));

        // The upper limit is inclusive: 5000.01 is refused, while 5000, equal to CAP_MAX, is
        // saved. The saving step must come last, as it closes the dialog.
        const struct
        {
            const char* step;
            const char* refusal;
        } steps[] = {{"0", "El incremento de capital debe ser mayor a 0."},
                     {"5000.01", "El incremento de capital debe ser menor al capital máximo de la línea."},
                     {"5000", nullptr}};
        for (const auto& s : steps) {
            mdg->tbLineaGrilla->FieldByName(u"CAPITAL_STEP"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(s.step)));
            // Assigned anew in each pass, so an answer that a refused step did not use does not
            // pile up.
            boxes.answers = {mrYes};
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            if (s.refusal != nullptr) {
                EXPECT_TRUE(dialog.isVisible()) << s.step;
                EXPECT_THAT(boxTexts().join(u'\n').toStdString(), testing::HasSubstr(s.refusal)) << s.step;
            }
        }
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        // The list was cleared before the last step, so this text belongs to the save that went
        // through.
        EXPECT_THAT(boxTexts().join(u'\n').toStdString(),
                    testing::HasSubstr("¿Confirma la generación de la grilla con un total de 12 coeficiente/s"));
    });
    const int grid = scalar(u"SELECT MAX(LN_GRILLA_ID) FROM LINEAS_GRILLA WHERE LN_CRED_ID = ?"_qs, {WebLine}).toInt();
    ASSERT_GT(grid, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEAS_GRILLA_DET WHERE LN_GRILLA_ID = ?"_qs, {grid}).toInt(), 12);
    // The test never sets this time, so it must be filled in on the way to the table.
    EXPECT_FALSE(scalar(u"SELECT FEC_HORA FROM LINEAS_GRILLA WHERE LN_GRILLA_ID = ?"_qs, {grid}).isNull());

    browser->pcData()->SetActivePage(browser->tsGrillas);
    EXPECT_EQ(browser->tbLineaGrillas->RecordCount(), 1);
    EXPECT_EQ(browser->tbLineaGrillasCoef->RecordCount(), 12);
    browser->acViewGrid->Update();
    ASSERT_TRUE(browser->acViewGrid->isEnabled());
    driveModal<TdlgLineaGrilla>([&] { browser->acViewGrid->Execute(); }, [&](TdlgLineaGrilla& dialog) {
        EXPECT_EQ(gridRows(dialog), 12);
        // Both actions are updated first, as their state is only meaningful after that.
        dialog.acGenerar->Update();
        dialog.acDelete->Update();
        EXPECT_FALSE(dialog.acGenerar->isEnabled());
        EXPECT_FALSE(dialog.acDelete->isEnabled());
        dialog.acCancel()->Execute();
    });

    // The server keeps a stored grid as it is.
    TFBClientDataSet& stored = *mdg->tbLineaGrilla;
    // Reopens the stored grid by its id without the dialog, whose disabled actions would prevent
    // the delete.
    stored.Close();
    stored.Params().ParamByName(u"LN_GRILLA_ID"_qs).SetAsInteger(grid);
    stored.Open();
    mdg->tbLineaGrillaDet->First();
    mdg->tbLineaGrillaDet->Delete();
    bool refused = false;
    try {
        // ApplyUpdates returns the number of failed records, and 0 tolerates none. A refusal may
        // show as that count or as an exception, and either one counts.
        refused = stored.ApplyUpdates(0) > 0;
    } catch (const Exception&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // Drops the pending delete, so the shared dataset is not closed with a change still in it.
    stored.CancelUpdates();
    stored.Close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEAS_GRILLA_DET WHERE LN_GRILLA_ID = ?"_qs, {grid}).toInt(), 12);
}

// Without a capital range nothing is generated and nothing said; a line off
// electronic channels gets no grid.
TEST_F(LineaGrillaTest, NoCapitalRangeGeneratesNothingAndOnlyWebLinesGetGrids)
{
    // Done before the browser fetches, so that the line is read with the empty range.
    exec(u"UPDATE LINEAS_CREDITO SET CAP_MIN = 0, CAP_MAX = 0 WHERE LN_CRED_ID = ?"_qs, {WebLine});
    auto browser = browserOnWebLine();
    driveModal<TdlgLineaGrilla>([&] { browser->acInsertGrid->Execute(); }, [&](TdlgLineaGrilla& dialog) {
        // With a rate chosen, the missing capital range is the only reason for an empty grid.
        dialog.cbTasa->SetEditValue(
            PersonsModules::MDL().List(u"tbLineaTasasIntDet"_qs)->FieldByName(u"TASAS_INT_DET_ID"_qs)->Value());
        boxes.boxes.clear();
        dialog.acGenerar->Execute();
        EXPECT_TRUE(boxes.boxes.isEmpty());
        EXPECT_EQ(gridRows(dialog), 0);
        dialog.acCancel()->Execute();
    });
    exec(u"UPDATE LINEAS_CREDITO SET WEB_ENABLED = 'N' WHERE LN_CRED_ID = ?"_qs, {WebLine});
    // The flag was changed by SQL behind the browser's back; the record must be read again before
    // the action is updated.
    browser->tbLineas->RefreshRecord();
    browser->acInsertGrid->Update();
    EXPECT_FALSE(browser->acInsertGrid->isEnabled());
}

} // namespace LineaGrillaTests
