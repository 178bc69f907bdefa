/*
 * Tests user administration from the dialogs to the login. createUser fills the user dialog tab by
 * tab, opening a nested dialog for nearly every assignment, and leaves one user that the tests
 * then clone, edit or reset. Assignments collect in the data sets of mdu and reach the tables when
 * the user dialog is accepted; cancelling an inner dialog undoes what was done in it. The tests
 * therefore check the data sets while dialogs are open and the tables once they have closed.
 */
#include "qntrcli/persons/uUsuario.h"

#include "PersonDialogsFixture.h"
#include "common/qnBitsMngr.h"
#include "midas/Field.h"
#include "qntrcli/core/uDepositTreeServices.h"
#include "qntrcli/core/uFrameSucursal.h"
#include "qntrcli/persons/UserAdministration.h"
#include "qntrcli/persons/uUsrClone.h"
#include "qntrcli/persons/uUsuarioPcAlert.h"
#include "qntrcli/persons/uUsuarioPcCta.h"
#include "qntrcli/persons/uUsuarioPcDep.h"
#include "qntrcli/persons/uUsuarioPcTal.h"
#include "qntrcli/persons/uUsuarioPcTalRepSys.h"
#include "qntrcli/persons/uUsuarioSuc.h"
#include "qntrcli/stock/uFrameDeposito.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/DBDisplays.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <QTabBar>
#include <QImage>

namespace UsuarioTest {

class UsuarioTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // A fatal assertion in the base set-up returns only from that function, so without this
        // test the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The session starts from an empty group set with just groups 1 and 2 active, so the
        // rights do not depend on what ran before.
        UserSession().Grupos = TGroupSet{};
        ActivateBit(1, UserSession().Grupos);
        ActivateBit(2, UserSession().Grupos);
        RegisterStockServices();
        RegisterUserAdministration();
    }

    int first(const QString& sql) const { return scalar(sql).toInt(); }
    // Writes the field directly, as a choice in the bound control would, so a test need not know
    // how a combo lists its items.
    static void set(TClientDataSet* dataSet, const char* field, const Variant& value)
    {
        dataSet->FieldByName(QString::fromLatin1(field))->SetValue(value);
    }
    int count(const QString& table, int user) const
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the user id is
        // bound.
        return scalar(u"SELECT COUNT(*) FROM %1 WHERE USR_ID = ?"_qs.arg(table), {user}).toInt();
    }
    // Gives an empty text when no box has appeared, so it can be used in failure messages at no
    // risk.
    QString lastBox() const { return boxTexts().isEmpty() ? QString() : boxTexts().last(); }

    // A new user "vendedor" with a branch, a book printing one report, a deposit,
    // an alert and a cash account, in the cashiers' group.
    void createUser()
    {
        // No existing user is meant here, so -1 goes with the insert mode.
        driveModal<TdlgUsuario>([] { RunUsuario(-1, dmInsert); }, [&](TdlgUsuario& dialog) {
            typeInto(dialog.edUsrName, u"vendedor"_qs);
            typeInto(dialog.edPassword, u"Clave 12"_qs);
            typeInto(dialog.edConfirm, u"Clave 12"_qs);
            // The group is marked by its position 3; the stored group set is later tested at bit
            // 3.
            ASSERT_TRUE(mdu->tbGrupos->Locate(u"GRP_POS"_qs, 3));
            mdu->tbGrupos->Edit();
            set(mdu->tbGrupos, "SELEC", u"S"_qs);
            mdu->tbGrupos->Post();

            // The insert action is shared by the tabs and works on the active page, so the page is
            // set before each Execute.
            dialog.pcUsuario->SetActivePage(dialog.tsSucursales);
            driveModal<TdlgUsuarioSuc>([&] { dialog.acInsert->Execute(); }, [&](TdlgUsuarioSuc& branch) {
                branch.frmSucursal->SetSucId(first(u"SELECT MIN(SUC_ID) FROM SUCURSALES"_qs));
                branch.acOk()->Execute();
                EXPECT_FALSE(branch.isVisible()) << lastBox().toStdString();
            });
            // The only branch is the default.
            EXPECT_EQ(mdu->tbUsrSuc->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);

            dialog.pcUsuario->SetActivePage(dialog.tsTalonarios);
            driveModal<TdlgUsuarioPcTal>([&] { dialog.acInsert->Execute(); }, [&](TdlgUsuarioPcTal& book) {
                set(book.DataSet(), "TAL_ID", first(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL"_qs));
                set(book.DataSet(), "CBTEDEF_ID", first(u"SELECT MIN(CBTEDEF_ID) FROM PC_USR_TAL"_qs));
                set(book.DataSet(), "PC_ID", first(u"SELECT MIN(PC_ID) FROM PCS"_qs));
                // The report dialog opens from the book dialog before the book is accepted, so the
                // report is added to a book that can still be cancelled.
                driveModal<TdlgUsuarioPcTalRepSys>([&] { book.acInsert->Execute(); },
                                                   [&](TdlgUsuarioPcTalRepSys& report) {
                    set(report.DataSet(), "REP_SYS_ID", 1);
                    set(report.DataSet(), "OPC_IMP_ID", 2);
                    set(report.DataSet(), "CANT_COPIAS", 2);
                    set(report.DataSet(), "MAIL_OPC_ID", 2);
                    // With MAIL_OPC_ID at 2 a mail template is required, so this first OK is
                    // refused and the dialog stays open for the missing field.
                    report.acOk()->Execute();
                    EXPECT_TRUE(report.isVisible());
                    EXPECT_EQ(lastBox(), u"Debe seleccionar una plantilla de mail."_qs);
                    set(report.DataSet(), "MAIL_TPL_ID", first(u"SELECT MIN(MAIL_TPL_ID) FROM MAIL_TPL"_qs));
                    report.acOk()->Execute();
                    EXPECT_FALSE(report.isVisible()) << lastBox().toStdString();
                });
                // The order number and the report's name were not set by the test: the first
                // report of a book gets number 1, and its name is filled in from the chosen id.
                EXPECT_EQ(mdu->tbPcUsrTalRepSys->FieldByName(u"NRO_ORDEN"_qs)->AsInteger(), 1);
                EXPECT_FALSE(mdu->tbPcUsrTalRepSys->FieldByName(u"REP_SYS"_qs)->AsString().isEmpty());
                book.acOk()->Execute();
                EXPECT_FALSE(book.isVisible()) << lastBox().toStdString();
            });

            dialog.pcUsuario->SetActivePage(dialog.tsDepositos);
            driveModal<TdlgUsuarioPcDep>([&] { dialog.acInsert->Execute(); }, [&](TdlgUsuarioPcDep& deposit) {
                // Pressed before a deposit is chosen, to see the refusal; the second OK, in the
                // same dialog, goes through.
                deposit.acOk()->Execute();
                EXPECT_EQ(lastBox(), u"Antes debe seleccionar un depósito."_qs);
                deposit.DepositTree()->SetDepID(first(u"SELECT MIN(DEP_ID) FROM DEPOSITOS"_qs));
                deposit.acOk()->Execute();
                EXPECT_FALSE(deposit.isVisible()) << lastBox().toStdString();
            });
            // Only the deposit's id was given; its description and the text of its profile have to
            // be worked out from the row.
            EXPECT_EQ(mdu->tbPcUsrDep->FieldByName(u"DEP_DSCR"_qs)->AsString(), u"Depósito Central"_qs);
            EXPECT_EQ(mdu->tbPcUsrDep->FieldByName(u"DepPerfil"_qs)->AsString(), u"Ingreso / Egreso"_qs);

            dialog.pcUsuario->SetActivePage(dialog.tsAlertas);
            const int alert = first(u"SELECT MIN(ALERTA_ID) FROM ALERTAS"_qs);
            // The first round adds the alert and closes. The second tries the same alert, so the
            // dialog is expected to be visible exactly when again is true.
            for (bool again : {false, true}) {
                driveModal<TdlgUsuarioPcAlert>([&] { dialog.acInsert->Execute(); }, [&](TdlgUsuarioPcAlert& row) {
                    set(row.DataSet(), "ALERTA_ID", alert);
                    set(row.DataSet(), "ALERT_PRI_ID", 1);
                    row.acOk()->Execute();
                    // The same alert twice is refused and the dialog stays.
                    EXPECT_EQ(row.isVisible(), again) << lastBox().toStdString();
                    if (again) {
                        EXPECT_TRUE(lastBox().startsWith(u"El alerta ["_qs)) << lastBox().toStdString();
                        // A refused dialog stays modal, so it has to be cancelled for the round to
                        // end.
                        row.acCancel()->Execute();
                    }
                });
            }
            EXPECT_EQ(mdu->tbPcUsrAlert->RecordCount(), 1);

            // Accounts are chosen in the treasury's picker; without it the
            // dialog refuses, and the row goes in as the picker would post it.
            dialog.pcUsuario->SetActivePage(dialog.tsCuentas);
            driveModal<TdlgUsuarioPcCta>([&] { dialog.acInsert->Execute(); }, [&](TdlgUsuarioPcCta& account) {
                account.acOk()->Execute();
                EXPECT_EQ(lastBox(), u"Antes debe seleccionar una cuenta."_qs);
                account.acCancel()->Execute();
            });
            // The user's row is posted before the account row is appended to it, and put back into
            // editing afterwards, so that the dialog's OK goes on from an open edit.
            mdu->tbUsuario->Post();
            mdu->tbPcUsrCta->Append();
            set(mdu->tbPcUsrCta, "CTA_ID", first(u"SELECT MIN(CTA_ID) FROM CUENTAS"_qs));
            set(mdu->tbPcUsrCta, "CTA_TIPO_RAIZ_ID", 1);
            set(mdu->tbPcUsrCta, "CTA_TIPO_RAIZ_DSCR", u"Caja"_qs);
            mdu->tbPcUsrCta->Post();
            // Called by hand because the picker is bypassed. The account is the only one of its
            // root type, so it becomes the default.
            SetDefectoUnicoPorRaiz(*mdu->tbPcUsrCta);
            EXPECT_EQ(mdu->tbPcUsrCta->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);
            mdu->tbUsuario->Edit();

            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }
};

TEST_F(UsuarioTest, AUserIsCreatedWithHisAssignmentsClonedResetAndLogsIn)
{
    createUser();
    const int user = first(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'vendedor'"_qs);
    // A fatal assertion inside createUser does not stop the test that called it, so this check
    // does, and shows the messages collected on the way.
    ASSERT_GT(user, 0) << boxTexts().join(u'\n').toStdString();
    for (const char16_t* table : {u"USR_SUC", u"PC_USR_CTA", u"PC_USR_TAL", u"PC_USR_DEP", u"PC_USR_ALERT"})
        EXPECT_EQ(count(QString::fromUtf16(table), user), 1) << QString::fromUtf16(table).toStdString();
    // The group set is stored whole: 32 bytes, the zero bytes too.
    const QByteArray groups = scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_ID = ?"_qs, {user}).toByteArray();
    EXPECT_EQ(groups.size(), 32);
    // Bit 3 answers to the group marked at position 3 in createUser.
    EXPECT_TRUE(BitIsActive(StrToFlags(groups), 3));
    // No photo was loaded: no image row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 8 AND ID = ?"_qs, {user}).toInt(), 0);

    driveModal<TdlgUsrClone>([&] { TdlgUsrClone::ExecuteForUser(user, u"vendedor"_qs); }, [&](TdlgUsrClone& clone) {
        EXPECT_EQ(clone.edUsrName->text(), u"vendedor-Copia"_qs);
        // The dialog proposes this password itself and the test leaves it, so it is the copy's
        // password until the reset below.
        EXPECT_EQ(clone.edPassword->text(), u"5908.k"_qs);
        // Reports belong to books: without books to clone, the reports box is cleared and closed,
        // and it opens again once books are chosen.
        clone.chkTalonarios->setChecked(false);
        EXPECT_FALSE(clone.chkReportes->isChecked());
        EXPECT_FALSE(clone.chkReportes->isEnabled());
        clone.chkTalonarios->setChecked(true);
        EXPECT_TRUE(clone.chkReportes->isEnabled());
        clone.chkReportes->setChecked(true);
        // Left out on purpose, so the copy must have a book but no alert, which shows that the
        // boxes are obeyed one by one.
        clone.chkAlertas->setChecked(false);
        clone.acOk()->Execute();
        EXPECT_FALSE(clone.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    const int copy = first(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'vendedor-Copia'"_qs);
    ASSERT_GT(copy, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_TRUE(boxTexts().contains(u"Usuario clonado correctamente. Consultar [UsrID = %1]"_qs.arg(copy)));
    EXPECT_EQ(count(u"PC_USR_TAL"_qs, copy), 1);
    EXPECT_EQ(count(u"PC_USR_ALERT"_qs, copy), 0);
    // A report row has no user of its own, so it is counted through the book it hangs from.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PCUSRTAL_REPSYS r JOIN PC_USR_TAL t ON t.PC_USR_TAL_ID = "
                     "r.PC_USR_TAL_ID WHERE t.USR_ID = ?"_qs,
                     {copy})
                  .toInt(),
              1);

    // The administrator resets the copy's password: a call of its own.
    driveModal<TdlgUsuario>([&] { RunUsuario(copy, dmEdit, true); }, [&](TdlgUsuario& dialog) {
        // The third argument true turns the edit into a reset: the password boxes open and the
        // user name closes. In a plain edit the password is closed.
        EXPECT_TRUE(dialog.edPassword->isEnabled());
        EXPECT_FALSE(dialog.edUsrName->isEnabled());
        typeInto(dialog.edPassword, u"Nueva 34"_qs);
        // The two texts differ, so OK is refused. Correcting only the confirmation is then enough,
        // which shows that the password typed before was kept.
        typeInto(dialog.edConfirm, u"Otra"_qs);
        dialog.acOk()->Execute();
        EXPECT_EQ(lastBox(), u"La contraseña y la confirmación no coinciden."_qs);
        typeInto(dialog.edConfirm, u"Nueva 34"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    // The old password must stop working, the new one must let the copy in, and the user it was
    // cloned from must still enter with his own.
    EXPECT_ANY_THROW(md->CallLogin(u"vendedor-Copia"_qs, u"5908.k"_qs, info));
    EXPECT_GT(md->CallLogin(u"vendedor-Copia"_qs, u"Nueva 34"_qs, info)[1].toInt(), 0);
    EXPECT_GT(md->CallLogin(u"vendedor"_qs, u"Clave 12"_qs, info)[1].toInt(), 0);
}

// Editing a user never sends a password; deleting his book asks first when it
// has reports; a photo loaded is saved with him.
TEST_F(UsuarioTest, EditingKeepsThePasswordAndABookWithReportsIsDeletedOnlyWhenConfirmed)
{
    createUser();
    const int user = first(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'vendedor'"_qs);
    ASSERT_GT(user, 0);
    // Read before the edit and compared after the save, so a password written again, even an empty
    // one, would be noticed.
    const QString hash = scalar(u"SELECT PSW FROM USUARIOS WHERE USR_ID = ?"_qs, {user}).toString();
    driveModal<TdlgUsuario>([&] { RunUsuario(user, dmEdit); }, [&](TdlgUsuario& dialog) {
        EXPECT_FALSE(dialog.edPassword->isEnabled());
        // With the name and password closed the clerk starts at the surname,
        // not on the reset button, and Enter moves on from there.
        ASSERT_EQ(QApplication::focusWidget(), dialog.edApellido);
        QTest::keyClicks(dialog.edApellido, u"Gomez"_qs);
        QTest::keyClick(dialog.edApellido, Qt::Key_Return);
        EXPECT_NE(QApplication::focusWidget(), dialog.edApellido);
        EXPECT_TRUE(dialog.tsDatos->isAncestorOf(QApplication::focusWidget()));
        // Every tab shows, the last ("Grupos") too.
        const QTabBar* tabs = dialog.pcUsuario->tabBar();
        // The right edge of the last tab must lie within the bar; past it, the tab would be cut
        // off or need scrolling.
        EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width());
        dialog.pcUsuario->SetActivePage(dialog.tsTalonarios);
        // The reply is set before the action because the question appears and is answered inside
        // Execute. With No the book stays, and with Yes it goes.
        boxes.answers = {mrNo};
        dialog.acDelete->Execute();
        EXPECT_EQ(lastBox(), u"El Talonario tiene reportes asignados. ¿Desea borrarlo igualmente?"_qs);
        EXPECT_EQ(mdu->tbPcUsrTal->RecordCount(), 1);
        boxes.answers = {mrYes};
        dialog.acDelete->Execute();
        EXPECT_EQ(mdu->tbPcUsrTal->RecordCount(), 0);
        // The photo is made in memory and encoded as JPEG, so the test needs no image file.
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "JPG"));
        dialog.imgFoto->LoadPicture(jpeg);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // The deletion was first seen in the data set; only after the dialog's OK is the table checked
    // for it.
    EXPECT_EQ(count(u"PC_USR_TAL"_qs, user), 0);
    // His photo is the image of business object 8 under his id.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM IMAGES WHERE BZO_ID = 8 AND ID = ?"_qs, {user}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT PSW FROM USUARIOS WHERE USR_ID = ?"_qs, {user}).toString(), hash);
    EXPECT_EQ(scalar(u"SELECT APELLIDO FROM USUARIOS WHERE USR_ID = ?"_qs, {user}).toString(), u"Gomez"_qs);
}

// New reports follow the last; deleting one renumbers the rest; cancelling the
// book takes back the reports added to it.
TEST_F(UsuarioTest, ABooksReportsKeepTheirOrderAndCancellingTheBookDropsTheAddedOnes)
{
    createUser();
    const int user = first(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'vendedor'"_qs);
    ASSERT_GT(user, 0);
    // Walks the data set from the first row and leaves the cursor at the end, so a caller that
    // needs a given row must position it again.
    const auto orders = [&] {
        QList<int> values;
        TFBClientDataSet* reports = mdu->tbPcUsrTalRepSys;
        for (reports->First(); !reports->Eof(); reports->Next())
            values.append(reports->FieldByName(u"NRO_ORDEN"_qs)->AsInteger());
        return values;
    };
    driveModal<TdlgUsuario>([&] { RunUsuario(user, dmEdit); }, [&](TdlgUsuario& dialog) {
        dialog.pcUsuario->SetActivePage(dialog.tsTalonarios);
        driveModal<TdlgUsuarioPcTal>([&] { dialog.acEdit->Execute(); }, [&](TdlgUsuarioPcTal& book) {
            EXPECT_FALSE(book.cbTalonario->isEnabled());
            // Report 1 came with the book in createUser, so these two take the numbers 2 and 3.
            for (int report : {2, 3}) {
                driveModal<TdlgUsuarioPcTalRepSys>([&] { book.acInsert->Execute(); },
                                                   [&](TdlgUsuarioPcTalRepSys& row) {
                    set(row.DataSet(), "REP_SYS_ID", report);
                    set(row.DataSet(), "OPC_IMP_ID", 1);
                    set(row.DataSet(), "CANT_COPIAS", 1);
                    row.acOk()->Execute();
                });
            }
            EXPECT_EQ(orders(), (QList<int>{1, 2, 3}));
            // Deleting the first of 1, 2, 3 leaves the reports numbered 2 and 3, which must become
            // 1 and 2 with no gap.
            mdu->tbPcUsrTalRepSys->First();
            book.acDelete->Execute();
            EXPECT_EQ(orders(), (QList<int>{1, 2}));
            book.acCancel()->Execute();
            EXPECT_FALSE(book.isVisible());
        });
        // Cancelling the book undoes the deletion as well as the two additions: one report is
        // left, and its id shows that it is the original one.
        EXPECT_EQ(orders(), (QList<int>{1}));
        EXPECT_EQ(mdu->tbPcUsrTalRepSys->FieldByName(u"REP_SYS_ID"_qs)->AsInteger(), 1);
        // Closes the user dialog without saving, since only the data sets are under test here.
        dialog.acCancel()->Execute();
    });
}

} // namespace UsuarioTest
