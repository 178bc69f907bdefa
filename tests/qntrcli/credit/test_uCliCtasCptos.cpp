/*
 * Runs the account concepts browser on the savings fixture, comparing the codes it finds with a
 * fixed list, then opens one concept's dialog and cancels it.
 */
#include "qntrcli/credit/uCliCtasCptos.h"

#include "SavingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/stock/uArtCptos.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace CliCtasCptosTests {

using CliCtasCptosTest = SavingsFixture;

// The browser lists the account concepts (group 6) only, whatever is
// searched; a concept opens in the concept dialog.
TEST_F(CliCtasCptosTest, OnlyTheAccountConceptsAreListed)
{
    auto window = CreateUnownedForm<TwndCliCtasCptos>();
    EXPECT_EQ(window->windowTitle(), u"Admin. de Conceptos"_qs);
    window->DoSearch(true);
    TFBClientDataSet& list = *window->tbArtCptos;
    QStringList codes;
    for (list.First(); !list.Eof(); list.Next())
        codes.append(list.FieldByName(u"COD_ART"_qs)->AsString());
    // Sorting keeps the comparison independent of the order in which the search returns its rows.
    codes.sort();
    EXPECT_EQ(codes, (QStringList{u"AJUCRED"_qs, u"COMMANT"_qs, u"DEPCA"_qs, u"EXTCA"_qs}));
    window->edSearch()->setText(u"Cuota social"_qs);
    window->DoSearch(true);
    EXPECT_EQ(list.RecordCount(), 0);

    // The search before left the list empty, so the box is cleared and searched again; otherwise
    // Locate would have no COMMANT row to find.
    window->edSearch()->clear();
    window->DoSearch(true);
    ASSERT_TRUE(list.Locate(u"COD_ART"_qs, Variant(u"COMMANT"_qs)));
    // The dialog is cancelled from within the callback, while Execute is still running.
    DriveModal([&] { window->acEdit()->Execute(); },
               [](QWidget* shown) { return qobject_cast<TdlgArtCptos*>(shown) != nullptr; },
               [](QWidget* shown) { qobject_cast<TdlgArtCptos*>(shown)->acCancel()->Execute(); });
    window->close();
}

} // namespace CliCtasCptosTests
