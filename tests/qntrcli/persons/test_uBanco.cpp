/*
 * Takes a bank through its dialog twice, first as a new record with two branches entered before
 * the bank is saved, then reopened by the PER_ID read back from the database. Each addBranch call
 * runs inside the bank's modal dialog and drives a nested branch dialog to its end, so the
 * branches are complete before the bank is accepted. The second pass only tries a delete and
 * cancels.
 */
#include "qntrcli/persons/uBanco.h"

#include "RoleDialogsFixture.h"
#include "midas/Field.h"
#include "qntrcli/persons/uBancoSuc.h"
#include "vcl/PageControl.h"

namespace BancoTest {

class BancoDialogTest : public RoleDialogsFixture
{
protected:
    void addBranch(TdlgBanco& bank, const QString& number, const QString& name)
    {
        bank.pcDatos->SetActivePage(bank.tsSucursales);
        driveModal<TdlgBancoSuc>([&] { bank.acInsert->Execute(); }, [&](TdlgBancoSuc& branch) {
            typeInto(branch.edCodBco, u"999"_qs);
            typeInto(branch.edNroSuc, number);
            typeInto(branch.edNomSuc, name);
            branch.acOk()->Execute();
            // A refused branch would leave its dialog open, so visibility tells whether OK went
            // through, and any box texts give the reason.
            EXPECT_FALSE(branch.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }
};

// Branches added while the bank is new are linked to it on save; reopened,
// the bank lists both, and "Eliminar" on the branches leaves them in place.
TEST_F(BancoDialogTest, ANewBankWithTwoBranchesIsSavedInOneApplyAndReopened)
{
    driveModal<TdlgBanco>([] { NewBanco(); }, [&](TdlgBanco& dialog) {
        newPerson(dialog, u"30666777"_qs, u"Banquero"_qs);
        EXPECT_FALSE(dialog.tsDomicilios->TabVisible());
        addBranch(dialog, u"1"_qs, u"Centro"_qs);
        addBranch(dialog, u"2"_qs, u"Norte"_qs);
        accept(dialog);
    });
    const int perID = perIDOf(u"Banquero"_qs);
    ASSERT_GT(perID, 0);
    // Both branches were typed with code 999, so a count of 2 shows that each row received the
    // bank's PER_ID.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BANCOS WHERE PER_ID = ? AND COD_BCO = '999'"_qs, {perID}).toInt(), 2);

    driveModal<TdlgBanco>([&] { EditBanco(perID); }, [&](TdlgBanco& dialog) {
        ASSERT_EQ(mdp->tbBanco->RecordCount(), 2);
        dialog.pcDatos->SetActivePage(dialog.tsSucursales);
        dialog.acDelete->Execute();
        EXPECT_EQ(mdp->tbBanco->RecordCount(), 2);
        dialog.acCancel()->Execute();
    });
}

} // namespace BancoTest
