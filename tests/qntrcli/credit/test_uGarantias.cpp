/*
 * Checks that changing pages in the secured guarantees browser changes the group, the rows of its
 * one data set and the grid's columns.
 */
#include "qntrcli/credit/uGarantias.h"

#include "GuaranteeBrowsersFixture.h"
#include "vcl/PageControl.h"

namespace GarantiasTest {

// Each page lists its group with its own columns, numbered in its caption.
TEST_F(GuaranteeBrowsersTest, TheSecuredGuaranteesBrowserListsOneGroupPerPage)
{
    auto browser = CreateUnownedForm<TwndGarantias>();
    EXPECT_EQ(browser->tsPrendarias()->Caption(), u"&1. Prendarias"_qs);
    EXPECT_EQ(browser->FzaGrpID(), 4);
    EXPECT_EQ(notes(*browser->tbGarantias), QStringList{u"prenda"_qs});
    EXPECT_EQ(browser->tbGarantias->FieldByName(u"NRO_DOMINIO"_qs)->AsString(), u"AB123CD"_qs);
    EXPECT_TRUE(captions(*browser->grdBrowser()).contains(u"Nro. Dominio"_qs));

    // Nothing else is called: the page change itself must move the group from 4 to 3 and reload
    // the rows.
    browser->pcData()->SetActivePage(browser->tsHipotecarias);
    EXPECT_EQ(browser->FzaGrpID(), 3);
    EXPECT_EQ(notes(*browser->tbGarantias), QStringList{u"hipoteca"_qs});
    // Comparing the full list also proves that Nro. Dominio is gone.
    EXPECT_EQ(captions(*browser->grdBrowser()),
              (QStringList{u"Código"_qs, u"Razón Social"_qs, u"Fec. Venc."_qs, u"Activa"_qs, u"Nota"_qs}));
}

} // namespace GarantiasTest
