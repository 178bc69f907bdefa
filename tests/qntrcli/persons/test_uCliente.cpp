/*
 * Exercises the client dialog from creation to reopening, with the agreement, code, price list and
 * state dialogs nested inside it. Each nested dialog gets its own driveModal and must be closed
 * before the outer one goes on. Fields are mostly set through the mdp datasets that the dialogs
 * edit, and the result is read back by SQL after the outer dialog has closed. SetUp fixes the
 * system parameters that decide a new client's category, code and account, and setWorkDate
 * controls the date the session reports.
 */
#include "qntrcli/persons/uCliente.h"

#include "RoleDialogsFixture.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uCliConvCod.h"
#include "qntrcli/persons/uCliConvenio.h"
#include "qntrcli/persons/uCliEstado.h"
#include "qntrcli/persons/uCliLstPrecio.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QScopeGuard>

namespace ClienteTest {

class ClienteDialogTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before going on.
        if (HasFatalFailure())
            return;
        // These values must be in place before a client dialog opens. CliPlanID gives a new client
        // its category, and a test that wants another one overrides it after SetUp.
        ParamSys().CliPlanID = ClientPlan;
        ParamSys().CliEstIDBase = 1;
        ParamSys().CodCliAuto = true;
        ParamSys().CliCtaCteAuto = true;
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
        // Both halves of the session's date are kept, since setWorkDate changes the two of them.
        m_savedWorkDate = ::UserSession().WorkDate;
        m_savedOnGetDate = ::UserSession().OnGetDate;
    }

    // The session outlives the test, so its date and date callback are put back before the base
    // class takes the rest down.
    void TearDown() override
    {
        ::UserSession().WorkDate = m_savedWorkDate;
        ::UserSession().OnGetDate = m_savedOnGetDate;
        RoleDialogsFixture::TearDown();
    }

    // The callback is removed first, so that no handler can supply a date other than the one given
    // here.
    void setWorkDate(TDateTime date)
    {
        ::UserSession().OnGetDate = nullptr;
        ::UserSession().WorkDate = date;
    }

    // Adds the demo's payroll agreement; codes are tried in turn and the
    // boxes each one raised are returned.
    QStringList addPayrollAgreement(TdlgCustomCliente& dialog, const QStringList& codes)
    {
        QStringList refusals;
        dialog.pcDatos->SetActivePage(dialog.tsCliConvenios);
        driveModal<TdlgCliConvenio>([&] { dialog.acInsert->Execute(); }, [&](TdlgCliConvenio& agreement) {
            // Writing the field does not stand for the clerk's choice in the combo, so
            // ConvCliChanged is called by hand. Only then is the action for adding codes expected
            // to be enabled.
            mdp->tbCliConvenios->FieldByName(u"CONV_ID"_qs)->SetAsInteger(payrollID());
            agreement.ConvCliChanged();
            agreement.acInsertCod->Update();
            EXPECT_TRUE(agreement.acInsertCod->Enabled());
            driveModal<TdlgCliConvCod>([&] { agreement.acInsertCod->Execute(); }, [&](TdlgCliConvCod& code) {
                TFBClientDataSet* row = mdp->tbCliConvCod;
                row->FieldByName(u"CONV_COD_ID"_qs)->SetValue(
                    scalar(u"SELECT CONV_COD_ID FROM CONV_CODIGOS WHERE CONV_ID = ?"_qs, {payrollID()}).toInt());
                // The boxes are cleared before each try, so every entry in refusals belongs to one
                // code. An accepted code closes the dialog without a box; it adds an empty string
                // and ends the loop, leaving later codes untried.
                for (const QString& value : codes) {
                    boxes.boxes.clear();
                    row->FieldByName(u"COD_CONV"_qs)->SetAsString(value);
                    code.acOk()->Execute();
                    refusals.append(boxTexts().join(u'\n'));
                    if (!code.isVisible())
                        break;
                }
                // If every code was refused the dialog is still open, and it has to be cancelled
                // for the inner driveModal to return.
                if (code.isVisible())
                    code.acCancel()->Execute();
            });
            agreement.acOk()->Execute();
            EXPECT_FALSE(agreement.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        return refusals;
    }

    // Adds one price list on its own page of the client dialog. The page is made active first, as
    // acInsert is shared and acts on the current page.
    void addPriceList(TdlgCustomCliente& dialog)
    {
        dialog.pcDatos->SetActivePage(dialog.tsCliLstPrecios);
        driveModal<TdlgCliLstPrecio>([&] { dialog.acInsert->Execute(); }, [&](TdlgCliLstPrecio& list) {
            EXPECT_GT(list.cbCatalog->ItemCount(), 0);
            mdp->tbCliLstPrecios->FieldByName(u"LST_PR_ID"_qs)->SetAsInteger(priceListID());
            list.acOk()->Execute();
            EXPECT_FALSE(list.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }

    // Looked up by the agreement's number, so the tests do not depend on generated ids.
    int payrollID() const { return scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt(); }
    // List 1 is left out, and MIN makes the choice the same on every run.
    int priceListID() const { return scalar(u"SELECT MIN(LST_PR_ID) FROM LST_PRECIOS WHERE LST_PR_ID <> 1"_qs).toInt(); }
    // Runs any one-parameter query that returns a single integer, so it also serves to read
    // columns such as PLAN_ID, not just counts.
    int count(const QString& sql, int id) const { return scalar(sql, {id}).toInt(); }

    static constexpr int ClientPlan = 4; // "Cliente", voucher book 3 with prefix "CL"

private:
    TDateTime m_savedWorkDate;
    TUserSession::GetDateEvent m_savedOnGetDate;
};

// A new client takes its number from its category's book behind the book's
// prefix, its initial state, a note dated by the server, a price list and an
// agreement whose required code is checked for length and then for mask;
// all of it is saved together and reads back whole, and a later state
// closes the first one.
TEST_F(ClienteDialogTest, ANewClientIsSavedWholeAndReadsBackWhole)
{
    const TDateTime today = TDateTime::today();
    setWorkDate(today);
    QStringList refusals;
    // The argument 1 is the client type; it comes back as CliMode and as CLI_TIPO_ID in the query
    // that finds the saved client.
    driveModal<TdlgCliente>([] { NewCliente<TdlgCliente>(1); }, [&](TdlgCliente& dialog) {
        newPerson(dialog, u"30666777"_qs, u"Quiroga"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Cliente - Nuevo"_qs);
        EXPECT_EQ(dialog.CliMode(), 1);
        EXPECT_TRUE(dialog.edCodCli->text().startsWith(u"CL"_qs)) << dialog.edCodCli->text().toStdString();
        // The code is assigned by the system here, so the clerk may see it but not type over it.
        EXPECT_FALSE(dialog.edCodCli->isEnabled());
        EXPECT_EQ(dialog.edPlanes->text(), u"Cliente"_qs);
        EXPECT_FALSE(dialog.edEstados->text().isEmpty());
        dialog.meNota->setPlainText(u"Pidió factura A."_qs);
        mdp->tbCliNotas->FieldByName(u"NOTA"_qs)->SetAsString(u"Pidió factura A."_qs);
        addPriceList(dialog);
        // The codes are ordered to meet one check after another: 12345 is one character short,
        // 12345A has six but contains a letter, and 123456 passes both.
        refusals = addPayrollAgreement(dialog, {u"12345"_qs, u"12345A"_qs, u"123456"_qs});
        accept(dialog);
    });
    EXPECT_EQ(refusals, (QStringList{u"El Legajo municipal debe tener una longitud de 6 caracteres."_qs,
                                     u"El Legajo municipal debe respetar la máscara: ^[0-9]{1,6}$."_qs, QString()}));

    const int perID = perIDOf(u"Quiroga"_qs);
    const int cliID = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ? AND CLI_TIPO_ID = 1"_qs, {perID}).toInt();
    // Stops here if the client was not saved, as every query below depends on its id.
    ASSERT_GT(cliID, 0);
    const QString code = scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {cliID}).toString();
    EXPECT_TRUE(code.startsWith(u"CL"_qs)) << code.toStdString();
    EXPECT_EQ(count(u"SELECT PLAN_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, cliID), ClientPlan);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_PLANES WHERE CLI_ID = ? AND UPD_COD_CLI = 'S'"_qs, cliID), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_EST_HIST WHERE CLI_ID = ?"_qs, cliID), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ? AND FECHA IS NOT NULL"_qs, cliID), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_LST_PRECIOS WHERE CLI_ID = ?"_qs, cliID), 1);
    EXPECT_EQ(scalar(u"SELECT cc.COD_CONV FROM CLI_CONV_COD cc JOIN CLI_CONVENIOS c ON c.CLI_CONV_ID = cc.CLI_CONV_ID "
                     "WHERE c.CLI_ID = ?"_qs, {cliID}).toString(),
              u"123456"_qs);
    // The account's number is the client's code followed by /1, so the code must already be final
    // when the account is created.
    EXPECT_EQ(scalar(u"SELECT NRO_CTA FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301"_qs, {cliID})
                  .toString(),
              code + u"/1"_qs);

    // Reopened: everything is there; a later state closes the first, and an
    // empty note is not saved.
    setWorkDate(today.addDays(5));
    // The work date now lies five days ahead, so the state dated three days ahead below is later
    // than the first one without being in the future.
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Cliente - Editar"_qs);
        EXPECT_EQ(dialog.edCodCli->text(), code);
        EXPECT_EQ(mdp->tbCliLstPrecios->RecordCount(), 1);
        EXPECT_FALSE(mdp->tbCliLstPrecios->FieldByName(u"DSCR_LISTA"_qs)->AsString().isEmpty());
        // Fatal because the next line reads the codes that belong to this agreement's row.
        ASSERT_EQ(mdp->tbCliConvenios->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCliConvCod->FieldByName(u"COD_NAME"_qs)->AsString(), u"Legajo municipal"_qs);
        EXPECT_EQ(mdp->tbCliEstados->RecordCount(), 1);
        // The states dialog is opened from the edit button while the client is still being edited;
        // what it changes is written only when the client is accepted.
        driveModal<TdlgCliEstado>([&] { dialog.EstadosButtonClick(0); }, [&](TdlgCliEstado& state) {
            mdp->tbCliEstados->FieldByName(u"CLI_EST_ID"_qs)->SetAsInteger(2);
            mdp->tbCliEstados->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(today.addDays(3));
            state.acOk()->Execute();
            EXPECT_FALSE(state.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        accept(dialog);
    });
    // The history keeps both states, the client's own row follows the later one, and only one
    // state still has no end date, so the first was closed.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_EST_HIST WHERE CLI_ID = ?"_qs, cliID), 2);
    EXPECT_EQ(count(u"SELECT CLI_EST_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, cliID), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_EST_HIST WHERE CLI_ID = ? AND FEC_FIN IS NULL"_qs, cliID), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, cliID), 1);
    // Saving an existing client again must not open a second account of this type.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301"_qs, cliID), 1);
}

// A client's classes read back by name, not by their number.
TEST_F(ClienteDialogTest, TheClassificationsPageNamesTheClientsClasses)
{
    const int cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 1"_qs).toInt();
    // The class is picked by name and its id comes from the same SELECT, so the test never handles
    // the number that the page must not show.
    exec(u"INSERT INTO CLI_CLICLASIF (CLI_ID, CLI_CLASIF_ID) SELECT ?, CLI_CLASIF_ID FROM CLI_CLASIF "
         "WHERE CLI_CLASIF = 'Comercios'"_qs,
         {cliID});
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& dialog) {
        dialog.pcDatos->SetActivePage(dialog.tsCliClasif);
        const QAbstractItemModel& grid = *dialog.grdClasif->model();
        ASSERT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(grid.index(0, 0).data().toString(), u"Comercios"_qs);
        dialog.acCancel()->Execute();
    });
}

// The agreement's required codes are listed when missing.
TEST_F(ClienteDialogTest, AnAgreementWithoutItsRequiredCodeIsRefusedNamingIt)
{
    driveModal<TdlgCliente>([] { NewCliente<TdlgCliente>(1); }, [&](TdlgCliente& dialog) {
        newPerson(dialog, u"30777888"_qs, u"Maidana"_qs);
        dialog.pcDatos->SetActivePage(dialog.tsCliConvenios);
        driveModal<TdlgCliConvenio>([&] { dialog.acInsert->Execute(); }, [&](TdlgCliConvenio& agreement) {
            mdp->tbCliConvenios->FieldByName(u"CONV_ID"_qs)->SetAsInteger(
                scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 3"_qs).toInt());
            agreement.ConvCliChanged();
            // Drops whatever was raised while the agreement was being set up, so the text compared
            // below comes from OK alone.
            boxes.boxes.clear();
            agreement.acOk()->Execute();
            EXPECT_TRUE(agreement.isVisible());
            EXPECT_EQ(boxTexts().join(u'\n'),
                      u"Se encontraron los siguientes errores:\r\n- Debe especificar un valor para [CBU] "_qs);
            agreement.acCancel()->Execute();
        });
        // Cancelling the agreement must also take back the row that acInsert had added, or it
        // would be saved along with the client.
        EXPECT_EQ(mdp->tbCliConvenios->RecordCount(), 0);
        dialog.acCancel()->Execute();
    });
}

// A refused save keeps the dialog open with what the clerk typed.
TEST_F(ClienteDialogTest, AClientWithoutCategoryIsRefusedAndKeepsItsData)
{
    // Replaces the plan from SetUp before the dialog opens, leaving the new client without a
    // category.
    ParamSys().CliPlanID = 999;
    driveModal<TdlgCliente>([] { NewCliente<TdlgCliente>(1); }, [&](TdlgCliente& dialog) {
        newPerson(dialog, u"30888999"_qs, u"Luna"_qs);
        typeInto(dialog.edNomFantasia, u"Kiosco Luna"_qs);
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxTexts().join(u'\n'), u"Debe seleccionar una categoría."_qs);
        EXPECT_EQ(dialog.edNomFantasia->text(), u"Kiosco Luna"_qs);
        // The dataset is still in edit state, so the clerk can correct the data and press OK
        // again.
        EXPECT_TRUE(mdp->tbCliente->IsEditing());
        dialog.acCancel()->Execute();
    });
    // An id of 0 means that no such person was found: the refusal came before the person was
    // written, not just before the client was.
    EXPECT_EQ(perIDOf(u"Luna"_qs), 0);
}

// Channels 9 and 10 are kept and show the inactive channels; others see
// only active ones.
TEST_F(ClienteDialogTest, ChannelsNineAndTenAreFixed)
{
    // Makes one channel inactive so that the two lists differ by exactly one. The expected total -
    // 1 relies on the other channels being active.
    exec(u"UPDATE CANALES SET ACTIVO = 'N' WHERE CANAL_ID = 2"_qs);
    const int total = scalar(u"SELECT COUNT(*) FROM CANALES"_qs).toInt();
    driveModal<TdlgCliente>([] { NewCliente<TdlgCliente>(1); }, [&](TdlgCliente& dialog) {
        newPerson(dialog, u"30999000"_qs, u"Ortiz"_qs);
        dialog.OpenCanales(1);
        EXPECT_TRUE(dialog.cbCanal->isEnabled());
        EXPECT_EQ(dialog.cbCanal->ItemCount(), total - 1);
        // Called again on the same dialog, so the list must be rebuilt with the inactive channel
        // and the combo locked, whatever the previous call left.
        dialog.OpenCanales(9);
        EXPECT_FALSE(dialog.cbCanal->isEnabled());
        EXPECT_EQ(dialog.cbCanal->ItemCount(), total);
        dialog.acCancel()->Execute();
    });
}

TEST(CliConvCodValue, LengthIsCheckedBeforeMask)
{
    // A length of 0 and an empty mask each switch their check off, so 1234567 passes with both.
    // ABCDEFG breaks both rules at length 8, and only the length is reported; with one more letter
    // the mask is. An empty value is refused before either check, with a message that also names
    // the agreement.
    const struct
    {
        const char* value;
        int length;
        const char* mask;
        QString refusal;
    } cases[] = {
        {"1234567", 8, "", u"El Legajo debe tener una longitud de 8 caracteres."_qs},
        {"1234567", 0, "", QString()},
        {"ABCDEFG", 8, "^[0-9]+$", u"El Legajo debe tener una longitud de 8 caracteres."_qs},
        {"ABCDEFGH", 8, "^[0-9]+$", u"El Legajo debe respetar la máscara: ^[0-9]+$."_qs},
        {"12345678", 8, "^[0-9]+$", QString()},
        {"", 8, "", u"Debe ingresar un valor para el código Legajo del convenio [Planilla]"_qs},
    };
    for (const auto& test : cases)
        EXPECT_EQ(CheckConvCodValue(u"Legajo"_qs, QString::fromLatin1(test.value), test.length,
                                    QString::fromLatin1(test.mask), u"Planilla"_qs),
                  test.refusal)
            << test.value;
}

} // namespace ClienteTest
