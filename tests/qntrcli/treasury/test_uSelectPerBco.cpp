/*
 * Checks the picker of a person's bank accounts, both when the bank-account frame opens it for a
 * typed code and when pick() runs it directly. The fixture looks up the provider and one of its
 * accounts before each test. The expected counts, two accounts at first and three after an
 * insertion, rest on the demo rows of that provider.
 */
#include "qntrcli/treasury/uSelectPerBco.h"

#include "TreasuryFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/persons/uPerBanco.h"
#include "qntrcli/treasury/uFramePerBanco.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QLabel>
#include <QTest>

namespace SelectPerBcoTest {

// The demo provider Distribuidora del Sur has two accounts at bank 011.
class SelectPerBcoTest : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so it is checked
        // here before the queries below use the database.
        if (HasFatalFailure())
            return;
        provider = scalar(u"SELECT PER_ID FROM PERSONAS WHERE RZ_SOC = 'Distribuidora del Sur S.A.'"_qs).toInt();
        savings = scalar(u"SELECT PER_BCO_ID FROM PER_BANCOS WHERE ALIAS = 'DIST.SUR.AHORRO'"_qs).toInt();
        ASSERT_GT(savings, 0);
    }

    int accounts() const
    {
        return scalar(u"SELECT COUNT(*) FROM PER_BANCOS WHERE PER_ID = ?"_qs, {provider}).toInt();
    }

    // Runs the picker for the provider; drive acts on it.
    Variant pick(const std::function<void(TdlgSelectPerBco&)>& drive)
    {
        Variant result;
        driveModal<TdlgSelectPerBco>([&] { ExecuteWithResult<TdlgSelectPerBco>({provider}, result); },
                                     [&](TdlgSelectPerBco& picker) {
                                         // Loads the remaining rows before drive runs, so that
                                         // RecordCount and Locate work on the whole list.
                                         picker.acFetchAll()->Execute();
                                         drive(picker);
                                     });
        return result;
    }

    int provider = 0;
    int savings = 0;
};

// Typing a bank code of two accounts of the person opens the picker on them;
// a code of none leaves no account and the typed code where it was.
TEST_F(SelectPerBcoTest, ABankCodeOfTwoAccountsOpensThePicker)
{
    TfrmPerBanco frame;
    QList<bool> changes;
    // Set before SetPerID, so a notification raised by choosing the person would be recorded as
    // well.
    frame.OnChange = [&](TfrmPicker&, bool found) { changes.append(found); };
    frame.SetPerID(provider);
    const auto enter = [&](const QString& code) {
        frame.edCodBco()->setText(code);
        QTest::keyClick(frame.edCodBco(), Qt::Key_Return);
    };
    // The code has to be entered inside this callback: the picker opens modally while the key
    // press is still being handled.
    driveModal<TdlgSelectPerBco>([&] { enter(u"011"_qs); },
                                 [&](TdlgSelectPerBco& picker) {
                                     picker.acFetchAll()->Execute();
                                     EXPECT_EQ(picker.tbPerBancos->RecordCount(), 2);
                                     ASSERT_TRUE(picker.tbPerBancos->Locate(u"PER_BCO_ID"_qs, savings));
                                     picker.acSelect()->Execute();
                                 });
    EXPECT_EQ(frame.PerBcoID(), savings);
    EXPECT_EQ(frame.Account().cbuAlias, u"DIST.SUR.AHORRO"_qs);
    EXPECT_EQ(frame.edBanco()->text(), u"Banco de la Nación Argentina - Córdoba centro"_qs);

    driveModal<TdlgSelectPerBco>([&] { enter(u"999"_qs); },
                                 [](TdlgSelectPerBco& picker) { picker.acClose()->Execute(); });
    EXPECT_EQ(frame.PerBcoID(), -1);
    EXPECT_EQ(frame.edCodBco()->text(), u"999"_qs);
    // One notification for each code entered, true for 011 and false for 999; SetPerID itself
    // raises none.
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

// "Nuevo" adds an account through the bank-account dialog, which saves it at
// once, and chooses it; "Eliminar" asks and deletes the account.
TEST_F(SelectPerBcoTest, AnAccountAddedHereIsChosenAndOneDeletedIsGone)
{
    const int branch = scalar(u"SELECT BCO_ID FROM BANCOS WHERE SUCURSAL = 'Casa central'"_qs).toInt();
    const Variant chosen = pick([&](TdlgSelectPerBco& picker) {
        EXPECT_EQ(picker.lbPersona->text(), u"Distribuidora del Sur S.A."_qs);
        // The account dialog runs nested inside the picker's own callback. Nothing here executes
        // acSelect: saving the new account is enough for the picker to answer it.
        driveModal<TdlgPerBanco>([&] { picker.acInsert()->Execute(); },
                                 [&](TdlgPerBanco& account) {
                                     account.frmBanco->SetBcoID(branch);
                                     account.edCbuAlias->setText(u"DIST.SUR.SUELDOS"_qs);
                                     account.acOk()->Execute();
                                     EXPECT_FALSE(account.isVisible()) << boxTexts().join(u'\n').toStdString();
                                 });
    });
    ASSERT_TRUE(chosen.isArray());
    const int added = scalar(u"SELECT PER_BCO_ID FROM PER_BANCOS WHERE ALIAS = 'DIST.SUR.SUELDOS'"_qs).toInt();
    ASSERT_GT(added, 0);
    EXPECT_EQ(chosen[0].toInt(), added);
    // The answer is an array with the account id at position 0 and its alias at position 7.
    EXPECT_EQ(chosen[7].toString(), u"DIST.SUR.SUELDOS"_qs);
    EXPECT_EQ(accounts(), 3);

    // Queued beforehand, because the question is raised and answered inside acDelete.
    boxes.answers = {mrYes};
    pick([&](TdlgSelectPerBco& picker) {
        ASSERT_TRUE(picker.tbPerBancos->Locate(u"PER_BCO_ID"_qs, added));
        picker.acDelete()->Execute();
        // Only the first 33 characters are compared, so the rest of the question may vary.
        EXPECT_EQ(boxTexts().value(0).left(33), u"Se eliminará el registro seleccio"_qs);
        // Counted before the picker closes, to show that the deleted row leaves the open list as
        // well as the table.
        EXPECT_EQ(picker.tbPerBancos->RecordCount(), 2);
        picker.acClose()->Execute();
    });
    EXPECT_EQ(accounts(), 2);
}

} // namespace SelectPerBcoTest
