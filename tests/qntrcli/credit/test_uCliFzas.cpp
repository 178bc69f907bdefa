/*
 * Opens the guarantee dialog from a member's dialog, answers the modal windows through callbacks,
 * and checks first the shared dataset tbCli_Fzas and then the rows stored in CLI_FIANZAS. The
 * tests write fields of the dataset's current row while the dialog is open and then make the
 * dialog react to them. A guarantee accepted in its own dialog is still a row of the dataset; the
 * database is queried after the member has been accepted as well.
 */
#include "qntrcli/credit/uCliFzas.h"

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

namespace CliFzasTest {

class CliFzasTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // The table is passed by address, so it is a fixture member, which lives as long as the
        // test.
        SetClientNeighbourServices(&withGuarantees);
    }

    void set(const char* name, const Variant& value)
    {
        // This writes to the dataset's current row, so it belongs inside the callback of an open
        // dialog.
        mdp->tbCli_Fzas->FieldByName(QString::fromLatin1(name))->SetValue(value);
    }

    // Stands in for a choice in the group combo. ApplyGrupo takes no argument, so the field must
    // hold the new group before the call.
    void chooseGroup(TdlgCliFzas& dialog, int Group)
    {
        set("FZA_GRP_ID", Group);
        dialog.ApplyGrupo();
    }

    // The insert and edit actions belong to the member dialog, not to the page, so the guarantees
    // page is made active before one runs. A mode other than dmInsert runs the edit action.
    void onGuaranteesPage(TdlgCliente& client, TDataDialogMode Mode, const std::function<void(TdlgCliFzas&)>& drive)
    {
        client.pcDatos->SetActivePage(client.tsCliFzas);
        TAction* action = Mode == dmInsert ? client.acInsert : client.acEdit;
        // The callback acts while Execute is still inside the modal dialog; the callbacks here end
        // with acOk or acCancel to let it return.
        driveModal<TdlgCliFzas>([action] { action->Execute(); }, drive);
    }

    void refused(TdlgCliFzas& dialog, const QString& Message)
    {
        // Earlier messages are dropped because the whole list is compared below: a second box in
        // the same attempt would fail too.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
        EXPECT_EQ(boxTexts(), QStringList{Message});
    }

    // [PER_ID, RZ_SOC] as the person picker returns them.
    Variant person(const QString& surname) const
    {
        // The lookup goes by surname alone, so the members of a test have different surnames.
        const int perID = perIDOf(surname);
        return VariantArray{perID, scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {perID}).toString()};
    }

    TClientNeighbours withGuarantees{RunCliFzas};
};

// A surety bond takes its number from the server as soon as its group is
// chosen and needs a guarantor and an amount; it is saved with the member
// and reopened with its group fixed. A mortgage is refused, and switching a
// new row to a vehicle drops the guarantor.
TEST_F(CliFzasTest, ASuretyBondIsNumberedCheckedAndSavedWithTheMember)
{
    const int guarantor = newMember(u"30444111"_qs, u"Acosta"_qs);
    ASSERT_GT(guarantor, 0);
    const int cliID = newMember(u"30444222"_qs, u"Benítez"_qs);
    // Declared outside the callbacks because the second opening of the member compares the stored
    // row with it.
    int number = 0;
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onGuaranteesPage(client, dmInsert, [&](TdlgCliFzas& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Garantías"_qs);
            // A new row is active before anything has been entered.
            EXPECT_EQ(text(mdp->tbCli_Fzas, "ACTIVO"), u"S"_qs);
            chooseGroup(dialog, fgHipoteca);
            refused(dialog, u"Por el momento, no se permite emitir garantías hipotecarias."_qs);
            chooseGroup(dialog, fgCaucion);
            number = mdp->tbCli_Fzas->FieldByName(u"NRO_FZA"_qs)->AsInteger();
            EXPECT_GT(number, 0);
            EXPECT_TRUE(dialog.edImporte->isEnabled());
            // The amount is missing as well, yet the guarantor alone is named: the first failed
            // check ends the attempt.
            refused(dialog, u"Debe especificar un valor para Garante."_qs);
            dialog.SetGarante(person(u"Acosta"_qs));
            EXPECT_FALSE(dialog.edGarante->text().isEmpty());
            refused(dialog, u"El importe debe ser mayor a 0."_qs);
            set("IMPORTE", Variant(Currency::fromDouble(50000)));

            chooseGroup(dialog, fgPrenda);
            EXPECT_TRUE(mdp->tbCli_Fzas->FieldByName(u"PER_ID"_qs)->IsNull());
            EXPECT_EQ(dialog.pcFza->ActivePage(), dialog.tsVehiculo);
            refused(dialog, u"Debe especificar un valor para Tipo."_qs);
            chooseGroup(dialog, fgCaucion);
            // Each choice of the group reserves a new number.
            EXPECT_GT(mdp->tbCli_Fzas->FieldByName(u"NRO_FZA"_qs)->AsInteger(), number);
            number = mdp->tbCli_Fzas->FieldByName(u"NRO_FZA"_qs)->AsInteger();
            // The guarantor is set again because the change to a vehicle has emptied PER_ID.
            dialog.SetGarante(person(u"Acosta"_qs));
            set("IMPORTE", Variant(Currency::fromDouble(50000)));
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // Four choices of group and four refusals were made on the same row, so there must still
        // be one record.
        ASSERT_EQ(mdp->tbCli_Fzas->RecordCount(), 1);
        EXPECT_FALSE(text(mdp->tbCli_Fzas, "GtiaDscrFull").isEmpty());
        accept(client);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_FIANZAS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT FZA_GRP_ID FROM CLI_FIANZAS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), int(fgCaucion));
    EXPECT_EQ(scalar(u"SELECT ACTIVO FROM CLI_FIANZAS WHERE CLI_ID = ?"_qs, {cliID}).toString(), u"S"_qs);

    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        ASSERT_EQ(mdp->tbCli_Fzas->RecordCount(), 1);
        EXPECT_EQ(text(mdp->tbCli_Fzas, "FZA_GRUPO"), u"Seguro de caución"_qs);
        onGuaranteesPage(client, dmEdit, [&](TdlgCliFzas& dialog) {
            EXPECT_FALSE(dialog.cbFzaGrupos->isEnabled());
            // Opening the saved row for edit keeps its number; a choice of group would have
            // reserved another.
            EXPECT_EQ(mdp->tbCli_Fzas->FieldByName(u"NRO_FZA"_qs)->AsInteger(), number);
            EXPECT_FALSE(dialog.edGarante->text().isEmpty());
            dialog.acCancel()->Execute();
        });
        client.acCancel()->Execute();
    });
}

// Two guarantors of one member, neither with a bond, both saved: a guarantee
// without a bond holds no bond number.
TEST_F(CliFzasTest, TwoGuarantorsSaveTogether)
{
    newMember(u"30444333"_qs, u"Castro"_qs);
    newMember(u"30444444"_qs, u"Duarte"_qs);
    const int cliID = newMember(u"30444555"_qs, u"Escobar"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        // Both rows wait in the dataset until the member is accepted, so they reach the database
        // together and a clash between them would appear there.
        for (const QString& surname : {u"Castro"_qs, u"Duarte"_qs})
            onGuaranteesPage(client, dmInsert, [&](TdlgCliFzas& dialog) {
                chooseGroup(dialog, fgGarante);
                dialog.SetGarante(person(surname));
                dialog.acOk()->Execute();
                EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
            });
        accept(client);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_FIANZAS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 2);
}

} // namespace CliFzasTest
