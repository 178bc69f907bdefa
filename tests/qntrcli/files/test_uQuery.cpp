/*
 * Drives the query dialog and the query browser through their widgets and actions, then checks
 * what was stored or shown. The dialog tests hand DriveModal an action that opens the modal
 * window, a predicate that recognises it and a lambda that works in it. Saved results are read
 * back from the database rather than from the dialog. A separate fixture logs in as a clerk and
 * sends an edit through the data module, without a window, to see the server refuse it.
 */
#include "qntrcli/files/uQuery.h"
#include "qntrcli/files/uQueries.h"
#include "qntrcli/core/uCustomWinForm.h"

#include "FilesFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QTest>

#include <gtest/gtest.h>

namespace QueryTests {

using QueryTest = FilesFixture;

// The driver lambdas dereference their own cast unchecked, so they rely on this test having picked
// the window.
bool isQuery(QWidget* w) { return qobject_cast<TdlgQuery*>(w) != nullptr; }

// A query needs its text, which is saved without trailing blanks; an
// unchecked " Activa" stores "N".
TEST_F(QueryTest, AQueryIsSavedWithItsTextTrimmedAtTheEndAndItsActiveFlag)
{
    DriveModal([] { InsertQuery(); }, isQuery, [&](QWidget* window) {
        auto& dialog = *qobject_cast<TdlgQuery*>(window);
        EXPECT_TRUE(dialog.chkActiva->isChecked());
        // A line of the statement reads whole in the editor.
        EXPECT_GE(dialog.edSql->viewport()->width(), dialog.edSql->fontMetrics().horizontalAdvance(QString(60, u'0')));
        dialog.edDescripcion->setFocus();
        QTest::keyClicks(dialog.edDescripcion, u"Debitos del mes"_qs);
        dialog.DataSet()->FieldByName(u"QRY_CATEG_ID"_qs)->SetAsInteger(1);
        // Blanks and a line break alone count as no text: the dialog stays open and shows a
        // message.
        dialog.edSql->setPlainText(u"   \r\n  "_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe completar la consulta SQL."_qs);
        // Enter breaks the statement's lines.
        dialog.edSql->clear();
        QTest::keyClicks(dialog.edSql, u"SELECT COD_CLI"_qs);
        QTest::keyClick(dialog.edSql, Qt::Key_Return);
        QTest::keyClicks(dialog.edSql, u"  FROM CLIENTES  "_qs);
        QTest::keyClick(dialog.edSql, Qt::Key_Return);
        QTest::keyClick(dialog.edSql, Qt::Key_Return);
        // A click without a position lands on the widget's centre; this one is 5 pixels from the
        // left edge, at mid-height.
        QTest::mouseClick(dialog.chkActiva, Qt::LeftButton, {}, QPoint(5, dialog.chkActiva->height() / 2));
        EXPECT_FALSE(dialog.chkActiva->isChecked());
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // The two blanks after CLIENTES and both final line breaks are gone, while the inner break and
    // the indent before FROM stay. Joining the columns with '|' checks text and flag in one value.
    EXPECT_EQ(storedColumn(u"SELECT QRY_SQL || '|' || ACTIVO FROM QUERYS WHERE QRY_DSCR = 'Debitos del mes'"_qs),
              QStringList{u"SELECT COD_CLI\n  FROM CLIENTES|N"_qs});
}

// Stored queries run with the server's rights: only administrators keep them.
class ClerkQueryTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        ASSERT_TRUE(md->Login(u"cajero"_qs, ClerkPassword));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        // Comes after the login and the creation of mds, so that the module exists when the
        // clerk's session is handed out.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mds.reset();
        SessionFixture::TearDown();
    }
    std::unique_ptr<TMDS> mds;
};

TEST_F(ClerkQueryTest, TheServerRefusesAClerksQueryEdit)
{
    TFBClientDataSet& query = *mds->tbQuery;
    query.Params().ParamByName(u"QRY_ID"_qs).SetAsInteger(1);
    query.Open();
    ASSERT_FALSE(query.IsEmpty());
    query.Edit();
    query.FieldByName(u"QRY_SQL"_qs)->SetAsString(u"SELECT PSW FROM USUARIOS"_qs);
    // Post changes just the client's copy; ApplyUpdates sends it to the server, so the refusal is
    // expected there.
    query.Post();
    try {
        query.ApplyUpdates(0);
        ADD_FAILURE() << "a clerk changed a stored query";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"no tiene permiso"_qs)) << error.message().toStdString();
    }
    // Reads the database file directly, since the client dataset may still hold the edited text.
    Database database(DatabaseSettings::sqlite(databaseFile()));
    EXPECT_NE(database.scalar(u"SELECT QRY_SQL FROM QUERYS WHERE QRY_ID = 1"_qs).toString(),
              u"SELECT PSW FROM USUARIOS"_qs);
}

} // namespace QueryTests



namespace QueryTests {

// The browser lists each query with its category; an edit from it refreshes
// the row.
TEST_F(QueryTest, TheBrowserListsTheQueriesWithTheirCategoryAndEditsOne)
{
    TwndQueries* window = ShowMDIChild<TwndQueries>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->acDelete()->Visible());
    window->DoSearch(true);
    // Locate makes this row current, and the field reads before and after the edit depend on that
    // position.
    ASSERT_TRUE(window->tbQueries->Locate(u"QRY_DSCR"_qs, u"Parámetros del sistema"_qs));
    EXPECT_EQ(window->tbQueries->FieldByName(u"QRY_CATEGORIA"_qs)->AsString(), u"Consultas generales"_qs);
    DriveModal([&] { window->acEdit()->Execute(); }, isQuery, [&](QWidget* dialog) {
        auto& query = *qobject_cast<TdlgQuery*>(dialog);
        EXPECT_TRUE(query.edSql->toPlainText().startsWith(u"SELECT PARAM, VALOR"_qs));
        query.DataSet()->FieldByName(u"QRY_CATEG_ID"_qs)->SetAsInteger(1);
        query.acOk()->Execute();
    });
    // The category went from "Consultas generales" to number 1 with no new search here, so the new
    // caption must come from the edit itself.
    EXPECT_EQ(window->tbQueries->FieldByName(u"QRY_CATEGORIA"_qs)->AsString(), u"Archivos de salida"_qs);
}

} // namespace QueryTests
