/*
 * Covers alerts from the stored result text to the windows that show it. A result is one text
 * whose first line describes the columns and whose other lines are rows; it is decoded into a data
 * packet that the detail dialog loads into its grid. The inbox tests put one alert and its
 * executions into the database, drive the dialogs through their actions and then read the tables
 * back, so they check both what is shown and what is stored. Message boxes are collected by the
 * fixture and compared at the end. The last part covers the list of alerts.
 */
#include "qntrcli/files/uAlertaDetLog.h"
#include "qntrcli/files/uAlerta.h"
#include "qntrcli/files/uAlertaDet.h"
#include "qntrcli/files/uAlertas.h"
#include "qntrcli/files/uAlertasUsr.h"

#include "FilesFixture.h"
#include "common/Currency.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QCheckBox>
#include <QFont>
#include <QTest>

#include <gtest/gtest.h>

namespace AlertaDetLogTests {

// The rows of a decoded result, each as "NAME=value" joined by "|" ("NAME=" for NULL).
QStringList decoded(const QString& result, QStringList* refused = nullptr, QStringList* shape = nullptr)
{
    const Variant packet = TdlgAlertaDetLog::ResultToDataPacket(result, refused);
    // An unassigned packet has no columns to load. The marker keeps that apart from a header
    // without rows, which gives an empty list.
    if (packet.isUnassigned())
        return {u"(sin columnas)"_qs};
    TClientDataSet rows;
    rows.SetData(packet);
    // The shape shows what the header's types became, which the row texts alone would hide, for
    // example Currency turning into BCD.
    if (shape)
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const TField* field = rows.Fields(i);
            *shape << u"%1 %2 %3 %4"_qs.arg(field->FieldName(), FieldTypeName(field->DataType()))
                          .arg(field->Size())
                          .arg(field->Precision());
        }
    QStringList lines;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        QStringList values;
        for (int i = 0; i < rows.FieldCount(); ++i) {
            const TField* field = rows.Fields(i);
            values << field->FieldName() + u'=' + (field->IsNull() ? QString() : field->AsString());
        }
        lines << values.join(u'|');
    }
    return lines;
}

TEST(ResultToDataPacket, TheHeaderNamesTheColumnsAndEachLineIsARow)
{
    // Values are split at # and a column's name, type and size at a semicolon; CR LF, LF and a
    // lone CR all end a line. An unknown type becomes String 255 whatever its size says, so
    // "Numero;4" does not cut texts to 4, and a size that is no number becomes 0. A line break at
    // the end adds no row.
    const struct
    {
        const char16_t* result;
        QStringList shape;
        QStringList rows;
    } cases[] = {
        {u"ID;Integer;0#NOMBRE;String;30#IMPORTE;Currency;2\r\n5#Norte#12,50",
         {u"ID Integer 0 0"_qs, u"NOMBRE String 30 0"_qs, u"IMPORTE BCD 2 18"_qs},
         {u"ID=5|NOMBRE=Norte|IMPORTE=12,5"_qs}},
        {u"A;String;5#B;Integer;0\n#7\nx#", {u"A String 5 0"_qs, u"B Integer 0 0"_qs}, {u"A=|B=7"_qs, u"A=x|B="_qs}},
        {u"X;Numero;4\rabc", {u"X String 255 0"_qs}, {u"X=abc"_qs}},
        {u"X;Unknown;4#Y;String;zz#Z;BCD;3", {u"X String 255 0"_qs, u"Y String 0 0"_qs, u"Z BCD 3 18"_qs}, {}},
        {u"SOLO;String;10\r\nuno\r\ndos\r\n", {u"SOLO String 10 0"_qs}, {u"SOLO=uno"_qs, u"SOLO=dos"_qs}},
        {u"F;Date;0", {u"F Date 0 0"_qs}, {}},
    };
    for (const auto& test : cases) {
        // Declared inside the loop because decoded appends to it; a shared list would carry the
        // columns of the cases before.
        QStringList shape;
        EXPECT_EQ(decoded(QString::fromUtf16(test.result), nullptr, &shape), test.rows)
            << QString::fromUtf16(test.result).toStdString();
        EXPECT_EQ(shape, test.shape) << QString::fromUtf16(test.result).toStdString();
    }
    EXPECT_EQ(decoded(QString()), QStringList{u"(sin columnas)"_qs});

    // Compared as Currency because the row texts show 12,5 for 12,50; the amount itself must be
    // exact, with the comma read as the decimal sign.
    const Variant amount = TdlgAlertaDetLog::ResultToDataPacket(u"IMPORTE;Currency;2\r\n12,50"_qs);
    TClientDataSet rows;
    rows.SetData(amount);
    EXPECT_EQ(rows.Fields(0)->AsCurrency(), Currency::parse(u"12.50"));
}

TEST(ResultToDataPacket, ALineWithAnotherNumberOfValuesIsLeftOutByNumber)
{
    QStringList refused;
    EXPECT_EQ(decoded(u"A;String;5#B;String;5\r\nx#y\r\nz\r\nw#v#u\r\np#q"_qs, &refused),
              (QStringList{u"A=x|B=y"_qs, u"A=p|B=q"_qs}));
    EXPECT_EQ(refused, (QStringList{u"La línea 3 del resultado tiene 1 valores y el encabezado 2 columnas."_qs,
                                    u"La línea 4 del resultado tiene 3 valores y el encabezado 2 columnas."_qs}));
    // A wrong number of values costs only that line, but a value its column cannot take throws and
    // yields no packet at all.
    EXPECT_THROW(TdlgAlertaDetLog::ResultToDataPacket(u"N;Integer;0\nabc"_qs), Exception);
}

// Gives each test one enabled alert with the value 1 and two executions of it, of which user 1
// owns one.
class AlertInboxTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // Must come before the insert below, which it would otherwise switch off too; afterwards
        // the test's alert is the only enabled one.
        exec(u"UPDATE PC_USR_ALERT SET ENABLED = 'N'"_qs);
        m_alert = stored(u"INSERT INTO ALERTAS (DESCRIPCION, SQL_INDICADOR, SQL_DETALLE, ACTIVO) VALUES "
                         "('Clientes nuevos', 'SELECT 1', 'SELECT 7 AS NRO', 'S') RETURNING ALERTA_ID"_qs)
                      .toInt();
        exec(u"INSERT INTO PC_USR_ALERT (USR_ID, ALERTA_ID, ALERT_PRI_ID, ENABLED, VALOR) VALUES (1, ?, 1, 'S', '1')"_qs,
             {m_alert});
        // The third line has one value for two columns, so opening this execution yields one row
        // and one message.
        m_execution = execution(1, u"ID;Integer;0#NOMBRE;String;30\r\n5#Norte\r\n6"_qs);
        // Belongs to another user: the inbox test expects one execution, and a query that forgot
        // the user would find two.
        execution(2, u"X;String;1\r\nz"_qs);
    }

    // Stores an execution of the alert with a fixed start date, which the dialog's title is later
    // compared with, and returns its id.
    int execution(int user, const QString& result)
    {
        return stored(u"INSERT INTO ALERTAS_DET (ALERTA_ID, USR_ID, FEC_INI, RESULT) VALUES (?, ?, '2026-03-10', ?) "
                      "RETURNING ALERTA_DET_ID"_qs,
                      {m_alert, user, result})
            .toInt();
    }

    int m_alert = 0;
    int m_execution = 0;
};

// Picks out the dialog to drive by its class; qobject_cast gives null for another widget, and for
// a null pointer too.
bool isLog(QWidget* w) { return qobject_cast<TdlgAlertaDetLog*>(w) != nullptr; }

TEST_F(AlertInboxTest, TheUserReadsHisExecutionOnceAndItStaysRead)
{
    auto inbox = CreateUnownedForm<TwndAlertasUsr>();
    EXPECT_EQ(inbox->windowTitle(), u"Alertas de usuario"_qs);
    // Makes the test's alert the current row, on which the execution table and the actions below
    // depend.
    ASSERT_TRUE(inbox->tbUsrAlertas->Locate(u"ALERTA_ID"_qs, m_alert));
    ASSERT_EQ(inbox->tbAlertasDet->RecordCount(), 1);
    EXPECT_EQ(inbox->tbAlertasDet->FieldByName(u"Estado"_qs)->AsString(), u"No Leído"_qs);
    // The first callback opens the dialog and does not return while it is modal, so the checks run
    // in the last one, which also has to close the dialog.
    DriveModal([&] { inbox->acAlertaDetLog->Execute(); }, isLog, [&](QWidget* window) {
        auto& dialog = *qobject_cast<TdlgAlertaDetLog*>(window);
        EXPECT_EQ(dialog.windowTitle(), u"Detalle de alerta - 10/03/2026"_qs);
        EXPECT_EQ(dialog.lbDescripcion->text(), u"Clientes nuevos"_qs);
        EXPECT_TRUE(dialog.chkLeido->isEnabled());
        // The result has two lines under its header, but the one without a name is left out.
        EXPECT_EQ(dialog.tbResult->RecordCount(), 1);
        EXPECT_EQ(dialog.tbResult->FieldByName(u"NOMBRE"_qs)->AsString(), u"Norte"_qs);
        dialog.chkLeido->setChecked(true);
        dialog.mmNota->setFocus();
        QTest::keyClicks(dialog.mmNota, u"Visto"_qs);
        dialog.acOk()->Execute();
    });
    // The line without its name is left out, and said so.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().text, u"La línea 3 del resultado tiene 1 valores y el encabezado 2 columnas."_qs);
    const QString today = QDate::currentDate().toString(u"yyyy-MM-dd"_qs);
    EXPECT_EQ(stored(u"SELECT FEC_LEIDO || ' ' || NOTA FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {m_execution})
                  .toString(),
              today + u" Visto"_qs);
    // The open inbox shows the new state without being opened again, so accepting the dialog has
    // to refresh its row.
    EXPECT_EQ(inbox->tbAlertasDet->FieldByName(u"Estado"_qs)->AsString(), u"Leído"_qs);

    // Puts a fixed date in the row: if accepting the dialog a second time wrote the current day
    // again, the last check would see it.
    exec(u"UPDATE ALERTAS_DET SET FEC_LEIDO = '2026-03-11' WHERE ALERTA_DET_ID = ?"_qs, {m_execution});
    DriveModal([&] { inbox->acAlertaDetLog->Execute(); }, isLog, [&](QWidget* window) {
        auto& dialog = *qobject_cast<TdlgAlertaDetLog*>(window);
        // Once read, an execution cannot be marked unread: the box stays ticked but locked.
        EXPECT_FALSE(dialog.chkLeido->isEnabled());
        EXPECT_TRUE(dialog.chkLeido->isChecked());
        dialog.acOk()->Execute();
    });
    EXPECT_EQ(stored(u"SELECT FEC_LEIDO FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {m_execution}).toString(),
              u"2026-03-11"_qs);
}

// A result the grid cannot take is said and leaves the grid empty; the
// execution is still read.
TEST_F(AlertInboxTest, AnUnconvertibleResultLeavesTheGridEmptyAndTheExecutionUsable)
{
    // An Integer column cannot take "abc", so the decoding throws, and the dialog has to catch
    // that and report it while it opens.
    exec(u"UPDATE ALERTAS_DET SET RESULT = ? WHERE ALERTA_DET_ID = ?"_qs, {u"N;Integer;0\r\nabc"_qs, m_execution});
    auto inbox = CreateUnownedForm<TwndAlertasUsr>();
    ASSERT_TRUE(inbox->tbUsrAlertas->Locate(u"ALERTA_ID"_qs, m_alert));
    DriveModal([&] { inbox->acAlertaDetLog->Execute(); }, isLog, [&](QWidget* window) {
        auto& dialog = *qobject_cast<TdlgAlertaDetLog*>(window);
        EXPECT_FALSE(dialog.tbResult->Active());
        dialog.chkLeido->setChecked(true);
        dialog.acOk()->Execute();
    });
    // ASSERT rather than EXPECT, because first() must not be called on an empty list.
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().caption, u"Error"_qs);
    EXPECT_FALSE(stored(u"SELECT FEC_LEIDO FROM ALERTAS_DET WHERE ALERTA_DET_ID = ?"_qs, {m_execution}).isNull());
}

// The alert's value decides: with 1 stored, the view action runs the detail statement and shows
// its row; with NULL it opens nothing.
TEST_F(AlertInboxTest, TheLiveDetailOpensOnlyWhenTheIndicatorHasAValue)
{
    auto inbox = CreateUnownedForm<TwndAlertasUsr>();
    ASSERT_TRUE(inbox->tbUsrAlertas->Locate(u"ALERTA_ID"_qs, m_alert));
    DriveModal([&] { inbox->acView()->Execute(); },
               [](QWidget* w) { return qobject_cast<TdlgAlertaDet*>(w) != nullptr; },
               [](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgAlertaDet*>(window);
                   EXPECT_EQ(dialog.lbDescripcion->text(), u"Clientes nuevos"_qs);
                   // The 7 comes from running the alert's own SELECT 7 AS NRO, not from a stored
                   // result.
                   EXPECT_EQ(dialog.tbDetalle->FieldByName(u"NRO"_qs)->AsInteger(), 7);
                   dialog.acCancel()->Execute();
               });
    // A new window is opened after the update so that it loads the NULL; the rows of the first one
    // were read before.
    inbox->close();
    exec(u"UPDATE PC_USR_ALERT SET VALOR = NULL WHERE ALERTA_ID = ?"_qs, {m_alert});
    auto again = CreateUnownedForm<TwndAlertasUsr>();
    ASSERT_TRUE(again->tbUsrAlertas->Locate(u"ALERTA_ID"_qs, m_alert));
    // Called outside DriveModal since no dialog is expected; one that opened here would have
    // nobody to close it.
    again->acView()->Execute();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Three attempts to accept: with an indicator of blanks only, with the indicator but no detail,
// and with both. The first two leave the dialog open with one message each, and the third stores
// the alert.
TEST_F(AlertInboxTest, AnAlertNeedsBothStatementsAndIsStoredWithoutTrailingBlanks)
{
    DriveModal([] { InsertAlerta(); }, [](QWidget* w) { return qobject_cast<TdlgAlerta*>(w) != nullptr; },
               [&](QWidget* window) {
                   auto& dialog = *qobject_cast<TdlgAlerta*>(window);
                   EXPECT_TRUE(dialog.chkActiva->isChecked());
                   dialog.edDescripcion->setFocus();
                   QTest::keyClicks(dialog.edDescripcion, u"Saldos altos"_qs);
                   // Blanks and a line break count as empty, so a plain test for an empty text
                   // would let this through.
                   dialog.edIndicador->setPlainText(u"  \r\n"_qs);
                   dialog.acOk()->Execute();
                   dialog.edIndicador->setPlainText(u"SELECT COUNT(*) FROM CLIENTES  \r\n\r\n"_qs);
                   dialog.acOk()->Execute();
                   EXPECT_TRUE(dialog.isVisible());
                   // Enter breaks the statement's lines, also in the last editor.
                   QTest::keyClicks(dialog.edDetalle, u"SELECT CLI_ID"_qs);
                   // Return has to reach the editor as a line break; if it pressed the default
                   // button, the statement would be cut off at its first line.
                   QTest::keyClick(dialog.edDetalle, Qt::Key_Return);
                   QTest::keyClicks(dialog.edDetalle, u"  FROM CLIENTES "_qs);
                   QTest::keyClick(dialog.edDetalle, Qt::Key_Return);
                   EXPECT_TRUE(dialog.isVisible());
                   dialog.acOk()->Execute();
                   EXPECT_FALSE(dialog.isVisible());
               });
    EXPECT_EQ(boxes.boxes.size(), 2);
    // value() gives a default box when there are fewer than two, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(boxes.boxes.value(0).text, u"Debe completar el indicador SQL."_qs);
    EXPECT_EQ(boxes.boxes.value(1).text, u"Debe completar el detalle SQL."_qs);
    // Only the end is trimmed: the blank and the line break after CLIENTES go, while the inner
    // line break and the two blanks before FROM stay.
    EXPECT_EQ(stored(u"SELECT SQL_INDICADOR || '|' || SQL_DETALLE || '|' || ACTIVO FROM ALERTAS "
                     "WHERE DESCRIPCION = 'Saldos altos'"_qs)
                  .toString(),
              u"SELECT COUNT(*) FROM CLIENTES|SELECT CLI_ID\n  FROM CLIENTES|S"_qs);
}

} // namespace AlertaDetLogTests

namespace AlertasTests {

using AlertasTest = FilesFixture;

// Inactive alerts are struck out; one goes through its own record, asked first.
TEST_F(AlertasTest, AnInactiveAlertIsStruckOutAndADeletedOneGoes)
{
    exec(u"INSERT INTO ALERTAS (DESCRIPCION, SQL_INDICADOR, SQL_DETALLE, ACTIVO) VALUES "
         "('Apagada', 'SELECT 1', 'SELECT 1 AS X', 'N')"_qs);
    auto browser = CreateUnownedForm<TwndAlertas>();
    EXPECT_EQ(browser->windowTitle(), u"Alertas"_qs);
    // Loads the rows still to be fetched, since the search below sees only those already in the
    // model.
    browser->acFetchAll()->Execute();
    QAbstractItemModel& model = *browser->grdBrowser()->model();
    // Looks for the text in every column but takes the font from the first cell of its row. A text
    // that is not found is reported as a failure, so the false returned then cannot pass for "not
    // struck out".
    const auto struckOut = [&](const QString& description) {
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                if (model.index(row, column).data().toString() == description)
                    return model.index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut();
        ADD_FAILURE() << description.toStdString() << " is not listed";
        return false;
    };
    EXPECT_TRUE(struckOut(u"Apagada"_qs));
    EXPECT_FALSE(struckOut(u"Cuotas sociales vencidas"_qs));

    ASSERT_TRUE(browser->tbAlertas->Locate(u"DESCRIPCION"_qs, u"Apagada"_qs));
    // The answer is queued before the action runs, because deleting asks for confirmation first.
    boxes.answers = {mrYes};
    // Brings the actions up to date with the row just located before one of them is executed.
    browser->UpdateActions();
    browser->acDelete()->Execute();
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ALERTAS WHERE DESCRIPCION = 'Apagada'"_qs).toInt(), 0);
    // The row has to leave the open list as well as the table, which the query above has checked.
    EXPECT_FALSE(browser->tbAlertas->Locate(u"DESCRIPCION"_qs, u"Apagada"_qs));
}

} // namespace AlertasTests
