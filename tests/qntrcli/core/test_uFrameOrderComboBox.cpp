/*
 * Checks a combo box of sort orders whose entries are also rows of a dataset. AddOrder takes the
 * visible text, the column to sort by, a kind number and whether to select the entry. The selected
 * entry decides what GetOrderField returns, and a choice by the user also moves the dataset's
 * current row.
 */
#include "qntrcli/core/uFrameOrderComboBox.h"

#include "midas/ClientDataSet.h"
#include "vcl/ComboBoxes.h"
#include "midas/Field.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace FrameOrderComboBoxTests {

TEST(FrameOrderComboBox, ShowsTheSelectedOrderAndReturnsItsColumn)
{
    TfrmOrderComboBox frame;
    EXPECT_EQ(frame.Name(), u"frmOrderComboBox"_qs);
    EXPECT_EQ(frame.FindComponent(u"cbFieldsOrder"_qs), frame.cbFieldsOrder());
    // With no orders added the result is an empty string.
    EXPECT_EQ(frame.GetOrderField(), QString());

    frame.AddOrder(u"Razón social"_qs, u"PER.RZ_SOC"_qs, 1, true);
    frame.AddOrder(u"Código"_qs, u"CLI.CODIGO"_qs, 2, false);
    frame.AddOrder(u"Documento"_qs, u"PER.DOC_NRO"_qs, 3, false);

    EXPECT_EQ(frame.cbFieldsOrder()->ItemCount(), 3);
    EXPECT_EQ(frame.cbFieldsOrder()->currentText(), u"Razón social"_qs);
    EXPECT_EQ(frame.GetOrderField(), u"PER.RZ_SOC"_qs);
    EXPECT_EQ(frame.OrderDataSet()->RecordCount(), 3);
}

TEST(FrameOrderComboBox, TheUsersChoiceIsTheOrderAndTheListsCurrentRow)
{
    TfrmOrderComboBox frame;
    frame.AddOrder(u"Razón social"_qs, u"PER.RZ_SOC"_qs, 1, true);
    frame.AddOrder(u"Código"_qs, u"CLI.CODIGO"_qs, 2, false);
    frame.AddOrder(u"Documento"_qs, u"PER.DOC_NRO"_qs, 3, false);
    // Puts the dataset on the first row, so that reading kind 2 after the key press shows the row
    // followed the choice.
    frame.OrderDataSet()->First();

    QTest::keyClick(frame.cbFieldsOrder(), Qt::Key_Down);

    EXPECT_EQ(frame.cbFieldsOrder()->currentText(), u"Código"_qs);
    EXPECT_EQ(frame.GetOrderField(), u"CLI.CODIGO"_qs);
    EXPECT_EQ(frame.OrderDataSet()->FieldByName(u"ORDER_KIND"_qs)->AsInteger(), 2);
}

TEST(FrameOrderComboBox, ASelectedLaterOrderReplacesTheEarlierChoice)
{
    TfrmOrderComboBox frame;
    frame.AddOrder(u"Razón social"_qs, u"PER.RZ_SOC"_qs, 1, true);
    // Both entries ask to be selected, and the one added later wins.
    frame.AddOrder(u"Código"_qs, u"CLI.CODIGO"_qs, 2, true);
    EXPECT_EQ(frame.cbFieldsOrder()->currentText(), u"Código"_qs);
    EXPECT_EQ(frame.GetOrderField(), u"CLI.CODIGO"_qs);
}

} // namespace FrameOrderComboBoxTests
