#include "BankFixture.h"

#include "qntrcli/treasury/uBancoCbtes.h"
#include "qntrcli/treasury/uBcoCbtesConciliacion.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollArea>
#include <QStyle>

#include <gtest/gtest.h>

namespace CustomBcoCbtesTests {

class CustomBcoCbtesTest : public BankFixture
{
};

// On a 1366x768 screen the side panel shows the whole " Incluir Cbtes.
// Anulados" beside the list of the bank's vouchers.
TEST_F(CustomBcoCbtesTest, TheAnnulledBoxShowsWhole)
{
    auto window = CreateUnownedForm<TwndBancoCbtes>();
    window->resize(1366, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->Consultar();
    QApplication::processEvents();
    const QCheckBox& box = *window->chkAnulados;
    EXPECT_GE(box.width(), box.sizeHint().width());
    const QWidget& panel = *window->sbNavBar()->viewport();
    EXPECT_LE(box.mapTo(&panel, QPoint(box.sizeHint().width(), 0)).x(), panel.width());
    window->close();
}

// On a 1366x768 screen the reconciliations' grid shares its width without
// cutting a caption, before the first query as after it.
TEST_F(CustomBcoCbtesTest, TheReconciliationsShowTheirCaptionsWhole)
{
    auto window = CreateUnownedForm<TwndBcoCbtesConciliacion>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Resized once shown: a window opened larger than the test screen is cut to it.
    window->resize(1366, 700);
    GridTableView& grid = *window->grdBrowser();
    const QHeaderView& header = *grid.horizontalHeader();
    const int margins = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (const bool queried : {false, true}) {
        if (queried)
            window->Consultar();
        QApplication::processEvents();
        for (int column = 0; column < header.count(); ++column) {
            if (header.isSectionHidden(column))
                continue;
            const QString caption = header.model()->headerData(column, Qt::Horizontal).toString();
            EXPECT_GE(header.sectionSize(column), header.fontMetrics().horizontalAdvance(caption) + margins)
                << caption.toStdString() << (queried ? " consultado" : " al abrir");
        }
    }
    window->close();
}

// The list has no search fields: Enter in the search box runs its query, so
// it shows the reconciliations of its dates, not a deposit nor another
// period's reconciliation.
TEST_F(CustomBcoCbtesTest, TheReconciliationsSearchKeepsToReconciliationsOfItsDates)
{
    const int ownReconciliation = 166;
    for (const auto& [definition, issued] : {std::pair{81, "2026-12-01"}, std::pair{54, "2026-11-15"}})
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, IMPORTE, "
             "SALDO, USR_ID, CTA_ID) SELECT ?, CBTETIPO_ID, CBTE_EST_ID, ID, ?, FEC_IMPUT, FEC_VENC, IMPORTE, SALDO, "
             "USR_ID, CTA_ID FROM CBTES WHERE CBTE_ID = ?"_qs,
             {definition, QString::fromLatin1(issued), ownReconciliation});
    auto window = CreateUnownedForm<TwndBcoCbtesConciliacion>();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_EQ(window->cbSearch()->count(), 0);
    window->edDesde->setText(u"01/12/2026"_qs);
    window->edHasta->setText(u"01/12/2026"_qs);
    window->edSearch()->setFocus();
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    QList<int> listed;
    for (window->tbCbtes->First(); !window->tbCbtes->Eof(); window->tbCbtes->Next())
        listed.append(window->tbCbtes->FieldByName(u"CBTE_ID"_qs)->AsInteger());
    EXPECT_EQ(listed, QList<int>{ownReconciliation});
    window->close();
}

} // namespace CustomBcoCbtesTests
