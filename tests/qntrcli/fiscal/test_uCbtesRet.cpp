#include "qntrcli/fiscal/uCbtesRet.h"

#include "WithholdingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <gtest/gtest.h>

namespace CbtesRetTests {

class CbtesRetTest : public WithholdingsFixture
{
protected:
    void SetUp() override
    {
        WithholdingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdq.reset();
        WithholdingsFixture::TearDown();
    }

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
    exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = (SELECT MIN(CBTE_RET_ID) FROM CBTE_RETENCIONES)"_qs);
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesRet->RecordCount(), 1);
    window->chkAnulados->setChecked(true);
    window->acConsultar->Execute();
    EXPECT_EQ(window->tbCbtesRet->RecordCount(), 2);
    window->edDesde->setText(u"01/12/2026"_qs);
    window->acConsultar->Execute();
    EXPECT_EQ(listed(*window), QStringList{certificate("RIB01", "39")});
}

// Without a file format allowed for the certificates' process there is no
// format to choose, and "Generar" writes nothing.
TEST_F(CbtesRetTest, WithoutAnAllowedFormatGenerarDoesNothing)
{
    exec(u"DELETE FROM PRC_CONFIG_IDS WHERE PRC_ID = 114 AND LIST_KIND = 15"_qs);
    TwndCbtesRet* window = ShowMDIChild<TwndCbtesRet>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->tbArchivos->IsEmpty());
    EXPECT_FALSE(window->tbCbteDefRet->IsEmpty());
    window->acGenerar->Execute();
    EXPECT_TRUE(boxTexts().isEmpty());
}

} // namespace CbtesRetTests
