/*
 * Exercises the dialog for a person related to another one, mostly as the clerk reaches it: the
 * person dialog is opened on González, its related persons page is shown and the insert action
 * opens the inner dialog. What is accepted there stays with the person being edited until the
 * outer dialog is confirmed, so the tests that read PER_PER confirm both. The age test goes
 * without dialogs and works on the data sets directly.
 */
#include "qntrcli/persons/uPerPer.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/persons/CuitEdit.h"
#include "qntrcli/persons/uFramePerRelTipo.h"
#include "qntrcli/persons/uPersona.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/grid/GridTreeListView.h"

#include "common/qnUtils.h"

#include <QApplication>
#include <QTest>

namespace PerPerTest {

class PerPerDialogTest : public PersonDialogsFixture
{
protected:
    static void type(QLineEdit* edit, const QString& text)
    {
        typeInto(edit, text);
    }

    // Looked up by CUIT, so the tests do not depend on the id the row was given.
    int gonzalez() const { return scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '27402223338'"_qs).toInt(); }

    // "Nuevo" on the related persons of González; fill acts on the dialog.
    // With save the person dialog is confirmed afterwards, else cancelled.
    void addRelated(const std::function<void(TdlgPerPer&)>& fill, bool save = false)
    {
        driveModal<TdlgPersona>([&] { EditPersona(gonzalez()); }, [&](TdlgPersona& person) {
            person.pcDatos->SetActivePage(person.tsPersonas);
            // This call returns only once the inner dialog has closed, so fill has to end with an
            // accepted OK or a Cancel. Only then is the person dialog itself closed.
            driveModal<TdlgPerPer>([&] { person.acInsert->Execute(); }, fill);
            if (save)
                person.acOk()->Execute();
            else
                person.acCancel()->Execute();
        });
    }

    // Setting the value alone is not the same as a user's choice; the commit that follows stands
    // for it, and reactions such as the CUIT made after a change of sex are tested through it.
    static void choose(TDBLookupComboBox* box, const Variant& value)
    {
        box->SetEditValue(value);
        box->DataBinding()->CommitUserChange();
    }

    // Enough for OK to be accepted: surname, first names, sex and relation. Document number and
    // CUIT may stay empty. Later queries find the row by the first name given here.
    static void fillPerson(TdlgPerPer& related)
    {
        type(related.edApellido, u"Pérez"_qs);
        type(related.edNombres, u"Lucía"_qs);
        choose(related.cbSexo, 3);
        related.frmPerRelTipo->SetKeyValue(2);
    }
};

// From the keyboard alone: the relation is picked in its drop-down tree
// (F4, arrows, Enter), the new relation's state shows, and Alt+R computes the
// CUIT again after the sex changed under a CUIT already made.
TEST_F(PerPerDialogTest, TheRelationStateAndCuitAreReachedByKeyboard)
{
    addRelated([&](TdlgPerPer& related) {
        EXPECT_EQ(related.cbPerRelEstado->currentText(), u"Vigente"_qs);
        related.cbPerRelTipo->setFocus();
        QTest::keyClick(related.cbPerRelTipo, Qt::Key_F4);
        ASSERT_TRUE(related.cbPerRelTipo->DroppedDown());
        QWidget* tree = QApplication::focusWidget();
        // The drop-down must have taken the focus, because the next keys are sent to whatever
        // widget holds it.
        ASSERT_EQ(tree, related.frmPerRelTipo->cxDBTreeList());
        // Two steps down from where the tree opens lead to "Hijo/a", which Enter then takes while
        // closing the box.
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Down);
        QTest::keyClick(tree, Qt::Key_Return);
        EXPECT_FALSE(related.cbPerRelTipo->DroppedDown());
        EXPECT_EQ(related.cbPerRelTipo->text(), u"Hijo/a"_qs);

        type(related.edNroDoc, u"50111222"_qs);
        QTest::keyClick(related.edNroDoc, Qt::Key_Return);
        // No sex has been chosen until now, so this is the choice that completes what the CUIT is
        // made from. For 20-50111222 the weights 5, 4, 3, 2, 7, 6, 5, 4, 3, 2 add up to 61; 61 mod
        // 11 is 6, and 11 - 6 gives the check digit 5.
        choose(related.cbSexo, 2);
        EXPECT_EQ(related.edCuit->text(), u"20-50111222-5"_qs);
        choose(related.cbSexo, 3);
        EXPECT_EQ(related.edCuit->text(), u"20-50111222-5"_qs) << "a CUIT once made stays until asked";
        // Qt delivers a shortcut only in the active window, so Alt+R has to wait until the dialog
        // is active.
        related.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&related));
        related.edCuit->setFocus();
        QTest::keyClick(related.edCuit, Qt::Key_R, Qt::AltModifier);
        // The button shows itself pressed a moment before it runs.
        const QString female = FormatCUIT(CUITFromDNI(3, u"50111222"_qs));
        // The expected text cannot be had by just putting 27 in front: the weighted sum would be
        // 89, and 89 mod 11 is 1, which leaves 10 and no single check digit. CUITFromDNI settles
        // that case, so the test asks it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return related.edCuit->text() == female; },
                                    WidgetTestSupport::SafetyLimitMs))
            << related.edCuit->text().toStdString();
        related.acCancel()->Execute();
    });
}

// CUITs are stored as bare digits, 20251234567 for the existing person, while the clerk types
// 20-25123456-7. The duplicate is found only if the dashes are dropped before the comparison.
TEST_F(PerPerDialogTest, ARelatedPersonWithAnotherPersonsCuitTypedWithDashesIsRefused)
{
    addRelated([&](TdlgPerPer& related) {
        type(related.edApellido, u"Pérez"_qs);
        type(related.edNombres, u"Juan Carlos"_qs);
        related.cbSexo->SetEditValue(2);
        related.cbSexo->DataBinding()->CommitUserChange();
        related.frmPerRelTipo->SetKeyValue(2);
        type(related.edNroDoc, u"25123456"_qs);
        type(related.edCuit, u"20-25123456-7"_qs);
        related.acOk()->Execute();
        EXPECT_TRUE(related.isVisible());
        EXPECT_TRUE(boxTexts().contains(u"Ya existe una Persona con ese CUIT."_qs)) << boxTexts().join(u'\n').toStdString();
        related.acCancel()->Execute();
    });
    // The data set may already be closed along with the person dialog; it is asked for its changes
    // only while open, and a closed one counts as having none.
    EXPECT_EQ(mdp->tbPerPer->Active() ? mdp->tbPerPer->ChangeCount() : 0, 0);
}

// Each case fills in what the cases before it were missing, so the next check in line is the one
// that speaks: sex, relation, dates, surname. The surname is missing in all four, yet its message
// is expected only when the rest is in order.
TEST_F(PerPerDialogTest, ANewRelatedPersonIsCheckedInTheOrderTheClerkReadsTheMessages)
{
    struct Case
    {
        const char* what;
        std::function<void(TdlgPerPer&)> fill;
        QString message;
    };
    const auto withSex = [](TdlgPerPer& related) {
        related.cbSexo->SetEditValue(3);
        related.cbSexo->DataBinding()->CommitUserChange();
    };
    const auto withType = [withSex](TdlgPerPer& related) {
        withSex(related);
        related.frmPerRelTipo->SetKeyValue(2);
    };
    const auto endingBeforeItBegan = [withType](TdlgPerPer& related) {
        withType(related);
        related.DataSet()->FieldByName(u"FEC_ALTA"_qs)->SetAsDateTime(TDateTime::encodeDate(2020, 5, 1));
        // One day before the start is the smallest gap that must be refused; the same day for both
        // is accepted in the test that saves a relation.
        related.DataSet()->FieldByName(u"FEC_BAJA"_qs)->SetAsDateTime(TDateTime::encodeDate(2020, 4, 30));
    };
    const QList<Case> cases{
        {"no sex", [](TdlgPerPer&) {}, u"Debe seleccionar el sexo."_qs},
        {"no relation", withSex, u"Debe seleccionar un tipo de relación."_qs},
        {"ended before it began", endingBeforeItBegan, u"La fecha de baja no puede ser mayor a la fecha de alta."_qs},
        {"no surname", withType, u"Debe completar el campo Apellido."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        addRelated([&](TdlgPerPer& related) {
            c.fill(related);
            related.acOk()->Execute();
            EXPECT_TRUE(related.isVisible());
            EXPECT_TRUE(boxTexts().contains(c.message)) << boxTexts().join(u'\n').toStdString();
            related.acCancel()->Execute();
        });
    }
}

TEST_F(PerPerDialogTest, ARelationKeepsWhenWhyAndWhereItBeganAndEnded)
{
    // The reasons are found by their text, so the test does not rely on their ids.
    const int marriage = scalar(u"SELECT PRT_MOT_ID FROM PRT_MOTIVOS WHERE MOTIVO = 'Matrimonio'"_qs).toInt();
    const int divorce = scalar(u"SELECT PRT_MOT_ID FROM PRT_MOTIVOS WHERE MOTIVO = 'Divorcio'"_qs).toInt();
    const int town = scalar(u"SELECT MIN(LOC_ID) FROM LOCALIDADES"_qs).toInt();
    const TDateTime day = TDateTime::encodeDate(2019, 8, 3);
    addRelated(
        [&](TdlgPerPer& related) {
            // The reason boxes stay disabled while no relation is chosen; fillPerson picks one as
            // its last step, and both must then be usable.
            EXPECT_FALSE(related.cbMotAlta->isEnabled());
            fillPerson(related);
            EXPECT_TRUE(related.cbMotAlta->isEnabled());
            EXPECT_TRUE(related.cbMotBaja->isEnabled());
            // A relation may begin and end on one day.
            related.DataSet()->FieldByName(u"FEC_ALTA"_qs)->SetAsDateTime(day);
            related.DataSet()->FieldByName(u"FEC_BAJA"_qs)->SetAsDateTime(day);
            choose(related.cbMotAlta, marriage);
            choose(related.cbMotBaja, divorce);
            // Only the starting locality is set. The one for the end is left alone on purpose, so
            // that its column can be checked for null below.
            related.frmLocAlta->SetLocID(town);
            related.acOk()->Execute();
            EXPECT_FALSE(related.isVisible()) << boxTexts().join(u'\n').toStdString();
        },
        true);
    // Common tail of the queries that follow, each of which puts one column in front. It finds the
    // row by González's id and the first name from fillPerson, and works because addRelated was
    // told to confirm the person as well.
    const QString row = u" FROM PER_PER WHERE PER_ID = ? AND NOMBRES = 'Lucía'"_qs;
    EXPECT_EQ(scalar(u"SELECT PRT_MOT_ALTA_ID"_qs + row, {gonzalez()}).toInt(), marriage);
    EXPECT_EQ(scalar(u"SELECT PRT_MOT_BAJA_ID"_qs + row, {gonzalez()}).toInt(), divorce);
    EXPECT_EQ(scalar(u"SELECT LOC_ALTA_ID"_qs + row, {gonzalez()}).toInt(), town);
    // A locality never looked up stays empty.
    EXPECT_TRUE(scalar(u"SELECT LOC_BAJA_ID"_qs + row, {gonzalez()}).isNull());
    EXPECT_FALSE(scalar(u"SELECT FEC_BAJA"_qs + row, {gonzalez()}).isNull());
}

// The relation is picked in the tree the box drops down: a group is not a
// relation, one of its members is, and it is saved with the row.
TEST_F(PerPerDialogTest, TheRelationIsPickedInTheTreeButNotAGroup)
{
    addRelated(
        [&](TdlgPerPer& related) {
            fillPerson(related);
            // fillPerson has already set relation 2; clearing it makes sure that the relation
            // saved is the one clicked in the tree.
            related.frmPerRelTipo->SetKeyValue(Variant::null());
            related.cbPerRelTipo->DropDown();
            GridTreeListView* tree = related.frmPerRelTipo->cxDBTreeList();
            // A node under a collapsed parent has no visible rectangle, so there would be nothing
            // to click on without expanding first.
            tree->FullExpand();
            // Finds the node by its key rather than its position, then clicks the middle of its
            // second column.
            const auto click = [tree](int id) {
                const QModelIndex node = tree->DataController()->IndexOfKeyText(QString::number(id));
                ASSERT_TRUE(node.isValid());
                QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                                  tree->visualRect(node.siblingAtColumn(1)).center());
            };
            // Key 1 is a group: the click neither closes the box nor sets a key. Key 3 is one of
            // the members, so the same click there is taken as the choice.
            click(1);
            EXPECT_TRUE(related.cbPerRelTipo->DroppedDown());
            EXPECT_TRUE(related.frmPerRelTipo->IsKeyEmpty());
            click(3);
            EXPECT_FALSE(related.cbPerRelTipo->DroppedDown());
            EXPECT_EQ(related.cbPerRelTipo->text(), u"Hijo/a"_qs);
            EXPECT_TRUE(related.cbMotAlta->isEnabled());
            related.acOk()->Execute();
            EXPECT_FALSE(related.isVisible()) << boxTexts().join(u'\n').toStdString();
        },
        true);
    EXPECT_EQ(scalar(u"SELECT PER_RELTIPO_ID FROM PER_PER WHERE PER_ID = ? AND NOMBRES = 'Lucía'"_qs, {gonzalez()})
                  .toInt(),
              3);
}

// The "Personas" grid reads as the clerk left the relation: its kind, and
// the CUIT with its dashes, before the person is saved and once it is read
// back; the texts the dialog shows are the row's own.
TEST_F(PerPerDialogTest, TheRelatedPersonsGridShowsTheRelationAndTheDashedCuit)
{
    // The text expected in the grid is that of relation 2, the one fillPerson chooses.
    const QString relation = scalar(u"SELECT PER_RELACION FROM PER_REL_TIPOS WHERE PER_RELTIPO_ID = 2"_qs).toString();
    // Collects the relation and CUIT cells of every row named "Pérez Lucía". A missing grid or row
    // gives an empty list and a duplicated row gives four cells, so comparing with two texts also
    // proves that the person is there exactly once.
    const auto gridRow = [](TdlgPersona& person) {
        auto* grid = person.findChild<GridTableView*>(u"grdPersonas"_qs);
        QStringList cells;
        if (!grid)
            return cells;
        const auto* model = grid->DataController();
        for (int row = 0; row < model->rowCount(); ++row) {
            // RzSoc shows the surname and the first names joined by a space, which is why the
            // search text differs from the fields typed in.
            const QModelIndex name = model->index(row, grid->ColumnByFieldName(u"RzSoc"_qs));
            if (name.data().toString() != u"Pérez Lucía"_qs)
                continue;
            for (const char* column : {"PER_RELACION", "CUIT"})
                cells << model->index(row, grid->ColumnByFieldName(QLatin1String(column))).data().toString();
        }
        return cells;
    };
    driveModal<TdlgPersona>([&] { EditPersona(gonzalez()); }, [&](TdlgPersona& person) {
        person.pcDatos->SetActivePage(person.tsPersonas);
        driveModal<TdlgPerPer>([&] { person.acInsert->Execute(); }, [&](TdlgPerPer& related) {
            fillPerson(related);
            type(related.edNroDoc, u"50999888"_qs);
            type(related.edCuit, u"27-50999888-4"_qs);
            related.acOk()->Execute();
            EXPECT_FALSE(related.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_EQ(gridRow(person), (QStringList{relation, u"27-50999888-4"_qs}));
        EXPECT_EQ(mdp->tbPerPer->FieldByName(u"PER_ESTADO"_qs)->AsString(), u"Vigente"_qs);
        person.acOk()->Execute();
    });
    driveModal<TdlgPersona>([&] { EditPersona(gonzalez()); }, [&](TdlgPersona& person) {
        person.pcDatos->SetActivePage(person.tsPersonas);
        EXPECT_EQ(gridRow(person), (QStringList{relation, u"27-50999888-4"_qs}));
        // After reading back, the current row need not be the new one, so it is located before its
        // state is read.
        ASSERT_TRUE(mdp->tbPerPer->Locate(u"NOMBRES"_qs, u"Lucía"_qs));
        EXPECT_EQ(mdp->tbPerPer->FieldByName(u"PER_ESTADO"_qs)->AsString(), u"Vigente"_qs);
        person.acCancel()->Execute();
    });
    // The dashes belong to the display only; the column holds the eleven digits.
    EXPECT_EQ(scalar(u"SELECT CUIT FROM PER_PER WHERE PER_ID = ? AND NOMBRES = 'Lucía'"_qs, {gonzalez()}).toString(),
              u"27509998884"_qs);
}

// Edad of a related person counts whole years up to the server's date.
TEST_F(PerPerDialogTest, AgeTurnsOnTheBirthdayItself)
{
    // The cases are built from the server's date, the same day the age is counted to, so a client
    // clock that differs cannot shift them.
    const TDateTime today = md->GetServerDate();
    const QDate date = today.toQDate();
    struct Case
    {
        const char* what;
        QDate birth;
        int age;
    };
    // All births are relative to today. Born 25 years ago less a day, the birthday falls tomorrow
    // and the age is still 24; born exactly 25 years ago it is already 25.
    const QList<Case> cases{
        {"the day before the 25th birthday", date.addYears(-25).addDays(1), 24},
        {"on the 25th birthday", date.addYears(-25), 25},
        {"born today", date, 0},
    };
    // The person has to be open before related rows can be appended, and its parameter set before
    // that.
    mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(gonzalez());
    mdp->tbPersona->Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mdp->tbPerPer->Append();
        mdp->tbPerPer->FieldByName(u"APELLIDO"_qs)->SetAsString(u"González"_qs);
        mdp->tbPerPer->FieldByName(u"NOMBRES"_qs)->SetAsString(u"Tomás"_qs);
        mdp->tbPerPer->FieldByName(u"SEXO_ID"_qs)->SetAsInteger(2);
        mdp->tbPerPer->FieldByName(u"PER_RELTIPO_ID"_qs)->SetAsInteger(1);
        mdp->tbPerPer->FieldByName(u"FEC_NAC"_qs)->SetAsDateTime(TDateTime::fromQDate(c.birth));
        mdp->tbPerPer->Post();
        // Edad is not assigned above; it is expected to follow from FEC_NAC once the row is
        // posted.
        EXPECT_EQ(mdp->tbPerPer->FieldByName(u"Edad"_qs)->AsInteger(), c.age);
    }
    // The posted rows are still pending changes, and cancelling them leaves González without the
    // three test relatives.
    mdp->tbPersona->CancelUpdates();
    mdp->tbPersona->Close();
}

} // namespace PerPerTest
