#include "qntrcli/treasury/uCajaCbtes.h"

#include "BankFixture.h"
#include "qntrcli/treasury/uCajaCbtesFF.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace CajaCbtesTests {

// Made by the fixture: a cash expense of the company issued, another
// annulled and a fixed-fund rendition, on 10/09: a month the demo's own cash
// vouchers leave free.
class CajaCbtesTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT 115, 'Rendición de fondo fijo', 5 "
             "WHERE NOT EXISTS (SELECT 1 FROM PROCESOS WHERE PRC_ID = 115)"_qs);
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
             "VALUES (6852, 5, 14, 1, 'Egreso de caja', NULL), (6853, 5, 14, 1, 'Rendición de fondo fijo', 115)"_qs);
        expense = voucher(6852, 1, 1);
        annulled = voucher(6852, 0, 2);
        rendition = voucher(6853, 1, 3);
    }

    int voucher(int definition, int state, int number)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, "
             "IMPORTE, SALDO, CTA_ID, USR_ID) VALUES (?, ?, 1, '2026-09-10', 1, ?, 'X', 150.5, 0, ?, 1)"_qs,
             {definition, state, number, box});
        return lastCbte();
    }

    template <class Window>
    static QList<int> listed(Window& window, bool annulledToo)
    {
        window.edDesde->setText(u"01/09/2026"_qs);
        window.edHasta->setText(u"30/09/2026"_qs);
        window.chkAnulados->setChecked(annulledToo);
        // Enter in a date lists them, as the panel's button does.
        QTest::keyClick(window.edHasta, Qt::Key_Return);
        QList<int> ids;
        for (window.tbCbtes->First(); !window.tbCbtes->Eof(); window.tbCbtes->Next())
            ids.append(window.RowInt("CBTE_ID"));
        return ids;
    }

    int expense = 0;
    int annulled = 0;
    int rendition = 0;
};

// Annulled vouchers are listed only when asked; the renditions list holds
// the renditions alone, numbered by their class.
TEST_F(CajaCbtesTest, AnnulledVouchersAreListedOnlyWhenAsked)
{
    auto cash = CreateUnownedForm<TwndCajaCbtes>();
    EXPECT_EQ(listed(*cash, false), (QList<int>{expense, rendition}));
    EXPECT_EQ(listed(*cash, true), (QList<int>{expense, annulled, rendition}));
    cash->tbCbtes->Locate(u"CBTE_ID"_qs, expense);
    EXPECT_EQ(cash->CbteDscrNro(*cash->tbCbtes), u"Egreso de caja 1-1-X"_qs);
    auto funds = CreateUnownedForm<TwndCajaCbtesFF>();
    EXPECT_EQ(listed(*funds, true), QList<int>{rendition});
}

// On a 1366x768 screen the side panel shows " Incluir Cbtes. Anulados" whole.
TEST_F(CajaCbtesTest, ThePanelShowsItsBoxWhole)
{
    auto cash = CreateUnownedForm<TwndCajaCbtes>();
    cash->show();
    QApplication::setActiveWindow(cash.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(cash.get()));
    cash->resize(1366, 700);
    QApplication::processEvents();
    const QCheckBox& box = *cash->chkAnulados;
    EXPECT_GE(box.visibleRegion().boundingRect().width(), box.sizeHint().width());
    cash->close();
}

// Only users of group 8 may annul.
TEST_F(CajaCbtesTest, TheAnnulActionNeedsGroupEight)
{
    for (const bool annuls : {false, true}) {
        SCOPED_TRACE(annuls);
        if (annuls)
            loginWithGroups({1, 2, 8});
        else
            loginWithGroups({1, 2});
        auto cash = CreateUnownedForm<TwndCajaCbtes>();
        listed(*cash, false);
        cash->UpdateActions();
        EXPECT_EQ(cash->acAnular->Enabled(), annuls);
        EXPECT_TRUE(cash->acPrint->Enabled());
    }
    ::UserSession().Grupos = TGroupSet{};
}

} // namespace CajaCbtesTests
