/*
 * Drives the file-format dialog, its section dialog and the format browser the way a clerk would,
 * then checks the rows that reach the database. DriveModal opens a dialog and hands it to a
 * callback, and these calls nest when a section is added from inside an open format. The dialogs
 * work on the shared tables of mds, so the tests read those tables while a dialog is open and use
 * storedColumn once it has been accepted. The tests of the mask tester and of the browser reach
 * the format table without going through InsertArchivo.
 */
#include "qntrcli/files/uArchivo.h"

#include "FilesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/files/uArchSec.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ArchivoTests {

using ArchivoTest = FilesFixture;

// The two predicates tell DriveModal which window a callback is meant for. The callbacks
// dereference their own cast without a null check, so each must be paired with the predicate of
// the same type.
bool isFormat(QWidget* w) { return qobject_cast<TdlgArchivo*>(w) != nullptr; }
bool isSection(QWidget* w) { return qobject_cast<TdlgArchSec*>(w) != nullptr; }

// Adds a section through its dialog, as the clerk types it.
void addSection(TdlgArchivo& format, const QString& name, const std::function<void(TdlgArchSec&)>& more = {})
{
    DriveModal([&] { format.acInsSec->Execute(); }, isSection, [&](QWidget* window) {
        auto& section = *qobject_cast<TdlgArchSec*>(window);
        section.edSecName->setFocus();
        QTest::keyClicks(section.edSecName, name);
        // The extra steps run after the name is typed and before OK, so whatever they set belongs
        // to the same record that OK then tries to accept.
        if (more)
            more(section);
        section.acOk()->Execute();
    });
}

QStringList sectionNames(const TClientDataSet& sections)
{
    QStringList names;
    // Walking a dataset moves its cursor, which is why the const has to be cast away. The caller's
    // cursor is left at the end, so a test must reposition it before an action that works on the
    // current section.
    TClientDataSet& set = const_cast<TClientDataSet&>(sections);
    for (set.First(); !set.Eof(); set.Next())
        names << set.FieldByName(u"ORDEN"_qs)->AsString() + u' ' + set.FieldByName(u"SEC_NAME"_qs)->AsString();
    return names;
}

// A format needs a section; a new section goes last, a deleted one closes
// the gap, and the first cannot move up.
TEST_F(ArchivoTest, SectionsAreNumberedInFileOrderAndTheFormatNeedsOne)
{
    DriveModal([] { InsertArchivo(); }, isFormat, [&](QWidget* window) {
        auto& format = *qobject_cast<TdlgArchivo*>(window);
        format.edDescripcion->setFocus();
        QTest::keyClicks(format.edDescripcion, u"Debitos Banco Nacion"_qs);
        format.DataSet()->FieldByName(u"ARCH_TIPO_ID"_qs)->SetAsInteger(1);
        // OK is pressed while the format has no section, so the dialog must stay open and explain
        // why. The ASSERT checks here return from the lambda alone, not from the test body.
        format.acOk()->Execute();
        ASSERT_TRUE(format.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"El registro de detalle está vacío. Debe cargar al menos una Sección."_qs);

        for (const QString& name : {u"Cabecera"_qs, u"Detalle"_qs, u"Totales"_qs, u"Pie"_qs})
            addSection(format, name);
        TClientDataSet& sections = *mds->tbArchSec;
        EXPECT_EQ(sectionNames(sections),
                  (QStringList{u"1 Cabecera"_qs, u"2 Detalle"_qs, u"3 Totales"_qs, u"4 Pie"_qs}));
        // The cursor goes to "2 Detalle", the row that acDelSec removes. Totales then drops from 3
        // to 2 and Pie from 4 to 3.
        sections.First();
        sections.Next();
        format.acDelSec->Execute();
        EXPECT_EQ(sectionNames(sections), (QStringList{u"1 Cabecera"_qs, u"2 Totales"_qs, u"3 Pie"_qs}));

        // The first row has nothing above it, so the move ends in a message and the numbering
        // stays as it was.
        sections.First();
        format.acSubir->Execute();
        EXPECT_EQ(boxes.boxes.last().text, u"   No puede establecer un nro. de orden menor."_qs);
        // Pie, at 3, trades places with Totales, at 2. The two numbers are swapped and Cabecera is
        // untouched.
        sections.Last();
        format.acSubir->Execute();
        EXPECT_EQ(sectionNames(sections), (QStringList{u"1 Cabecera"_qs, u"2 Pie"_qs, u"3 Totales"_qs}));
        format.acOk()->Execute();
        EXPECT_FALSE(format.isVisible()) << boxes.boxes.last().text.toStdString();
    });
    // Reads the numbering back with SQL, which shows that accepting the format wrote the moved
    // order and not just the order held in memory.
    EXPECT_EQ(storedColumn(u"SELECT s.ORDEN || ' ' || s.SEC_NAME FROM ARCH_SEC s JOIN ARCHIVOS a ON a.ARCH_ID = s.ARCH_ID "
                           "WHERE a.ARCH_DSCR = 'Debitos Banco Nacion' ORDER BY s.ORDEN"_qs),
              (QStringList{u"1 Cabecera"_qs, u"2 Pie"_qs, u"3 Totales"_qs}));
}

// The radios store their codes, the combos their field names (or none), and
// a search position equal to the amount's is refused with the data kept.
TEST_F(ArchivoTest, TheSectionDialogStoresItsChoicesAndRefusesOneSharedPosition)
{
    DriveModal([] { InsertArchivo(); }, isFormat, [&](QWidget* window) {
        auto& format = *qobject_cast<TdlgArchivo*>(window);
        format.DataSet()->FieldByName(u"ARCH_DSCR"_qs)->SetAsString(u"Rendición"_qs);
        format.DataSet()->FieldByName(u"ARCH_TIPO_ID"_qs)->SetAsInteger(1);
        addSection(format, u"Datos"_qs, [&](TdlgArchSec& section) {
            // A new section comes with no delimiter and implied decimals.
            EXPECT_EQ(section.rgDelimitador->checkedId(), 3);
            EXPECT_EQ(section.rgDecSep->checkedId(), 0);
            // Button 1 of each group is expected to be stored as ";" for the delimiter and "," for
            // the decimal separator, the start of ";,COD_EXT" in the final query.
            section.rgDelimitador->button(1)->click();
            section.rgDecSep->button(1)->click();
            section.cbSearchField->setCurrentText(u"COD_EXT"_qs);
            // Both positions are set to 3 to provoke the refusal. Moving the amount to 4 further
            // down clears it, and the OK that addSection presses after this callback is then
            // accepted.
            section.DataSet()->FieldByName(u"SEARCH_FIELD_POS"_qs)->SetAsString(u"3"_qs);
            section.DataSet()->FieldByName(u"MONTO_IMPUT_POS"_qs)->SetAsString(u"3"_qs);
            section.acOk()->Execute();
            EXPECT_TRUE(section.isVisible());
            EXPECT_EQ(boxes.boxes.last().text, u"La posición del campo de búsqueda es igual a la del Monto Imput."_qs);
            EXPECT_EQ(section.DataSet()->FieldByName(u"SEC_NAME"_qs)->AsString(), u"Datos"_qs);
            section.DataSet()->FieldByName(u"MONTO_IMPUT_POS"_qs)->SetAsString(u"4"_qs);
        });
        addSection(format, u"Sin campos"_qs, [&](TdlgArchSec& section) {
            // An emptied combo must store Null and not an empty string, because COALESCE puts "-"
            // in place of Null only. The untouched radios, 3 and 0, are both stored as "*", which
            // gives "**-".
            section.cbSearchField->setCurrentText(QString());
        });
        format.acOk()->Execute();
        EXPECT_FALSE(format.isVisible());
    });
    EXPECT_EQ(storedColumn(u"SELECT s.DELIMITADOR || s.MONTO_IMPUT_DEC_SEP || COALESCE(s.SEARCH_FIELD, '-') FROM ARCH_SEC s "
                           "JOIN ARCHIVOS a ON a.ARCH_ID = s.ARCH_ID WHERE a.ARCH_DSCR = 'Rendición' ORDER BY s.ORDEN"_qs),
              (QStringList{u";,COD_EXT"_qs, u"**-"_qs}));
}

// The tester searches anywhere unless the mask anchors itself.
TEST_F(ArchivoTest, TheMaskTesterSearchesAnywhereInTheValue)
{
    // "AB123" appears under two masks: the bare one finds 123 inside it, while the anchored one
    // fails because the value has two letters before its three digits.
    const struct
    {
        QString mask;
        QString input;
        QString result;
    } cases[] = {
        {u"\\d{3}"_qs, u"AB123"_qs, u"CORRECTO"_qs},
        {u"^\\d{3}$"_qs, u"AB123"_qs, u"INCORRECTO"_qs},
        {u"^\\d{8}$"_qs, u"20301112"_qs, u"CORRECTO"_qs},
    };
    // No format dialog is open here, so the test itself opens the format table and starts a new
    // format and a new section before it creates the section form.
    mds->tbArchivo->Params().ParamByName(u"ARCH_ID"_qs).SetAsInteger(-1);
    mds->tbArchivo->Open();
    mds->tbArchivo->Insert();
    mds->tbArchSec->Insert();
    TFormPtr<TdlgArchSec> section = CreateUnownedForm<TdlgArchSec>();
    for (const auto& [mask, input, result] : cases) {
        section->edMascara->setText(mask);
        section->edImput->setText(input);
        QTest::mouseClick(section->findChild<QToolButton*>(u"btnTestear"_qs), Qt::LeftButton);
        EXPECT_EQ(section->lblResultado->text(), result) << mask.toStdString();
        EXPECT_EQ(section->lblResultado->palette().color(QPalette::WindowText),
                  result == u"CORRECTO" ? QColor(Qt::black) : QColor(Qt::red));
    }
    // With no input there is nothing to try the mask on, so the action must be off. Update is
    // called explicitly so that Enabled reflects the field just emptied.
    section->edImput->clear();
    section->acSimulador->Update();
    EXPECT_FALSE(section->acSimulador->Enabled());
}

} // namespace ArchivoTests

#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/files/uArchivos.h"
#include "vcl/grid/GridTableView.h"

namespace ArchivoTests {

// The browser lists the formats with their type and opens one with its sections.
TEST_F(ArchivoTest, TheBrowserOpensAFormatWithItsSections)
{
    TwndArchivos* window = ShowMDIChild<TwndArchivos>();
    ASSERT_NE(window, nullptr);
    // Formats are added and edited; the browser offers no "Eliminar" that could never work.
    EXPECT_FALSE(window->acDelete()->Visible());
    // What the clerk types finds the formats by their name: the two returns.
    window->edSearch()->setText(u"rendicion"_qs);
    // The text is typed in lower case and without the accent, whereas a stored name such as
    // "Rendición de débitos (banco)" has a capital and an accent.
    window->DoSearch(true);
    EXPECT_EQ(window->tbArchivos->RecordCount(), 2);
    // Searching again with an empty box lifts the earlier search before the row is looked up.
    // Locate then makes that row current, and it is the one acEdit is expected to open.
    window->edSearch()->clear();
    window->DoSearch(true);
    ASSERT_TRUE(window->tbArchivos->Locate(u"ARCH_DSCR"_qs, u"Rendición de débitos (banco)"_qs));
    EXPECT_EQ(window->tbArchivos->FieldByName(u"TIPO"_qs)->AsString(), u"Texto"_qs);
    DriveModal([&] { window->acEdit()->Execute(); }, isFormat, [&](QWidget* dialog) {
        auto& format = *qobject_cast<TdlgArchivo*>(dialog);
        EXPECT_EQ(format.tvSecciones->model()->rowCount(), 1);
        EXPECT_EQ(format.tvSecciones->model()->index(0, 1).data().toString(), u"Ninguno"_qs);
        // Every header is a caption, none a field's name.
        for (int c = 0; c < format.tvSecciones->model()->columnCount(); ++c) {
            const QString header = format.tvSecciones->model()->headerData(c, Qt::Horizontal).toString();
            // Field names here are written in capitals, so a header equal to its own upper-case
            // form, such as "SEC_NAME", counts as a field name. An empty header fails the
            // comparison too.
            EXPECT_NE(header, header.toUpper()) << header.toStdString();
        }
        format.acCancel()->Execute();
    });
    // Leaving the dialog, even through Cancel, must close the shared format table again.
    EXPECT_FALSE(mds->tbArchivo->Active());
}

} // namespace ArchivoTests
