/*
 * Drives the member dialog and, nested inside it, the service dialog, and checks both the rows
 * held in tbCliServicios and what finally lands in CLI_SERVICIOS. A test opens the member with
 * EditCliente, reaches the service dialog through onServicesPage, fills the row with typeConcept
 * and set, and then executes the dialog's OK or Cancel. An accepted service first shows in the
 * dataset of the open member dialog, so the SQL checks stand after the outer driveModal, once the
 * member itself was accepted. Warnings are read from the recorded message boxes, which have to be
 * cleared before the attempt under test.
 */
#include "qntrcli/services/uCliServicio.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/persons/uCustomPersona.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace CliServicioTest {

class CliServicioTest : public ClientNeighboursFixture
{
protected:
    // The first test asserts that the id is above 0 before relying on it, so a missing demo
    // article fails there and not in a later comparison.
    int articleID(const QString& code) const
    {
        return scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = ?"_qs, {code}).toInt();
    }

    // Writes to the current row of the dataset the dialog is editing, past its edit controls. That
    // lets out-of-range values such as -0.01 or day 32 reach the checks behind OK. It needs an
    // open service dialog, whose row it fills.
    void set(const char* name, const Variant& value)
    {
        mdp->tbCliServicios->FieldByName(QString::fromLatin1(name))->SetValue(value);
    }

    // Opens the service dialog of the page in Mode and lets drive act on it.
    void onServicesPage(TdlgCliente& client, TDataDialogMode Mode,
                        const std::function<void(TdlgCliServicio&)>& drive)
    {
        // The insert and edit actions belong to the member dialog as a whole, so the services page
        // has to be active before one of them is executed.
        client.pcDatos->SetActivePage(client.tsCliServicios);
        // A mode other than dmInsert ends in acEdit, which works on the row tbCliServicios
        // currently stands on.
        TAction* action = Mode == dmInsert ? client.acInsert : client.acEdit;
        // The action is handed over as the opener because a modal dialog holds its caller until it
        // closes; drive does its work in the meantime.
        driveModal<TdlgCliServicio>([action] { action->Execute(); }, drive);
    }

    static TfrmArticulo& frame(TdlgCliServicio& dialog)
    {
        // findChild searches the whole tree of children, so the lookup does not depend on the
        // container that holds the frame.
        auto* found = dialog.findChild<TfrmArticulo*>();
        // A fatal ASSERT_NE cannot be used here, since gtest allows those only in functions that
        // return void.
        EXPECT_NE(found, nullptr);
        return *found;
    }

    // The clerk types the concept's code and presses Enter.
    static void typeConcept(TdlgCliServicio& dialog, const QString& code)
    {
        TfrmArticulo& concept_ = frame(dialog);
        concept_.edCodArt->setFocus();
        concept_.edCodArt->setText(code);
        // The Return key stands for the clerk's confirmation of the code; the tests read ArtID
        // right after it.
        QTest::keyClick(concept_.edCodArt, Qt::Key_Return);
    }

    void refused(TdlgCliServicio& dialog, const QString& Message)
    {
        // Boxes left by earlier attempts would break the exact comparison below.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
        // The whole list is compared, so a second warning in the same attempt fails as much as a
        // wrong or missing one.
        EXPECT_EQ(boxTexts(), QStringList{Message});
    }
};

// A service typed with its amount and discount is saved with the member and
// comes back whole; the dialog refuses what the services rules refuse and
// stays open with the row.
TEST_F(CliServicioTest, AServiceIsCheckedSavedWithTheMemberAndReopened)
{
    const int cliID = newMember(u"30333111"_qs, u"Ledesma"_qs);
    ASSERT_GT(cliID, 0);
    const int quota = articleID(u"CUOTASOC"_qs);
    ASSERT_GT(quota, 0);
    // As long as the voucher line it becomes.
    const QString longText = u"Cuota social ñ"_qs.repeated(25);
    // The phrase has 14 characters, and 14 x 25 = 350. Its ñ also makes the later comparisons
    // notice a text that was cut or changed its encoding on the way to the table and back.
    ASSERT_EQ(longText.size(), 350);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Asignación de servicios"_qs);
            // The voucher definition is locked on a new service and yet already filled in, so the
            // dialog has to supply it itself.
            EXPECT_FALSE(dialog.cbCbteDef->isEnabled());
            EXPECT_FALSE(dialog.cbCbteDef->EditValue().isEmptyOrNull());
            EXPECT_TRUE(dialog.rbManual->isChecked());
            // Each refusal is provoked with the earlier ones already corrected, so a single box is
            // expected per attempt: concept, amount, discount, due day and finally the validity
            // dates.
            refused(dialog, u"Debe seleccionar un concepto."_qs);
            typeConcept(dialog, u"CUOTASOC"_qs);
            EXPECT_EQ(dialog.frmArt->ArtID(), quota);
            set("IMPORTE", Variant(Currency::fromDouble(-0.01)));
            // One cent below zero is refused as long as no function is chosen. A row whose amount
            // was never set is a different case: the next test saves GTOADM that way.
            refused(dialog, u"Debe seleccionar una función o bien ingresar un importe"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(1500)));
            set("PORC_DTO", Variant(Currency::fromDouble(101)));
            // 101 is the first whole number past the upper limit of 100.
            refused(dialog, u"El porcentaje de descuento debe estar comprendido entre 0 y 100."_qs);
            set("PORC_DTO", Variant(Currency::fromDouble(10)));
            // Switches the row to a custom due day, which is what puts VENC_DIA_CUSTOM under the 1
            // to 31 check.
            dialog.ChangeVencMode(true);
            // 0 and 32 lie just outside the two ends of the range; the 31 set afterwards is its
            // last valid day.
            for (int day : {0, 32}) {
                set("VENC_DIA_CUSTOM", day);
                refused(dialog, u"Si el vencimiento es un día personalizado debe ingresar un número comprendido "
                                "entre 1 y 31."_qs);
            }
            set("VENC_DIA_CUSTOM", 31);
            set("FEC_INI", Variant(TDateTime::encodeDate(2027, 1, 1)));
            set("FEC_FIN", Variant(TDateTime::encodeDate(2026, 1, 1)));
            // The start of 2027-01-01 falls a year after the end of 2026-01-01. Moving the start
            // to 2026 and the end to 2050 then puts them in order.
            refused(dialog, u"Vigencia: la fecha inicial no debe ser mayor que la fecha final."_qs);
            set("FEC_INI", Variant(TDateTime::encodeDate(2026, 1, 1)));
            set("FEC_FIN", Variant(TDateTime::encodeDate(2050, 1, 1)));
            set("NRO_SERVICIO", u"S-001"_qs);
            set("TEXTO", longText);
            // refused leaves its last warning in the list; without clearing it, the failure text
            // below would show a box from the previous attempt.
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // The member dialog is still open here, so this row is the pending one in the dataset. A
        // failing ASSERT leaves only the lambda it stands in.
        ASSERT_EQ(mdp->tbCliServicios->RecordCount(), 1);
        EXPECT_EQ(text(mdp->tbCliServicios, "TEXTO"), longText);
        // COD_ART is a column of ARTICULOS, so the row has to pick it up from the chosen concept
        // for the page to show it before a reload.
        EXPECT_EQ(text(mdp->tbCliServicios, "COD_ART"), u"CUOTASOC"_qs);
        // 1500 less 10 percent is 1500 - 150 = 1350.
        EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"ImpFinal"_qs)->AsCurrency(), Currency::fromDouble(1350));
        // The services page shows it as an amount, as it shows the subtotal.
        EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"ImpFinal"_qs)->DisplayText(),
                  mdp->tbCliServicios->FieldByName(u"SubTotal"_qs)->DisplayText().replace(u"1.500"_qs, u"1.350"_qs));
        // Looking for 350 alone accepts the total with or without a thousands separator, as 1.350
        // or 1350.
        EXPECT_TRUE(client.lbTotServicios->text().contains(u"350"_qs)) << client.lbTotServicios->text().toStdString();
        accept(client);
    });
    // From here on the table is read instead of the dataset, to prove that accepting the member
    // wrote the service exactly once and with its values intact.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT ART_ID FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), quota);
    EXPECT_EQ(scalar(u"SELECT VENC_DIA_CUSTOM FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 31);
    EXPECT_EQ(scalar(u"SELECT NRO_SERVICIO FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toString(), u"S-001"_qs);
    EXPECT_EQ(scalar(u"SELECT TEXTO FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toString(), longText);

    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        ASSERT_EQ(mdp->tbCliServicios->RecordCount(), 1);
        // The test never chose a period, so the monthly one is what a new service starts with.
        EXPECT_EQ(text(mdp->tbCliServicios, "PERIODO_DSCR"), u"Mensual"_qs);
        onServicesPage(client, dmEdit, [&](TdlgCliServicio& dialog) {
            // The concept of a saved service cannot be exchanged when editing: the frame is locked
            // but still shows its code and keeps its ArtID.
            EXPECT_TRUE(frame(dialog).Disabled());
            EXPECT_FALSE(frame(dialog).edCodArt->isEnabled());
            EXPECT_EQ(frame(dialog).edCodArt->text(), u"CUOTASOC"_qs);
            // The radio button has to be worked out from the saved row, whose VENC_DIA_CUSTOM is
            // 31.
            EXPECT_TRUE(dialog.rbVencDia->isChecked());
            EXPECT_EQ(dialog.frmArt->ArtID(), quota);
            // Both dialogs are cancelled, as this second opening only reads.
            dialog.acCancel()->Execute();
        });
        client.acCancel()->Execute();
    });
}

// Concepts billed on one voucher share its period: a second concept with
// another period asks, and on Yes the first one follows; on No nothing is
// saved and the dialog stays open.
TEST_F(CliServicioTest, AnotherPeriodOnTheSameVoucherAsksAndReachesTheOtherConcepts)
{
    const int cliID = newMember(u"30333222"_qs, u"Moreno"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"CUOTASOC"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(1000)));
            // The first service is accepted without touching its period, so the second one brings
            // the conflict.
            dialog.acOk()->Execute();
        });
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"GTOADM"_qs);
            set("PERIODO_ID", 3);
            // Only one answer is queued, and refused uses it up. The OK after it finds the queue
            // empty and goes through on the recorder's default answer.
            boxes.answers = {mrNo};
            // The question has to match to the character, including the doubled \r before the line
            // feed.
            refused(dialog, u"El cambio de período afectará a los otros conceptos del comprobante.\r\r\n"
                            "¿Desea continuar?"_qs);
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        ASSERT_EQ(mdp->tbCliServicios->RecordCount(), 2);
        // The loop covers the older row too: its PERIODO_ID and the description shown beside it
        // must change together.
        for (mdp->tbCliServicios->First(); !mdp->tbCliServicios->Eof(); mdp->tbCliServicios->Next()) {
            EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"PERIODO_ID"_qs)->AsInteger(), 3);
            EXPECT_EQ(text(mdp->tbCliServicios, "PERIODO_DSCR"), u"Trimestral"_qs);
        }
        accept(client);
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_ID = ? AND PERIODO_ID = 3"_qs, {cliID}).toInt(), 2);
}

// A sibling that starts later is hidden while "only current" is ticked, yet
// it is billed on the same voucher: it follows the period change too.
TEST_F(CliServicioTest, APeriodChangeReachesAFutureSiblingHiddenByOnlyCurrent)
{
    const int cliID = newMember(u"30333777"_qs, u"Sosa"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"CUOTASOC"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(1000)));
            dialog.acOk()->Execute();
        });
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"GTOADM"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(200)));
            set("FEC_INI", Variant(TDateTime::encodeDate(2045, 3, 1)));
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // The filter is on when the dialog opens, so RecordCount gives 1 although two services are
        // pending.
        ASSERT_TRUE(client.chkOnlyCurrentServ->isChecked());
        ASSERT_EQ(mdp->tbCliServicios->RecordCount(), 1);
        EXPECT_EQ(text(mdp->tbCliServicios, "COD_ART"), u"CUOTASOC"_qs);
        // The edit works on the current row, which the check above showed to be CUOTASOC.
        onServicesPage(client, dmEdit, [&](TdlgCliServicio& dialog) {
            set("PERIODO_ID", 3);
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
            // The question comes although no sibling is visible, so the search for other concepts
            // of the voucher must look past the filter.
            EXPECT_EQ(boxTexts(), QStringList{u"El cambio de período afectará a los otros conceptos del comprobante."
                                              "\r\r\n¿Desea continuar?"_qs});
        });
        // Reaching the hidden row must leave no trace on the page: the filter is on again and the
        // cursor is back on the edited service.
        EXPECT_TRUE(mdp->tbCliServicios->Filtered());
        EXPECT_EQ(text(mdp->tbCliServicios, "COD_ART"), u"CUOTASOC"_qs);
        accept(client);
    });
    // Two rows with period 3 can only come out if the hidden GTOADM row was changed and saved
    // along with the visible one.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_ID = ? AND PERIODO_ID = 3"_qs, {cliID}).toInt(), 2);
}

// The concept is an article of the services type, of the groups the services
// process lists: a code of another group is not found and the catalogue
// picker opens with the same filters; a cancelled picker leaves no concept.
TEST_F(CliServicioTest, TheConceptComesOnlyFromTheGroupsTheServicesProcessAllows)
{
    // Limits the process to group 3, the same number the picker is expected to receive below.
    exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) VALUES (83, 23, 3)"_qs);
    // Moves GTOADM to group 6, outside the allowed list, so that its code exists but must not be
    // found.
    exec(u"UPDATE ARTICULOS SET ART_GRP_ID = 6 WHERE COD_ART = 'GTOADM'"_qs);
    QList<VariantArray> pickerParams;
    TfrmArticulo::SetPicker([&](int, const VariantArray& params, Variant&) {
        pickerParams.append(params);
        return false;
    });
    // The picker is set on the class and would outlive the test while still referring to
    // pickerParams. The guard is declared after that list, so it runs before the list is
    // destroyed, also when a check leaves the test early.
    const auto restorePicker = qScopeGuard([] { TfrmArticulo::SetPicker({}); });
    const int cliID = newMember(u"30333666"_qs, u"Funes"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            EXPECT_EQ(frame(dialog).lbArticulo->text(), u"Concepto :"_qs);
            typeConcept(dialog, u"GTOADM"_qs);
            // ArtID is -1 while the frame holds no article.
            EXPECT_EQ(dialog.frmArt->ArtID(), -1);
            // This has to be an ASSERT, because the next checks index the first entry of the list.
            ASSERT_EQ(pickerParams.size(), 1);
            EXPECT_EQ(pickerParams[0][0], Variant::arrayOf({3}));
            EXPECT_EQ(pickerParams[0][3], Variant(2));
            // Goods are no services, whatever their group.
            typeConcept(dialog, u"MATE01"_qs);
            EXPECT_EQ(dialog.frmArt->ArtID(), -1);
            typeConcept(dialog, u"CUOTASOC"_qs);
            EXPECT_EQ(dialog.frmArt->ArtID(), articleID(u"CUOTASOC"_qs));
            set("IMPORTE", Variant(Currency::fromDouble(900)));
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        accept(client);
    });
    EXPECT_EQ(scalar(u"SELECT ART_ID FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt(),
              articleID(u"CUOTASOC"_qs));
}

// The amount comes from one source: choosing the price list clears the
// typed amount, going back to manual clears the list.
TEST_F(CliServicioTest, OneAmountModeClearsTheOthers)
{
    const int cliID = newMember(u"30333444"_qs, u"Quiroga"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"CUOTASOC"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(100)));
            // Changing to the price list has to zero the 100 typed above and lock its box, so that
            // two sources can never be filled at once.
            dialog.ChangeImporteMode(TdlgCliServicio::imList);
            EXPECT_TRUE(mdp->tbCliServicios->FieldByName(u"EXT_FUNC_ID"_qs)->IsNull());
            EXPECT_EQ(mdp->tbCliServicios->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency());
            EXPECT_FALSE(dialog.edMontoImpto->isEnabled());
            EXPECT_TRUE(dialog.cbLstPrecios->isEnabled());
            set("LST_PR_ID", 1);
            // The list number set just before gives this change something to clear.
            dialog.ChangeImporteMode(TdlgCliServicio::imManual);
            EXPECT_TRUE(mdp->tbCliServicios->FieldByName(u"LST_PR_ID"_qs)->IsNull());
            EXPECT_TRUE(dialog.edMontoImpto->isEnabled());
            dialog.acCancel()->Execute();
        });
        client.acCancel()->Execute();
    });
}

// A client save that is refused keeps the dialog open with the service just
// added; once corrected, one save keeps both.
TEST_F(CliServicioTest, ARefusedClientSaveKeepsTheNewService)
{
    const int cliID = newMember(u"30333555"_qs, u"Romero"_qs);
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        onServicesPage(client, dmInsert, [&](TdlgCliServicio& dialog) {
            typeConcept(dialog, u"CUOTASOC"_qs);
            set("IMPORTE", Variant(Currency::fromDouble(700)));
            dialog.acOk()->Execute();
        });
        // A field can only be changed while its dataset is in edit state, and the member may or
        // may not be in it already at this point.
        if (!mdp->tbCliente->IsEditing())
            mdp->tbCliente->Edit();
        // Emptying the channel is what makes the member's save fail; the service itself is valid.
        mdp->tbCliente->FieldByName(u"CANAL_ID"_qs)->Clear();
        boxes.boxes.clear();
        client.acOk()->Execute();
        EXPECT_TRUE(client.isVisible());
        EXPECT_EQ(boxTexts(), QStringList{u"Debe seleccionar un canal."_qs});
        // The refused save must neither drop the pending row nor reload the list over it.
        EXPECT_EQ(mdp->tbCliServicios->RecordCount(), 1);
        mdp->tbCliente->FieldByName(u"CANAL_ID"_qs)->SetAsInteger(1);
        accept(client);
    });
    // Exactly one row also rules out that the refused attempt had already written the service and
    // the second save repeated it.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), 1);
}

// A saved service that a service liquidation holds is not deleted from the
// client's dialog and stays on its page; one no liquidation uses goes with
// the client's save.
TEST_F(CliServicioTest, AServiceALiquidationHoldsIsNotDeleted)
{
    // More than one service is required so that the MIN and MAX ids below name two different rows.
    const int cliID =
        scalar(u"SELECT CLI_ID FROM CLI_SERVICIOS GROUP BY CLI_ID HAVING COUNT(*) > 1 ORDER BY CLI_ID LIMIT 1"_qs).toInt();
    ASSERT_GT(cliID, 0);
    const int used = scalar(u"SELECT MIN(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt();
    const int unused = scalar(u"SELECT MAX(CLI_SERV_ID) FROM CLI_SERVICIOS WHERE CLI_ID = ?"_qs, {cliID}).toInt();
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, IMPORTE, USR_ID) "
         "SELECT MIN(CBTEDEF_ID), 21, 11, 1, '2026-11-30', '2026-11-01', 100, 1 FROM CBTE_DEF WHERE PRC_ID = 120"_qs);
    // The liquidation line points to the service through CLI_SERV_ID; the newest voucher, inserted
    // just above, serves as its header.
    exec(u"INSERT INTO CBTE_LIQ_SERV (CBTE_ID, CLI_ID, ART_ID, TEXTO, IMPORTE, CBTEDEF_ID, CLI_SERV_ID) SELECT "
         "(SELECT MAX(CBTE_ID) FROM CBTES), CLI_ID, ART_ID, 'Servicio', 100, CBTEDEF_ID, CLI_SERV_ID FROM CLI_SERVICIOS "
         "WHERE CLI_SERV_ID = ?"_qs,
         {used});
    driveModal<TdlgCliente>([&] { EditCliente<TdlgCliente>(cliID); }, [&](TdlgCliente& client) {
        client.pcDatos->SetActivePage(client.tsCliServicios);
        // Returns the objection to a deletion as one text, whether it arrives as an exception or
        // as a message box. An empty result means the row was deleted without complaint.
        const auto remove = [&](int service) {
            // acDelete works on the current row, so the cursor has to be moved there first.
            EXPECT_TRUE(mdp->tbCliServicios->Locate(u"CLI_SERV_ID"_qs, service));
            boxes.boxes.clear();
            // Brings the state of the actions up to date with the new current row before one is
            // executed.
            client.UpdateActions();
            try {
                client.acDelete->Execute();
            } catch (const Exception& error) {
                return error.message();
            }
            return boxTexts().join(u'\n');
        };
        EXPECT_EQ(remove(used),
                  u"Este concepto no se puede borrar porque ha sido utilizado en al menos una liquidación de servicios."_qs);
        EXPECT_TRUE(mdp->tbCliServicios->Locate(u"CLI_SERV_ID"_qs, used)) << "kept on the page";
        EXPECT_EQ(remove(unused), QString());
        // At this point the row is gone only from the open dialog's list; the table is checked
        // after the save.
        EXPECT_FALSE(mdp->tbCliServicios->Locate(u"CLI_SERV_ID"_qs, unused));
        accept(client);
    });
    // One of the two ids must be left, and the next check tells that it is the one in use.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_SERV_ID IN (?, ?)"_qs, {used, unused}).toInt(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_SERVICIOS WHERE CLI_SERV_ID = ?"_qs, {used}).toInt(), 1);
}

} // namespace CliServicioTest
