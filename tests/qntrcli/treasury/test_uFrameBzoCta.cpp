/*
 * Drives the accounts page of the provider dialog from the clerk's actions down to the stored
 * rows. Each test opens the dialog modally, works on it inside the callback and, once it has
 * closed, queries the database. While the dialog is open the tests read the client datasets of mdp
 * (tbCuenta, tbCtaMdas, tbCtaPer); afterwards they read CUENTAS, CTA_MDAS and CTA_PER. A
 * provider's accounts are the rows of CUENTAS with BZO_ID 2 and the PROV_ID in ID, so the provider
 * must have been saved before its accounts can be looked up or inserted by SQL.
 */
#include "qntrcli/treasury/uFrameBzoCta.h"

#include "TreasuryFixture.h"
#include "midas/Field.h"
#include "qntrcli/persons/uProveedor.h"
#include "qntrcli/treasury/uCuenta.h"
#include "qntrcli/treasury/uCuentaMda.h"
#include "qntrcli/treasury/uCuentaPer.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

namespace FrameBzoCtaTest {

class ProviderAccountsTest : public TreasuryFixture
{
protected:
    // The parameters are set after the base SetUp, so nothing done there can replace them. The
    // tests count accounts exactly, one after one insert, and so depend on no account being added
    // besides their own.
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        ParamSys().CodProvAuto = true;
        ParamSys().ProvCtaCteAuto = false;
    }

    // A person of the demo who is not the provider.
    int otherPerson() const
    {
        // MIN gives the same person on each run. Without a match the result is NULL, which toInt
        // turns into 0; the caller asserts against that.
        return scalar(u"SELECT MIN(PER_ID) FROM PERSONAS WHERE APELLIDO IS NOT NULL AND APELLIDO <> 'Benítez'"_qs)
            .toInt();
    }

    // The array is positional: eleven values with the PER_ID first and the RZ_SOC second, the form
    // SetPersona is given below. A value added or moved shifts the rest.
    Variant personRow(int PerID) const
    {
        return Variant(VariantArray{PerID, scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {PerID}).toString(),
                                    QString(), 0, 0, 0, Variant::null(), 1, Variant::null(), Variant::null(),
                                    Variant::null()});
    }

    // Goes from surname to PER_ID and from there to the provider. A person who is no provider
    // gives 0, hence the ASSERT_GT after each call.
    int provIDOf(const QString& surname) const
    {
        return scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE PER_ID = ?"_qs, {perIDOf(surname)}).toInt();
    }
};

// The account the page inserts is named and numbered after the provider, in
// the base currency, with an authorised person; all of it saves with the
// provider and comes back whole.
TEST_F(ProviderAccountsTest, ANewAccountWithItsCurrencyAndPersonSavesWithTheProvider)
{
    const int authorised = otherPerson();
    ASSERT_GT(authorised, 0);
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& provider) {
        newPerson(provider, u"30333444"_qs, u"Benítez"_qs);
        ASSERT_NE(provider.frmProvCtas, nullptr);
        EXPECT_TRUE(provider.tsCuentas->TabVisible());
        provider.pcDatos->SetActivePage(provider.tsCuentas);
        // Brings the action states up to date by hand, since nothing here waits for an idle pass
        // between activating the page and executing acInsert.
        provider.UpdateActions();
        // The modals nest: Execute returns only when the account dialog has closed, so the count
        // of tbCuenta further down already includes its result.
        driveModal<TdlgCuenta>([&] { provider.acInsert->Execute(); }, [&](TdlgCuenta& account) {
            // Takes what follows the first slash: a number such as 15/1 gives 1. The part before
            // it is compared with COD_PROV after the save.
            EXPECT_EQ(account.edNroCta->text().section(u'/', 1), u"1"_qs);
            EXPECT_TRUE(account.edCuenta->text().endsWith(u" - Cta. Cte."_qs)) << account.edCuenta->text().toStdString();
            EXPECT_EQ(mdp->tbCtaMdas->RecordCount(), 1);
            EXPECT_EQ(mdp->tbCtaMdas->FieldByName(u"MDA_ID"_qs)->AsInteger(), 1);
            EXPECT_FALSE(account.tsAutorizados->TabVisible()) << "only members' accounts have authorised persons";
            // The authorised persons' tab is hidden for this account, so the insertion is called
            // directly instead of through the page.
            driveModal<TdlgCuentaPer>([&] { account.InsertAutorizado(); }, [&](TdlgCuentaPer& person) {
                person.SetPersona(personRow(authorised));
                person.acOk()->Execute();
                // A dialog still visible after its OK has refused the data; the box texts printed
                // here then tell why.
                EXPECT_FALSE(person.isVisible()) << boxTexts().join(u'\n').toStdString();
            });
            account.acOk()->Execute();
            EXPECT_FALSE(account.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_EQ(mdp->tbCuenta->RecordCount(), 1);
        accept(provider);
    });
    const int provID = provIDOf(u"Benítez"_qs);
    ASSERT_GT(provID, 0);
    const QString code = scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provID}).toString();
    const int ctaID = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {provID}).toInt();
    ASSERT_GT(ctaID, 0);
    EXPECT_EQ(scalar(u"SELECT NRO_CTA FROM CUENTAS WHERE CTA_ID = ?"_qs, {ctaID}).toString(), code + u"/1"_qs);
    EXPECT_EQ(scalar(u"SELECT CTA_TIPO_ID FROM CUENTAS WHERE CTA_ID = ?"_qs, {ctaID}).toInt(), 401);
    EXPECT_EQ(scalar(u"SELECT DEFECTO FROM CUENTAS WHERE CTA_ID = ?"_qs, {ctaID}).toString(), u"S"_qs);
    EXPECT_EQ(scalar(u"SELECT MDA_ID FROM CTA_MDAS WHERE CTA_ID = ?"_qs, {ctaID}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT PER_ID FROM CTA_PER WHERE CTA_ID = ?"_qs, {ctaID}).toInt(), authorised);

    // Reopening reads the account back from the database, with the names of type, currency and
    // person that the rows store only as ids. Cancelling leaves the stored rows as they were.
    driveModal<TdlgProveedor>([&] { EditProveedor(provID); }, [&](TdlgProveedor& provider) {
        provider.pcDatos->SetActivePage(provider.tsCuentas);
        ASSERT_EQ(mdp->tbCuenta->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCuenta->FieldByName(u"CTA_TIPO"_qs)->AsString(), u"Cta. Cte."_qs);
        EXPECT_EQ(mdp->tbCtaMdas->FieldByName(u"MONEDA"_qs)->AsString(),
                  scalar(u"SELECT MONEDA FROM MONEDAS WHERE MDA_ID = 1"_qs).toString());
        EXPECT_EQ(mdp->tbCtaPer->FieldByName(u"RZ_SOC"_qs)->AsString(),
                  scalar(u"SELECT RZ_SOC FROM PERSONAS WHERE PER_ID = ?"_qs, {authorised}).toString());
        provider.acCancel()->Execute();
    });
}

// Deleting the default account of a type hands the default to the other
// account of the type and says so; the save keeps one default.
TEST_F(ProviderAccountsTest, DeletingTheDefaultAccountPassesTheDefaultOn)
{
    // The provider is saved without accounts first, because the INSERT below needs its PROV_ID.
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& provider) {
        newPerson(provider, u"30333445"_qs, u"Benítez"_qs);
        accept(provider);
    });
    const int provID = provIDOf(u"Benítez"_qs);
    ASSERT_GT(provID, 0);
    // Both accounts are of type 401 and only P/1 is the default, so P/2 is the one possible heir.
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) VALUES "
         "(2, ?, 401, 'Primera', 1, '2026-01-01', 'P/1', 'S'), (2, ?, 401, 'Segunda', 1, '2026-01-01', 'P/2', 'N')"_qs,
         {provID, provID});
    driveModal<TdlgProveedor>([&] { EditProveedor(provID); }, [&](TdlgProveedor& provider) {
        provider.pcDatos->SetActivePage(provider.tsCuentas);
        provider.UpdateActions();
        // The deletion acts on the current row, so the cursor is put on P/1 rather than left where
        // loading placed it.
        ASSERT_TRUE(mdp->tbCuenta->Locate(u"NRO_CTA"_qs, u"P/1"_qs));
        provider.acDelete->Execute();
        EXPECT_EQ(mdp->tbCuenta->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCuenta->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);
        // Fatal on purpose: last() on an empty list is undefined.
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text,
                  u"La cuenta tipo [Cta. Cte.] predeterminada ha sido modificada.\r\r\nAhora la cuenta predeterminada "
                  "es:\r\r\nP/2 - Segunda."_qs);
        accept(provider);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {provID}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT DEFECTO FROM CUENTAS WHERE NRO_CTA = 'P/2'"_qs).toString(), u"S"_qs);
}

} // namespace FrameBzoCtaTest
