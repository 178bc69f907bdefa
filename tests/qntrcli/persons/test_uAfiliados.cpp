/*
 * Runs the members browser as a child of the main window and checks its list, the detail level
 * under each member, its searches and its menus and keys. The parameter AfiShowGrpFliar chooses
 * the detail: 1 shows adherents from CLI_ADH, 2 the family group from PER_PER, and 0 none.
 * browserIn() sets it before it opens a browser, so tests prepare their rows with SQL first, then
 * open the browser and fetch. Results are read from the datasets for content and from the grid's
 * model for what the clerk sees.
 */
#include "qntrcli/persons/uAfiliados.h"

#include "ListingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridPopupMenuManager.h"
#include "vcl/grid/GridRowPopupMenu.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace AfiliadosTest {

class AfiliadosBrowserTest : public ListingsFixture
{
protected:
    void TearDown() override
    {
        // A test may have ended with its browser already gone, in which case the pointer is null.
        // The browser is closed before the base fixture is taken down.
        if (m_browser)
            m_browser->close();
        // The parameter is global, so the detail level is put back to none for whatever runs next.
        ParamSys().AfiShowGrpFliar = 0;
        ListingsFixture::TearDown();
    }

    // The browser as the main window's active child, so that it takes the
    // keys; the one open before is closed first.
    TwndAfiliados* browserIn(int mode)
    {
        if (m_browser) {
            m_browser->close();
            // Carries out pending deleteLater() calls at once, since no event loop does so in the
            // middle of a test. The old browser is then gone before the new one opens.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // Has to be set before the browser is created, as its detail level, captions and links
        // follow from it.
        ParamSys().AfiShowGrpFliar = mode;
        m_browser = ShowMDIChild<TwndAfiliados>();
        return m_browser;
    }
    // Returns the codes in list order and leaves the cursor at the end, so a caller that needs a
    // certain member must locate it again.
    static QStringList codes(TFBClientDataSet& list)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"COD_CLI"_qs)->AsString());
        return result;
    }
    static QStringList texts(TFBClientDataSet& list, const QString& field)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(field)->AsString());
        return result;
    }
    // A link counts when the button's default action is this very action; captions play no part.
    static bool linked(const TNavBarGroup& group, const TAction* action)
    {
        for (int i = 0; i < group.LinkCount(); ++i)
            if (group.Link(i)->defaultAction() == action)
                return true;
        return false;
    }
    // Gives 0 when nobody has this CUIT. The CUIT is stored as bare digits, without dashes.
    int person(const QString& cuit) const
    {
        return scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = ?"_qs, {cuit}).toInt();
    }
    // Picks the person by CUIT in the person picker F12 opens.
    void searchAdherent(TwndAfiliados& browser, const QString& cuit)
    {
        // The key goes to the grid, so the test covers the F12 shortcut as well as the search
        // behind it.
        driveModal<TdlgSelectPersonas>([&] { QTest::keyClick(browser.grdBrowser(), Qt::Key_F12); },
                                       [&](TdlgSelectPersonas& picker) {
                                           // The picker's rows have to be fetched before Locate()
                                           // can find one.
                                           picker.acFetchAll()->Execute();
                                           ASSERT_TRUE(picker.tbPerSelect->Locate(u"CUIT"_qs, cuit));
                                           picker.acSelect()->Execute();
                                       });
    }

    // Becomes null by itself when the browser is deleted, which browserIn() and TearDown() rely
    // on.
    QPointer<TwndAfiliados> m_browser;
};

// Pérez's daughter is his family group, González is the adherent of Pérez's
// membership; each mode shows its own level, and Ctrl+E opens every member
// that has rows under it.
TEST_F(AfiliadosBrowserTest, TheDetailLevelFollowsTheParameterAndExpandsWithCtrlE)
{
    const int perez = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    // González becomes an adherent in CLI_ADH only, so she may show up in mode 1 but not among the
    // family of mode 2.
    exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) VALUES (?, ?, 1, '2023-01-01')"_qs,
         {perez, person(u"27402223338"_qs)});
    const struct
    {
        int mode;
        QString detailField;
        QStringList detail;
        QString searchCaption;
    } cases[] = {{1, u"RZ_SOC"_qs, {u"González María Inés"_qs}, u"Adherentes"_qs},
                 {2, u"RZ_SOC"_qs, {u"Pérez Lucía"_qs, u"Echeverría Laura Inés"_qs}, u"Grupo familiar"_qs},
                 {0, QString(), {}, u"Grupo familiar"_qs}};
    for (const auto& c : cases) {
        auto members = browserIn(c.mode);
        // Mode 0 also lands on the family set here, but it leaves the loop before this pointer is
        // used.
        TFBClientDataSet* detail = c.mode == 1 ? members->tbAfiAdherentes : members->tbAfiGrpFliar;
        EXPECT_EQ(members->acSearchAdh->Caption(), c.searchCaption) << c.mode;
        // The expand action is offered only when there is a level to expand.
        EXPECT_EQ(linked(*members->nbData(), members->acFullExpand), c.mode != 0) << c.mode;
        members->acFetchAll()->Execute();
        // Checked before codes() is called, because that walk moves the cursor to the end.
        EXPECT_EQ(members->tbClientes->FieldByName(u"COD_CLI"_qs)->AsString(), u"A000001"_qs)
            << "the member list keeps its current row";
        ASSERT_EQ(codes(*members->tbClientes), (QStringList{u"A000001"_qs, u"A000002"_qs, u"ESC001"_qs, u"ESC002"_qs, u"R000001"_qs,
                                                           u"A000091"_qs, u"A000092"_qs, u"A000093"_qs,
                                                           u"A000094"_qs, u"A000095"_qs, u"A000096"_qs,
                                                           u"A000097"_qs}));
        if (c.mode == 0) {
            // Without a detail level neither dataset may be opened, not even as an empty one.
            EXPECT_FALSE(members->tbAfiAdherentes->Active());
            EXPECT_FALSE(members->tbAfiGrpFliar->Active());
            continue;
        }
        ASSERT_TRUE(detail->Active()) << c.mode;
        // codes() has just left the list at its end, yet Pérez's rows are expected: the detail set
        // is not narrowed to the current member.
        EXPECT_EQ(texts(*detail, c.detailField), c.detail) << c.mode;
        DataSetTableModel* model = members->grdBrowser()->DataController();
        // The number of rows while every member is closed, used as the measure for both key
        // presses.
        const int rows = model->rowCount();
        // Refreshes the action's state from the rows just fetched before it is read.
        members->acFullExpand->Update();
        ASSERT_TRUE(members->acFullExpand->Enabled());
        QTest::keyClick(members->grdBrowser(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_GT(model->rowCount(), rows) << c.mode;
        // With Shift added the key closes the members again, and the count must return exactly to
        // where it began.
        QTest::keyClick(members->grdBrowser(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(model->rowCount(), rows) << c.mode;

        // A search that finds nobody leaves the detail empty.
        members->edSearch()->setText(u"ZZZZ9"_qs);
        members->acSearch()->Execute();
        EXPECT_TRUE(members->tbClientes->IsEmpty());
        // The detail must be open and without rows; a closed dataset would not do.
        EXPECT_TRUE(detail->Active() && detail->IsEmpty()) << c.mode;
    }
}

// F12 picks a person: with no membership holding it the list stays and the
// person is named; otherwise the list shows the members that hold it.
TEST_F(AfiliadosBrowserTest, TheAdherentSearchListsTheMembersThatHoldThePerson)
{
    // This is the person's ID, not the client's as in the test before, because PER_PER is linked
    // by person.
    const int perez = scalar(u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    const int gonzalez = person(u"27402223338"_qs);
    const struct
    {
        int mode;
        QString message;
    } cases[] = {{1, u"[González María Inés] no es adherente de ningún afiliado actualmente."_qs},
                 {2, u"[González María Inés] no integra actualmente el grupo familiar de ningún afiliado."_qs}};
    for (const auto& c : cases) {
        // Both kinds of link are removed in each round, so the first search finds no holder
        // whichever mode is on.
        exec(u"DELETE FROM CLI_ADH"_qs);
        exec(u"UPDATE PER_PER SET PER_REL_ID = NULL"_qs);
        // Emptied for each mode, since only the message of this search is compared below.
        boxes.boxes.clear();
        auto members = browserIn(c.mode);
        members->acFetchAll()->Execute();
        searchAdherent(*members, u"27402223338"_qs);
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(codes(*members->tbClientes), (QStringList{u"A000001"_qs, u"A000002"_qs, u"ESC001"_qs, u"ESC002"_qs, u"R000001"_qs,
                                                           u"A000091"_qs, u"A000092"_qs, u"A000093"_qs,
                                                           u"A000094"_qs, u"A000095"_qs, u"A000096"_qs,
                                                           u"A000097"_qs}));

        // Creates the link in the table the mode looks at: an adherent row for mode 1, the related
        // person on Pérez's family rows for mode 2.
        if (c.mode == 1)
            exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) SELECT CLI_ID, ?, 1, "
                 "'2023-01-01' FROM CLIENTES WHERE PER_ID = ? AND CLI_TIPO_ID = 2"_qs,
                 {gonzalez, perez});
        else
            exec(u"UPDATE PER_PER SET PER_REL_ID = ?, PER_RELEST_ID = 1 WHERE PER_ID = ?"_qs, {gonzalez, perez});
        // Asked again in the same browser, so the search must find a link made after the list was
        // fetched.
        searchAdherent(*members, u"27402223338"_qs);
        EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000001"_qs}) << c.mode;
    }
}

// Each detail row shows the person's age today, from the birth date its
// level keeps (the adherent's person, the family member's own row): 29 on
// the eve of the 30th birthday, nothing without a birth date.
TEST_F(AfiliadosBrowserTest, TheDetailLevelShowsEachPersonsAgeToday)
{
    const int perez = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) VALUES (?, ?, 1, '2023-01-01')"_qs,
         {perez, person(u"27402223338"_qs)});
    // If the server's date is 2026-03-10, thirty years back and one day on is 1996-03-11. That
    // person turns 30 tomorrow and is 29 today. The server's date is used because the computer's
    // clock may differ.
    const QString eve = MD().GetServerDate().toQDate().addYears(-30).addDays(1).toString(u"yyyy-MM-dd"_qs);
    const struct
    {
        int mode;
        QString birth; // sets FEC_NAC to ?
        QString name;
    } cases[] = {{1, u"UPDATE PERSONAS SET FEC_NAC = ? WHERE CUIT = '27402223338'"_qs, u"González María Inés"_qs},
                 {2, u"UPDATE PER_PER SET FEC_NAC = ? WHERE RZ_SOC = 'Pérez Lucía'"_qs, u"Pérez Lucía"_qs}};
    for (const auto& c : cases) {
        // The second pair binds NULL as the birth date and expects an empty age.
        for (const auto& [birth, age] : {std::pair{QVariant(eve), u"29"_qs}, std::pair{QVariant(), QString()}}) {
            exec(c.birth, {birth});
            auto members = browserIn(c.mode);
            members->acFetchAll()->Execute();
            // Detail rows enter the grid's model only once their member is open.
            QTest::keyClick(members->grdBrowser(), Qt::Key_E, Qt::ControlModifier);
            // Under the member: a caption row, then the detail rows.
            const QAbstractItemModel& model = *members->grdBrowser()->model();
            int ageColumn = -1;
            // An empty age is a valid result in the second round, so a row that was never found
            // needs a text of its own.
            QString shown = u"(no row)"_qs;
            for (int r = 0; r < model.rowCount() && shown == u"(no row)"_qs; ++r) {
                QStringList cells;
                for (int col = 0; col < model.columnCount(); ++col)
                    cells.append(model.index(r, col).data().toString());
                // The first row with a cell "Edad" is the caption row and gives the column. Only
                // rows after it are searched for the name, and the loop ends at the first match.
                if (ageColumn < 0)
                    ageColumn = int(cells.indexOf(u"Edad"_qs));
                else if (cells.contains(c.name))
                    shown = cells.value(ageColumn);
            }
            // Fails on its own when no caption row was found, which tells that case from a wrong
            // age.
            EXPECT_GE(ageColumn, 0) << c.mode;
            EXPECT_EQ(shown, age) << c.mode << " born " << birth.toString().toStdString();
        }
    }
}

// The member list shows each member's age at the working date next to the
// birth date, empty without one; the headers are the provider's captions.
TEST_F(AfiliadosBrowserTest, TheListShowsEachMembersAge)
{
    // The birth date that makes someone 30 tomorrow by the server's date, so the age shown must
    // still be 29.
    const QString eve = MD().GetServerDate().toQDate().addYears(-30).addDays(1).toString(u"yyyy-MM-dd"_qs);
    for (const auto& [birth, age] : {std::pair{QVariant(eve), u"29"_qs}, std::pair{QVariant(), QString()}}) {
        exec(u"UPDATE PERSONAS SET FEC_NAC = ? WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE COD_CLI = "
             "'A000001' AND CLI_TIPO_ID = 2)"_qs,
             {birth});
        // Opens a new browser in each round, after the birth date was changed, so the list is
        // loaded with the new value.
        auto members = browserIn(0);
        members->acFetchAll()->Execute();
        const QAbstractItemModel& model = *members->grdBrowser()->model();
        QStringList headers;
        for (int col = 0; col < model.columnCount(); ++col)
            headers.append(model.headerData(col, Qt::Horizontal).toString());
        const int ageColumn = int(headers.indexOf(u"Edad"_qs));
        // The column number is used as an index below, so the test stops here without one.
        ASSERT_GE(ageColumn, 0) << headers.join(u", ").toStdString();
        EXPECT_EQ(headers.value(ageColumn - 1), u"Fecha Nac."_qs);
        // A raw field name among the headers would mean that the captions were not applied.
        EXPECT_FALSE(headers.contains(u"COD_CLI"_qs)) << headers.join(u", ").toStdString();
        ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
        // The grid's current row follows the dataset, so after Locate() it is the row of A000001.
        const int row = members->grdBrowser()->currentIndex().row();
        EXPECT_EQ(model.index(row, ageColumn).data().toString(), age) << birth.toString().toStdString();
    }
}

// Every column of the member list reads as the clerks name it, the hidden
// ones a clerk may show too, and those carry the member's own data.
TEST_F(AfiliadosBrowserTest, TheListNamesEveryColumnAndCarriesTheMembersData)
{
    // Gives the member the data behind the hidden columns: an insurer here, then a profession with
    // its two numbers and a gross income type.
    exec(u"INSERT INTO PER_OBSOC (PER_ID, OBSOC_ID) SELECT c.PER_ID, (SELECT MIN(OBSOC_ID) FROM OB_SOCIALES) FROM "
         "CLIENTES c WHERE c.COD_CLI = 'A000001'"_qs);
    exec(u"INSERT INTO PER_PROF (PER_ID, PROF_ID, NRO_MATRICULA, NRO_REGISTRO) SELECT c.PER_ID, (SELECT "
         "MIN(PROF_ID) FROM PROFESIONES), 'M-77', 'R-12' FROM CLIENTES c WHERE c.COD_CLI = 'A000001'"_qs);
    exec(u"UPDATE PERSONAS SET IB_TIPO_ID = 2 WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE COD_CLI = "
         "'A000001')"_qs);
    auto members = browserIn(0);
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    const GridTableView& grid = *members->grdBrowser();
    const QAbstractItemModel& model = *grid.model();
    const int row = grid.currentIndex().row();
    QStringList shown;
    // Keyed by header, so the hidden columns need headers that differ from each other. The visible
    // ones go into a list, which keeps their order and allows "Categoría" to appear twice.
    QHash<QString, QString> hidden;
    for (int col = 0; col < model.columnCount(); ++col) {
        const QString header = model.headerData(col, Qt::Horizontal).toString();
        if (grid.isColumnHidden(col))
            hidden.insert(header, model.index(row, col).data().toString());
        else
            shown.append(header);
    }
    EXPECT_EQ(shown, (QStringList{u"Código"_qs, u"Razón social"_qs, u"Tipo Doc."_qs, u"Nro. Doc."_qs, u"C.U.I.T."_qs,
                                  u"Sexo"_qs, u"Domicilio"_qs, u"Localidad"_qs, u"Provincia"_qs, u"Teléfono"_qs,
                                  u"Fecha alta"_qs, u"Fecha baja"_qs, u"Estado"_qs, u"Categoría"_qs, u"Categoría"_qs,
                                  u"Fecha Nac."_qs, u"Edad"_qs, u"Situación laboral"_qs, u"Convenio"_qs, u"Mail"_qs,
                                  u"Estado Civil"_qs, u"Sucursal"_qs, u"Usuario Alta"_qs}));
    // Ordering by ID with LIMIT 1 finds the same insurer as the MIN(OBSOC_ID) used for the insert,
    // so its name need not be written here.
    const QString insurer = scalar(u"SELECT NOMBRE FROM OB_SOCIALES ORDER BY OBSOC_ID LIMIT 1"_qs).toString();
    const QString grossIncome = scalar(u"SELECT IB_TIPO_DESCR FROM IIBB_TIPOS WHERE IB_TIPO_ID = 2"_qs).toString();
    const QList<std::pair<QString, QString>> expected{{u"Obra social"_qs, insurer},   {u"Nº Registro"_qs, u"R-12"_qs},
                                                      {u"Nº Matrícula"_qs, u"M-77"_qs}, {u"Tipo IIBB"_qs, grossIncome},
                                                      {u"Tipo Persona"_qs, u"Física"_qs}, {u"Zona"_qs, QString()},
                                                      {u"Nro. Suc."_qs, u"1"_qs}};
    for (const auto& [header, value] : expected) {
        // Asks for the column before its value. Zona is expected to be empty, and a missing column
        // would look just the same through value().
        ASSERT_TRUE(hidden.contains(header)) << header.toStdString() << " among " << hidden.keys().join(u", ").toStdString();
        EXPECT_EQ(hidden.value(header), value) << header.toStdString();
    }
}

// Members read their CUIT with its dashes, as the person picker shows it,
// in a column wide enough for it.
TEST_F(AfiliadosBrowserTest, TheListShowsTheCuitWithItsDashes)
{
    auto members = browserIn(0);
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    const QAbstractItemModel& model = *members->grdBrowser()->model();
    int cuitColumn = -1;
    for (int col = 0; col < model.columnCount(); ++col)
        if (model.headerData(col, Qt::Horizontal).toString() == u"C.U.I.T."_qs)
            cuitColumn = col;
    ASSERT_GE(cuitColumn, 0);
    // The stored digits 20251234567 are shown in groups of two, eight and one.
    EXPECT_EQ(model.index(members->grdBrowser()->currentIndex().row(), cuitColumn).data().toString(),
              u"20-25123456-7"_qs);
    // The column is wide enough to read it whole, cell margins included, on
    // a 1366x768 screen.
    mainForm->resize(1366, 768);
    mainForm->show();
    // Showing the form and handling its events lets the layout settle, so that the column width
    // read next is the final one.
    QApplication::processEvents();
    const GridTableView& grid = *members->grdBrowser();
    // The text's width is measured in the grid's own font, and 8 pixels are added for the cell
    // margins.
    EXPECT_GE(grid.columnWidth(cuitColumn), grid.fontMetrics().horizontalAdvance(u"20-25123456-7"_qs) + 8);
}

// An adherent's CUIT reads with its dashes too, as its member's does.
TEST_F(AfiliadosBrowserTest, TheDetailLevelShowsTheCuitWithItsDashes)
{
    const int perez = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) VALUES (?, ?, 1, '2023-01-01')"_qs,
         {perez, person(u"27402223338"_qs)});
    auto members = browserIn(1);
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbAfiAdherentes->Active());
    ASSERT_TRUE(members->tbAfiAdherentes->Locate(u"RZ_SOC"_qs, u"González María Inés"_qs));
    // The dashes belong to the display only: the field's value stays 27402223338, the form in
    // which the database keeps and compares it.
    EXPECT_EQ(members->tbAfiAdherentes->FieldByName(u"CUIT"_qs)->DisplayText(), u"27-40222333-8"_qs);
    EXPECT_EQ(members->tbAfiAdherentes->FieldByName(u"CUIT"_qs)->AsString(), u"27402223338"_qs);
}

// A right click on the notes, documents, matrices and profiles grids opens
// the grid menu of that grid.
TEST_F(AfiliadosBrowserTest, ThePageGridsOpenTheGridMenuOnARightClick)
{
    auto members = browserIn(0);
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    const struct
    {
        QWidget* page;
        GridTableView* grid;
    } cases[] = {{members->tsCliNotas, members->tvCliNotas()},
                 {members->tsCliDocs, members->Documents->tvDocumentos()},
                 {members->tsCliMatrices, members->tvMatrices()},
                 {members->tsCliPerfiles, members->tvPerfiles()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid->objectName().toStdString());
        // A grid on a page that is not current is not visible, so its page is brought to the front
        // before the click.
        members->pcData()->setCurrentWidget(c.page);
        c.grid->window()->activateWindow();
        QApplication::processEvents();
        const QPoint inside = c.grid->viewport()->rect().center();
        // The real cursor is put on the point of the simulated click, so code that asks for either
        // position gets the same answer.
        QCursor::setPos(c.grid->viewport()->mapToGlobal(inside));
        QTest::mouseClick(c.grid->viewport(), Qt::RightButton, {}, inside);
        TcxGridPopupMenuManager* menus = TcxGridPopupMenuManager::AccessInstance(0);
        ASSERT_NE(menus, nullptr);
        EXPECT_TRUE(menus->RowMenu().Menu()->isVisible());
        // The menu is shared by the grids, so being visible is not enough; it must also belong to
        // the grid that was clicked.
        EXPECT_EQ(menus->RowMenu().Grid, c.grid);
        // Closed before the next case, which would otherwise find the menu already visible.
        menus->RowMenu().Menu()->hide();
    }
}

// After a member was edited, Nuevo and then Esc on the first page close the
// new member's dialog without a word, however the edit ended.
TEST_F(AfiliadosBrowserTest, NuevoThenEscAfterAnEditClosesQuietly)
{
    // Saving and cancelling leave the edit by different ways, and either could leave something
    // behind for the next dialog.
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "edit saved" : "edit cancelled");
        boxes.boxes.clear();
        auto members = browserIn(0);
        members->acFetchAll()->Execute();
        ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
        // F2 edits the current member and Insert starts a new one; both are pressed in the same
        // browser, one after the other.
        driveModal<TdlgAfiliado>([&] { QTest::keyClick(members->grdBrowser(), Qt::Key_F2); },
                                 [&](TdlgAfiliado& dialog) {
                                     EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Editar"_qs);
                                     if (saved)
                                         dialog.acOk()->Execute();
                                     else
                                         QTest::keyClick(&dialog, Qt::Key_Escape);
                                     EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                                 });
        driveModal<TdlgAfiliado>([&] { QTest::keyClick(members->grdBrowser(), Qt::Key_Insert); },
                                 [&](TdlgAfiliado& dialog) {
                                     // Makes sure that Esc is pressed on the first page, before
                                     // any person has been chosen.
                                     EXPECT_TRUE(dialog.OnFirstPage());
                                     QTest::keyClick(&dialog, Qt::Key_Escape);
                                     EXPECT_FALSE(dialog.isVisible());
                                 });
        // The boxes were emptied at the start of the round, so this covers both the edit and the
        // new member's dialog.
        EXPECT_EQ(boxTexts(), QStringList());
    }
}

} // namespace AfiliadosTest
