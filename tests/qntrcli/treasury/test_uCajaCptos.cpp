/*
 * Compares the cash and bank concept browsers with the article groups in the database, 4 for cash
 * and 5 for bank. Both are searched through one helper, and their row counts must equal a direct
 * count of ARTICULOS. The test then opens one cash concept from its browser and looks at the
 * dialog in view mode.
 */
#include "qntrcli/treasury/uCajaCptos.h"

#include "BankFixture.h"
#include "qntrcli/stock/ArticleDialogService.h"
#include "qntrcli/stock/uCajaCpto.h"
#include "qntrcli/treasury/uBcoCtasCptos.h"
#include "vcl/Actions.h"

#include <gtest/gtest.h>

namespace CajaCptosTests {

class CajaCptosTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // tested here to stop the rest.
        if (HasFatalFailure())
            return;
        RegisterArticleDialogService();
    }

    // Takes the cash browser's type, yet serves the bank browser too, which is passed as that
    // type. The walk leaves the cursor past the last row.
    static QStringList codes(TwndCajaCptos& window)
    {
        window.DoSearch(true);
        QStringList found;
        for (window.tbCptos->First(); !window.tbCptos->Eof(); window.tbCptos->Next())
            found << window.tbCptos->FieldByName(u"COD_ART"_qs)->AsString();
        return found;
    }
};

// Each browser keeps its own group's concepts; a cash concept opens in the
// cash concept dialog, read only when viewed.
TEST_F(CajaCptosTest, EachBrowserKeepsItsGroupsConcepts)
{
    auto cash = CreateUnownedForm<TwndCajaCptos>();
    const QStringList cashCodes = codes(*cash);
    EXPECT_EQ(cashCodes.size(), scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_GRP_ID = 4"_qs).toInt());
    for (const QString& code : {u"CAJ-ING"_qs, u"CAJ-LIB"_qs, u"CAJ-VIA"_qs, u"CAJ-LIM"_qs})
        EXPECT_TRUE(cashCodes.contains(code)) << code.toStdString();
    auto bank = CreateUnownedForm<TwndBcoCtasCptos>();
    const QStringList bankCodes = codes(*bank);
    EXPECT_EQ(bankCodes.size(), scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_GRP_ID = 5"_qs).toInt());
    EXPECT_FALSE(bankCodes.contains(u"CAJ-ING"_qs));
    // The view action works on the current row, and the walk in codes() ended at the end of the
    // list, so the concept is located again first.
    ASSERT_TRUE(cash->tbCptos->Locate(u"COD_ART"_qs, u"CAJ-VIA"_qs));
    // The first function opens the modal dialog and the second acts inside it; it must close the
    // dialog itself, here by Cancel since OK is hidden.
    driveModal<TdlgCajaCpto>([&] { cash->acView()->Execute(); }, [&](TdlgCajaCpto& dialog) {
        EXPECT_EQ(dialog.edCodArt->text(), u"CAJ-VIA"_qs);
        EXPECT_FALSE(dialog.acOk()->Visible());
        dialog.acCancel()->Execute();
    });
}

} // namespace CajaCptosTests
