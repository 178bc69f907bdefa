/*
 * Tests the provider dialog from opening to the rows it leaves in the database, through
 * NewProveedor and EditProveedor. Names are typed into the dialog, while withholdings are appended
 * directly to the data module's tbProvRet, which the dialog's grid shows. One save has to store
 * the person, the provider, the withholdings and the current account together, so the tests count
 * rows in those tables after an accepted save and after a refused one. The system parameters set
 * beforehand decide the code, the account and its currency.
 */
#include "qntrcli/persons/uProveedor.h"

#include "RoleDialogsFixture.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QScopeGuard>

namespace ProveedorTest {

// Fixes the system parameters that the provider's save depends on. They are set again for each
// test, so the currency that one test changes to 9999 does not reach the next.
class ProveedorDialogTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        ParamSys().CodProvAuto = true;
        ParamSys().ProvCtaCteAuto = true;
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
    }

    // One withholding row, valid through the year.
    void addWithholding()
    {
        TFBClientDataSet* rows = mdp->tbProvRet;
        rows->Append();
        // The link to the provider is copied from the current tbProveedor row, so this can be
        // called only while a dialog has a provider open.
        rows->FieldByName(u"PROV_ID"_qs)->SetValue(mdp->tbProveedor->FieldByName(u"PROV_ID"_qs)->Value());
        rows->FieldByName(u"RET_ID"_qs)->SetAsInteger(1);
        rows->FieldByName(u"FEC_INI"_qs)->SetValue(Variant(TDateTime::encodeDate(2026, 1, 1)));
        rows->FieldByName(u"FEC_FIN"_qs)->SetValue(Variant(TDateTime::encodeDate(2026, 12, 31)));
        rows->Post();
    }

    int countOf(const QString& sql, int id) const { return scalar(sql, {id}).toInt(); }
};

// A new provider with a withholding gets its one current account "COD/1"
// in the base currency; a second save adds no other.
TEST_F(ProveedorDialogTest, ANewProviderGetsOneCurrentAccountAndKeepsItsWithholdings)
{
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
        newPerson(dialog, u"30333444"_qs, u"Benítez"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Proveedor - Nuevo"_qs);
        EXPECT_EQ(dialog.ProvMode(), 1);
        typeInto(dialog.edNomFantasia, u"Ferretería Sur"_qs);
        addWithholding();
        accept(dialog);
    });
    const int perID = perIDOf(u"Benítez"_qs);
    // The checks stop the test at the first missing link, since the provider is found by the
    // person's id and the account by the provider's.
    ASSERT_GT(perID, 0);
    const int provID = scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE PER_ID = ?"_qs, {perID}).toInt();
    ASSERT_GT(provID, 0);
    const QString code = scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provID}).toString();
    ASSERT_FALSE(code.isEmpty());
    EXPECT_EQ(countOf(u"SELECT COUNT(*) FROM PROV_RET WHERE PROV_ID = ?"_qs, provID), 1);
    // Kept as a variable because the same count is made twice: after the first save and again
    // after the edit, where it must still be 1.
    const QString accounts = u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 2 AND ID = ? AND CTA_TIPO_ID = 401"_qs;
    EXPECT_EQ(countOf(accounts, provID), 1);
    // No code is typed: CodProvAuto has the save assign it. The account number adds the suffix to
    // it, so a provider coded 15 would have account "15/1".
    EXPECT_EQ(scalar(u"SELECT NRO_CTA FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {provID}).toString(),
              code + u"/1"_qs);
    // The expected 1 is the MonedaBase given in SetUp, not a fixed currency.
    EXPECT_EQ(scalar(u"SELECT m.MDA_ID FROM CTA_MDAS m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID WHERE c.BZO_ID = 2 "
                     "AND c.ID = ?"_qs, {provID}).toInt(), 1);

    driveModal<TdlgProveedor>([&] { EditProveedor(provID); }, [&](TdlgProveedor& dialog) {
        EXPECT_EQ(dialog.edNomFantasia->text(), u"Ferretería Sur"_qs);
        EXPECT_EQ(mdp->tbProvRet->RecordCount(), 1);
        typeInto(dialog.edNomFantasia, u"Ferretería del Sur"_qs);
        accept(dialog);
    });
    // ProvCtaCteAuto is still on during the second save, so this shows that the account is created
    // only where none exists.
    EXPECT_EQ(countOf(accounts, provID), 1);
    EXPECT_EQ(scalar(u"SELECT NOM_FANTASIA FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provID}).toString(),
              u"Ferretería del Sur"_qs);
}

// The person, the provider, its withholdings and its account are one save:
// an account the server refuses (its currency does not exist) saves none of
// them and keeps the dialog open with what the clerk typed.
TEST_F(ProveedorDialogTest, ARefusedWithholdingSavesNothingAndKeepsTheDialogOpen)
{
    // The server logs the refusal it reports.
    QStringList& tolerated = WidgetTestSupport::toleratedWarnings();
    tolerated.append(u"FOREIGN KEY constraint failed"_qs);
    // Runs on leaving the test, also when a fatal assertion returns early, so the tolerated
    // warning does not hide the same failure in a later test.
    const auto restore = qScopeGuard([&] { tolerated.removeLast(); });
    // The demo's own assignments stay as they are.
    const int assignments = scalar(u"SELECT COUNT(*) FROM PROV_RET"_qs).toInt();
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
        // Changed with the dialog already open. The typed data is valid, so the account's currency
        // is what the server refuses.
        ParamSys().MonedaBase = 9999;
        newPerson(dialog, u"30444555"_qs, u"Acosta"_qs);
        typeInto(dialog.edNomFantasia, u"Acosta Hnos."_qs);
        addWithholding();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(boxTexts().isEmpty());
        // The person's row stays in editing, so the clerk can correct the data and press OK again
        // without retyping.
        EXPECT_TRUE(mdp->tbPersona->IsEditing());
        EXPECT_EQ(dialog.edNomFantasia->text(), u"Acosta Hnos."_qs);
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(perIDOf(u"Acosta"_qs), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS WHERE CUENTA LIKE 'Acosta%'"_qs).toInt(), 0);
    // Compared with the count taken before the dialog, because the table already has rows of its
    // own.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PROV_RET"_qs).toInt(), assignments);
}

// A withholding that has not begun reads bold, one that has ended struck out.
TEST_F(ProveedorDialogTest, WithholdingsReadByTheirValidity)
{
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
        newPerson(dialog, u"30888999"_qs, u"Juárez"_qs);
        const struct
        {
            TDateTime from;
            TDateTime to;
            bool bold;
            bool struck;
        } cases[]{{TDateTime::encodeDate(2099, 1, 1), TDateTime::encodeDate(2099, 12, 31), true, false},
                  {TDateTime::encodeDate(2019, 1, 1), TDateTime::encodeDate(2019, 12, 31), false, true},
                  {TDateTime::encodeDate(2019, 1, 1), TDateTime::encodeDate(2099, 12, 31), false, false}};
        TFBClientDataSet* rows = mdp->tbProvRet;
        for (const auto& c : cases) {
            rows->Append();
            rows->FieldByName(u"RET_ID"_qs)->SetAsInteger(1);
            rows->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(c.from);
            rows->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(c.to);
            rows->Post();
        }
        const QAbstractItemModel* model = dialog.grdProvRet->model();
        // Rows were appended in the order of the cases, so grid row n is compared with case n. The
        // styles come from the model and need no save.
        ASSERT_EQ(model->rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            const QFont font = model->index(row, 0).data(Qt::FontRole).value<QFont>();
            EXPECT_EQ(font.bold(), cases[row].bold);
            EXPECT_EQ(font.strikeOut(), cases[row].struck);
        }
        dialog.acCancel()->Execute();
    });
}

} // namespace ProveedorTest
