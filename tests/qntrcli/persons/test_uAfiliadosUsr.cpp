/*
 * Drives the form that lists the members registered by the session's user, and the reports printed
 * from it. The tests first rewrite USR_ALTA_ID in CLIENTES, then open the form, fetch its rows and
 * fire its actions, so the database must be prepared before each fetch. Message boxes take their
 * replies from a queue filled beforehand, and the texts shown, the reports run and their variables
 * are recorded for the checks. The statement, report 64, depends on the selected rows and on a
 * confirmation; reports 111 and 8 take other paths through the same print action.
 */
#include "qntrcli/persons/uAfiliadosUsr.h"

#include "ListingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "report/PdfDefaultPrinter.h"
#include "report/ReportFixture.h"
#include "qntrcli/core/qnSessions.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QRadioButton>

namespace AfiliadosUsrTest {

class AfiliadosUsrTest : public ListingsFixture
{
protected:
    // Walks the dataset from first to last and leaves its cursor at the end. The IDs keep the
    // dataset's order and any duplicates, so comparing with a one-element list also proves that no
    // other row is present.
    static QList<int> members(TFBClientDataSet& list)
    {
        QList<int> result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"CLI_ID"_qs)->AsInteger());
        return result;
    }

    // The member registered by the session's user; the others by nobody.
    int registerOneMember()
    {
        const int member = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
        // Clearing comes first: in the reverse order it would also wipe the one registration the
        // tests rely on.
        exec(u"UPDATE CLIENTES SET USR_ALTA_ID = NULL"_qs);
        // The date matters to the date search: 5 March 2025 lies inside the March range and
        // outside the April one.
        exec(u"UPDATE CLIENTES SET USR_ALTA_ID = ?, FEC_ALTA = '2025-03-05' WHERE CLI_ID = ?"_qs,
             {::UserSession().UsrID, member});
        return member;
    }
};

TEST_F(AfiliadosUsrTest, MembersAreListedByTheUserWhoRegisteredThemWhateverTheSearchFilterOrQuery)
{
    const int member = registerOneMember();
    // With a single member in the table, a list that ignored the user would pass just as well, so
    // at least two are required.
    ASSERT_GT(scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt(), 1);
    auto browser = CreateUnownedForm<TwndAfiliadosUsr>();
    EXPECT_EQ(browser->windowTitle(), u"Consulta de Afiliados"_qs);
    browser->acFetchAll()->Execute();
    EXPECT_EQ(members(*browser->tbClientes), QList<int>{member});

    // A filter on the zone with an empty Variant must not displace the restriction to the user.
    browser->ApplyFilter({{u"CLIENTES.ZONA_ID"_qs, Variant()}});
    EXPECT_EQ(members(*browser->tbClientes), QList<int>{member});

    // The radio button selects the search by registration date. March must find the member
    // registered on the 5th and April must not, which shows that the dates narrow the list and do
    // not replace the user's restriction.
    browser->rbFecAlta->setChecked(true);
    browser->edFecIni->setText(u"01/03/2025"_qs);
    browser->edFecFin->setText(u"31/03/2025"_qs);
    browser->acConsultar->Execute();
    EXPECT_EQ(members(*browser->tbClientes), QList<int>{member});
    browser->edFecIni->setText(u"01/04/2025"_qs);
    browser->edFecFin->setText(u"30/04/2025"_qs);
    browser->acConsultar->Execute();
    EXPECT_TRUE(members(*browser->tbClientes).isEmpty());

    // A user who registered nobody finds nobody.
    exec(u"UPDATE CLIENTES SET USR_ALTA_ID = NULL"_qs);
    browser->acFetchAll()->Execute();
    EXPECT_TRUE(members(*browser->tbClientes).isEmpty());
}

TEST_F(AfiliadosUsrTest, TheAccountStatementAsksAboutTheSelectedMembersAndTheOtherListingsRunAtOnce)
{
    // The statement prints on the default printer.
    const PdfDefaultPrinter printer;
    const int member = registerOneMember();
    auto browser = CreateUnownedForm<TwndAfiliadosUsr>();
    browser->acFetchAll()->Execute();
    EXPECT_EQ(browser->cbReportes->ItemCount(), 6);
    // A day in mid-month tells the two uses of this date apart: the statement widens it to the
    // whole month, 1 to 31 March, while report 111 receives the 15th as typed.
    browser->edRepDesde->setText(u"15/03/2025"_qs);

    // Without a selected member the statement stops without a word.
    browser->grdBrowser()->ClearRowSelection();
    // The combo box is set by report number, the same number that is later found in the recorded
    // run.
    browser->cbReportes->SetEditValue(64);
    browser->acPrint->Execute();
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(boxTexts().isEmpty());

    browser->grdBrowser()->SelectAllRows();
    // Replies are used in order, one for each question. The first print is declined and must leave
    // no run; the second is accepted and gives exactly one, so the same question appears twice.
    boxes.answers = {mrNo, mrYes};
    browser->acPrint->Execute();
    EXPECT_TRUE(runs.empty());
    browser->acPrint->Execute();
    ASSERT_EQ(runs.size(), 1u);
    const QString question =
        u"Se imprimirá el resumen de cuenta de 1 socio/s para el período: marzo de 2025.\r\r\n¿Confirma?"_qs;
    EXPECT_EQ(boxTexts(), (QStringList{question, question}));
    // The reference is used only until the next print, which adds another run and may move the
    // stored elements.
    const auto& statement = runs[0].variables;
    EXPECT_EQ(runs[0].report, 64);
    // The selection travels as an array even when it holds one member.
    EXPECT_EQ(statement.value(u"CLIENTES"_qs).array(), VariantArray{member});
    EXPECT_EQ(statement.value(u"PERIODO"_qs).toString(), u"marzo de 2025"_qs);
    EXPECT_EQ(statement.value(u"FEC_INI_PER"_qs).toDateTime(), TDateTime::encodeDate(2025, 3, 1));
    EXPECT_EQ(statement.value(u"FEC_FIN_PER"_qs).toDateTime(), TDateTime::encodeDate(2025, 3, 31));
    EXPECT_EQ(statement.value(u"OPC_IMP_ID"_qs).toInt(), 1);
    EXPECT_EQ(statement.value(u"CONV_PER_ID"_qs).toInt(), 0);
    EXPECT_EQ(statement.value(u"FIELD_ORDER"_qs).toString(), u"PER.RZ_SOC"_qs);

    // Report 111 is no statement here.
    browser->grdBrowser()->ClearRowSelection();
    // An empty end date is not passed on as empty: the report gets 1 January 2050 as its upper
    // limit.
    browser->edRepHasta->clear();
    browser->cbReportes->SetEditValue(111);
    browser->acPrint->Execute();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].report, 111);
    // Box texts accumulate over the test, so two means the earlier questions only: this report
    // asked nothing, although no member was selected.
    EXPECT_EQ(boxTexts().size(), 2);
    EXPECT_EQ(runs[1].variables.value(u"FEC_DESDE"_qs).toDateTime(), TDateTime::encodeDate(2025, 3, 15));
    EXPECT_EQ(runs[1].variables.value(u"FEC_HASTA"_qs).toDateTime(), TDateTime::encodeDate(2050, 1, 1));
    EXPECT_TRUE(runs[1].variables.value(u"CLIENTES"_qs).isEmptyOrNull());
}

// The listing runs the report module's own routine: the selected members
// are read for the report and the dataset is closed again.
TEST_F(AfiliadosUsrTest, TheSelectedMembersListingPrintsThroughTheReportModule)
{
    const int member = registerOneMember();
    auto browser = CreateUnownedForm<TwndAfiliadosUsr>();
    browser->acFetchAll()->Execute();
    browser->grdBrowser()->SelectAllRows();
    // Minus one tells a dataset that was never opened from one opened with no rows.
    int listed = -1;
    // The rows have to be counted at the moment of opening, because the dataset is closed again by
    // the time the print action returns.
    mdr->tbClientes->AfterOpen = [&listed](TClientDataSet& clients) { listed = clients.RecordCount(); };
    browser->cbReportes->SetEditValue(8);
    browser->acPrint->Update();
    EXPECT_TRUE(browser->acPrint->Enabled());
    browser->acPrint->Execute();
    EXPECT_EQ(shown, std::vector<int>{8});
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(runs.at(0).variables.value(u"CLIENTES"_qs).array(), VariantArray{member});
    EXPECT_FALSE(mdr->tbClientes->Active());
}

// The clerk's confirmation prints each selected member's statement on the
// default printer with no further dialog; with no printer he is told so.
TEST_F(AfiliadosUsrTest, TheConfirmedAccountStatementsArePrintedOnTheDefaultPrinter)
{
    exec(u"UPDATE CLIENTES SET USR_ALTA_ID = NULL"_qs);
    // Takes the three members with the lowest IDs. All others were cleared just before, so the
    // name query below can find them by a non-null USR_ALTA_ID alone.
    exec(u"UPDATE CLIENTES SET USR_ALTA_ID = ? WHERE CLI_ID IN (SELECT CLI_ID FROM CLIENTES WHERE CLI_TIPO_ID = 2 "
         "ORDER BY CLI_ID LIMIT 3)"_qs,
         {::UserSession().UsrID});
    QStringList names;
    // The query yields one value at a time, so the offset steps through rows 0, 1 and 2 in the
    // order of CLI_ID.
    for (int row = 0; row < 3; ++row)
        names.append(scalar(u"SELECT P.RZ_SOC FROM CLIENTES C JOIN PERSONAS P ON P.PER_ID = C.PER_ID "
                            "WHERE C.USR_ALTA_ID IS NOT NULL ORDER BY C.CLI_ID LIMIT 1 OFFSET ?"_qs,
                            {row})
                         .toString());
    auto browser = CreateUnownedForm<TwndAfiliadosUsr>();
    browser->acFetchAll()->Execute();
    browser->grdBrowser()->SelectAllRows();
    browser->edRepDesde->setText(u"15/03/2024"_qs);
    browser->cbReportes->SetEditValue(64);
    {
        // The block limits the printer's lifetime: it is gone before the printerless case below
        // begins.
        PdfDefaultPrinter printer;
        boxes.answers = {mrYes};
        // A disabled QAction ignores trigger(), so the action states are refreshed after the
        // selection and report have been set.
        browser->UpdateActions();
        browser->acPrint->trigger();
        const QStringList files = printer.Files();
        ASSERT_EQ(files.size(), 3);
        QStringList printed;
        // Each file must name the month, and every member name found in it is collected. Three
        // files that repeated one member would give a list different from the expected one.
        for (const QString& file : files) {
            const QString text = ReportFixture::PdfFileText(file);
            EXPECT_TRUE(text.contains(u"marzo de 2024"_qs)) << text.toStdString();
            for (const QString& name : names)
                if (text.contains(name))
                    printed.append(name);
        }
        // Both lists are sorted because the order of the files is not part of the check; sorting
        // keeps duplicates, which a set would hide.
        QStringList sorted = printed;
        sorted.sort();
        QStringList expected = names;
        expected.sort();
        EXPECT_EQ(sorted, expected);
    }
    EXPECT_TRUE(shown.empty());
    NoSystemPrinter none;
    // The question is answered with yes again, so the missing printer is what stops the print.
    // Only the last box is compared, since the earlier texts are still in the list.
    boxes.answers = {mrYes};
    browser->UpdateActions();
    browser->acPrint->trigger();
    EXPECT_EQ(boxTexts().last(), u"No hay una impresora por defecto."_qs);
    EXPECT_FALSE(mdr->tbClientes->Active());
}

} // namespace AfiliadosUsrTest
