/*
 * Runs the bank account dialog directly on the account data set of an opened person, without the
 * person dialog around it. One test walks through the lengths of CBU and alias and the question
 * each should raise, the other leaves out what an account cannot do without. Both start every pass
 * with an empty list of message boxes, so that the texts compared belong to that pass alone.
 */
#include "qntrcli/persons/uPerBanco.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

namespace PerBancoTest {

class PerBancoDialogTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
        // The parameter selects the person to load, so it must be set before Open.
        mdp->tbPersona->Params().ParamByName(u"PER_ID"_qs).SetAsInteger(perez);
        mdp->tbPersona->Open();
        branch = scalar(u"SELECT MIN(BCO_ID) FROM BANCOS"_qs).toInt();
    }
    void TearDown() override
    {
        // Pending changes are dropped before the data set closes, so accounts accepted in a test
        // are not carried into the next one.
        mdp->tbPersona->CancelUpdates();
        mdp->tbPersona->Close();
        PersonDialogsFixture::TearDown();
    }

    // The lowest BCO_ID in BANCOS; the tests only need a bank that exists.
    int branch = 0;
};

// Odd lengths are questions: No keeps the dialog open with its data.
TEST_F(PerBancoDialogTest, CbusAndAliasesOfOddLengthsAskBeforeTheyAreSaved)
{
    struct Case
    {
        const char* what;
        QString cbu;
        QString alias;
        QString question; // empty: saved without asking
    };
    const QString aliasQuestion =
        u"El CBU Alias debería contener entre 6 y 20 caracteres (sin espacios).\r\r\n¿Desea continuar igualmente?"_qs;
    const QString cbuQuestion = u"El CBU debería contener 22 caracteres (sin espacios).\r\r\n¿Desea continuar igualmente?"_qs;
    // The aliases sit on both sides of each limit: 5 and 21 ask, 6 and 20 do not. The grouped CBU
    // has 7 + 1 + 13 + 1 = 22 digits but 25 characters with its spaces, so it passes only if
    // spaces are not counted. An empty field raises no question while the other one is filled, and
    // two wrong fields are put into a single question.
    const QList<Case> cases{
        {"alias of 5", {}, u"abcde"_qs, aliasQuestion},
        {"alias of 6", {}, u"abcdef"_qs, {}},
        {"alias of 20", {}, QString(20, u'a'), {}},
        {"alias of 21", {}, QString(21, u'a'), aliasQuestion},
        {"CBU of 21", QString(21, u'1'), {}, cbuQuestion},
        {"CBU of 22 in groups", u"0110599 5 2000000123456 7"_qs, {}, {}},
        {"both wrong", QString(21, u'1'), u"abc"_qs,
         u"El CBU debería contener 22 caracteres, sin espacios.\r\r\nEl CBU Alias debería contener entre 6 y 20 "
         "caracteres (sin espacios).\r\r\n¿Desea continuar igualmente?"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.boxes.clear();
        // The answer has to be waiting before OK runs, and it is set again in each pass whether or
        // not the previous one used it.
        boxes.answers = {mrNo};
        driveModal<TdlgPerBanco>(
            [&] { RunPerBanco(*mdp->tbPerBanco, false, -1, false, dmInsert); },
            [&](TdlgPerBanco& account) {
                account.frmBanco->SetBcoID(branch);
                account.edCbuNro->setText(c.cbu);
                account.edCbuAlias->setText(c.alias);
                account.acOk()->Execute();
                EXPECT_EQ(account.isVisible(), !c.question.isEmpty());
                EXPECT_EQ(boxTexts(), c.question.isEmpty() ? QStringList() : QStringList{c.question});
                // After the No the dialog is still open and must be closed here for the modal call
                // to return.
                if (account.isVisible())
                    account.acCancel()->Execute();
            });
    }
}

TEST_F(PerBancoDialogTest, AnAccountNeedsABankAndACbuOrAnAlias)
{
    // The first pass lacks both the bank and the CBU or alias; the second supplies the bank, which
    // leaves only the other requirement to complain about.
    for (bool withBank : {false, true}) {
        boxes.boxes.clear();
        driveModal<TdlgPerBanco>([&] { RunPerBanco(*mdp->tbPerBanco, false, -1, false, dmInsert); },
                                 [&](TdlgPerBanco& account) {
                                     if (withBank)
                                         account.frmBanco->SetBcoID(branch);
                                     account.acOk()->Execute();
                                     EXPECT_TRUE(account.isVisible());
                                     account.acCancel()->Execute();
                                 });
        EXPECT_TRUE(boxTexts().contains(withBank ? u"Debe ingresar un CBU o un Alias CBU."_qs
                                                 : u"Antes debe seleccionar un Banco."_qs))
            << boxTexts().join(u'\n').toStdString();
    }
}

} // namespace PerBancoTest
