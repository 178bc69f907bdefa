/*
 * Opens the computers window on prepared rows and checks the text that describes a linked fiscal
 * printer, then edits a computer through its dialog and expects the window's data set to follow.
 * The printer has to be linked before DoSearch, because the search is what loads the rows that are
 * compared.
 */
#include "qntrcli/core/uPcs.h"

#include "PersonsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/PageControl.h"
#include "vcl/WidgetTestSupport.h"
#include "qntrcli/core/uPc.h"

#include <gtest/gtest.h>

namespace PcsTests {

using PcsTest = PersonsFixture;

TEST_F(PcsTest, ComputersShowTheirFiscalPrinterAndAnEditReReadsItsRow)
{
    exec(u"INSERT INTO IMPR_FISCALES (MARCA, MODELO, PUERTO) VALUES ('Hasar', 5, 2)"_qs);
    // MAX picks the printer inserted just above, which relies on new ids being the highest.
    exec(u"UPDATE PCS SET IMPR_FISCAL_ID = (SELECT MAX(IMPR_FISCAL_ID) FROM IMPR_FISCALES) WHERE PC_NOMBRE = 'PC-CAJA-1'"_qs);
    auto* window = ShowMDIChild<TwndPcs>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Computadoras"_qs);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbPcs->Locate(u"PC_NOMBRE"_qs, u"PC-CAJA-1"_qs));
    EXPECT_EQ(window->tbPcs->FieldByName(u"ImprFiscal"_qs)->AsString(), u"Marca: Hasar  |  Modelo: 5  |  Puerto: 2"_qs);
    ASSERT_TRUE(window->tbPcs->Locate(u"PC_NOMBRE"_qs, u"PC-ADMIN"_qs));
    // Without a printer the text is wholly empty, with no labels left standing.
    EXPECT_EQ(window->tbPcs->FieldByName(u"ImprFiscal"_qs)->AsString(), QString());

    // EditPc receives the data set, so the row edited is the one the last Locate made current,
    // PC-ADMIN.
    DriveModal([&] { EditPc(*window->tbPcs); },
               [](QWidget* widget) { return qobject_cast<TdlgPc*>(widget) != nullptr; },
               [](QWidget* widget) {
                   auto& dialog = *qobject_cast<TdlgPc*>(widget);
                   EXPECT_EQ(dialog.windowTitle(), u"Computadora"_qs);
                   dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Gerencia"_qs);
                   dialog.acOk()->Execute();
                   EXPECT_FALSE(dialog.isVisible());
               });
    // No new search or Locate comes before this read: the open data set must still be on the same
    // row and already hold the new text.
    EXPECT_EQ(window->tbPcs->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Gerencia"_qs);

    // The assignments page reads its rows when shown.
    EXPECT_FALSE(window->tbPcUsrTal->Active());
    window->pcData()->setCurrentWidget(window->tsPcUsrTal());
    EXPECT_TRUE(window->tbPcUsrTal->Active());
}

} // namespace PcsTests
