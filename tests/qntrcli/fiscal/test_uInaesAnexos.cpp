/*
 * Tests the window that generates and shows the INAES annexes of a month. A test picks an annex
 * with ShowAnexo and triggers the consult or generate action; the window may ask a question,
 * answered from a prepared list. The results are then read from the annex's data set, from its
 * grid or from the INAES_ANEXOS table, which records what was generated for each period. Answers
 * must be set before the action that asks.
 */
#include "qntrcli/fiscal/uInaesAnexos.h"

#include "GovernmentReportsFixture.h"
#include "midas/ClientDataSet.h"
#include "qntrcli/core/uMD.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/grid/GridTableView.h"

#include <gtest/gtest.h>

namespace InaesAnexosTests {

// Compared with the whole text of the box, so the line breaks count as much as the words.
const QString AlreadyGenerated =
    u"El Pre Anexo 4 ya ha sido generado en el período.\r\r\n¿Desea continuar igualmente?"_qs;
const QString NotGenerated = u"El Pre Anexo %1 no ha sido generado en el período.\r\r\n¿Desea generarlo?"_qs;

class InaesAnexosTest : public GovernmentReportsFixture
{
protected:
    TwndInaesAnexos* open()
    {
        TwndInaesAnexos* window = ShowMDIChild<TwndInaesAnexos>();
        if (window) {
            // The month box counts from 0, so index 2 is March. Together with 2025 it gives the
            // period 2025-03-01 that the queries below look for.
            window->cbMes->setCurrentIndex(2);
            window->seAnio->setValue(2025);
        }
        return window;
    }

    void trigger(TwndInaesAnexos& window, TAction* action)
    {
        // Refreshes which actions are enabled for the annex and period just chosen; a disabled
        // action ignores trigger.
        window.UpdateActions();
        action->trigger();
    }

    int generated(int annex)
    {
        return stored(u"SELECT COUNT(*) FROM INAES_ANEXOS WHERE ANEXO = ? AND PERIODO = '2025-03-01'"_qs, {annex})
            .toInt();
    }

    QString firstGeneration(int annex)
    {
        // The stored generation date serves as a mark: if it has not changed, the annex was not
        // generated again.
        return stored(u"SELECT FEC_GEN FROM INAES_ANEXOS WHERE ANEXO = ? AND PERIODO = '2025-03-01'"_qs, {annex})
            .toString();
    }
};

// The window opens on the month before the server's date, on annex 1.
TEST_F(InaesAnexosTest, ThePeriodIsTheMonthBeforeTheServersDate)
{
    TwndInaesAnexos* window = ShowMDIChild<TwndInaesAnexos>();
    ASSERT_NE(window, nullptr);
    int year = 0, month = 0, day = 0;
    MD().GetServerDate().decodeDate(year, month, day);
    // One day before the first of the month is the last day of the previous one, which also
    // handles the change of year: from January 2025 it gives 2024-12-31, so month 12 of 2024.
    TDateTime::encodeDate(year, month, 1).addDays(-1).decodeDate(year, month, day);
    EXPECT_EQ(window->cbMes->currentIndex() + 1, month);
    EXPECT_EQ(window->seAnio->value(), year);
    // The period is kept as the first day of its month.
    EXPECT_EQ(window->Periodo(), TDateTime::encodeDate(year, month, 1));
    EXPECT_EQ(window->AnexoActual(), 1);
    // The demo's annex 7 of that month shows without a question, and is never generated here.
    window->ShowAnexo(7);
    window->UpdateActions();
    // Annex 7 can be consulted but not generated from this window, so its action is disabled.
    EXPECT_FALSE(window->acGenerar->isEnabled());
    window->acConsultar->trigger();
    EXPECT_TRUE(boxes.boxes.isEmpty());
    EXPECT_GT(window->tbInaesAnexo7->RecordCount(), 0);
}

// Asked for an annex not generated, No still fetches its empty rows and
// Yes generates it; generating it again is asked about, and No keeps it.
TEST_F(InaesAnexosTest, AnAnnexNotGeneratedIsOfferedAndOneGeneratedIsAskedAbout)
{
    TwndInaesAnexos* window = open();
    ASSERT_NE(window, nullptr);
    window->ShowAnexo(4);
    boxes.answers = {mrNo};
    trigger(*window, window->acConsultar);
    EXPECT_EQ(boxTexts(), QStringList{NotGenerated.arg(4)});
    EXPECT_EQ(generated(4), 0);
    // Answering No still opens the data set, so the grid has its three fields to show with no rows
    // beneath them.
    EXPECT_TRUE(window->tbInaesAnexo4->Active());
    EXPECT_EQ(window->tbInaesAnexo4->RecordCount(), 0);
    EXPECT_EQ(window->tbInaesAnexo4->FieldCount(), 3);

    boxes.answers = {mrYes};
    trigger(*window, window->acConsultar);
    // Answering Yes generates the annex and leaves one record of it for the period.
    EXPECT_EQ(generated(4), 1);

    const QString first = firstGeneration(4);
    boxes.answers = {mrNo};
    trigger(*window, window->acGenerar);
    EXPECT_EQ(boxes.boxes.last().text, AlreadyGenerated);
    EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);
    EXPECT_EQ(firstGeneration(4), first);
    boxes.answers = {mrYes};
    trigger(*window, window->acGenerar);
    // Generating again replaces the record instead of adding one, so the count stays at 1.
    EXPECT_EQ(generated(4), 1);
}

// Amounts show as money, the rate TEM as it is.
TEST_F(InaesAnexosTest, TheAnnexsAmountsShowAsMoneyButTheRate)
{
    // A voucher dated inside March 2025 for a client of type 2, which is what annex 2 needs to
    // have a row. Its amount of 25000 and interest of 3.25 are the values read back from the grid.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, CUOTAS, PORC_INTERES, "
         "LN_CRED_ID, USR_ID) SELECT (SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE BZO_ID = 1), 1, 1, MIN(CLI_ID), "
         "'2025-03-12', 25000, 12, 3.25, 1, 1 FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs);
    TwndInaesAnexos* window = open();
    ASSERT_NE(window, nullptr);
    window->ShowAnexo(2);
    trigger(*window, window->acConsultar);
    ASSERT_EQ(window->tbInaesAnexo2->RecordCount(), 1);
    GridTableView* grid = window->findChild<GridTableView*>(u"tvAnexo2"_qs);
    ASSERT_NE(grid, nullptr);
    // Finds the column by field name, so the check does not depend on the column order.
    const auto cell = [&](const char* field) {
        return grid->DataController()->index(0, grid->ColumnByFieldName(QString::fromLatin1(field))).data().toString();
    };
    // The same row holds both formats: the amount gains the currency sign and two decimals, while
    // the rate has just its decimal comma.
    EXPECT_EQ(cell("IMPORTE"), u"$ 25.000,00"_qs);
    EXPECT_EQ(cell("TEM"), u"3,25"_qs);
    // The headers are captions, not the annex's field names.
    QStringList headers;
    // Walks the columns in their order, so this fixes their number and sequence as well as the
    // captions.
    for (int c = 0; c < grid->Columns().size(); ++c)
        headers << grid->DataController()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(headers, (QStringList{u"CID"_qs, u"Fecha"_qs, u"Nro. Socio"_qs, u"Razón Social"_qs, u"CUIT"_qs,
                                    u"Importe"_qs, u"Cuotas"_qs, u"TEM"_qs}));
}

} // namespace InaesAnexosTests
