#include "qntrcli/persons/uFrameProveedor.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "qntrcli/core/uCbteDatosServices.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QAction>
#include <QScopeGuard>
#include <QTest>

namespace FrameProveedorTest {

class FrameProveedorFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // MIN and MAX spread the two providers over the first and last person. The NULL trade name
        // leaves this one without the suffix that P1 shows.
        exec(u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA) SELECT MIN(PER_ID), 'GEN', NULL FROM "
             "PERSONAS"_qs);
        exec(u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA) SELECT MAX(PER_ID), 'P1', 'Casa Uno' FROM "
             "PERSONAS"_qs);
        generic = provider(u"GEN"_qs);
        plain = provider(u"P1"_qs);
        // The frame recognises the generic provider by this ID, so it is set before the frame is
        // used.
        ParamSys().ProvGenID = generic;
        frame = std::make_unique<TfrmProveedor>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }
    void TearDown() override
    {
        frame.reset();
        PersonDialogsFixture::TearDown();
    }

    int provider(const QString& code) const
    {
        return scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE COD_PROV = ?"_qs, {code}).toInt();
    }

    void enterCode(const QString& code)
    {
        frame->edCodProv()->setText(code);
        QTest::keyClick(frame->edCodProv(), Qt::Key_Return);
    }

    int generic = 0;
    int plain = 0;
    std::unique_ptr<TfrmProveedor> frame;
    QList<bool> changes;
};

// A voucher that does not allow the generic provider refuses it, typed or
// set, and keeps the provider it had with its code.
TEST_F(FrameProveedorFixture, TheGenericProviderIsRefusedAndThePreviousOneKept)
{
    enterCode(u"P1"_qs);
    ASSERT_EQ(frame->ProvID(), plain);
    EXPECT_TRUE(frame->edRzSoc()->text().endsWith(u" - Casa Uno"_qs));
    // Drops the entry left by loading P1, so the list shows whether the refusal reports anything.
    changes.clear();

    enterCode(u"GEN"_qs);
    // A typed code is refused with a message box, whereas the same refusal from SetProvGenerico
    // further down reaches the caller as ECliError.
    EXPECT_EQ(boxTexts().join(u'\n'), u"Este comprobante no acepta proveedor genérico."_qs);
    EXPECT_EQ(frame->edCodProv()->text(), u"P1"_qs);
    EXPECT_EQ(frame->ProvID(), plain);
    EXPECT_TRUE(changes.isEmpty());

    EXPECT_THROW(frame->SetProvGenerico(), ECliError);
    EXPECT_EQ(frame->ProvID(), plain);

    frame->SetAllowGeneric(true);
    frame->SetProvGenerico();
    EXPECT_EQ(frame->ProvID(), generic);
    EXPECT_TRUE(frame->IsGenerico());
    EXPECT_EQ(changes, QList<bool>{true});
    EXPECT_TRUE(frame->edRzSoc()->Button(0)->isVisible());
}

// Stands in for the voucher engine's counterparty dialog.
class AnsweringCbteDatos : public ICbteDatosServices
{
public:
    // Records the argument and returns the preset answer at once, so no dialog opens and nothing
    // has to drive one.
    int EditCbteDatos(int BzoID) override
    {
        bzoIDs.append(BzoID);
        return answer;
    }
    QList<int> bzoIDs;
    int answer = mrOk;
};

// The generic provider's counterparty button edits the voucher's data as a
// provider's; only accepted data reach the voucher.
TEST_F(FrameProveedorFixture, TheCounterpartyButtonEditsTheDataOfTheGenericProvider)
{
    AnsweringCbteDatos services;
    SetCbteDatosServices(&services);
    // The registered pointer refers to a local object. The guard is declared after it and so runs
    // before its destruction, even when an assertion ends the test early.
    auto restore = qScopeGuard([] { SetCbteDatosServices(nullptr); });
    int accepted = 0;
    frame->OnCbteDatos = [&](TfrmProveedor&) { ++accepted; };
    frame->SetAllowGeneric(true);
    frame->SetProvGenerico();

    frame->edRzSoc()->Button(0)->trigger();
    // One press makes one call, with 2 as the BzoID that the frame passes for a provider.
    EXPECT_EQ(services.bzoIDs, QList<int>{2});
    EXPECT_EQ(accepted, 1);

    services.answer = mrCancel;
    frame->edRzSoc()->Button(0)->trigger();
    // The count stays at 1: the service was asked again, but a cancelled answer does not reach
    // OnCbteDatos.
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(frame->ProvID(), generic);
}

} // namespace FrameProveedorTest
