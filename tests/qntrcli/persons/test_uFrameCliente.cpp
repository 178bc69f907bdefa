/*
 * Checks how the client picker turns a code, an ID or the generic client into the client it holds.
 * Codes are looked up within the frame's client type, and one that finds nothing opens the modal
 * selector. The fixture adds a generic client whose code also belongs to a member, so a lookup
 * that ignored the type would pick the wrong row. OnChange results gather in changes, which lets
 * the tests tell a refused client from a cleared one.
 */
#include "qntrcli/persons/uFrameCliente.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "qntrcli/persons/uCliNotasView.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "vcl/Memos.h"
#include "vcl/TextEdits.h"

#include <QLabel>

namespace FrameClienteTest {

class FrameClienteTestFixture : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // A client of type 1 beside the demo's members, made the generic one.
        exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA) SELECT PER_ID, 1, 'A000001', "
             "'2024-01-02' FROM PERSONAS WHERE CUIT = '30712345671'"_qs);
        // Set after the insert because the ID is read back from the new row, and before any test
        // touches the frame, which refuses or accepts this client by it.
        ParamSys().CliGenID = client(u"A000001"_qs, 1);
        frame = std::make_unique<TfrmCliente>();
        frame->OnChange = [this](TfrmPicker&, bool found) { changes.append(found); };
    }
    void TearDown() override
    {
        frame.reset();
        PersonDialogsFixture::TearDown();
    }

    // The type is part of the key: A000001 exists both as type 1 and as type 2, so the code alone
    // would not name one client.
    int client(const QString& code, int type) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ? AND CLI_TIPO_ID = ?"_qs, {code, type}).toInt();
    }

    // Pass choose when the lookup is expected to open the selector; without it the lookup runs
    // with nothing to answer a dialog.
    void enterCode(const QString& code, const std::function<void(TdlgSelectClientes&)>& choose = {})
    {
        frame->edCodCli()->setText(code);
        if (!choose) {
            frame->LookUpTypedCode();
            return;
        }
        driveModal<TdlgSelectClientes>([&] { frame->LookUpTypedCode(); }, choose);
    }

    std::unique_ptr<TfrmCliente> frame;
    QList<bool> changes;
};

TEST_F(FrameClienteTestFixture, ACodeOfTheFramesTypeLoadsItsMemberAndAnUnknownOneOpensTheSelector)
{
    frame->SetCliTipoID(2);
    enterCode(u"A000002"_qs);
    EXPECT_EQ(frame->CliID(), client(u"A000002"_qs, 2));
    EXPECT_EQ(frame->GetRzSoc(), u"González María Inés"_qs);
    EXPECT_EQ(frame->PlanID(), 2);

    // A000001 is also the generic client's code, of type 1: the member is the one found.
    enterCode(u"A000001"_qs);
    EXPECT_EQ(frame->CliID(), client(u"A000001"_qs, 2));

    // Filled inside the dialog's callback and checked after it closes, to show that the selector
    // lists clients of the frame's type 2.
    int listedType = 0;
    enterCode(u"ZZZ"_qs, [&](TdlgSelectClientes& selector) {
        selector.acFetchAll()->Execute();
        listedType = selector.tbClientes->FieldByName(u"CLI_TIPO_ID"_qs)->AsInteger();
        EXPECT_EQ(selector.tbClientes->RecordCount(), 12) << "the demo's twelve members";
        ASSERT_TRUE(selector.tbClientes->Locate(u"COD_CLI"_qs, u"A000002"_qs));
        selector.acSelect()->Execute();
    });
    EXPECT_EQ(listedType, 2);
    EXPECT_EQ(frame->CliID(), client(u"A000002"_qs, 2));
    EXPECT_EQ(frame->edCodCli()->text(), u"A000002"_qs);

    enterCode(u"ZZZ"_qs, [](TdlgSelectClientes& selector) { selector.acClose()->Execute(); });
    EXPECT_EQ(frame->CliID(), -1);
    // One entry for each of the four lookups: two direct hits, one choice in the selector and the
    // closed selector, which also empties the frame.
    EXPECT_EQ(changes, (QList<bool>{true, true, true, false}));
}

TEST_F(FrameClienteTestFixture, TheGenericClientIsRefusedAndThePreviousOneKept)
{
    const int member = client(u"A000002"_qs, 2);
    frame->SetCliID(member);
    // A refusal must leave all three in step: the ID, the code property and the text in the box,
    // which held A000001 when the typed lookup was refused.
    const auto stillOnTheMember = [&] {
        EXPECT_EQ(frame->CliID(), member);
        EXPECT_EQ(frame->CodCli(), u"A000002"_qs);
        EXPECT_EQ(frame->edCodCli()->text(), u"A000002"_qs);
    };
    EXPECT_THROW(frame->SetCliGenerico(), ECliError);
    stillOnTheMember();
    // With type 1 the same code now resolves to the generic client, so the refusal is reached
    // through typing as well as through SetCliGenerico.
    frame->SetCliTipoID(1);
    EXPECT_THROW(enterCode(u"A000001"_qs), ECliError);
    stillOnTheMember();
    // The single entry comes from SetCliID; both refusals throw without reporting a change.
    EXPECT_EQ(changes, QList<bool>{true});

    frame->SetAllowGeneric(true);
    frame->SetCliGenerico();
    EXPECT_TRUE(frame->IsGenerico());
    EXPECT_FALSE(frame->CanShowCtaCte());
    EXPECT_TRUE(frame->edRzSoc()->Button(1)->isVisible());
}

TEST_F(FrameClienteTestFixture, AClientWithdrawnOnTheWorkingDateIsRedAndOneEndingTomorrowIsNot)
{
    // Dates are taken from the session's working date, the one the frame is expected to compare
    // with, and not from the system clock.
    const QDate today = UserSession().GetWorkDate().toQDate();
    const int member = client(u"A000002"_qs, 2);
    // The end date itself already counts as withdrawn: ending today gives red, ending one day
    // later does not.
    for (const auto& [end, red] : {std::pair{today, true}, std::pair{today.addDays(1), false}}) {
        exec(u"UPDATE CLIENTES SET FEC_BAJA = ? WHERE CLI_ID = ?"_qs, {end.toString(Qt::ISODate), member});
        // Emptying the frame makes the second round load the same client again, now with its
        // changed end date.
        frame->Clear();
        frame->SetCliID(member);
        EXPECT_EQ(frame->IsBaja(), red) << end.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(frame->edRzSoc()->styleSheet().contains(u"red"_qs), red);
    }
}

TEST_F(FrameClienteTestFixture, TheNotesViewListsTheClientsNotesUnderItsCaption)
{
    frame->SetShowNotas(true);
    // Allowing notes is not enough to show the button; it stays hidden until a client with notes
    // to show is loaded.
    EXPECT_FALSE(frame->edRzSoc()->Button(2)->isVisible());
    frame->SetCliID(client(u"A000001"_qs, 2));
    EXPECT_TRUE(frame->edRzSoc()->Button(2)->isVisible());
    QString caption, note;
    // Caption and note are copied out while the view exists, since it is gone once the modal call
    // returns.
    driveModal<TdlgCliNotasView>([&] { frame->ShowNotas(); }, [&](TdlgCliNotasView& view) {
        caption = view.lbSocio()->text();
        note = view.mmNota()->toPlainText();
        view.acCancel()->Execute();
    });
    EXPECT_EQ(caption, u"A000001 - Pérez Juan Carlos"_qs);
    EXPECT_EQ(note, u"Alta de socio por ventanilla."_qs);
}

} // namespace FrameClienteTest
