/*
 * Runs the browser of withholding certificates on the demo data and compares what it lists by
 * dates, with and without the annulled ones, and through the voucher filter. Rows are reduced to
 * sorted code and amount texts, and the expected ones are built in the same form. Refused queries
 * are judged by the recorded message boxes and by the list keeping its rows.
 */
#include "qntrcli/fiscal/uCbtesRet.h"

#include "WithholdingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCbteFiltroService.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

namespace CbtesRetTests {

class CbtesRetTest : public WithholdingsFixture
{
protected:
    void SetUp() override
    {
        WithholdingsFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the lines below would run without a session.
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        // Has to follow the creation of the module, so that it is there when the session is handed
        // out.
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        // The module goes before the base class takes down the session it uses.
        mdq.reset();
        WithholdingsFixture::TearDown();
    }

    // Moves the list's own cursor to the end and does not put it back. The rows are sorted so that
    // the query's order does not matter.
    QStringList listed(TwndCbtesRet& window) const
    {
        QStringList rows;
        TFBClientDataSet& list = *window.tbCbtesRet;
        for (list.First(); !list.Eof(); list.Next())
            rows << list.FieldByName(u"COD_RET"_qs)->AsString() + u'/'
                        + list.FieldByName(u"IMPORTE_RET"_qs)->AsCurrency().toString();
        rows.sort();
        return rows;
    }

    static QString certificate(const char* code, const char* withheld)
    {
        // Both sides write the amount with Currency::toString, so "39" matches the field however
        // many decimals the text shows.
        return QString::fromLatin1(code) + u'/' + Currency::parse(QString::fromLatin1(withheld)).toString();
    }

    std::unique_ptr<TMDQ> mdq;
};

// With empty dates every certificate is listed; an annulled one only when
// asked for.
TEST_F(CbtesRetTest, TheCertificatesAreListedByIssueDateWithoutTheAnnulled)
{
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    window->edDesde->clear();
    window->edHasta->clear();
    window->acConsultar->Execute();
    EXPECT_EQ(listed(*window), (QStringList{certificate("RIB01", "39"), certificate("RIVA01", "262.50")}));
    EXPECT_EQ(window->tbCbtesRet->FieldByName(u"CBTE_DSCR"_qs)->AsString(), u"Constancia de retención"_qs);
    // Each names the voucher book "Reimprimir" prints it with.
    for (window->tbCbtesRet->First(); !window->tbCbtesRet->Eof(); window->tbCbtesRet->Next())
        EXPECT_GT(window->tbCbtesRet->FieldByName(u"TAL_ID"_qs)->AsInteger(), 0);
    // State 0 is what makes a certificate annulled for the list.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = (SELECT MIN(CBTE_RET_ID) FROM CBTE_RETENCIONES)"_qs);
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesRet->RecordCount(), 1);
    window->chkAnulados->setChecked(true);
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesRet->RecordCount(), 2);
    // The end date is still empty, so the period is open upwards. Annulled ones are being shown,
    // so RIVA01 drops out by its date alone.
    window->edDesde->setText(u"01/12/2026"_qs);
    window->acConsultar->Execute();
    EXPECT_EQ(listed(*window), QStringList{certificate("RIB01", "39")});
}

// The query's check box shows its whole text; a period that ends before it
// starts, or a day that does not exist, is refused and the list stays.
TEST_F(CbtesRetTest, TheQueryRefusesABadPeriod)
{
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    EXPECT_GE(window->chkAnulados->width(), window->chkAnulados->sizeHint().width()) << "its text whole";
    window->edDesde->clear();
    window->edHasta->clear();
    window->acConsultar->Execute();
    ASSERT_EQ(window->tbCbtesRet->RecordCount(), 2);
    // An end before its start, a day that November lacks, and a month 13. The last leaves the end
    // empty, so one bad date is enough for a refusal.
    const struct
    {
        const char16_t* from;
        const char16_t* to;
        const char16_t* refusal;
    } cases[] = {
        {u"01/12/2026", u"30/11/2026", u"La fecha de inicio debe ser menor a la fecha de fin del período"},
        {u"01/11/2026", u"31/11/2026", u"'31/11/2026' no es una fecha válida"},
        {u"1/13/2026", u"", u"'1/13/2026' no es una fecha válida"},
    };
    for (const auto& period : cases) {
        boxes.boxes.clear();
        window->edDesde->setText(QString::fromUtf16(period.from));
        window->edHasta->setText(QString::fromUtf16(period.to));
        window->acConsultar->trigger();
        // Compares the whole list, so a refusal must show exactly one message; this relies on
        // clearing the boxes in each round.
        EXPECT_EQ(boxTexts(), QStringList{QString::fromUtf16(period.refusal)});
        EXPECT_EQ(window->tbCbtesRet->RecordCount(), 2);
    }
}

// Without a file format allowed for the certificates' process there is no
// format to choose, and "Generar" writes nothing.
TEST_F(CbtesRetTest, WithoutAnAllowedFormatGenerarDoesNothing)
{
    // Done before the window opens, so that it finds no format when it loads them.
    exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 114 AND LIST_KIND = 15"_qs);
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->tbArchivos->IsEmpty());
    // The certificate definitions are still there, so the missing format alone keeps "Generar"
    // from working.
    EXPECT_FALSE(window->tbCbteDefRet->IsEmpty());
    window->acGenerar->Execute();
    EXPECT_TRUE(boxTexts().isEmpty());
}

// "Personalizar" asks the voucher filter for the company's certificates of
// the window's dates; its conditions replace the list's, the annulled left
// out unless asked for; a cancelled filter leaves the list as it was.
TEST_F(CbtesRetTest, TheCustomSearchListsWhatTheVoucherFilterAsks)
{
    VariantArray asked;
    bool accept = true;
    // Takes the place of the filter dialog: it records what the window asks and hands back one
    // condition, made of field, values and operator. The condition is filled in even when accept
    // is false, so the cancelled case shows that the return value decides.
    SetCbteFiltroRunner([&](const VariantArray& Params, Variant& Conditions) {
        asked = Params;
        Conditions = Variant::arrayOf({Variant::arrayOf(
            {u"FEC_EMISION"_qs,
             Variant::arrayOf({TDateTime::encodeDate(2026, 11, 1), TDateTime::encodeDate(2026, 11, 30)}),
             int(coBetween)})});
        return accept;
    });
    // Removes the runner even if an ASSERT leaves the test early; it refers to local variables
    // that end with the test.
    const auto unset = qScopeGuard([] { SetCbteFiltroRunner({}); });
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    window->edDesde->setText(u"01/11/2026"_qs);
    window->edHasta->setText(u"31/12/2026"_qs);
    window->UpdateActions();
    window->acCustomSearch()->trigger();
    ASSERT_EQ(asked.size(), 6);
    EXPECT_EQ(asked[1].toDateTime(), TDateTime::encodeDate(2026, 11, 1));
    EXPECT_EQ(asked[3].toInt(), 5);
    EXPECT_EQ(asked[4].toInt(), 29);
    EXPECT_FALSE(asked[5].toBool());
    // The window's dates reach to 31/12, which would include RIB01 as well; only the filter's
    // November range explains a single row.
    EXPECT_EQ(listed(*window), QStringList{certificate("RIVA01", "262.50")});
    // The lowest id belongs to RIVA01, the one certificate in November, so the same filter now
    // finds nothing.
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = (SELECT MIN(CBTE_RET_ID) FROM CBTE_RETENCIONES)"_qs);
    window->acCustomSearch()->trigger();
    EXPECT_TRUE(window->tbCbtesRet->IsEmpty());
    window->chkAnulados->setChecked(true);
    // With annulled ones shown, accepting would list RIVA01 again; the list stays empty because
    // the filter was cancelled.
    accept = false;
    window->acCustomSearch()->trigger();
    EXPECT_TRUE(window->tbCbtesRet->IsEmpty());
    EXPECT_TRUE(boxTexts().isEmpty());
}

} // namespace CbtesRetTests
