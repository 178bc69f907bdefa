/*
 * Checks the values frame that a voucher dialog gets through a replaceable service, without
 * referring to the treasury itself. Registering the treasury services makes CreateValoresFrame
 * return a frame; with the services set to null it returns nothing and the host goes without. The
 * registration therefore has to come before a VoucherHost is built. The frame and these tests
 * share the module's tbFPValores dataset: what the frame inserts is read there, and what is loaded
 * there shows in the frame.
 */
#include "qntrcli/core/uValoresFrameServices.h"

#include "VoucherEngineFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "qntrcli/treasury/uFPEfectivo.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QVBoxLayout>
#include <QWidget>

namespace ValoresFrameServicesTest {

// What a voucher dialog below the treasury does with its values: it asks for
// the frame by name and places it, leaving it out while there is none.
class VoucherHost : public QWidget
{
public:
    VoucherHost()
    {
        auto* layout = new QVBoxLayout(this);
        values = CreateValoresFrame(this, u"frmValores"_qs);
        if (values)
            layout->addWidget(values->Widget());
    }

    // Null when no frame was provided. The frame's widget is a child of this one, so Qt deletes it
    // with the host and nothing here frees it.
    IValoresFrame* values = nullptr;
};

class ValoresFrameServicesTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        ParamSys().MonedaBase = 1;
        mdc->CreateEmpty(*mdc->tbFPValores);
        // The user's default account of type 101; with no such row it is 0, which the tests rule
        // out before they use it.
        userBox = scalar(u"SELECT p.CTA_ID FROM PC_USR_CTA p JOIN CUENTAS c ON c.CTA_ID = p.CTA_ID "
                         "WHERE p.USR_ID = ? AND c.CTA_TIPO_ID = 101 AND p.DEFECTO = 'S'"_qs,
                         {UserSession().UsrID})
                      .toInt();
    }
    void TearDown() override
    {
        // The services are global state: left registered, they would reach the next test.
        SetValoresFrameServices(nullptr);
        VoucherEngineFixture::TearDown();
    }

    // "type amount account" of every value, in order.
    QStringList valueRows() const
    {
        QStringList rows;
        TClientDataSet values;
        // A second cursor over the same rows, so walking to the end does not move the record the
        // frame stands on.
        values.CloneCursor(mdc->tbFPValores, true);
        for (values.First(); !values.Eof(); values.Next())
            rows.append(u"%1 %2 %3"_qs.arg(values.FieldByName(u"VAL_TIPO_ID"_qs)->AsString(),
                                           values.FieldByName(u"IMPORTE"_qs)->AsCurrency().toString(),
                                           values.FieldByName(u"CTA_ID"_qs)->AsString()));
        return rows;
    }

    int userBox = 0;
};

TEST_F(ValoresFrameServicesTest, WithoutTheTreasuryAVoucherHasNoValuesFrame)
{
    SetValoresFrameServices(nullptr);
    VoucherHost host;
    EXPECT_EQ(host.values, nullptr);
}

TEST_F(ValoresFrameServicesTest, AVoucherInsertsACashValueThroughTheFrameItHolds)
{
    RegisterTreasuryServices();
    ASSERT_GT(userBox, 0);
    VoucherHost host;
    ASSERT_NE(host.values, nullptr);
    EXPECT_EQ(host.values->Widget()->objectName(), u"frmValores"_qs);
    EXPECT_EQ(host.values->Widget()->parentWidget(), &host);
    QStringList events;
    // Compares addresses, so the events also prove that the handlers receive this very frame.
    const auto sender = [&](IValoresFrame& Sender) { return &Sender == host.values ? u"host"_qs : u"other"_qs; };
    host.values->OnBeforeInsert = [&](IValoresFrame& Sender) { events.append(u"before insert "_qs + sender(Sender)); };
    host.values->OnAfterInsert = [&](IValoresFrame& Sender, int type) {
        events.append(u"after insert %1 %2"_qs.arg(type).arg(sender(Sender)));
    };

    host.values->OpenData(3);
    EXPECT_TRUE(host.values->HasValTipo(1));
    EXPECT_TRUE(host.values->IsEmpty());
    host.values->SetImporteCbte(Currency::fromInt(1500));
    host.values->SetFecCbte(date(2026, 5, 4));
    // InsertValor takes no type, so the current record of tbValTipos has to be the cash type
    // first.
    ASSERT_TRUE(mdc->tbValTipos->Locate(u"VAL_TIPO_ID"_qs, 1));
    bool inserted = false;
    DriveModal([&] { inserted = host.values->InsertValor(); },
               [](QWidget* window) { return qobject_cast<TdlgFPEfectivo*>(window) != nullptr; },
               [](QWidget* window) { qobject_cast<TdlgFPEfectivo*>(window)->acOk()->Execute(); });

    EXPECT_TRUE(inserted);
    // OK was pressed with nothing typed, so the 1500 comes from SetImporteCbte and the account
    // from the user's default.
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(1500).toString()).arg(userBox)});
    EXPECT_EQ(events, (QStringList{u"before insert host"_qs, u"after insert 1 host"_qs}));
    EXPECT_FALSE(host.values->IsEmpty());
    EXPECT_EQ(host.values->GetImportePendiente(), Currency());

    // A larger amount to cover puts the rest into the same cash value.
    host.values->SetImporteCbte(Currency::fromInt(2000));
    host.values->AddEfectivoPendiente();
    EXPECT_EQ(valueRows(), QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(2000).toString()).arg(userBox)});

    host.values->SetReadOnly(true);
    EXPECT_TRUE(host.values->ReadOnly());
    // Read-only does not stop this call: the values are removed all the same.
    host.values->DeleteAllValores();
    EXPECT_TRUE(host.values->IsEmpty());
    host.values->CloseData();
    EXPECT_FALSE(mdc->tbValTipos->Active());
}

// The values a voucher was saved with come back into the frame when the
// voucher's values are asked for again; a new voucher's request brings none.
TEST_F(ValoresFrameServicesTest, ASavedVouchersValuesComeBackIntoTheFrame)
{
    RegisterTreasuryServices();
    ASSERT_GT(userBox, 0);
    const int voucher = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    for (const char* amount : {"300", "45.50"}) {
        // MAX(VAL_ID) in the second statement is the value just inserted, so the two must run as a
        // pair for each amount.
        exec(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (1, ?)"_qs, {QString::fromLatin1(amount)});
        exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
             "SELECT ?, ?, MAX(VAL_ID), 1, 1, '2026-05-04', ? FROM VALORES"_qs,
             {userBox, voucher, QString::fromLatin1(amount)});
    }
    VoucherHost host;
    ASSERT_NE(host.values, nullptr);
    TFBClientDataSet& values = *mdc->tbFPValores;
    // Parameters count when the dataset opens, so it is closed, given the voucher and opened
    // again.
    values.Close();
    values.Params().ParamByName(u"CBTE_ID"_qs).SetValue(voucher);
    values.Open();
    EXPECT_EQ(valueRows(), (QStringList{u"1 %1 %2"_qs.arg(Currency::fromInt(300).toString()).arg(userBox),
                                        u"1 %1 %2"_qs.arg(Currency::parse(u"45.50").toString()).arg(userBox)}));
    // The sum of 300 and 45.50; any other value stored for this voucher would change it.
    EXPECT_EQ(host.values->GetTotalValores(), Currency::parse(u"345.50"));

    values.Close();
    values.Params().ParamByName(u"CBTE_ID"_qs).SetValue(Variant());
    values.Open();
    EXPECT_TRUE(host.values->IsEmpty());
}

} // namespace ValoresFrameServicesTest
