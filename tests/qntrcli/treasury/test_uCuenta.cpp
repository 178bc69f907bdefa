/*
 * Runs the account dialog through its data manager and checks the rows it leaves in the mdp
 * datasets. SetUp opens the manager for one member, and InsertCta then shows the dialog modally.
 * Checks on the open dialog therefore sit in the second lambda of driveModal, and checks on the
 * outcome follow the call. The dialogs for an authorised person and for a currency are driven from
 * inside that lambda, while the account is still being entered. Messages shown on the way collect
 * in boxes, whose last entry tells which rule refused the data.
 */
#include "qntrcli/treasury/uCuenta.h"

#include "TreasuryFixture.h"
#include "midas/Field.h"
#include "qntrcli/treasury/uCuentaDataManager.h"
#include "qntrcli/treasury/uCuentaMda.h"
#include "qntrcli/treasury/uCuentaPer.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

namespace CuentaTest {

// The account dialog over a member's list, as the client dialog's page runs it.
class AccountDialogTest : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the queries and the manager below rely on what it
        // sets up.
        TreasuryFixture::SetUp();
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
        holder = scalar(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt();
        // The new row must carry this pair in BZO_ID and ID, and the saved accounts are counted by
        // the same pair, so both are set before Open.
        manager.BzoID = 1;
        manager.ID = client;
        manager.CtaTipoRaiz = 3;
        // The account number is this prefix, a slash and the next number: with two saved accounts
        // the new one is C77/3.
        manager.NroCtaPrefijo = u"C77"_qs;
        manager.CtaNombre = u"Gómez, Ana"_qs;
        manager.Open();
    }

    void TearDown() override
    {
        // Closed before the base fixture is torn down, the reverse of SetUp.
        manager.Close();
        TreasuryFixture::TearDown();
    }

    // Builds the row that SetPersona takes, by position: the person's id at 0 and the name at 1,
    // which the refusal message quotes. The other nine places are fillers, but their number and
    // order must stay as they are.
    Variant personRow(int PerID) const
    {
        return Variant(VariantArray{PerID, scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {PerID}).toString(),
                                    QString(), 0, 0, 0, Variant::null(), 1, Variant::null(), Variant::null(),
                                    Variant::null()});
    }

    // The member's CLI_ID, which the account stores in ID; holder is the PER_ID of the same
    // member, which the person dialog compares.
    int client = 0;
    int holder = 0;
    TCuentaDataManager manager;
};

// A member's new account is numbered after the member's saved accounts,
// takes the members' default type and its name, and one currency row in
// the base currency.
TEST_F(AccountDialogTest, ANewMemberAccountIsNumberedNamedAndInTheBaseCurrency)
{
    ASSERT_GT(client, 0);
    // Counted before the dialog opens, so that the new row is not among them.
    const int saved = scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt();
    driveModal<TdlgCuenta>([&] { EXPECT_TRUE(manager.InsertCta()); }, [&](TdlgCuenta& dialog) {
        EXPECT_EQ(dialog.edNroCta->text(), u"C77/%1"_qs.arg(saved + 1));
        EXPECT_EQ(mdp->tbCuenta->FieldByName(u"CTA_TIPO_ID"_qs)->AsInteger(), 301);
        EXPECT_EQ(dialog.edCuenta->text(), u"Gómez, Ana - Cta. Cte."_qs);
        EXPECT_EQ(mdp->tbCtaMdas->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCtaMdas->FieldByName(u"SIMBOLO"_qs)->AsString(), u"$"_qs);
        EXPECT_FALSE(dialog.cbEstado->isEnabled());
        EXPECT_TRUE(dialog.tsAutorizados->TabVisible());
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // Locate also makes the new account the current row, which the two checks below read.
    EXPECT_TRUE(mdp->tbCuenta->Locate(u"NRO_CTA"_qs, u"C77/%1"_qs.arg(saved + 1)));
    EXPECT_EQ(mdp->tbCuenta->FieldByName(u"BZO_ID"_qs)->AsInteger(), 1);
    EXPECT_EQ(mdp->tbCuenta->FieldByName(u"ID"_qs)->AsInteger(), client);
}

// Cancelling a new account takes the row and its currency away again.
TEST_F(AccountDialogTest, CancellingANewAccountLeavesNoRow)
{
    // The count is compared rather than expected to be zero, because the member may already have
    // accounts.
    const int before = mdp->tbCuenta->RecordCount();
    driveModal<TdlgCuenta>([&] { EXPECT_FALSE(manager.InsertCta()); },
                           [&](TdlgCuenta& dialog) { dialog.acCancel()->Execute(); });
    EXPECT_EQ(mdp->tbCuenta->RecordCount(), before);
}

// A savings account needs its rate; with an overdraft, its rate, date and
// amount; each refusal keeps the dialog open with the data.
TEST_F(AccountDialogTest, ASavingsAccountIsRefusedWithoutItsRates)
{
    driveModal<TdlgCuenta>([&] { manager.InsertCta(); }, [&](TdlgCuenta& dialog) {
        // The row starts with the default type 301; 302 is the savings type, the one that asks for
        // a rate.
        mdp->tbCuenta->FieldByName(u"CTA_TIPO_ID"_qs)->SetAsInteger(302);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        // Asserted because last() must not be called on an empty list.
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar una tasa de interés para este tipo de cuenta."_qs);
        // The refused row is still in edit, so the fields below can be set without calling Edit.
        // Each OK then gets one rule further: the rate, the overdraft rate, the limit date.
        EXPECT_TRUE(mdp->tbCuenta->IsEditing());
        mdp->tbCuenta->FieldByName(u"TASA_INT_ID"_qs)->SetAsInteger(1);
        mdp->tbCuenta->FieldByName(u"OPERA_DESCUBIERTO"_qs)->SetAsString(u"S"_qs);
        dialog.acOk()->Execute();
        EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar una tasa de interés para operar en descubierto."_qs);
        mdp->tbCuenta->FieldByName(u"TASA_INT_DESCUBIERTO_ID"_qs)->SetAsInteger(1);
        dialog.acOk()->Execute();
        EXPECT_EQ(boxes.boxes.last().text, u"Debe ingresar una fecha límite para operar en descubierto."_qs);
        dialog.acCancel()->Execute();
    });
}

// A savings account chosen loads its rate lists; changed to another type it
// closes them, and saving drops the rates and the overdraft.
TEST_F(AccountDialogTest, AnotherTypeClearsTheRatesAndTheOverdraft)
{
    driveModal<TdlgCuenta>([&] { manager.InsertCta(); }, [&](TdlgCuenta& dialog) {
        // The order matters: 302 opens the rate lists, so that 301 has something to close and is
        // the type left for the save.
        for (const int type : {302, 301}) {
            mdp->tbCuenta->FieldByName(u"CTA_TIPO_ID"_qs)->SetAsInteger(type);
            // Qt emits activated only for a user's choice, so a field set from code needs the
            // signal sent by hand to run the dialog's handler.
            emit dialog.cbTipo->activated(dialog.cbTipo->currentIndex());
            EXPECT_EQ(dialog.tbTasasInt->Active(), type == 302) << type;
            EXPECT_EQ(dialog.cbTasaInt->isEnabled(), type == 302) << type;
            EXPECT_EQ(dialog.edCuenta->text().endsWith(type == 302 ? u"Caja de ahorro"_qs : u"Cta. Cte."_qs), true)
                << dialog.edCuenta->text().toStdString();
        }
        // Rates and overdraft are put on an account of type 301 on purpose, as leftovers that
        // saving has to remove.
        mdp->tbCuenta->FieldByName(u"TASA_INT_ID"_qs)->SetAsInteger(1);
        mdp->tbCuenta->FieldByName(u"TASA_INT_DESCUBIERTO_ID"_qs)->SetAsInteger(1);
        mdp->tbCuenta->FieldByName(u"OPERA_DESCUBIERTO"_qs)->SetAsString(u"S"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_TRUE(mdp->tbCuenta->FieldByName(u"TASA_INT_ID"_qs)->IsNull());
    EXPECT_TRUE(mdp->tbCuenta->FieldByName(u"TASA_INT_DESCUBIERTO_ID"_qs)->IsNull());
    EXPECT_EQ(mdp->tbCuenta->FieldByName(u"OPERA_DESCUBIERTO"_qs)->AsString(), u"N"_qs);
}

// The holder of the account is never its authorised person; a second row of
// a currency the account has is refused.
TEST_F(AccountDialogTest, TheHolderAndARepeatedCurrencyAreRefused)
{
    ASSERT_GT(holder, 0);
    driveModal<TdlgCuenta>([&] { manager.InsertCta(); }, [&](TdlgCuenta& dialog) {
        driveModal<TdlgCuentaPer>([&] { dialog.InsertAutorizado(); }, [&](TdlgCuentaPer& person) {
            EXPECT_EQ(person.TitularPerID(), holder);
            const Variant row = personRow(holder);
            // The refusal arrives as an exception, so reaching the line after the call is itself
            // the failure.
            try {
                person.SetPersona(row);
                ADD_FAILURE() << "the holder was taken";
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), u"La persona seleccionada [%1] es titular de la cuenta."_qs.arg(row[1].toString()));
            }
            // The refused holder was not kept, so OK still finds no person chosen.
            person.acOk()->Execute();
            EXPECT_EQ(boxes.boxes.last().text, u"Debe seleccionar una persona a autorizar."_qs);
            person.acCancel()->Execute();
        });
        driveModal<TdlgCuentaMda>([&] { dialog.InsertMoneda(); }, [&](TdlgCuentaMda& currency) {
            // Currency 1 is the one the new account was given on opening, so this second row
            // repeats it.
            mdp->tbCtaMdas->FieldByName(u"MDA_ID"_qs)->SetAsInteger(1);
            currency.acOk()->Execute();
            EXPECT_TRUE(currency.isVisible());
            EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"La Moneda ["_qs)) << boxes.boxes.last().text.toStdString();
            EXPECT_TRUE(boxes.boxes.last().text.endsWith(u"] ya ha sido asignada"_qs));
            currency.acCancel()->Execute();
        });
        // Cancelling the currency dialog removed the second row and left the first.
        EXPECT_EQ(mdp->tbCtaMdas->RecordCount(), 1);
        dialog.acCancel()->Execute();
    });
}

} // namespace CuentaTest
