/*
 * Checks the configuration of permissions on a window's components, from the administrator's
 * dialogs to the effect on a user who opens the window later. A small probe dialog registers its
 * named components with the server; the tests then add rules for the group Cajeros, save them and
 * open the probe again as administrator or cashier. Rules take effect when a window is created, so
 * the session must be switched before that. The dialogs share the data sets of the users module,
 * whose current row decides which object is edited. Other tests pass object lists directly to
 * check what is stored, dropped or offered for each class.
 */
#include "qntrcli/persons/uFrmPerm.h"

#include "PersonDialogsFixture.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uUsersModuleFormServices.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFrmObjPerm.h"
#include "qntrcli/persons/uFrmPermEdit.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QLabel>
#include <QVBoxLayout>

namespace FrmPermTest {

// A record dialog with a bound editor, an action and a page: what the
// administrator configures and a clerk then opens.
class TdlgSonda : public TDataBaseDialog
{
    Q_OBJECT

public:
    // The names given to the components are the keys the rules are stored under, as in acBorrar or
    // tsReservado; renaming one here would break the tests that look it up.
    explicit TdlgSonda(QWidget* owner = nullptr)
        : TDataBaseDialog(owner)
        , tbDatos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbDatos")))
        , dsDatos(CreateComponent<TDataSource>(QStringLiteral("dsDatos")))
        , acBorrar(CreateAction(QStringLiteral("acBorrar"), QStringLiteral("Borrar")))
    {
        tbDatos->AddField(QStringLiteral("ID"), ftInteger);
        tbDatos->AddField(QStringLiteral("NOMBRE"), ftString, 30)->SetDisplayLabel(QStringLiteral("Nombre"));
        // The fields must be defined before this call, which builds an empty data set in memory
        // from them.
        tbDatos->CreateDataSet();
        tbDatos->SetNegativeKeys(false);
        dsDatos->SetDataSet(tbDatos);
        auto* layout = new QVBoxLayout(ClientArea());
        edNombre = CreateComponent<TDBTextEdit>(QStringLiteral("edNombre"), ClientArea());
        edNombre->DataBinding()->SetDataField(QStringLiteral("NOMBRE"));
        // Binds the editor to NOMBRE through dsDatos, which lets a required-field rule on edNombre
        // check a value in the record.
        edNombre->DataBinding()->SetDataSource(dsDatos);
        layout->addWidget(edNombre);
        pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), ClientArea());
        tsGeneral = CreateComponent<TTabSheet>(QStringLiteral("tsGeneral"), pcDatos, QStringLiteral("General"));
        tsReservado = CreateComponent<TTabSheet>(QStringLiteral("tsReservado"), pcDatos, QStringLiteral("Reservado"));
        layout->addWidget(pcDatos);
    }

    // These three are created in the constructor's initialiser list, in the order declared here;
    // the constructor body then relies on all of them.
    TFBClientDataSet* const tbDatos;
    TDataSource* const dsDatos;
    TAction* const acBorrar;
    TDBTextEdit* edNombre = nullptr;
    TPageControl* pcDatos = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsReservado = nullptr;

protected:
    // The base class runs first, then the dialog learns which data set it edits. Applying changes
    // is switched off because tbDatos lives in memory and has no table behind it.
    void FormCreate() override
    {
        TDataBaseDialog::FormCreate();
        SetDataSet(tbDatos);
        SetApplyChanges(false);
    }
};

// Runs as a system administrator with the form services installed; logInAs later swaps the session
// for another user's.
class FrmPermTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it is checked
        // here before the modules are dereferenced.
        if (HasFatalFailure())
            return;
        services = std::make_unique<TUsersModuleFormServices<TMDU, TMDO>>(*mdu, *mdo);
        // The installed services are global, so the previous ones are kept for TearDown to put
        // back.
        previousServices = SetFormServices(services.get());
        // The groups must be loaded before the check below, since the administrator's standing is
        // tested on the session they fill.
        mdu->GetUsrGrupos(UserSession().UsrID, UserSession().Grupos);
        ASSERT_TRUE(UserSession().IsSysAdmin());
    }
    void TearDown() override
    {
        // Done while the fixture's services object still exists, so the global pointer is not left
        // on a destroyed one.
        SetFormServices(previousServices);
        PersonDialogsFixture::TearDown();
    }

    // The same connection's session becomes the user's, as at his login.
    void logInAs(const QString& user)
    {
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        const Variant session = md->CallLogin(user, AdminPassword, info);
        // Starting from an empty session keeps the previous user's ID and groups from carrying
        // over.
        UserSession() = TUserSession();
        UserSession().SID = session[0].toString();
        UserSession().UsrID = session[1].toInt();
        // The order matters: the modules must carry the new session before the next line asks them
        // for the new user's groups.
        md->SetSessionOnModules();
        mdu->GetUsrGrupos(UserSession().UsrID, UserSession().Grupos);
    }

    // Besides answering, it leaves the cursor on the object found, and the edit action then works
    // on that row. On failure the cursor is past the end.
    static bool locateObject(const QString& name)
    {
        TFBClientDataSet& objects = *PersonsModules::MDU().tbFormObjetcs;
        for (objects.First(); !objects.Eof(); objects.Next())
            if (objects.FieldByName(u"FRM_OBJ_NAME"_qs)->AsString() == name)
                return true;
        return false;
    }

    // Through the form's editor: one permission row of level (1 or 2) for
    // the group named groupName on the object.
    void addPermission(TdlgFrmPerm& form, const QString& object, int level, const QString& groupName)
    {
        // Moves to the object that acEdit will open; a failure leaves just this helper, not the
        // calling test.
        ASSERT_TRUE(locateObject(object)) << object.toStdString();
        // Two modal dialogs are nested: the object's editor opens first, and its insert action
        // opens the permission dialog on top of it. Each must close before the call that opened it
        // returns.
        driveModal<TdlgFrmPermEdit>([&] { form.acEdit->Execute(); }, [&](TdlgFrmPermEdit& edit) {
            driveModal<TdlgFrmObjPerm>([&] { edit.acInsert->Execute(); }, [&](TdlgFrmObjPerm& permission) {
                ASSERT_TRUE(permission.tbGrupos->Locate(u"GRUPO"_qs, groupName));
                permission.tbGrupos->Edit();
                // S marks the group as selected, and the row must be posted before the dialog is
                // accepted.
                permission.tbGrupos->FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
                permission.tbGrupos->Post();
                // A first attempt without a level must be refused with a message and leave the
                // dialog open, so each use of this helper checks that rule too.
                permission.acOk()->Execute();
                EXPECT_TRUE(permission.isVisible());
                EXPECT_TRUE(boxTexts().contains(u"Debe seleccionar un Nivel de Visibilidad."_qs));
                // The list counts from 0, so level 1 picks index 0, the private level, and level 2
                // picks index 1, the protected one.
                permission.cbNivel->setCurrentIndex(level - 1);
                permission.acOk()->Execute();
                EXPECT_FALSE(permission.isVisible()) << boxTexts().join(u'\n').toStdString();
            });
            // The object is marked as having a permission as soon as the inner dialog is accepted,
            // before the editor itself is saved.
            EXPECT_EQ(edit.DataSet()->FieldByName(u"TIENE_PERMISO"_qs)->AsString(), u"S"_qs);
            edit.acOk()->Execute();
            EXPECT_FALSE(edit.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }

    // The column name is put into the text because a placeholder can stand for a value but not for
    // an identifier; the object name is bound. Without a matching row the result is an invalid
    // QVariant.
    QVariant storedObject(const QString& column, const QString& object) const
    {
        return scalar(u"SELECT o.%1 FROM FORM_OBJECTS o JOIN FORMS f ON f.FRM_ID = o.FRM_ID "
                      "WHERE f.FRM_NAME = 'dlgSonda' AND o.FRM_OBJ_NAME = ?"_qs.arg(column),
                      {object});
    }

    std::unique_ptr<IFormServices> services;
    // Not owned; it is held only to be reinstalled.
    IFormServices* previousServices = nullptr;
};

// Ctrl+Shift+F12 on a window the server does not know yet registers it with
// its objects; a "Private" rule for the cashiers hides the action and the
// page from a cashier and from nobody else, and "Protected" locks the editor.
TEST_F(FrmPermTest, AComponentHiddenForAGroupIsHiddenForItsUsersOnly)
{
    {
        auto window = CreateUnownedForm<TdlgSonda>();
        // -1 means the server has no form of this name yet.
        EXPECT_EQ(window->FrmId(), -1);
        // Refreshes the enabled state by hand, so the check does not depend on the event loop
        // having run.
        window->UpdateActions();
        ASSERT_TRUE(window->acSetPermisos()->isEnabled());
        driveModal<TdlgFrmPerm>([&] { window->acSetPermisos()->Execute(); }, [&](TdlgFrmPerm& form) {
            EXPECT_TRUE(form.Caption().endsWith(u" - [Nuevo]"_qs)) << form.Caption().toStdString();
            EXPECT_EQ(form.edFrmName->text(), u"dlgSonda"_qs);
            // This also makes tsReservado the current row, which the class check on the next line
            // reads.
            EXPECT_TRUE(locateObject(u"tsReservado"_qs));
            // The class is registered as TcxTabSheet, not under the C++ name TTabSheet.
            EXPECT_EQ(mdu->tbFormObjetcs->FieldByName(u"FRM_OBJ_CLASS_TYPE"_qs)->AsString(), u"TcxTabSheet"_qs);
            addPermission(form, u"acBorrar"_qs, 1, u"Cajeros"_qs);
            addPermission(form, u"tsReservado"_qs, 1, u"Cajeros"_qs);
            addPermission(form, u"edNombre"_qs, 2, u"Cajeros"_qs);
            form.acOk()->Execute();
            EXPECT_FALSE(form.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // The open window keeps its state but now knows its form.
        EXPECT_GT(window->FrmId(), 0);
        // The rules just saved do not act on a window already open.
        EXPECT_TRUE(window->acBorrar->isVisible());
    }
    EXPECT_EQ(storedObject(u"TIENE_PERMISO"_qs, u"acBorrar"_qs).toString(), u"S"_qs);
    // Objects without a rule are registered as well, marked N.
    EXPECT_EQ(storedObject(u"TIENE_PERMISO"_qs, u"tsGeneral"_qs).toString(), u"N"_qs);
    // The stored group value is 32 characters long, while the visible name Cajeros has 7, so the
    // column does not hold that name as it stands.
    EXPECT_EQ(scalar(u"SELECT LENGTH(p.GRUPO) FROM FORM_OBJECTS_PERM p JOIN FORM_OBJECTS o ON o.FRM_OBJ_ID = "
                     "p.FRM_OBJ_ID WHERE o.FRM_OBJ_NAME = 'acBorrar'"_qs)
                  .toInt(),
              32);

    {
        // A window created after the save would show the rules if they applied to this user; none
        // of them names his groups.
        auto administrator = CreateUnownedForm<TdlgSonda>();
        EXPECT_TRUE(administrator->acBorrar->isVisible());
        EXPECT_TRUE(administrator->tsReservado->TabVisible());
        EXPECT_TRUE(administrator->edNombre->isEnabled());
    }
    // The switch comes before the next window is created, because its components are hidden or
    // disabled at that moment.
    logInAs(u"cajero"_qs);
    auto cashier = CreateUnownedForm<TdlgSonda>();
    EXPECT_FALSE(cashier->acBorrar->isVisible());
    EXPECT_FALSE(cashier->tsReservado->TabVisible());
    EXPECT_TRUE(cashier->tsGeneral->TabVisible());
    // Level 2 disables the editor, in contrast with level 1, which hides the action and the page
    // above.
    EXPECT_FALSE(cashier->edNombre->isEnabled());
    // Not a system administrator: no configuration.
    cashier->UpdateActions();
    EXPECT_FALSE(cashier->acSetPermisos()->isEnabled());
}

// A field required for the cashiers stops a cashier's save with its line
// (under the caption the administrator gave) and keeps his dialog open.
TEST_F(FrmPermTest, ARequiredFieldBlocksTheSaveWithItsLine)
{
    {
        auto window = CreateUnownedForm<TdlgSonda>();
        driveModal<TdlgFrmPerm>([&] { window->EditPermissions(); }, [&](TdlgFrmPerm& form) {
            ASSERT_TRUE(locateObject(u"edNombre"_qs));
            driveModal<TdlgFrmPermEdit>([&] { form.acEdit->Execute(); }, [&](TdlgFrmPermEdit& edit) {
                // The title joins the object's name and its registered class, so this also
                // confirms that the right object was opened.
                EXPECT_EQ(edit.lblTitulo->text(), u"edNombre | TcxDBTextEdit"_qs);
                EXPECT_TRUE(edit.tsRequerido->TabVisible());
                // Here the group is ticked in the editor's own list, which makes the field
                // required; no permission row is added, so visibility is left alone.
                ASSERT_TRUE(edit.tbGrupos->Locate(u"GRUPO"_qs, u"Cajeros"_qs));
                edit.tbGrupos->Edit();
                edit.tbGrupos->FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
                edit.tbGrupos->Post();
                // The caption replaces the field's own label, Nombre, in the message expected
                // later.
                typeInto(edit.edCaption, u"Nombre del socio"_qs);
                edit.acOk()->Execute();
                EXPECT_FALSE(edit.isVisible()) << boxTexts().join(u'\n').toStdString();
            });
            form.acOk()->Execute();
            EXPECT_FALSE(form.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    }
    EXPECT_EQ(storedObject(u"FRM_OBJ_CAPTION"_qs, u"edNombre"_qs).toString(), u"Nombre del socio"_qs);

    // The administrator is not in the group: nothing is required of him.
    driveModal<TdlgSonda>([] { ExecuteInsert<TdlgSonda>(false); }, [&](TdlgSonda& dialog) {
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    logInAs(u"cajero"_qs);
    // Empties the recorded boxes so the last one can come only from the cashier's attempt.
    boxes.boxes.clear();
    driveModal<TdlgSonda>([] { ExecuteInsert<TdlgSonda>(false); }, [&](TdlgSonda& dialog) {
        dialog.acOk()->Execute();
        // The refused save must keep the dialog open, because the same instance is filled in and
        // accepted a few lines down.
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_TRUE(boxTexts().last().startsWith(u"Se encontraron los siguientes errores:"_qs));
        EXPECT_TRUE(boxTexts().last().contains(u"- Debe especificar un valor para [Nombre del socio] "_qs))
            << boxTexts().last().toStdString();
        // With a value typed into the required field, the second OK goes through and closes the
        // dialog.
        typeInto(dialog.edNombre, u"Juan"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
}

// Objects that left the window lose their rules when the form is saved; a
// cancelled configuration stores nothing.
TEST_F(FrmPermTest, ObjectsThatLeftTheWindowAreDroppedAndCancelStoresNothing)
{
    // Opens the configuration directly with a list of objects, so the test can change the window's
    // contents without building another dialog class.
    const auto configure = [&](const Variant& objects, bool accept) {
        // Read on each call: -1 while the form is unknown, which makes the dialog start a new one,
        // and the stored ID once a save has gone through.
        const int frmId = mdu->GetFrmID(u"dlgSonda"_qs);
        driveModal<TdlgFrmPerm>([&] { TdlgFrmPerm::ExecuteConfig(frmId, u"dlgSonda"_qs, objects); },
                                [&](TdlgFrmPerm& form) {
                                    if (accept)
                                        form.acOk()->Execute();
                                    else
                                        form.acCancel()->Execute();
                                    EXPECT_FALSE(form.isVisible()) << boxTexts().join(u'\n').toStdString();
                                });
    };
    // Each entry is a pair of object name and class name.
    const Variant two = Variant::arrayOf({Variant::arrayOf({u"edViejo"_qs, u"TcxTextEdit"_qs}),
                                          Variant::arrayOf({u"edNuevo"_qs, u"TcxTextEdit"_qs})});
    configure(two, false);
    // Still unknown after the cancel, so not even the form itself was stored.
    EXPECT_EQ(mdu->GetFrmID(u"dlgSonda"_qs), -1);
    configure(two, true);
    ASSERT_GT(mdu->GetFrmID(u"dlgSonda"_qs), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FORM_OBJECTS o JOIN FORMS f ON f.FRM_ID = o.FRM_ID "
                     "WHERE f.FRM_NAME = 'dlgSonda'"_qs)
                  .toInt(),
              2);
    // edNuevo became a memo; edViejo left.
    configure(Variant::arrayOf({Variant::arrayOf({u"edNuevo"_qs, u"TcxMemo"_qs})}), true);
    // An invalid value, as opposed to a null or empty one, means the row itself is gone.
    EXPECT_FALSE(storedObject(u"FRM_OBJ_ID"_qs, u"edViejo"_qs).isValid());
    // The object is matched by name, so its stored class follows the new one.
    EXPECT_EQ(storedObject(u"FRM_OBJ_CLASS_TYPE"_qs, u"edNuevo"_qs).toString(), u"TcxMemo"_qs);
}

// Each class takes only the rules it can honour; deleting an object's last
// permission row takes its bold mark away.
TEST_F(FrmPermTest, ClassesTakeTheirRulesAndTheLastDeletedRuleClearsTheMark)
{
    // One object for each outcome: a data source can only have required fields, an action can only
    // have permissions, and a bound editor can have both.
    const Variant objects = Variant::arrayOf({Variant::arrayOf({u"dsDatos"_qs, u"TDataSource"_qs}),
                                              Variant::arrayOf({u"acBorrar"_qs, u"TAction"_qs}),
                                              Variant::arrayOf({u"edNombre"_qs, u"TcxDBTextEdit"_qs})});
    driveModal<TdlgFrmPerm>([&] { TdlgFrmPerm::ExecuteConfig(-1, u"dlgSonda"_qs, objects); }, [&](TdlgFrmPerm& form) {
        // Returns P for a visible permissions page and R for a visible required page, with a dash
        // for a hidden one; an action gives P-. It uses EXPECT because the ASSERT macros cannot be
        // used in a function that returns a value.
        const auto tabsOf = [&](const QString& object) {
            QString shown;
            EXPECT_TRUE(locateObject(object)) << object.toStdString();
            driveModal<TdlgFrmPermEdit>([&] { form.acEdit->Execute(); }, [&](TdlgFrmPermEdit& edit) {
                shown = QStringLiteral("%1%2").arg(edit.tsPermisos->TabVisible() ? u"P" : u"-",
                                                   edit.tsRequerido->TabVisible() ? u"R" : u"-");
                // Cancelled so that looking at the pages leaves the configuration unchanged for
                // the steps that follow.
                edit.acCancel()->Execute();
            });
            return shown;
        };
        EXPECT_EQ(tabsOf(u"dsDatos"_qs), u"-R"_qs);
        EXPECT_EQ(tabsOf(u"acBorrar"_qs), u"P-"_qs);
        EXPECT_EQ(tabsOf(u"edNombre"_qs), u"PR"_qs);

        addPermission(form, u"acBorrar"_qs, 2, u"Cajeros"_qs);
        // Puts the cursor back on the object, so the editor opens with the permission just added.
        ASSERT_TRUE(locateObject(u"acBorrar"_qs));
        driveModal<TdlgFrmPermEdit>([&] { form.acEdit->Execute(); }, [&](TdlgFrmPermEdit& edit) {
            ASSERT_EQ(mdu->tbFormObjectsPerm->RecordCount(), 1);
            // Level 2 is shown as Protected, and cGrupos shows the group's readable name.
            EXPECT_EQ(mdu->tbFormObjectsPerm->FieldByName(u"Nivel"_qs)->AsString(), u"Protected"_qs);
            EXPECT_EQ(mdu->tbFormObjectsPerm->FieldByName(u"cGrupos"_qs)->AsString(), u"Cajeros"_qs);
            edit.acDelete->Execute();
            EXPECT_EQ(mdu->tbFormObjectsPerm->RecordCount(), 0);
            // Deleting the only row turns the mark back to N at once, before the editor is
            // accepted.
            EXPECT_EQ(edit.DataSet()->FieldByName(u"TIENE_PERMISO"_qs)->AsString(), u"N"_qs);
            edit.acOk()->Execute();
            EXPECT_FALSE(edit.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        form.acOk()->Execute();
        EXPECT_FALSE(form.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(storedObject(u"TIENE_PERMISO"_qs, u"acBorrar"_qs).toString(), u"N"_qs);
    // Counts the whole table, with no filter by form: the rule was added and deleted within one
    // configuration, so no row may remain after the save.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM FORM_OBJECTS_PERM"_qs).toInt(), 0);
}

} // namespace FrmPermTest

#include "test_uFrmPerm.moc"
