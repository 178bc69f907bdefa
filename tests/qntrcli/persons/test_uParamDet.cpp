/*
 * Covers the dated values of a parameter, edited in a TdlgParamDet opened from inside a TdlgParam,
 * so one modal callback is nested in another. The type tests first rewrite the PARAM row by SQL,
 * because the inner dialog chooses its editor from the type stored there. To save, a test confirms
 * the inner dialog, then the outer one, and only then reads PARAM_DET. The last test leaves the
 * dialogs out and applies a clashing period through the datasets of mdu, to reach the server's own
 * check.
 */
#include "qntrcli/persons/uParamDet.h"

#include "PersonDialogsFixture.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/persons/uParam.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QStackedWidget>
#include <QTest>

namespace ParamDetTest {

class ParamDetTest : public PersonDialogsFixture
{
protected:
    int paramID(const QString& name) const
    {
        return scalar(u"SELECT PARAM_ID FROM PARAM WHERE PARAM_NAME = ?"_qs, {name}).toInt();
    }
    // Writes both ends straight to the record, without passing through the date boxes. Both days
    // belong to the period, so two values clash even if one starts on the day the other ends.
    static void setPeriod(TdlgParamDet& value, TDateTime from, TDateTime until)
    {
        value.DataSet()->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(from);
        value.DataSet()->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(until);
    }
    static TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }
};

// The demo's amount runs from 2020 to 2099: cut at the end of January 2026, a
// new value may start the next day but not on the same one.
TEST_F(ParamDetTest, ADatedValueIsAddedAfterTheLastOneAndASharedDayIsRefused)
{
    const int id = paramID(u"CuotaSocialImporte"_qs);
    // The remaining steps depend on this id, so a name that is not found has to stop the test
    // here.
    ASSERT_GT(id, 0);
    driveModal<TdlgParam>([&] { EditParam(id); }, [&](TdlgParam& dialog) {
        ASSERT_EQ(mdu->tbParamDet->RecordCount(), 1);
        // Update brings the action's state up to date at once. Deleting is expected to be off
        // while there is a single value, and on below once there are two.
        dialog.acDelete->Update();
        EXPECT_FALSE(dialog.acDelete->isEnabled());
        driveModal<TdlgParamDet>([&] { dialog.acEdit->Execute(); }, [&](TdlgParamDet& value) {
            EXPECT_EQ(value.pcValor->currentWidget(), value.edCurrency);
            EXPECT_EQ(value.edCurrency->text(), u"2500.00"_qs);
            // Shortening the only value leaves the days from 1 February 2026 free for the next
            // one.
            setPeriod(value, day(2020, 1, 1), day(2026, 1, 31));
            value.acOk()->Execute();
            EXPECT_FALSE(value.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        driveModal<TdlgParamDet>([&] { dialog.acInsert->Execute(); }, [&](TdlgParamDet& value) {
            // The default "0" is proposed as an amount.
            EXPECT_FALSE(value.edCurrency->text().isEmpty());
            value.edCurrency->setText(u"3000"_qs);
            // 31 January 2026 still belongs to the first value, so the two periods share exactly
            // that day.
            setPeriod(value, day(2026, 1, 31), day(2099, 12, 31));
            value.acOk()->Execute();
            EXPECT_TRUE(value.isVisible());
            EXPECT_TRUE(boxTexts().contains(u"El rango de fechas se superpone con otro."_qs)) << boxTexts().join(u'\n').toStdString();
            // The period is now a valid one, which leaves the empty amount as the reason for the
            // refusal.
            value.edCurrency->clear();
            setPeriod(value, day(2026, 2, 1), day(2099, 12, 31));
            value.acOk()->Execute();
            EXPECT_TRUE(value.isVisible());
            EXPECT_TRUE(boxTexts().contains(u"Debe completar el campo Valor."_qs));
            // Only the amount is typed again; the period set before the refusal is still in the
            // record.
            value.edCurrency->setText(u"3000"_qs);
            value.acOk()->Execute();
            EXPECT_FALSE(value.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_EQ(mdu->tbParamDet->RecordCount(), 2);
        dialog.acDelete->Update();
        EXPECT_TRUE(dialog.acDelete->isEnabled());
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PARAM_DET WHERE PARAM_ID = ?"_qs, {id}).toInt(), 2) << boxTexts().join(u'\n').toStdString();
    // The first value still starts in 2020, so the condition picks the new one. The amount is kept
    // as the text "3000", without the decimals that the box shows for 2500.00.
    EXPECT_EQ(scalar(u"SELECT VALOR FROM PARAM_DET WHERE PARAM_ID = ? AND FEC_INI > '2026-01-01'"_qs, {id}).toString(),
              u"3000"_qs);
}

// A lookup value that is not a key opens with no choice; a boolean shows "Sí"
// or "No" and is stored as "S" or "N".
TEST_F(ParamDetTest, TheEditorFollowsTheParameterType)
{
    const int id = paramID(u"Tit_PlanID"_qs);
    // The default "S" makes the box open on "Sí", so choosing "No" afterwards is a real change.
    exec(u"UPDATE PARAM SET PARAM_TYPE = 'Boolean', DEF_VALUE = 'S' WHERE PARAM_ID = ?"_qs, {id});
    driveModal<TdlgParam>([&] { EditParam(id); }, [&](TdlgParam& dialog) {
        driveModal<TdlgParamDet>([&] { dialog.acInsert->Execute(); }, [&](TdlgParamDet& value) {
            EXPECT_EQ(value.pcValor->currentWidget(), value.cbBoolean);
            EXPECT_EQ(value.cbBoolean->currentText(), u"Sí"_qs);
            value.cbBoolean->setCurrentText(u"No"_qs);
            // The year 2100 has to be clear of the parameter's existing values, and it lets the
            // query at the end single out the new row.
            setPeriod(value, day(2100, 1, 1), day(2100, 12, 31));
            value.acOk()->Execute();
            EXPECT_FALSE(value.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT VALOR FROM PARAM_DET WHERE PARAM_ID = ? AND FEC_INI >= '2100-01-01'"_qs, {id}).toString(),
              u"N"_qs);
}

// A date typed as its digits alone and saved with F10 while still in the box
// is kept as the date's text; what is no date is refused and stays typed.
TEST_F(ParamDetTest, ADateValueTypedAsDigitsIsKeptAsItsDateAndNoDateIsRefused)
{
    const int id = paramID(u"Tit_PlanID"_qs);
    exec(u"UPDATE PARAM SET PARAM_TYPE = 'Date', DEF_VALUE = NULL WHERE PARAM_ID = ?"_qs, {id});
    driveModal<TdlgParam>([&] { EditParam(id); }, [&](TdlgParam& dialog) {
        driveModal<TdlgParamDet>([&] { dialog.acInsert->Execute(); }, [&](TdlgParamDet& value) {
            ASSERT_EQ(value.pcValor->currentWidget(), value.edDate);
            setPeriod(value, day(2100, 1, 1), day(2100, 12, 31));
            value.edDate->setFocus();
            // February has no day 31. F10 arrives with the cursor still in the box, so the save
            // itself has to take up the pending text and check it.
            QTest::keyClicks(value.edDate, u"31/02"_qs);
            QTest::keyClick(value.edDate, Qt::Key_F10);
            EXPECT_TRUE(value.isVisible());
            EXPECT_TRUE(boxTexts().contains(u"'31/02' no es una fecha válida."_qs)) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(value.edDate->text(), u"31/02"_qs);
            value.edDate->clear();
            // Day, month and a two-digit year: 01, 03 and 26 are stored as 01/03/2026.
            QTest::keyClicks(value.edDate, u"010326"_qs);
            QTest::keyClick(value.edDate, Qt::Key_F10);
            EXPECT_FALSE(value.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT VALOR FROM PARAM_DET WHERE PARAM_ID = ? AND FEC_INI >= '2100-01-01'"_qs, {id}).toString(),
              u"01/03/2026"_qs);
    // A value stored as the date's digits alone opens as that date, as typed.
    exec(u"UPDATE PARAM_DET SET VALOR = '010326' WHERE PARAM_ID = ? AND FEC_INI >= '2100-01-01'"_qs, {id});
    driveModal<TdlgParam>([&] { EditParam(id); }, [&](TdlgParam& dialog) {
        // acEdit works on the current row, so the cursor must be on the value from 2100 before it
        // runs, and the actions are refreshed after the move.
        ASSERT_TRUE(mdu->tbParamDet->Locate(u"FEC_INI"_qs, Variant(day(2100, 1, 1))));
        dialog.UpdateActions();
        driveModal<TdlgParamDet>([&] { dialog.acEdit->Execute(); }, [&](TdlgParamDet& value) {
            EXPECT_EQ(value.edDate->text(), u"01/03/2026"_qs);
            value.acCancel()->Execute();
        });
        dialog.acCancel()->Execute();
    });
}

// The choices are the rows of the stored query; a stored value that is no
// number opens with none chosen.
TEST_F(ParamDetTest, ALookupValueIsChosenAmongTheStoredQueryRows)
{
    const int id = paramID(u"Tit_PlanID"_qs);
    // The query has to name its columns ID and DESCRIPCION. ID is the part that ends up in VALOR,
    // as the last check shows.
    exec(u"UPDATE PARAM SET PARAM_TYPE = 'Lookup', "
         "SQL_LOOKUP = 'SELECT USR_ID AS ID, USR_NAME AS DESCRIPCION FROM USUARIOS' WHERE PARAM_ID = ?"_qs,
         {id});
    // "x" cannot be the key of a user, which gives the case of a stored value that matches no
    // choice.
    exec(u"UPDATE PARAM_DET SET VALOR = 'x' WHERE PARAM_ID = ?"_qs, {id});
    driveModal<TdlgParam>([&] { EditParam(id); }, [&](TdlgParam& dialog) {
        driveModal<TdlgParamDet>([&] { dialog.acEdit->Execute(); }, [&](TdlgParamDet& value) {
            EXPECT_EQ(value.pcValor->currentWidget(), value.cbLookup);
            // The rows must be there even though none is chosen; otherwise an empty list would
            // explain the null.
            EXPECT_GT(value.cbLookup->ItemCount(), 0);
            EXPECT_TRUE(value.cbLookup->EditValue().isNull());
            // The logged-in user is taken because his id is one the query returns; an id of 7
            // would be stored as the text "7".
            value.cbLookup->SetEditValue(UserSession().UsrID);
            value.acOk()->Execute();
            EXPECT_FALSE(value.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT VALOR FROM PARAM_DET WHERE PARAM_ID = ?"_qs, {id}).toString(),
              QString::number(UserSession().UsrID));
}

// A save that skips the dialog meets the same rule on the server.
TEST_F(ParamDetTest, TheServerRefusesPeriodsSharingADay)
{
    const int id = paramID(u"CuotaSocialImporte"_qs);
    TFBClientDataSet& parameter = *mdu->tbParam;
    parameter.Params().ParamByName(u"PARAM_ID"_qs).SetAsInteger(id);
    // Opening the parameter also brings its values: tbParamDet is used below without an Open of
    // its own, and its new row is sent by the parameter's ApplyUpdates.
    parameter.Open();
    TFBClientDataSet& values = *mdu->tbParamDet;
    values.Append();
    values.FieldByName(u"PARAM_DET_ID"_qs)->SetAsInteger(-1);
    values.FieldByName(u"PARAM_ID"_qs)->SetAsInteger(id);
    // The demo's value lasts until 31 December 2099, so a period starting on that day overlaps it
    // by one day.
    values.FieldByName(u"FEC_INI"_qs)->SetAsDateTime(day(2099, 12, 31));
    values.FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(day(2100, 12, 31));
    values.FieldByName(u"VALOR"_qs)->SetAsString(u"1"_qs);
    values.Post();
    // A refusal may come back as a count of rejected rows or as an exception. Both end up as a
    // number above 0, so the test does not depend on which one it is.
    int rejected = 0;
    try {
        rejected = parameter.ApplyUpdates(0);
    } catch (const Exception&) {
        rejected = 1;
    }
    EXPECT_GT(rejected, 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PARAM_DET WHERE PARAM_ID = ?"_qs, {id}).toInt(), 1);
    // The refused row is still pending in a dataset that belongs to mdu, so it is dropped before
    // closing.
    parameter.CancelUpdates();
    parameter.Close();
}

} // namespace ParamDetTest
