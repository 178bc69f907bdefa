#include "BankFixture.h"

#include "qntrcli/treasury/uBancoCbtes.h"
#include "vcl/CheckBoxes.h"

#include <QApplication>
#include <QScrollArea>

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

} // namespace CustomBcoCbtesTests
