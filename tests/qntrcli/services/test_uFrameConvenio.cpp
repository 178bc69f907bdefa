/*
 * Drives the agreement picker frame through its number box and checks what it publishes. Typing a
 * number and pressing Return either loads the agreement's values or opens the modal selector,
 * which driveModal answers. The OnChange handler records each notification in a list, so a test
 * can check the outcomes and how many there were.
 */
#include "qntrcli/services/uFrameConvenio.h"

#include "ClientNeighboursFixture.h"
#include "qntrcli/services/uSelectConvenio.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QTest>

namespace FrameConvenioTest {

class FrameConvenioTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the frame would be built on a failed set-up.
        if (HasFatalFailure())
            return;
        frame = std::make_unique<TfrmConvenio>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }

    void TearDown() override
    {
        frame.reset();
        ClientNeighboursFixture::TearDown();
    }

    int agreement(int number) { return scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = ?"_qs, {number}).toInt(); }

    void enterNumber(const QString& number)
    {
        frame->edConvNro()->setText(number);
        // Return starts the lookup. When it opens the selector, the call has to run inside
        // driveModal.
        QTest::keyClick(frame->edConvNro(), Qt::Key_Return);
    }

    std::unique_ptr<TfrmConvenio> frame;
    QList<bool> changes;
};

// A number found within the host's filters loads the agreement's values; one
// outside them opens the selector, which lists only what passes the filters,
// and a cancelled selector leaves no agreement chosen.
TEST_F(FrameConvenioTest, AnAgreementIsFoundByItsNumberWithinTheHostsFilters)
{
    frame->BzoID = 2;
    enterNumber(u"2"_qs);
    ASSERT_EQ(frame->ConvID, agreement(2));
    EXPECT_EQ(frame->ConvDscr, u"Óptica Central - Órdenes de compra"_qs);
    EXPECT_EQ(frame->edConvDscr()->text(), frame->ConvDscr);
    EXPECT_EQ(frame->ConvGrupoID, 2);
    EXPECT_EQ(frame->DiaCorte, 25);
    EXPECT_EQ(frame->Dias, 0);
    EXPECT_FALSE(frame->Cuenta.isEmpty());
    EXPECT_EQ(changes, QList<bool>{true});

    // Agreement 1 is a client's: the provider filter leaves it out.
    changes.clear();
    QStringList listed;
    driveModal<TdlgSelectConvenio>([&] { enterNumber(u"1"_qs); }, [&](TdlgSelectConvenio& picker) {
        EXPECT_EQ(picker.windowTitle(), u"Selección de Convenios"_qs);
        picker.DoSearch(true);
        // First() rewinds the cursor, so the walk covers the whole result.
        for (picker.tbConvenios->First(); !picker.tbConvenios->Eof(); picker.tbConvenios->Next())
            listed.append(picker.tbConvenios->FieldByName(u"CONV_NRO"_qs)->AsString());
        picker.acClose()->Execute();
    });
    EXPECT_TRUE(listed.contains(u"2"_qs)) << listed.join(u',').toStdString();
    EXPECT_FALSE(listed.contains(u"1"_qs)) << "the client's agreement is filtered out";
    EXPECT_TRUE(frame->IsEmpty());
    EXPECT_EQ(changes, QList<bool>{false});
    // ConvNro still holds the last agreement loaded, not the "1" just typed, although IsEmpty() is
    // now true.
    EXPECT_EQ(frame->ConvNro, u"2"_qs);
}

} // namespace FrameConvenioTest
