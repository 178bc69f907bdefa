/*
 * Drives the person dialog as a clerk would and compares the outcome with the client datasets of
 * mdp and with the database. A new person starts on a first page whose CUIT decides between
 * opening a stored person and inserting one; an existing person opens directly on the data pages.
 * Sub-records are entered in nested dialogs and live in client datasets until the outer dialog is
 * accepted, which is why the SQL checks on saved rows come after driveModal returns. Message boxes
 * are collected in boxes, and tests that compare the whole list clear it first when earlier
 * messages could be in it.
 */
#include "qntrcli/persons/uPersona.h"

#include "PersonDialogsFixture.h"
#include "common/CliError.h"
#include "common/qnUtils.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uSelectLoc.h"
#include "qntrcli/persons/CuitEdit.h"
#include "qntrcli/persons/uFrameBanco.h"
#include "qntrcli/persons/uPerBanco.h"
#include "qntrcli/persons/uPerDom.h"
#include "qntrcli/persons/uPerEstud.h"
#include "qntrcli/persons/uPerHobby.h"
#include "qntrcli/persons/uPerMail.h"
#include "qntrcli/persons/uPerObSoc.h"
#include "qntrcli/persons/uPerProf.h"
#include "qntrcli/persons/uFrameObSoc.h"
#include "vcl/Memos.h"
#include "qntrcli/persons/uPerTel.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace PersonaTest {

// Pérez of the demo data.
const QString PerezCuit = u"20251234567"_qs;

class PersonaDialogTest : public PersonDialogsFixture
{
protected:
    // The wizard's first page filled as a clerk would, then "Siguiente >".
    static void nextWith(TdlgPersona& dialog, int perTipo, int sex, const QString& document, const QString& cuit)
    {
        // The document is set with setText, which moves no focus, so the calculation that leaving
        // the box would start is called by hand. A given CUIT is written after it, because it has
        // to replace the computed one and not be replaced by it.
        dialog.cbPerTipos->SetEditValue(perTipo);
        dialog.cbSexoIni->SetEditValue(sex);
        dialog.edMatricula->setText(document);
        dialog.CalcCuitIni();
        if (!cuit.isEmpty())
            dialog.edCUITCalc->setText(cuit);
        dialog.acOk()->Execute();
    }

    static void type(QLineEdit* edit, const QString& text)
    {
        typeInto(edit, text);
    }

    // Runs the sub-record dialog that "Nuevo" opens on page.
    template <class Dialog>
    void addRow(TdlgPersona& person, TTabSheet* page, const std::function<void(Dialog&)>& fill)
    {
        // The active page decides which dialog acInsert opens, so the page is set first and Dialog
        // must be the class that belongs to it. A failed ASSERT inside fill leaves only fill: the
        // row is still accepted afterwards. The texts of the message boxes are printed when the
        // dialog stays open, since they tell why it was refused.
        person.pcDatos->SetActivePage(page);
        driveModal<Dialog>([&] { person.acInsert->Execute(); },
                           [&](Dialog& dialog) {
                               fill(dialog);
                               dialog.acOk()->Execute();
                               EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                           });
    }

    int personByCuit(const QString& cuit) const
    {
        // The CUIT is matched as stored, eleven digits without dashes. Callers take a result above
        // 0 as proof that the person exists.
        return scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = ?"_qs, {cuit}).toInt();
    }
};

// A document of five digits is refused once when Enter leaves it, the clerk
// stays in the document box to correct it, and the CUIT of the document typed
// before goes with it: "Siguiente >" refuses the document again rather than
// create the person with that CUIT or open the person who has it.
TEST_F(PersonaDialogTest, ARefusedDocumentKeepsTheFocusAndLeavesNoCuitBehind)
{
    // A function rather than a stored pointer, because the focus moves between the checks and has
    // to be read anew for each one.
    const auto focused = [] { return QApplication::focusWidget(); };
    const QString refusal = u"El valor ingresado no es un número de documento válido."_qs;
    driveModal<TdlgPersona>([] { NewPersona(); }, [&](TdlgPersona& dialog) {
        dialog.cbPerTipos->SetEditValue(2);
        dialog.cbSexoIni->SetEditValue(2);
        dialog.edMatricula->setFocus();
        QTest::keyClicks(dialog.edMatricula, u"25123456"_qs);
        QTest::keyClick(dialog.edMatricula, Qt::Key_Tab);
        // Document 25123456 with sex 2 gives 20-25123456-7, the CUIT of Pérez, who is already
        // stored. This makes a leftover visible: if it survived the correction below, going on
        // would open his record.
        ASSERT_EQ(dialog.edCUITCalc->text(), FormatCUIT(PerezCuit));

        QTest::keyClick(dialog.edCUITCalc, Qt::Key_Backtab);
        ASSERT_EQ(focused(), dialog.edMatricula);
        // The old digits are selected so that the new ones replace them; without this the keys
        // would be added to 25123456.
        dialog.edMatricula->selectAll();
        QTest::keyClicks(dialog.edMatricula, u"12345"_qs);
        QTest::keyClick(dialog.edMatricula, Qt::Key_Return);
        // Comparing the whole list, not just looking for the text, is what proves that the refusal
        // was shown once.
        EXPECT_EQ(boxTexts(), QStringList{refusal});
        // The focus may come back only after the key press has been handled, so the check waits
        // for it, up to the safety limit.
        EXPECT_TRUE(QTest::qWaitFor([&] { return focused() == dialog.edMatricula; }, WidgetTestSupport::SafetyLimitMs));
        EXPECT_EQ(dialog.edMatricula->selectedText(), u"12345"_qs);
        // Dashes and blanks are taken out before comparing, so a box holding nothing but its
        // separators counts as empty.
        EXPECT_EQ(dialog.edCUITCalc->text().remove(u'-').trimmed(), QString());

        // The error box taking the focus is not the clerk leaving the box.
        boxes.boxes.clear();
        // A second top-level window takes the activation, so the document box loses the focus
        // without any Tab or Enter. The list was emptied just before, and it has to stay empty
        // until the dialog is active again.
        QWidget box;
        box.show();
        box.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &box; }));
        EXPECT_EQ(boxTexts(), QStringList());
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));

        // The key goes to the CUIT box directly, wherever the focus is, and tries to leave the
        // page with 12345 still in place. The list was empty, so the single refusal found next
        // comes from this attempt.
        QTest::keyClick(dialog.edCUITCalc, Qt::Key_F10);
        EXPECT_EQ(boxTexts(), QStringList{refusal});
        EXPECT_TRUE(dialog.OnFirstPage());
        EXPECT_EQ(focused(), dialog.edMatricula);
        dialog.acCancel()->Execute();
    });
}

// Runs the first page once for each outcome. A CUIT that belongs to a stored person puts the
// dataset in edit with that person's data; one that nobody has puts it in insert, with the values
// of the first page carried over to the new record.
TEST_F(PersonaDialogTest, TheWizardOpensAKnownCuitInEditAndAnUnknownOneInInsert)
{
    struct Case
    {
        const char* what;
        QString document;
        QString cuit; // typed over the computed one; empty keeps it
        TDataSetState state;
        QString surname;
    };
    // Computed from the same sex and document that nextWith enters for the second case, so it must
    // equal the CUIT the page works out by itself.
    const QString newCuit = CUITFromDNI(3, u"31222333"_qs);
    const QList<Case> cases{
        {"known CUIT typed with dashes", {}, u"20-25123456-7"_qs, dsEdit, u"Pérez"_qs},
        {"unknown CUIT computed from the document", u"31222333"_qs, {}, dsInsert, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        driveModal<TdlgPersona>([] { NewPersona(); },
                                [&](TdlgPersona& dialog) {
                                    // The same button serves both stages, and its caption tells
                                    // which one is showing: it moves on from the first page and
                                    // saves on the data pages.
                                    EXPECT_EQ(dialog.btnOk()->text(), u"Siguiente >"_qs);
                                    nextWith(dialog, 2, 3, c.document, c.cuit);
                                    EXPECT_FALSE(dialog.OnFirstPage());
                                    EXPECT_EQ(dialog.btnOk()->text(), u"Aceptar"_qs);
                                    TFBClientDataSet* person = mdp->tbPersona;
                                    EXPECT_EQ(person->State(), c.state);
                                    EXPECT_EQ(person->FieldByName(u"APELLIDO"_qs)->AsString(), c.surname);
                                    // These values come from the first page only when a person is
                                    // created. In the edit case the record already has its own, so
                                    // there is nothing carried over to compare.
                                    if (c.state == dsInsert) {
                                        EXPECT_EQ(person->FieldByName(u"CUIT"_qs)->AsString(), newCuit);
                                        EXPECT_EQ(person->FieldByName(u"NRO_DOC"_qs)->AsInteger(), 31222333);
                                        // The first page's document is a DNI, and the General page says so.
                                        EXPECT_EQ(dialog.cbDocTipo->currentText(), u"DNI"_qs);
                                        EXPECT_EQ(person->FieldByName(u"SEXO_ID"_qs)->AsInteger(), 3);
                                        EXPECT_EQ(person->FieldByName(u"IVA_CLASIF_ID"_qs)->AsInteger(), 1);
                                    }
                                    dialog.acCancel()->Execute();
                                });
    }
}

TEST_F(PersonaDialogTest, TheFirstPageNeedsAPersonType)
{
    driveModal<TdlgPersona>([] { NewPersona(); },
                            [&](TdlgPersona& dialog) {
                                // Without a type, accepting throws ECliError out of Execute
                                // instead of showing a box. The wizard must not have moved on by
                                // then, and the dialog is still open, so it is cancelled
                                // explicitly.
                                dialog.cbPerTipos->SetEditValue(Variant::null());
                                EXPECT_THROW(dialog.acOk()->Execute(), ECliError);
                                EXPECT_TRUE(dialog.OnFirstPage());
                                dialog.acCancel()->Execute();
                            });
}

// Enters a new person with two addresses, a phone, a mail and a bank account, accepts once, and
// reads it all back by reopening the person. The checks after reopening therefore concern what was
// stored, not what was left in the boxes.
TEST_F(PersonaDialogTest, APersonWithItsSubRecordsIsSavedInOneApplyAndReopened)
{
    // A bank with a single branch: the CBU's first three digits name it alone.
    exec(u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID) VALUES ('Banco Macro S.A.', '30500010084', 1, 1)"_qs);
    // The branch takes its PER_ID from the person inserted just before, found by CUIT, so the two
    // statements cannot change places.
    exec(u"INSERT INTO BANCOS (PER_ID, COD_BCO, NRO_SUC, SUCURSAL) SELECT PER_ID, '285', '0100', 'Centro' FROM PERSONAS "
         "WHERE CUIT = '30500010084'"_qs);
    const int macroBranch = scalar(u"SELECT BCO_ID FROM BANCOS WHERE COD_BCO = '285'"_qs).toInt();
    const QString cbu = u"2850100 1 3000012345678 9"_qs; // blanks between the groups count for nothing
    const QString cuit = CUITFromDNI(3, u"31222333"_qs);

    driveModal<TdlgPersona>([] { NewPersona(); }, [&](TdlgPersona& dialog) {
        nextWith(dialog, 2, 3, u"31222333"_qs, {});
        type(dialog.edApellido, u"Suárez"_qs);
        type(dialog.edNombres, u"Ana"_qs);
        addRow<TdlgPerDom>(dialog, dialog.tsDomicilios, [&](TdlgPerDom& address) {
            type(address.edCalle, u"Colón"_qs);
            type(address.edNumero, u"100"_qs);
        });
        addRow<TdlgPerDom>(dialog, dialog.tsDomicilios, [&](TdlgPerDom& address) {
            type(address.edCalle, u"Dean Funes"_qs);
            // The first address got the default flag without asking for it. Ticking the second
            // must take the flag away from it, which shows after reopening as Colón=N and Dean
            // Funes=S.
            address.chkDefecto->click();
        });
        addRow<TdlgPerTel>(dialog, dialog.tsTelefonos, [&](TdlgPerTel& phone) { type(phone.edNroTel, u"4223344"_qs); });
        addRow<TdlgPerMail>(dialog, dialog.tsMails, [&](TdlgPerMail& mail) { type(mail.edMail, u"ana@correo.com.ar"_qs); });
        addRow<TdlgPerBanco>(dialog, dialog.tsBancos, [&](TdlgPerBanco& account) {
            type(account.edCbuNro, cbu);
            account.RefreshCounters();
            // The groups hold 7 + 1 + 13 + 1 = 22 digits. The typed text is 25 characters long
            // with its three blanks, so a plain length would show a different number.
            EXPECT_EQ(account.lbCBUNroCount->text(), u"(22)"_qs);
            // Called directly to resolve the CBU: its first digits, 285, lead to the only branch
            // with that code, and the account number is derived from the rest. Neither the bank
            // nor the account was typed by the test.
            account.CbuEntered();
            EXPECT_EQ(account.frmBanco->BcoID(), macroBranch);
            EXPECT_EQ(account.frmBanco->edCodBco()->text(), u"285"_qs);
            EXPECT_EQ(account.edCtaNro->text(), GetCBUAccountNro(u"2850100130000123456789"_qs));
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });

    // The lookup uses the CUIT computed from the document, as the new PER_ID is known only to the
    // database. Stopping here when nothing was saved keeps the reopening below from running on
    // person 0.
    const int saved = personByCuit(cuit);
    ASSERT_GT(saved, 0) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(u"SELECT RESET_PER_ID FROM PERSONAS WHERE PER_ID = ?"_qs, {saved}).toString(), u"S"_qs);
    driveModal<TdlgPersona>([&] { EditPersona(saved); }, [&](TdlgPersona& dialog) {
        // Nobody typed this name: it is put together from the surname and the given names, Suárez
        // and Ana.
        EXPECT_EQ(mdp->tbPersona->FieldByName(u"RZ_SOC"_qs)->AsString(), u"Suárez Ana"_qs);
        QStringList defaults;
        // Street and flag are joined into one text for each row and then sorted, so the check does
        // not depend on the order in which the addresses are loaded.
        for (mdp->tbPerDom->First(); !mdp->tbPerDom->Eof(); mdp->tbPerDom->Next())
            defaults.append(mdp->tbPerDom->FieldByName(u"CALLE"_qs)->AsString() + u'='
                            + mdp->tbPerDom->FieldByName(u"DEFECTO"_qs)->AsString());
        defaults.sort();
        EXPECT_EQ(defaults, (QStringList{u"Colón=N"_qs, u"Dean Funes=S"_qs}));
        EXPECT_EQ(mdp->tbPerTel->RecordCount(), 1);
        EXPECT_EQ(mdp->tbPerTel->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);
        EXPECT_EQ(mdp->tbPerMail->FieldByName(u"MAIL"_qs)->AsString(), u"ana@correo.com.ar"_qs);
        ASSERT_EQ(mdp->tbPerBanco->RecordCount(), 1);
        EXPECT_EQ(mdp->tbPerBanco->FieldByName(u"BCO_ID"_qs)->AsInteger(), macroBranch);
        // The CBU is stored as its bare 22 digits; the blanks typed between the groups are gone.
        EXPECT_EQ(mdp->tbPerBanco->FieldByName(u"CBU"_qs)->AsString(), u"2850100130000123456789"_qs);
        EXPECT_EQ(mdp->tbPerBanco->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs);
        // Saving again with nothing changed still toggles the reset flag.
        dialog.acOk()->Execute();
    });
    // The first save left S and the second, with no data changed, turned it to N.
    EXPECT_EQ(scalar(u"SELECT RESET_PER_ID FROM PERSONAS WHERE PER_ID = ?"_qs, {saved}).toString(), u"N"_qs);
}

TEST_F(PersonaDialogTest, TreeItemsOpenTheirPagesAndAHiddenTabShowsTheNoPermissionPage)
{
    // The administrator's own groups keep "Bancos" private in the person dialog.
    exec(u"INSERT INTO FORMS (FRM_NAME) VALUES ('dlgPersona')"_qs);
    // Each insert finds the row of the previous one by name: first the form, then its object, then
    // the permission on that object. In another order the SELECT would match nothing and no
    // restriction would exist.
    exec(u"INSERT INTO FORM_OBJECTS (FRM_ID, FRM_OBJ_NAME) SELECT FRM_ID, 'tsBancos' FROM FORMS WHERE FRM_NAME = "
         "'dlgPersona'"_qs);
    // The group value is read from the admin user's own row, so the restriction applies to
    // whatever groups the demo data gives that user.
    exec(u"INSERT INTO FORM_OBJECTS_PERM (FRM_OBJ_ID, GRUPO, NIVEL_VISIBILIDAD) SELECT o.FRM_OBJ_ID, "
         "(SELECT GRUPOS FROM USUARIOS WHERE USR_NAME = 'admin'), 1 FROM FORM_OBJECTS o WHERE o.FRM_OBJ_NAME = "
         "'tsBancos'"_qs);
    const int perez = personByCuit(PerezCuit);

    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& dialog) {
        ASSERT_FALSE(dialog.OnFirstPage());
        ASSERT_GT(dialog.tbPerMenu->RecordCount(), 0);
        struct Case
        {
            QString tab;
            TTabSheet* page;
        };
        // The first three tabs are expected to open their own page. The restricted one, tsBancos,
        // must lead to tsEmpty instead, though its entry is still in the menu and can be located.
        for (const Case& c : {Case{u"tsDomicilios"_qs, dialog.tsDomicilios}, Case{u"tsPersonas"_qs, dialog.tsPersonas},
                              Case{u"tsFiscal"_qs, dialog.tsFiscal}, Case{u"tsBancos"_qs, dialog.tsEmpty}}) {
            SCOPED_TRACE(c.tab.toStdString());
            // Moving the menu dataset to the record is enough: the page control follows the
            // current record, with no click on the tree.
            ASSERT_TRUE(dialog.tbPerMenu->Locate(u"TAB_NAME"_qs, c.tab));
            EXPECT_EQ(dialog.pcDatos->ActivePage(), c.page);
        }
        EXPECT_EQ(dialog.tsEmpty->findChild<QLabel*>()->text(),
                  u"No tiene permiso para acceder al contenido de esta opción."_qs);
        dialog.acCancel()->Execute();
    });
}

TEST_F(PersonaDialogTest, APersonKnownByAnotherRoleWithTheSameCuitIsRefused)
{
    // A plain person whose CUIT another person already has.
    driveModal<TdlgPersona>([] { NewPersona(); }, [&](TdlgPersona& dialog) {
        // Document 40111222 leads to the data pages as a new person. The CUIT of Pérez is typed
        // only there, so the duplicate has to be caught on saving, not by the lookup of the first
        // page.
        nextWith(dialog, 2, 2, u"40111222"_qs, {});
        type(dialog.edApellido, u"Gómez"_qs);
        type(dialog.edNombres, u"Luis"_qs);
        typeInto(dialog.edCuit, u"20-25123456-7"_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(boxTexts().contains(u"Ya existe una persona con el mismo CUIT."_qs)) << boxTexts().join(u'\n').toStdString();
        dialog.acCancel()->Execute();
    });
    // The surname is the one typed above, so a count of 0 shows that the refused person left no
    // row behind.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE APELLIDO = 'Gómez'"_qs).toInt(), 0);
}

TEST_F(PersonaDialogTest, ACancelledBirthPlaceLookupKeepsTheStoredLocalityAndAnEmptiedBoxClearsIt)
{
    const int perez = personByCuit(PerezCuit);
    // Queries the database on each call, since the value is compared before and after the dialog
    // has saved.
    const auto birthPlace = [&] { return scalar(u"SELECT LOC_NAC_ID FROM PERSONAS WHERE PER_ID = ?"_qs, {perez}); };
    ASSERT_EQ(birthPlace().toInt(), 1);
    struct Case
    {
        const char* what;
        QString typed;
        QVariant stored;
    };
    // The order matters: both cases edit the same person and expect locality 1 on opening. The
    // cancelled lookup leaves it stored, so it can go first; the emptied box removes it and has to
    // come last.
    for (const Case& c : {Case{"unknown code, picker cancelled", u"99999"_qs, 1}, Case{"emptied box", {}, QVariant()}}) {
        SCOPED_TRACE(c.what);
        driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& dialog) {
            EXPECT_EQ(dialog.frmLocNac->LocID(), 1);
            dialog.frmLocNac->edCodPostal()->setText(c.typed);
            // Only a code that is typed and confirmed with Return brings up the picker. The
            // emptied box goes straight to OK, and its null is seen in the database afterwards.
            if (!c.typed.isEmpty()) {
                driveModal<TdlgSelectLoc>(
                    [&] { QTest::keyClick(dialog.frmLocNac->edCodPostal(), Qt::Key_Return); },
                    [](TdlgSelectLoc& picker) { picker.acClose()->Execute(); });
                EXPECT_EQ(dialog.frmLocNac->LocID(), 1) << "refused, the stored locality stays";
                // value(0) gives an empty text when no box was shown, so a missing message fails
                // the comparison instead of reading past the end of the list.
                EXPECT_EQ(boxTexts().value(0), u"Cod. Postal: no existe una localidad con el código 99999."_qs);
            }
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // Null is compared on its own because toInt turns it into 0, which would hide the
        // difference between no locality and a number.
        EXPECT_EQ(birthPlace().isNull(), c.stored.isNull());
        if (!c.stored.isNull()) {
            EXPECT_EQ(birthPlace().toInt(), c.stored.toInt());
        }
    }
}

} // namespace PersonaTest

namespace PersonaTest {

// The VAT box offers the classes assigned to the dialog's kind of party,
// and lets them go when it closes.
TEST_F(PersonaDialogTest, TheVatBoxOffersTheClassesOfThePartysKind)
{
    const int perez = scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    const int own = scalar(u"SELECT IVA_CLASIF_ID FROM PERSONAS WHERE PER_ID = ?"_qs, {perez}).toInt();
    // Leaves BZO_ID 7 with a single class, the one this person has, while the next check makes
    // sure that BZO_ID 2 has more than one. A box showing exactly one class then proves that the
    // list is limited to the right kind.
    exec(u"DELETE FROM IVA_CLASIF_ASGN WHERE BZO_ID = 7 AND IVA_CLASIF_ID <> ?"_qs, {own});
    ASSERT_GT(scalar(u"SELECT COUNT(*) FROM IVA_CLASIF_ASGN WHERE BZO_ID = 2"_qs).toInt(), 1);
    // The list belongs to mdl and not to the dialog, so it can still be examined after the dialog
    // has closed: active while open, inactive afterwards.
    TFBClientDataSet* classes = mdl->List(u"tbIvaClasifAsgn"_qs);
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& person) {
        ASSERT_TRUE(classes->Active());
        EXPECT_EQ(classes->RecordCount(), 1);
        EXPECT_EQ(person.cbIvaClasif->count(), 1);
        EXPECT_EQ(person.cbIvaClasif->EditValue(), Variant(own));
        person.acCancel()->Execute();
        EXPECT_FALSE(person.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_FALSE(classes->Active());
}

} // namespace PersonaTest
namespace PersonaTest {

// A clerk opens "Nuevo" and types at once: the first page starts on the
// person type, Enter walks to the data page, and from the CUIT Enter goes on
// to the civil state instead of pressing "Recalcular CUIT".
TEST_F(PersonaDialogTest, EnterWalksANewPersonFromTheTypeToTheCivilState)
{
    const auto focused = [] { return QApplication::focusWidget(); };
    // Return goes to whichever widget has the focus at that moment, so each step starts where the
    // previous one ended and a wrong jump stops the walk at the next ASSERT.
    const auto enter = [&] { QTest::keyClick(focused(), Qt::Key_Return); };
    driveModal<TdlgPersona>([] { NewPersona(); }, [&](TdlgPersona& dialog) {
        // The focus arrives only once the window is active, so the first check waits; the later
        // ones follow a key press and compare at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == dialog.cbPerTipos; }))
            << (focused() ? focused()->objectName().toStdString() : "nothing");
        enter();
        ASSERT_EQ(focused(), dialog.cbSexoIni);
        QTest::keyClick(focused(), Qt::Key_Down);
        enter();
        ASSERT_EQ(focused(), dialog.edMatricula);
        QTest::keyClicks(focused(), u"30555666"_qs);
        enter();
        ASSERT_EQ(focused(), dialog.edCUITCalc);
        enter();
        ASSERT_FALSE(dialog.OnFirstPage());
        const QString cuit = dialog.DataSet()->FieldByName(u"CUIT"_qs)->AsString();
        // A CUIT is a prefix of two digits, the document in eight and a check digit. Skipping two
        // and taking eight gives the document back, as 20251234567 would give 25123456.
        EXPECT_EQ(cuit.mid(2, 8), u"30555666"_qs);
        dialog.edCuit->setFocus();
        enter();
        EXPECT_EQ(focused(), dialog.cbEstCivil);
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"CUIT"_qs)->AsString(), cuit);
        dialog.acCancel()->Execute();
    });
}

// Each sub-record list names what the person holds (the locality, the
// hobby, the profession, the insurer, the bank) rather than its number,
// both as the server sends it and as a row added in its dialog.
TEST_F(PersonaDialogTest, TheSubRecordListsNameWhatThePersonHolds)
{
    const int perez = personByCuit(PerezCuit);
    const auto first = [&](const char* sql) { return scalar(QString::fromLatin1(sql)).toString(); };
    // Pérez gets the row with the lowest id of each catalogue, the same one that the expected
    // names below pick with ORDER BY and LIMIT 1. The two choices have to stay in step.
    exec(u"INSERT INTO PER_HOBBY (PER_ID, HOBBY_ID) SELECT ?, MIN(HOBBY_ID) FROM HOBBIES"_qs, {perez});
    exec(u"INSERT INTO PER_PROF (PER_ID, PROF_ID) SELECT ?, MIN(PROF_ID) FROM PROFESIONES"_qs, {perez});
    exec(u"INSERT INTO PER_DISC (PER_ID, DISC_TIPO_ID) SELECT ?, MIN(DISC_TIPO_ID) FROM DISC_TIPOS"_qs, {perez});
    exec(u"INSERT INTO PER_OBSOC (PER_ID, OBSOC_ID) SELECT ?, MIN(OBSOC_ID) FROM OB_SOCIALES"_qs, {perez});
    // The bank is also the one with the lowest BCO_ID. Its name is not in BANCOS itself: it is the
    // RZ_SOC of the person that the branch points to.
    exec(u"INSERT INTO PER_BANCOS (PER_ID, BCO_ID, CBU, DEFECTO) SELECT ?, MIN(BCO_ID), "
         "'0110599520000001234567', 'S' FROM BANCOS"_qs,
         {perez});
    // Each entry gives a page, the column that must carry the name, and the text expected in its
    // first row. The texts are read from the catalogues, so other demo names would not break the
    // test.
    const struct
    {
        const char* page;
        const char* column;
        QString shown;
    } cases[] = {
        {"tsDomicilios", "LOCALIDAD", first("SELECT l.LOCALIDAD FROM PER_DOM d JOIN LOCALIDADES l ON l.LOC_ID = d.LOC_ID "
                                            "JOIN PERSONAS p ON p.PER_ID = d.PER_ID WHERE p.CUIT = '20251234567'")},
        {"tsHobbys", "HOBBY", first("SELECT HOBBY FROM HOBBIES ORDER BY HOBBY_ID LIMIT 1")},
        {"tsProfesiones", "PROFESION", first("SELECT PROFESION FROM PROFESIONES ORDER BY PROF_ID LIMIT 1")},
        {"tsDiscapacidades", "DISC_TIPO", first("SELECT DISC_TIPO FROM DISC_TIPOS ORDER BY DISC_TIPO_ID LIMIT 1")},
        {"tsObSociales", "NOMBRE", first("SELECT NOMBRE FROM OB_SOCIALES ORDER BY OBSOC_ID LIMIT 1")},
        {"tsBancos", "RZ_SOC", first("SELECT p.RZ_SOC FROM BANCOS b JOIN PERSONAS p ON p.PER_ID = b.PER_ID "
                                     "ORDER BY b.BCO_ID LIMIT 1")},
    };
    // Reads the text of a cell as the grid's model gives it. A page without a grid, or a grid
    // without the column, yields a fixed text that matches no name, so the failure explains
    // itself.
    const auto shownIn = [](TdlgPersona& dialog, const QString& page, const QString& column, int row) {
        GridTableView* grid = dialog.PageGrid(dialog.findChild<TTabSheet*>(page));
        const int col = grid ? grid->ColumnByFieldName(column) : -1;
        return col < 0 ? u"no such column"_qs : grid->model()->index(row, col).data().toString();
    };
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& dialog) {
        for (const auto& c : cases) {
            // An empty expected name would also match an empty cell, so it is ruled out before
            // comparing.
            ASSERT_FALSE(c.shown.isEmpty()) << c.page;
            EXPECT_EQ(shownIn(dialog, QString::fromLatin1(c.page), QString::fromLatin1(c.column), 0), c.shown)
                << c.page;
        }
        // A hobby added in its dialog is listed by name before any save.
        const QString second = scalar(u"SELECT HOBBY FROM HOBBIES ORDER BY HOBBY_ID DESC LIMIT 1"_qs).toString();
        addRow<TdlgPerHobby>(dialog, dialog.tsHobbys, [&](TdlgPerHobby& hobby) {
            // The highest id is chosen, the same hobby whose name was read with the descending
            // order above.
            hobby.cbHobby->SetEditValue(scalar(u"SELECT MAX(HOBBY_ID) FROM HOBBIES"_qs).toInt());
        });
        // Locating by name works only if the new row already carries the looked-up text. It also
        // makes that row current, and the grid's current row is then used to read the cell.
        ASSERT_TRUE(mdp->tbPerHobby->Locate(u"HOBBY"_qs, second));
        EXPECT_EQ(shownIn(dialog, u"tsHobbys"_qs, u"HOBBY"_qs, dialog.PageGrid(dialog.tsHobbys)->currentIndex().row()),
                  second);
        dialog.acCancel()->Execute();
    });
}

} // namespace PersonaTest
namespace PersonaTest {

// An existing person opens on its name: the company name of a juridical
// person, the surname of a natural one.
TEST_F(PersonaDialogTest, AnExistingPersonOpensOnItsName)
{
    const int perez = personByCuit(PerezCuit);
    const int shop = personByCuit(u"30716543214"_qs);
    // The loop takes any person other than the shop as a natural one, so the shop has to be found
    // before it starts.
    ASSERT_GT(shop, 0);
    for (const int person : {perez, shop}) {
        driveModal<TdlgPersona>([&] { EditPersona(person); }, [&](TdlgPersona& dialog) {
            // The two boxes are of different classes, so one is cast to QWidget to give the
            // conditional a common type.
            QWidget* name = person == shop ? static_cast<QWidget*>(dialog.edRzSoc) : dialog.edApellido;
            EXPECT_EQ(QApplication::focusWidget(), name)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
            dialog.acCancel()->Execute();
        });
    }
}

} // namespace PersonaTest
namespace PersonaTest {

// A profession and a health insurer keep their period, default flag and
// note; a period that ends before it starts is refused with the dialog open,
// and a second one saved as default takes the flag from the first.
TEST_F(PersonaDialogTest, AProfessionAndAnInsurerKeepTheirPeriodDefaultAndNote)
{
    const int perez = personByCuit(PerezCuit);
    const int insurer = scalar(u"SELECT MIN(OBSOC_ID) FROM OB_SOCIALES"_qs).toInt();
    const int profession = scalar(u"SELECT MIN(PROF_ID) FROM PROFESIONES"_qs).toInt();
    // Types the period, refused first when it runs backwards.
    const auto period = [&](TDataBaseDialog& dialog, TDBDateEdit* start, TDBDateEdit* end, const QString& refusal) {
        type(start, u"01/05/2020"_qs);
        type(end, u"30/04/2020"_qs);
        // Emptied so that the comparison with a list of one refusal sees only the messages of this
        // attempt.
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(boxTexts(), QStringList{refusal});
        EXPECT_EQ(start->text(), u"01/05/2020"_qs) << "the typed data stays";
        type(end, u"01/05/2020"_qs);
    };
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& dialog) {
        addRow<TdlgPerProf>(dialog, dialog.tsProfesiones, [&](TdlgPerProf& row) {
            row.cbProfesion->setFocus();
            // One press of Down from the untouched box selects the first entry, expected to be the
            // profession with the lowest id.
            QTest::keyClick(row.cbProfesion, Qt::Key_Down);
            ASSERT_EQ(row.cbProfesion->EditValue(), Variant(profession));
            type(row.edNroRegistro, u"R-12"_qs);
            type(row.edColegio, u"Colegio de Abogados"_qs);
            period(row, row.edFecIni, row.edFecFin, u"La fecha de inicio no puede ser mayor a la fecha final."_qs);
            // The choice is checked in the box and in the field, as a refused OK must lose neither
            // of them.
            EXPECT_EQ(row.cbProfesion->EditValue(), Variant(profession)) << "the chosen profession stays";
            EXPECT_EQ(row.DataSet()->FieldByName(u"PROF_ID"_qs)->AsInteger(), profession);
        });
        // Both rows use the same insurer and differ by note. Only the second gets a period and a
        // click on the default box, so the flag starts on Primera by itself and must move to
        // Segunda.
        for (const QString& note : {u"Primera"_qs, u"Segunda"_qs}) {
            addRow<TdlgPerObSoc>(dialog, dialog.tsObSociales, [&](TdlgPerObSoc& row) {
                row.frmObSoc->SetObSocID(insurer);
                type(row.edNroAfiliado, u"55-"_qs + note);
                if (note == u"Segunda"_qs) {
                    period(row, row.edFecIni, row.edFecFin, u"La fecha final no puede ser mayor a la fecha de inicio."_qs);
                    row.chkDefecto->click();
                }
                row.edNota->setPlainText(note);
            });
        }
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // In SQL, joining a null gives null, so one lost column would spoil the whole text. The typed
    // 01/05/2020 is read as day, month, year and stored as 2020-05-01. The S was never ticked: a
    // first row becomes the default by itself.
    EXPECT_EQ(scalar(u"SELECT NRO_REGISTRO || '|' || COLEGIO || '|' || FEC_INI || '|' || FEC_FIN || '|' || DEFECTO "
                     "FROM PER_PROF WHERE PER_ID = ?"_qs,
                     {perez})
                  .toString(),
              u"R-12|Colegio de Abogados|2020-05-01|2020-05-01|S"_qs);
    // The inner query sorts by id, so the texts are joined in the order in which the rows were
    // added.
    EXPECT_EQ(scalar(u"SELECT GROUP_CONCAT(NOTA || '=' || DEFECTO, ',') FROM (SELECT NOTA, DEFECTO FROM PER_OBSOC "
                     "WHERE PER_ID = ? ORDER BY PER_OBSOC_ID)"_qs,
                     {perez})
                  .toString(),
              u"Primera=N,Segunda=S"_qs);
}

} // namespace PersonaTest
namespace PersonaTest {

// An address keeps its block, lot, side streets, municipality, new postal
// code and remarks, a phone its note and a study its period and note; a
// study that ends before it starts is refused with the dialog open.
TEST_F(PersonaDialogTest, AddressesPhonesAndStudiesKeepEveryDetailTyped)
{
    const int perez = personByCuit(PerezCuit);
    driveModal<TdlgPersona>([&] { EditPersona(perez); }, [&](TdlgPersona& dialog) {
        addRow<TdlgPerDom>(dialog, dialog.tsDomicilios, [&](TdlgPerDom& address) {
            type(address.edCalle, u"Los Aromos"_qs);
            type(address.edManzana, u"B"_qs);
            type(address.edLote, u"14"_qs);
            type(address.edEntreCalle, u"Sarmiento"_qs);
            type(address.edYCalle, u"Mitre"_qs);
            // The street, block and municipality are free texts here, typed without choosing a
            // locality.
            type(address.edMunicipio, u"Funes"_qs);
            type(address.edCpNew, u"S2132AXB"_qs);
            address.edObservaciones->setPlainText(u"Portón verde"_qs);
        });
        addRow<TdlgPerTel>(dialog, dialog.tsTelefonos, [&](TdlgPerTel& phone) {
            type(phone.edNroTel, u"4998877"_qs);
            phone.edNota->setPlainText(u"Después de las 18"_qs);
        });
        addRow<TdlgPerEstud>(dialog, dialog.tsEstudios, [&](TdlgPerEstud& study) {
            study.cbNivelEstudio->setFocus();
            // The level is picked with the keyboard, as a user would, before the dates are tried.
            QTest::keyClick(study.cbNivelEstudio, Qt::Key_Down);
            type(study.edFecIni, u"01/03/2010"_qs);
            type(study.edFecFin, u"01/12/2009"_qs);
            // Boxes shown earlier are dropped, so that the list must hold exactly the refusal of
            // this period, which ends three months before it starts.
            boxes.boxes.clear();
            study.acOk()->Execute();
            EXPECT_TRUE(study.isVisible());
            EXPECT_EQ(boxTexts(), QStringList{u"La fecha de inicio no puede ser mayor a la fecha final."_qs});
            // The end moves past the start, to 15/12/2014, and the note is added only after the
            // refusal; addRow then accepts the corrected study.
            type(study.edFecFin, u"15/12/2014"_qs);
            study.edNota->setPlainText(u"Egresada"_qs);
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // The seven details are compared as one text, in which a single null would make the result
    // null. The street picks the new address among those the person may already have.
    EXPECT_EQ(scalar(u"SELECT MANZANA || '|' || LOTE || '|' || ENTRE_CALLE || '|' || Y_CALLE || '|' || MUNICIPIO || "
                     "'|' || CP_NEW || '|' || OBSERVACIONES FROM PER_DOM WHERE PER_ID = ? AND CALLE = 'Los Aromos'"_qs,
                     {perez})
                  .toString(),
              u"B|14|Sarmiento|Mitre|Funes|S2132AXB|Portón verde"_qs);
    EXPECT_EQ(scalar(u"SELECT NOTA FROM PER_TEL WHERE PER_ID = ? AND NRO_TEL = '4998877'"_qs, {perez}).toString(),
              u"Después de las 18"_qs);
    // No study is singled out beyond the person, so the check counts on the one added here being
    // the only one Pérez has.
    EXPECT_EQ(scalar(u"SELECT FEC_INI || '|' || FEC_FIN || '|' || NOTA FROM PER_ESTUD WHERE PER_ID = ?"_qs, {perez})
                  .toString(),
              u"2010-03-01|2014-12-15|Egresada"_qs);
}

} // namespace PersonaTest
