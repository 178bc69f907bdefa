/*
 * Drives the agreement dialog, its sub-dialogs and the agreement browser as a clerk would, then
 * checks the result in the database. A test usually prepares rows with SQL and opens a dialog
 * through driveModal, whose first callable opens it and whose second works inside it. Values go
 * mostly straight into the shared datasets of mdg, and OK carries them to the server. Refusals are
 * read from the recorded message boxes, successes from fresh SQL queries or by opening the
 * agreement again. The insert, edit and delete actions work on the page in front and on the
 * current row, so page and row must be chosen first.
 */
#include "qntrcli/services/uConvenio.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uConvCod.h"
#include "qntrcli/services/uConvGrilla.h"
#include "qntrcli/services/uConvCateg.h"
#include "qntrcli/services/uConvConv.h"
#include "qntrcli/services/uConvenioArch.h"
#include "qntrcli/services/uConvenioArt.h"
#include "qntrcli/services/uConvenioLineas.h"
#include "qntrcli/services/uConvenios.h"
#include "vcl/grid/GridTableView.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <QApplication>
#include <QFont>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>

#include <optional>

namespace ConvenioTest {

// The helpers reach the dialogs through the datasets of mdg, which the open dialog edits. A
// dataset must therefore be read or written while its dialog is open, inside the second callable
// of driveModal.
class ConvenioTest : public ClientNeighboursFixture
{
protected:
    // The base prepares its part first, since the form and the grids folder are built on top of
    // it.
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so without this
        // check the form would be built on a half-prepared fixture.
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        grids.emplace();
    }

    void TearDown() override
    {
        // Teardown runs in the reverse sense of SetUp, with the base last. GoogleTest calls it
        // even when SetUp stopped early, so grids may still be empty here; resetting an empty
        // optional does nothing.
        mainForm.reset();
        // The application object outlives a single test, so its main form pointer is cleared and
        // cannot refer to the form just destroyed.
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    TField* field(TClientDataSet* rows, const char* name) const { return rows->FieldByName(QString::fromLatin1(name)); }
    // Tests name agreements by CONV_NRO, while RunConvenio and the detail tables work with
    // CONV_ID; this turns one into the other.
    int agreement(int number) { return scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = ?"_qs, {number}).toInt(); }
    int count(const QString& sql, const QVariantList& arguments = {}) { return scalar(sql, arguments).toInt(); }

    // OK on a dialog: refused with Message (the dialog stays open) or, with
    // an empty Message, accepted.
    template <class Dialog>
    void ok(Dialog& dialog, const QString& Message)
    {
        // Messages from earlier steps are dropped, so the comparison below sees just what this OK
        // raises.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        // Acceptance is judged by the dialog having closed. The message texts are printed on
        // failure, which shows why it stayed open.
        if (Message.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
            // The whole list is compared, so a second box or a slightly different text fails as
            // well.
            EXPECT_EQ(boxTexts(), QStringList{Message});
        }
    }

    // OK refused by the server with Message among the apply's errors.
    template <class Dialog>
    void refusedByServer(Dialog& dialog, const QString& Message)
    {
        // Unlike ok(), this looks for Message inside the text, because the server's words arrive
        // among other text of the failed apply.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        // Guards the first() below against an empty list. The ASSERT leaves this helper alone; the
        // calling test goes on.
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxTexts().first().contains(Message)) << boxTexts().first().toStdString();
    }

    // Enters a concept code by keyboard in the article frame inside the dialog. The name concept_
    // carries an underscore because concept is a keyword from C++20 on.
    static void typeConcept(QWidget& dialog, const QString& code)
    {
        auto* concept_ = dialog.findChild<TfrmArticulo*>();
        ASSERT_NE(concept_, nullptr);
        concept_->edCodArt->setFocus();
        concept_->edCodArt->setText(code);
        // setText sends no key events, so Return is pressed separately to confirm the code as a
        // clerk would.
        QTest::keyClick(concept_->edCodArt, Qt::Key_Return);
    }

    // A discount through its dialog; Message as in ok().
    void addDiscount(TdlgConvenio& owner, const QString& code, int classification, int percent,
                     const QString& Message = {})
    {
        // The owner must already show its discounts page, because acInsert opens the dialog that
        // belongs to the current page.
        driveModal<TdlgConvenioArt>([&] { owner.acInsert->Execute(); }, [&](TdlgConvenioArt& dialog) {
            typeConcept(dialog, code);
            field(mdg->tbConvArt, "CONV_ART_CLASIF_ID")->SetAsInteger(classification);
            field(mdg->tbConvArt, "PORC")->SetAsCurrency(Currency::fromInt(percent));
            ok(dialog, Message);
            // A refused dialog is still open at this point. Cancelling it ends the modal call and
            // drops the rejected row, so the next attempt starts from the accepted discounts.
            if (dialog.isVisible())
                dialog.acCancel()->Execute();
        });
    }

    // A code through its dialog, marked default or not.
    void saveCode(TdlgConvenio& owner, bool insert, const QString& name, bool byDefault)
    {
        // With insert false the current row of tbConvCodigos is edited, so the caller has to place
        // the cursor on the intended code first.
        driveModal<TdlgConvCod>([&] { (insert ? owner.acInsert : owner.acEdit)->Execute(); },
                                [&](TdlgConvCod& dialog) {
                                    field(mdg->tbConvCodigos, "COD_NAME")->SetAsString(name);
                                    // This is the mark the clerk asks for, not necessarily the one
                                    // that remains: the list may keep or give the default by its
                                    // own rule, which defaults() then shows.
                                    field(mdg->tbConvCodigos, "DEFECTO")->SetAsString(byDefault ? u"S"_qs : u"N"_qs);
                                    ok(dialog, {});
                                });
    }

    // Names the codes marked as default, joined by commas. One mark gives a plain name such as
    // "Cargo", two would give "Cargo,Legajo", so comparing with a single name also proves that no
    // second code is marked.
    QString defaults()
    {
        QStringList marked;
        TClientDataSet cursor;
        // The walk uses a cursor of its own, so the current row of tbConvCodigos stays put.
        // Callers rely on that when they edit or delete straight after calling this.
        cursor.CloneCursor(mdg->tbConvCodigos, true);
        for (cursor.First(); !cursor.Eof(); cursor.Next())
            if (field(&cursor, "DEFECTO")->AsString() == u"S"_qs)
                marked.append(field(&cursor, "COD_NAME")->AsString());
        return marked.join(u',');
    }

    TFormPtr<TForm> mainForm;
    std::optional<TemporaryGridsFolder> grids;
};

// A new client agreement takes its number from the server, the client's only
// current account and the flags of a new agreement; its seven lists are
// saved with it in one apply and come back whole. Discounts keep to two, one
// per classification, 100 % in all.
TEST_F(ConvenioTest, AnAgreementIsSavedWithItsSevenListsAndReopenedWhole)
{
    // Moves the end of the credit line with the lowest id far ahead. The query below picks the
    // same row by the same MIN, so the two must stay in step.
    exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = (SELECT MIN(LN_CRED_ID) FROM "
         "LINEAS_CREDITO)"_qs);
    const int line = scalar(u"SELECT MIN(LN_CRED_ID) FROM LINEAS_CREDITO"_qs).toInt();
    // Picks a client without an account of type 301, so the account inserted next is the sole one
    // the dialog can find for him.
    const int client = scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES WHERE CLI_ID NOT IN (SELECT ID FROM CUENTAS WHERE "
                              "BZO_ID = 1 AND CTA_TIPO_ID = 301)"_qs)
                           .toInt();
    exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, CUENTA, FEC_INI) VALUES (1, ?, 301, 'CC-CONV', "
         "'Cta. Cte. convenio', '2024-01-01')"_qs,
         {client});
    // The made-up code CC-CONV finds the new account again, as its key is given by the database.
    const int account = scalar(u"SELECT CTA_ID FROM CUENTAS WHERE COD_CTA = 'CC-CONV'"_qs).toInt();
    exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('TXT', 'Texto de ancho fijo')"_qs);
    exec(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID) VALUES ('Planilla de descuentos', (SELECT MAX(ARCH_TIPO_ID) "
         "FROM ARCH_TIPO))"_qs);
    const int file = scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt();
    const int seller = scalar(u"SELECT MIN(PERSONAL_ID) FROM PERSONAL"_qs).toInt();
    const int bank = agreement(3);

    // The window class can be looked up by its name once the menu actions are registered, so this
    // comes before the lookup.
    RegisterServicesMenuActions();
    EXPECT_NE(FindWindowClass(u"TwndConvenios"_qs), nullptr);
    TwndConvenios* window = ShowMDIChild<TwndConvenios>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Convenios"_qs);

    driveModal<TdlgConvenio>([&] { window->acInsert()->Execute(); }, [&](TdlgConvenio& dialog) {
        TFBClientDataSet* record = mdg->tbConvenio;
        // The demo agreements used in these tests have numbers 1 to 3. A new number is above them
        // and is already in the record before anything is saved.
        EXPECT_GT(field(record, "CONV_NRO")->AsInteger(), 3);
        EXPECT_TRUE(dialog.chkImputAgrupada->isChecked());
        EXPECT_FALSE(dialog.chkCierreParc->isChecked());
        EXPECT_EQ(dialog.pcEntidad->currentWidget(), dialog.frmCliente);
        QTabBar& tabs = *dialog.pcConvenio->tabBar();
        // The right edge of the last tab must lie within the bar, otherwise some tabs could be
        // reached by scrolling alone.
        EXPECT_GE(tabs.width(), tabs.tabRect(tabs.count() - 1).right()) << "every tab in sight";
        field(record, "CONV_DSCR")->SetAsString(u"Cooperativa Eléctrica - Planilla"_qs);
        field(record, "CONV_TIPO_ID")->SetAsInteger(1);
        field(record, "CONVGRUPO_ID")->SetAsInteger(1);
        field(record, "FEC_INI")->SetAsDateTime(TDateTime::encodeDate(2026, 1, 1));
        field(record, "FEC_FIN")->SetAsDateTime(TDateTime::encodeDate(2030, 12, 31));
        // Choosing the client is enough to fill CTA_ID; the test never sets the account itself.
        dialog.frmCliente->SetCliID(client);
        EXPECT_EQ(field(record, "CTA_ID")->AsInteger(), account);

        dialog.pcConvenio->setCurrentWidget(dialog.tsLineas);
        driveModal<TdlgConvenioLineas>([&] { dialog.acInsert->Execute(); }, [&](TdlgConvenioLineas& lines) {
            field(mdg->tbConvLineas, "LN_CRED_ID")->SetAsInteger(line);
            ok(lines, {});
        });
        // The same credit line is entered a second time and must be refused. Here ok() does not
        // fit, since the message goes on after its fixed beginning and just that beginning is
        // compared.
        driveModal<TdlgConvenioLineas>([&] { dialog.acInsert->Execute(); }, [&](TdlgConvenioLineas& lines) {
            field(mdg->tbConvLineas, "LN_CRED_ID")->SetAsInteger(line);
            boxes.boxes.clear();
            lines.acOk()->Execute();
            EXPECT_TRUE(lines.isVisible());
            ASSERT_EQ(boxes.boxes.size(), 1);
            EXPECT_TRUE(boxTexts().first().startsWith(u"La Línea ["_qs));
            lines.acCancel()->Execute();
        });
        // The single line left in the list carries the default mark, though the test never set it.
        EXPECT_EQ(field(mdg->tbConvLineas, "DEFECTO")->AsString(), u"S"_qs);

        dialog.pcConvenio->setCurrentWidget(dialog.tsArchivos);
        driveModal<TdlgConvenioArch>([&] { dialog.acInsert->Execute(); }, [&](TdlgConvenioArch& files) {
            field(mdg->tbConvArch, "ARCH_ID")->SetAsInteger(file);
            // The first OK fails for want of a classification and leaves the dialog open, so the
            // same dialog can be completed and accepted.
            ok(files, u"Debe seleccionar una clasificación."_qs);
            files.cbClasif->setCurrentIndex(1);
            ok(files, {});
        });
        EXPECT_EQ(text(mdg->tbConvArch, "ArchClasifDscr"), u"Archivo de Salida"_qs);

        dialog.pcConvenio->setCurrentWidget(dialog.tsDescuentos);
        // The steps build on each other. After 60 % in classification 1, another 40 % there would
        // fit the total but repeats the classification. In classification 2, 50 % would make 110,
        // and 0 is outside the range. Finally 40 % brings the sum to exactly 100, which is
        // allowed.
        addDiscount(dialog, u"CUOTASOC"_qs, 1, 60);
        EXPECT_EQ(text(mdg->tbConvArt, "TEXTO"), u"Cuota social - 60 % "_qs);
        addDiscount(dialog, u"GTOADM"_qs, 1, 40, u"Ya ha cargado un descuento con esta clasificación [Cuota social]"_qs);
        addDiscount(dialog, u"GTOADM"_qs, 2, 50,
                    u"La suma de los porcentajes de los descuentos no debe ser mayor a 100."_qs);
        addDiscount(dialog, u"GTOADM"_qs, 2, 0,
                    u"El porcentaje de descuento debe ser mayor a 0 y menor o igual a 100."_qs);
        addDiscount(dialog, u"GTOADM"_qs, 2, 40);
        boxes.boxes.clear();
        // With two discounts loaded the third is refused before any dialog opens, so the action is
        // run directly and not through driveModal.
        dialog.acInsert->Execute();
        EXPECT_EQ(boxTexts(), QStringList{u"Sólo puede cargar dos conceptos como máximo."_qs});

        dialog.pcConvenio->setCurrentWidget(dialog.tsCodigos);
        // Saved without the default mark on purpose: as the sole code of the agreement it must
        // come back marked when the agreement is reopened below.
        saveCode(dialog, true, u"Nº de socio"_qs, false);
        dialog.pcConvenio->setCurrentWidget(dialog.tsCategorias);
        driveModal<TdlgConvCateg>([&] { dialog.acInsert->Execute(); }, [&](TdlgConvCateg& categories) {
            field(mdg->tbConvCateg, "CATEG_NOMBRE")->SetAsString(u"Planta"_qs);
            ok(categories, {});
        });
        dialog.pcConvenio->setCurrentWidget(dialog.tsConvenios);
        driveModal<TdlgConvConv>([&] { dialog.acInsert->Execute(); }, [&](TdlgConvConv& related) {
            field(mdg->tbConvConv, "CONV_REL_ID")->SetAsInteger(bank);
            ok(related, {});
        });
        // The same seller is added twice and the second call must leave the list at one row.
        dialog.AddVendedores(Variant(VariantArray{seller}));
        dialog.AddVendedores(Variant(VariantArray{seller}));
        EXPECT_EQ(mdg->tbConvPers->RecordCount(), 1);
        // Up to here the sub-dialogs have changed the datasets in memory; this OK sends the
        // agreement and its lists to the server.
        ok(dialog, {});
    });

    // The agreement is found by its description, because its key is not known to the test before
    // the save.
    const int saved = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR = 'Cooperativa Eléctrica - Planilla'"_qs)
                          .toInt();
    ASSERT_GT(saved, 0);
    EXPECT_EQ(scalar(u"SELECT CTA_ID FROM CONVENIOS WHERE CONV_ID = ?"_qs, {saved}).toInt(), account);
    // Joins the two flags into one string: S for the box found checked above and N for the
    // unchecked one give "SN".
    EXPECT_EQ(scalar(u"SELECT IMPUT_AGRUPADA || CIERRE_PARC_ENABLED FROM CONVENIOS WHERE CONV_ID = ?"_qs, {saved})
                  .toString(),
              u"SN"_qs);
    // The expected counts follow from the accepted entries, so the refused line, the refused
    // discounts and the repeated seller must have left no rows behind.
    struct
    {
        const char16_t* table;
        int rows;
    } const lists[] = {{u"CONV_LINEA_CREDITO", 1}, {u"CONV_ARCH", 1},   {u"CONV_ART", 2},     {u"CONV_CODIGOS", 1},
                       {u"CONV_CATEG", 1},         {u"CONV_CONV", 1},   {u"CONV_PERSONAL", 1}};
    // A table name cannot be a bound parameter, so it is put into the text with arg(), while the
    // agreement's key is still bound.
    for (const auto& list : lists)
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM %1 WHERE CONV_ID = ?"_qs.arg(QString::fromUtf16(list.table)), {saved}),
                  list.rows)
            << QString::fromUtf16(list.table).toStdString();

    // Reopening loads the lists from the database again. The descriptions checked here were not
    // stored with the agreement's own rows but come from the records they point to, such as the
    // file type inserted at the start.
    driveModal<TdlgConvenio>([&] { RunConvenio(saved, dmEdit); }, [&](TdlgConvenio& dialog) {
        EXPECT_EQ(dialog.frmCliente->CliID(), client);
        EXPECT_EQ(text(mdg->tbConvLineas, "LN_DESCRIPCION").isEmpty(), false);
        EXPECT_EQ(text(mdg->tbConvArch, "ArchTipoDscr"), u"[TXT] Texto de ancho fijo"_qs);
        EXPECT_EQ(mdg->tbConvArt->RecordCount(), 2);
        EXPECT_EQ(text(mdg->tbConvConv, "CONV_DSCR"), u"Banco de la Nación - Débito automático"_qs);
        EXPECT_FALSE(text(mdg->tbConvPers, "RZ_SOC").isEmpty());
        EXPECT_EQ(text(mdg->tbConvCodigos, "DEFECTO"), u"S"_qs);
        dialog.acCancel()->Execute();
    });
}

// The checks of saving, in order; the start may not come after the end.
TEST_F(ConvenioTest, TheSaveChecksRefuseAPeriodOutOfBoundsAndAnUnfinancedProviderAgreement)
{
    const int payroll = agreement(1);
    const TDateTime none;
    // The refused periods each miss by one day: a start before 1990-01-01, an end after
    // 2050-01-01, and a start on the day after the end. The last case sits on both limits and must
    // pass, so the limits themselves are included.
    struct Case
    {
        TDateTime start, end;
        bool accepted;
    } const cases[] = {
        {TDateTime::encodeDate(1989, 12, 31), TDateTime::encodeDate(2030, 12, 31), false},
        {TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 2), false},
        {TDateTime::encodeDate(2027, 1, 1), TDateTime::encodeDate(2026, 12, 31), false},
        {TDateTime::encodeDate(1990, 1, 1), TDateTime::encodeDate(2050, 1, 1), true},
    };
    // The dialog is opened anew for each period. A refused one is cancelled, so its dates do not
    // carry over into the next case.
    for (const Case& each : cases) {
        driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
            field(mdg->tbConvenio, "FEC_INI")->SetAsDateTime(each.start);
            field(mdg->tbConvenio, "FEC_FIN")->SetAsDateTime(each.end);
            ok(dialog, each.accepted ? QString() : u"El período de vigencia nos es válido."_qs);
            if (dialog.isVisible())
                dialog.acCancel()->Execute();
        });
    }
    // The accepted period comes last, so its end date is the one that must be stored.
    EXPECT_EQ(scalar(u"SELECT FEC_FIN FROM CONVENIOS WHERE CONV_ID = ?"_qs, {payroll}).toString(), u"2050-01-01"_qs);
    Q_UNUSED(none);

    // A provider financed by the association needs its days and instalments.
    driveModal<TdlgConvenio>([&] { RunConvenio(agreement(2), dmEdit); }, [&](TdlgConvenio& dialog) {
        EXPECT_EQ(dialog.pcEntidad->currentWidget(), static_cast<QWidget*>(dialog.frmProveedor));
        // The days box follows the group: it is closed for the stored one and opens as soon as
        // group 1 is written to the record, without a save.
        EXPECT_FALSE(dialog.edDias->isEnabled());
        field(mdg->tbConvenio, "CONVGRUPO_ID")->SetAsInteger(1);
        EXPECT_TRUE(dialog.edDias->isEnabled());
        // Days alone are not enough, so the first OK asks for both values. Once 6 instalments are
        // there, that check passes and the negative days are caught by the next one.
        field(mdg->tbConvenio, "DIAS")->SetAsInteger(30);
        ok(dialog, u"Si la Financiación es Mutual, debe completar el N° de Días y el Nº de Cuotas."_qs);
        field(mdg->tbConvenio, "DIAS")->SetAsInteger(-1);
        field(mdg->tbConvenio, "CUOTAS")->SetAsInteger(6);
        ok(dialog, u"El Nº de Días debe ser mayor o igual que 0."_qs);
        dialog.acCancel()->Execute();
    });
}

// A new agreement opens at its number, as the clerk starts typing, and the
// dialog fits a 1366x768 screen with room for the window's frame. What is
// missing on OK is named as the dialog names it, the group included.
TEST_F(ConvenioTest, ANewAgreementStartsAtItsNumberFitsALaptopAndNamesWhatIsMissing)
{
    // In insert mode there is no stored agreement to load, and -1 is passed in place of a key.
    driveModal<TdlgConvenio>([&] { RunConvenio(-1, dmInsert); }, [&](TdlgConvenio& dialog) {
        EXPECT_EQ(QApplication::focusWidget(), dialog.edConvNro);
        // Leaves 60 of the 768 pixels for the window frame, so the dialog may be at most 708 high.
        EXPECT_LE(dialog.height(), 768 - 60) << dialog.height();
        // Return moves the focus on, and the typing goes to whichever box then holds it. The check
        // of CONV_DSCR at the end proves that this was the name box.
        QTest::keyClick(dialog.edConvNro, Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), u"Cooperativa de Trabajo"_qs);
        field(mdg->tbConvenio, "CONV_TIPO_ID")->SetAsInteger(1);
        dialog.frmCliente->SetCliID(scalar(u"SELECT ID FROM CUENTAS WHERE COD_CTA = 'CC-A000002'"_qs).toInt());
        // With the account filled by the chosen client, what remains missing is the two dates and
        // the group, the three captions looked for below.
        ASSERT_FALSE(field(mdg->tbConvenio, "CTA_ID")->IsNull());
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        // One box must name the missing fields together; the ASSERT also keeps last() from being
        // called on an empty list.
        ASSERT_EQ(boxes.boxes.size(), 1);
        const QString refusal = boxes.boxes.last().text;
        for (const QString& caption : {u"\"Fec. Inicio\""_qs, u"\"Fec. Fin\""_qs, u"\"Grupo\""_qs})
            EXPECT_TRUE(refusal.contains(caption)) << refusal.toStdString();
        // Column names such as CONVGRUPO_ID must not reach the clerk, so no text with _ID may
        // appear.
        EXPECT_FALSE(refusal.contains(u"_ID"_qs)) << refusal.toStdString();
        EXPECT_EQ(field(mdg->tbConvenio, "CONV_DSCR")->AsString(), u"Cooperativa de Trabajo"_qs);
        dialog.acCancel()->Execute();
    });
}

// A name cleared in its box is refused by the required check, and by the
// server too; the stored name stays.
TEST_F(ConvenioTest, AnAgreementWithoutANameIsRefused)
{
    const int payroll = agreement(1);
    const QString stored = scalar(u"SELECT CONV_DSCR FROM CONVENIOS WHERE CONV_ID = ?"_qs, {payroll}).toString();
    driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
        field(mdg->tbConvenio, "CONV_DSCR")->SetAsString(QString());
        // The action states are refreshed by hand before the trigger, because a disabled QAction
        // ignores trigger() and the check would never run.
        dialog.UpdateActions();
        dialog.acOk()->trigger();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_TRUE(boxes.boxes.last().text.contains(u"Nombre"_qs)) << boxes.boxes.last().text.toStdString();
        // Lifts the dialog's own required check so that the empty name travels to the server,
        // whose refusal is the one tested next.
        field(mdg->tbConvenio, "CONV_DSCR")->SetRequired(false);
        refusedByServer(dialog, u"Debe especificar un valor para Nombre."_qs);
        // The field belongs to the shared dataset of mdg, so the setting is put back before the
        // dialog is left.
        field(mdg->tbConvenio, "CONV_DSCR")->SetRequired(true);
        if (dialog.isVisible())
            dialog.acCancel()->Execute();
    });
    EXPECT_EQ(scalar(u"SELECT CONV_DSCR FROM CONVENIOS WHERE CONV_ID = ?"_qs, {payroll}).toString(), stored);
}

// Saving a code keeps exactly one default; deleting the default of three
// passes it on. A code or a category some member has stays.
TEST_F(ConvenioTest, ACodeListKeepsOneDefaultAndWhatMembersUseStays)
{
    const int payroll = agreement(1);
    driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
        dialog.pcConvenio->setCurrentWidget(dialog.tsCodigos);
        // The steps below count on starting from a single code, which is also the row that the
        // first edit changes.
        ASSERT_EQ(mdg->tbConvCodigos->RecordCount(), 1);
        // Taking the mark from the sole code has no effect, as one default must remain. A new code
        // that asks for the mark takes it over, and a new code that does not leaves it where it
        // is.
        saveCode(dialog, false, u"Legajo municipal"_qs, false);
        EXPECT_EQ(defaults(), u"Legajo municipal"_qs);
        saveCode(dialog, true, u"Nº de recibo"_qs, true);
        EXPECT_EQ(defaults(), u"Nº de recibo"_qs);
        saveCode(dialog, true, u"Cargo"_qs, false);
        EXPECT_EQ(defaults(), u"Nº de recibo"_qs);
        // The code added last was Cargo, so the cursor is moved back to the default before editing
        // it.
        ASSERT_TRUE(mdg->tbConvCodigos->Locate(u"COD_NAME"_qs, Variant(u"Nº de recibo"_qs)));
        // Even with three codes in the list, unmarking the default does not hand the mark to
        // another one; deleting it does.
        saveCode(dialog, false, u"Nº de recibo"_qs, false);
        EXPECT_EQ(defaults(), u"Nº de recibo"_qs);
        // Still acts on the code just edited, because defaults() walks a clone and does not move
        // this cursor.
        dialog.acDelete->Execute();
        EXPECT_EQ(mdg->tbConvCodigos->RecordCount(), 2);
        EXPECT_EQ(defaults().split(u',').size(), 1);
        ok(dialog, {});
    });
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CONV_CODIGOS WHERE CONV_ID = ?"_qs, {payroll}), 2);
    // Counts the marks in the stored rows, so the rule of one default is confirmed after the save
    // as well as in the dialog.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CONV_CODIGOS WHERE CONV_ID = ? AND DEFECTO = 'S'"_qs, {payroll}), 1);

    const int code = scalar(u"SELECT CONV_COD_ID FROM CONV_CODIGOS WHERE CONV_ID = ? AND COD_NAME = 'Cargo'"_qs,
                            {payroll})
                         .toInt();
    const int category = scalar(u"SELECT MIN(CONV_CATEG_ID) FROM CONV_CATEG WHERE CONV_ID = ?"_qs, {payroll}).toInt();
    // Makes client 1 a member in that category. The insert that follows gives this membership,
    // found as the highest CLI_CONV_ID, a value for the code Cargo, so both the code and the
    // category are now in use.
    exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, CONV_CATEG_ID, DEFECTO) VALUES (1, ?, ?, 'S')"_qs,
         {payroll, category});
    exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_ID, CONV_COD_ID, COD_CONV, DEFECTO) VALUES ((SELECT MAX(CLI_CONV_ID) FROM "
         "CLI_CONVENIOS), ?, '4411', 'S')"_qs,
         {code});
    driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
        dialog.pcConvenio->setCurrentWidget(dialog.tsCodigos);
        ASSERT_TRUE(mdg->tbConvCodigos->Locate(u"CONV_COD_ID"_qs, Variant(code)));
        boxes.boxes.clear();
        // The refusal comes from the dialog at once, before any save, and the row stays in the
        // list.
        dialog.acDelete->Execute();
        EXPECT_EQ(boxTexts(), QStringList{u"No se puede eliminar. El código está siendo utilizado."_qs});
        EXPECT_EQ(mdg->tbConvCodigos->RecordCount(), 2);
        dialog.pcConvenio->setCurrentWidget(dialog.tsCategorias);
        ASSERT_TRUE(mdg->tbConvCateg->Locate(u"CONV_CATEG_ID"_qs, Variant(category)));
        boxes.boxes.clear();
        dialog.acDelete->Execute();
        EXPECT_EQ(boxTexts(), QStringList{u"No se puede eliminar. La categoría está siendo utilizada."_qs});
        // The server judges a delete sent without asking.
        mdg->tbConvCateg->Delete();
        // Deleting on the dataset skips the question that acDelete asks first. The missing row
        // goes out with OK, and the server's refusal must carry the same message.
        refusedByServer(dialog, u"No se puede eliminar. La categoría está siendo utilizada."_qs);
        dialog.acCancel()->Execute();
    });
    // Neither the refused delete nor the refused save may have removed the category from the
    // database.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CONV_CATEG WHERE CONV_CATEG_ID = ?"_qs, {category}), 1);
}

// Discounts written into the list without their dialog are judged by the
// server on the stored rows; the refused save keeps every row in the dialog.
TEST_F(ConvenioTest, TheServerRefusesDiscountsBeyondAHundredPercent)
{
    const int payroll = agreement(1);
    const int article = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs).toInt();
    driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
        TFBClientDataSet* discounts = mdg->tbConvArt;
        // One stored discount is the starting point; together with the 95 % added below it has to
        // pass 100.
        ASSERT_EQ(discounts->RecordCount(), 1);
        discounts->Append();
        field(discounts, "ART_ID")->SetAsInteger(article);
        // Appending straight to the dataset avoids the checks of the discount dialog.
        // Classification 2 is used, and the refusal expected is the one about the sum.
        field(discounts, "CONV_ART_CLASIF_ID")->SetAsInteger(2);
        field(discounts, "PORC")->SetAsCurrency(Currency::fromInt(95));
        discounts->Post();
        refusedByServer(dialog, u"La suma de los porcentajes de los descuentos no debe ser mayor a 100."_qs);
        // The appended row is still there after the failed save, so the clerk could correct it
        // instead of typing it again.
        EXPECT_EQ(discounts->RecordCount(), 2);
        dialog.acCancel()->Execute();
    });
    // The save is refused as a whole, so the database keeps the one discount it had.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CONV_ART WHERE CONV_ID = ?"_qs, {payroll}), 1);
}

} // namespace ConvenioTest

namespace ConvenioTest {

// The browser finds what is in force on the server's date unless asked for
// all; each detail page loads the chosen agreement's rows when shown, and a
// grid is added only to a provider agreement financed by grids.
TEST_F(ConvenioTest, TheBrowserShowsAgreementsInForceWithTheirClientsLinesAndGrids)
{
    const int payroll = agreement(1);
    // Copies agreement 1 as number 90 with a period that ended in 2021, so the two differ in
    // validity but share client and account.
    exec(u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, "
         "CONVGRUPO_ID) SELECT 90, 'Convenio vencido', CONV_TIPO_ID, BZO_ID, ID, CTA_ID, '2020-01-01', '2021-12-31', 1 "
         "FROM CONVENIOS WHERE CONV_NRO = 1"_qs);
    exec(u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, FEC_ALTA, DEFECTO) SELECT MIN(CLI_ID), ?, '2024-01-01', 'S' "
         "FROM CLIENTES"_qs,
         {payroll});
    TwndConvenios* window = ShowMDIChild<TwndConvenios>();
    ASSERT_NE(window, nullptr);
    // Collects the listed numbers by walking the window's own dataset. This leaves the cursor at
    // the end, so a row has to be located again before the detail pages are looked at.
    const auto numbers = [window] {
        QStringList listed;
        for (window->tbConvenios->First(); !window->tbConvenios->Eof(); window->tbConvenios->Next())
            listed.append(window->tbConvenios->FieldByName(u"CONV_NRO"_qs)->AsString());
        return listed;
    };
    // The box chkVigentes is left as the window opens with it, and the ended agreement must be
    // missing. After clearing the box the search is run again to bring it in.
    window->DoSearch(true);
    EXPECT_FALSE(numbers().contains(u"90"_qs));
    window->chkVigentes->setChecked(false);
    window->DoSearch(true);
    const QStringList all = numbers();
    ASSERT_TRUE(all.contains(u"90"_qs));
    // The ended agreement is struck out, one in force is not.
    QAbstractItemModel* rows = window->grdBrowser()->model();
    // Reads the font the grid's model hands out for the first cell of a row. The positions in the
    // list of numbers serve as row numbers, which holds because the grid shows the rows in the
    // order of the dataset.
    const auto struck = [rows](int row) { return rows->index(row, 0).data(Qt::FontRole).value<QFont>().strikeOut(); };
    EXPECT_TRUE(struck(int(all.indexOf(u"90"_qs))));
    EXPECT_FALSE(struck(int(all.indexOf(u"1"_qs))));

    ASSERT_TRUE(window->tbConvenios->Locate(u"CONV_NRO"_qs, Variant(1)));
    EXPECT_FALSE(window->tbConvenios->FieldByName(u"Rz_Soc"_qs)->AsString().isEmpty());
    EXPECT_FALSE(window->tbConvenios->FieldByName(u"CUENTA"_qs)->AsString().isEmpty());
    // Bringing a page to the front is what loads its rows; the test calls no load itself.
    window->pcData()->setCurrentWidget(window->tsClientes);
    // The demo's four members of the payroll and the one added.
    EXPECT_EQ(window->tbConvClientes->RecordCount(), 5);
    window->pcData()->setCurrentWidget(window->tsLineas);
    EXPECT_EQ(window->tbLineas->RecordCount(), 1);
    // The enabled state is worked out in Update(), so it is called before the state is read.
    // Agreement 1 belongs to a client and takes no grids.
    window->acGrillaAgregar->Update();
    EXPECT_FALSE(window->acGrillaAgregar->Enabled());

    // The detail page is left before another agreement is chosen, so that the next switch shows
    // the page afresh for the new row.
    window->pcData()->setCurrentWidget(window->tsData());
    ASSERT_TRUE(window->tbConvenios->Locate(u"CONV_NRO"_qs, Variant(2)));
    window->pcData()->setCurrentWidget(window->tsClientes);
    // The members loaded for agreement 1 must be gone: agreement 2 is a provider's, and its
    // members dataset stays closed.
    EXPECT_FALSE(window->tbConvClientes->Active());
    window->pcData()->setCurrentWidget(window->tsGrillas);
    ASSERT_EQ(window->tbConvGrillas->RecordCount(), 2);
    EXPECT_EQ(window->tbConvGrillas->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Grilla 2026"_qs);
    window->acGrillaAgregar->Update();
    ASSERT_TRUE(window->acGrillaAgregar->Enabled());
    driveModal<TdlgConvGrilla>([&] { window->acGrillaAgregar->Execute(); }, [&](TdlgConvGrilla& grid) {
        mdg->tbConvGrilla->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Grilla 2027"_qs);
        // The detail row is written directly to the dataset and posted before OK, so the grid is
        // accepted with a finished row.
        mdg->tbConvGrillaDet->Append();
        mdg->tbConvGrillaDet->FieldByName(u"CAPITAL"_qs)->SetAsCurrency(Currency::fromInt(50000));
        mdg->tbConvGrillaDet->FieldByName(u"CUOTAS"_qs)->SetAsInteger(3);
        mdg->tbConvGrillaDet->FieldByName(u"IMP_CUOTA_PROV"_qs)->SetAsCurrency(Currency::fromInt(18000));
        mdg->tbConvGrillaDet->Post();
        ok(grid, {});
    });
    // The browser takes in the saved grid without a new search and stands on it, as the
    // description of the current row shows.
    EXPECT_EQ(window->tbConvGrillas->RecordCount(), 3);
    EXPECT_EQ(window->tbConvGrillas->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Grilla 2027"_qs);
}

} // namespace ConvenioTest

namespace ConvenioTest {

// An agreement with vouchers keeps its type, counterpart, account and group:
// the dialog leaves them read-only and the server refuses a change sent
// anyway; a bank's agreement is never reported in use.
TEST_F(ConvenioTest, AnAgreementWithMovementsKeepsItsCounterpart)
{
    const int payroll = agreement(1);
    // Builds one voucher from the agreement's own row: the SELECT yields a single row, and
    // CONV_CLI_ID ties the voucher to the agreement.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID, CONV_CLI_ID) "
         "SELECT 4, 1, c.ID, '2026-03-12', 250, 0, (SELECT MIN(USR_ID) FROM USUARIOS), c.CONV_ID FROM CONVENIOS c "
         "WHERE c.CONV_ID = ?"_qs,
         {payroll});
    driveModal<TdlgConvenio>([&] { RunConvenio(payroll, dmEdit); }, [&](TdlgConvenio& dialog) {
        EXPECT_TRUE(dialog.ConvUsado());
        EXPECT_FALSE(dialog.cbConvTipo->isEnabled());
        EXPECT_FALSE(dialog.frmCliente->isEnabled());
        EXPECT_FALSE(dialog.cbCta->isEnabled());
        EXPECT_FALSE(dialog.cbConvGrupo->isEnabled());
        // Writing to the dataset gets past the disabled box, so the changed group reaches the
        // server and is refused there.
        field(mdg->tbConvenio, "CONVGRUPO_ID")->SetAsInteger(2);
        refusedByServer(dialog, u"El convenio tiene movimientos"_qs);
        // Group 1 goes back in, so the new name is what the next OK changes. A name may still be
        // changed after vouchers exist.
        field(mdg->tbConvenio, "CONVGRUPO_ID")->SetAsInteger(1);
        field(mdg->tbConvenio, "CONV_DSCR")->SetAsString(u"Municipalidad de Rosario"_qs);
        ok(dialog, {});
    });
    EXPECT_EQ(scalar(u"SELECT CONV_DSCR FROM CONVENIOS WHERE CONV_ID = ?"_qs, {payroll}).toString(),
              u"Municipalidad de Rosario"_qs);
    // The bank's agreement gives the contrast: it does not count as used and its account can still
    // be changed, while chkCalcRgos is closed.
    driveModal<TdlgConvenio>([&] { RunConvenio(agreement(3), dmEdit); }, [&](TdlgConvenio& dialog) {
        EXPECT_FALSE(dialog.ConvUsado());
        EXPECT_TRUE(dialog.cbCta->isEnabled());
        EXPECT_FALSE(dialog.chkCalcRgos->isEnabled());
        dialog.acCancel()->Execute();
    });
}

} // namespace ConvenioTest
