/*
 * Tests the property and unit dialogs and the property browser on top of a test main form. The
 * dialogs edit the shared datasets in mdg, so the tests write fields there directly and then
 * confirm through the dialog's own action. Saved data is checked either with SQL or in the
 * dataset. Modal dialogs run inside driveModal, nested when a unit is added from the open property
 * dialog. Action states are refreshed by hand with UpdateActions() before they are checked or an
 * action is confirmed.
 */
#include "qntrcli/services/uInmueble.h"

#include "ClientNeighboursFixture.h"
#include "common/Currency.h"
#include "qntrcli/core/TestMainForm.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/services/uInmuebleUnidad.h"
#include "qntrcli/services/uInmuebles.h"
#include "midas/Params.h"
#include "vcl/Actions.h"
#include "vcl/Application.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QRegularExpression>
#include <QToolButton>

#include <optional>

namespace InmuebleTest {

class InmuebleTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mainForm = CreateTestMainForm();
        grids.emplace();
        RegisterServicesMenuActions();
    }

    void TearDown() override
    {
        mainForm.reset();
        // Leaves the application without a main form, so that it keeps no pointer to the one just
        // destroyed.
        TApplication::Instance()->SetMainForm(nullptr);
        grids.reset();
        ClientNeighboursFixture::TearDown();
    }

    TField* field(TClientDataSet* rows, const char* name) const { return rows->FieldByName(QString::fromLatin1(name)); }

    // Confirms a dialog and checks the outcome. An empty Message means the dialog must close; any
    // other means it must stay open having shown exactly that one text.
    template <class Dialog>
    void ok(Dialog& dialog, const QString& Message)
    {
        // Boxes from earlier steps would otherwise be compared with Message as well.
        boxes.boxes.clear();
        dialog.UpdateActions();
        dialog.acOk()->trigger();
        if (Message.isEmpty()) {
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        } else {
            EXPECT_TRUE(dialog.isVisible()) << Message.toStdString();
            EXPECT_EQ(boxTexts(), QStringList{Message});
        }
    }

    // A unit of Type through its dialog, with surfaces and a parking-space number.
    void addUnit(TdlgInmueble& owner, int Type, int Surface, int Percent)
    {
        owner.UpdateActions();
        // The property dialog is itself modal at this point, so this driveModal runs inside the
        // one that opened it.
        driveModal<TdlgInmuebleUnidad>([&] { owner.acInsert->trigger(); }, [&](TdlgInmuebleUnidad& unit) {
            EXPECT_EQ(unit.windowTitle(), u"Unidad"_qs);
            EXPECT_EQ(unit.lbInmueble->text(), u"Casa Oroño"_qs);
            field(mdg->tbInmuebleUnidad, "INMUEBLE_TIPO_ID")->SetAsInteger(Type);
            field(mdg->tbInmuebleUnidad, "SUPERFICIE")->SetAsCurrency(Currency::fromInt(Surface));
            // The unit's own surface equals its total, so a unit of 120 has 120 here.
            field(mdg->tbInmuebleUnidad, "SUPERFICIE_PROPIA")->SetAsCurrency(Currency::fromInt(Surface));
            field(mdg->tbInmuebleUnidad, "SUPERFICIE_COMUN")->SetAsCurrency(Currency());
            field(mdg->tbInmuebleUnidad, "SUPERFICIE_PORC")->SetAsCurrency(Currency::fromInt(Percent));
            ok(unit, {});
        });
    }

    TFormPtr<TForm> mainForm;
    // Optional so that it can start in SetUp and end in TearDown, after the main form is gone.
    std::optional<TemporaryGridsFolder> grids;
};

// A new property shows the base locality, is refused without units, and is
// saved with its units and the locality chosen; its units' footer adds the
// surfaces in square metres.
TEST_F(InmuebleTest, APropertyIsSavedWithItsUnitsAndTheLocalityChosen)
{
    const int base = scalar(u"SELECT MIN(LOC_ID) FROM LOCALIDADES"_qs).toInt();
    const int other = scalar(u"SELECT MAX(LOC_ID) FROM LOCALIDADES"_qs).toInt();
    // With a single locality both ids would be equal, and the final check could not tell the
    // chosen one from the base one.
    ASSERT_NE(base, other);
    // Set before the dialog opens, since a new property takes its locality from here.
    ParamSys().LocBase = base;
    TwndInmuebles* window = ShowMDIChild<TwndInmuebles>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), u"Inmuebles"_qs);

    driveModal<TdlgInmueble>([&] { window->acInsert()->trigger(); }, [&](TdlgInmueble& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Inmueble"_qs);
        EXPECT_EQ(dialog.pcInmueble->ActivePage(), dialog.tsInmueble);
        EXPECT_TRUE(dialog.tsUnidades->Caption().startsWith(u"&2. "_qs));
        EXPECT_EQ(dialog.frmLocalidad->LocID(), base);
        TFBClientDataSet* property = mdg->tbInmueble;
        field(property, "DESCRIPCION")->SetAsString(u"Casa Oroño"_qs);
        field(property, "CALLE")->SetAsString(u"Bv. Oroño"_qs);
        field(property, "NRO_PUERTA")->SetAsString(u"1540"_qs);
        field(property, "SUPERFICIE_TOTAL")->SetAsCurrency(Currency::fromInt(300));
        // Chosen before the refused confirmation, so the final query also shows that the choice
        // survives it.
        dialog.frmLocalidad->SetLocID(other);
        ok(dialog, u"Debe ingresar al menos una unidad para el inmueble."_qs);

        dialog.pcInmueble->SetActivePage(dialog.tsUnidades);
        addUnit(dialog, 2, 120, 60);
        addUnit(dialog, 4, 80, 40);
        // Column 4 adds the surfaces, 120 + 80 = 200; column 7 adds the percentages, 60 + 40 =
        // 100, and its text carries the same unit.
        EXPECT_EQ(dialog.grdUnidades->FooterSummaryText(4), u"200,0000 m2"_qs);
        EXPECT_EQ(dialog.grdUnidades->FooterSummaryText(7), u"100,0000 m2"_qs);
        // Keeps only the hidden columns whose text contains "m2" or "%"; the result must be empty.
        EXPECT_EQ(columnsOutOfSight(*dialog.grdUnidades).filter(QRegularExpression(u"m2|%"_qs)), QStringList())
            << "the surfaces and their sums in sight";
        // The same dialog that was refused above now closes, as it has two units.
        ok(dialog, {});
    });
    // Read back with SQL, so the check covers what was stored and not what the dataset still
    // holds.
    EXPECT_EQ(scalar(u"SELECT LOC_ID FROM INMUEBLES WHERE DESCRIPCION = 'Casa Oroño'"_qs).toInt(), other);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INMUEBLES_UNIDAD u JOIN INMUEBLES i ON i.INMUEBLE_ID = u.INMUEBLE_ID "
                     "WHERE i.DESCRIPCION = 'Casa Oroño'"_qs)
                  .toInt(),
              2);
}

// "Cochera :" is open only for a parking space; a number typed there stays
// when the type changes, and the type's name is stored with the unit.
TEST_F(InmuebleTest, OnlyAParkingSpaceTakesAParkingNumber)
{
    const int building = scalar(u"SELECT INMUEBLE_ID FROM INMUEBLES WHERE DESCRIPCION = 'Edificio Córdoba'"_qs).toInt();
    mdg->tbInmueble->Close();
    // The parameter is set while the dataset is closed, so that Open() fetches this building.
    mdg->tbInmueble->Params().ParamByName(u"INMUEBLE_ID"_qs).SetAsInteger(building);
    mdg->tbInmueble->Open();
    mdg->tbInmueble->Edit();
    // Opens the unit dialog directly, without the property dialog, so the test itself has to load
    // the property and put it in edit mode first.
    driveModal<TdlgInmuebleUnidad>([] { ExecuteInsert<TdlgInmuebleUnidad>(false); }, [&](TdlgInmuebleUnidad& unit) {
        EXPECT_EQ(unit.lbInmueble->text(), u"Edificio Córdoba"_qs);
        field(mdg->tbInmuebleUnidad, "INMUEBLE_TIPO_ID")->SetAsInteger(1);
        EXPECT_TRUE(unit.edCochera->isEnabled());
        field(mdg->tbInmuebleUnidad, "NRO_COCHERA")->SetAsString(u"7"_qs);
        // Going from type 1 to type 2 disables the box, yet the 7 entered under type 1 must still
        // be there after the dialog closes.
        field(mdg->tbInmuebleUnidad, "INMUEBLE_TIPO_ID")->SetAsInteger(2);
        EXPECT_FALSE(unit.edCochera->isEnabled());
        for (const char* surface : {"SUPERFICIE", "SUPERFICIE_PROPIA", "SUPERFICIE_COMUN", "SUPERFICIE_PORC"})
            field(mdg->tbInmuebleUnidad, surface)->SetAsCurrency(Currency::fromInt(1));
        ok(unit, {});
    });
    EXPECT_EQ(field(mdg->tbInmuebleUnidad, "NRO_COCHERA")->AsString(), u"7"_qs);
    // The test set only the type's id, 2; the name was filled in along the way.
    EXPECT_EQ(field(mdg->tbInmuebleUnidad, "INMUEBLE_TIPO")->AsString(), u"Departamento"_qs);
    // Ends the edit begun above without posting it and leaves the shared dataset closed.
    mdg->tbInmueble->Cancel();
    mdg->tbInmueble->Close();
}

// The units' state on the box's date, the working date when it is empty;
// the pictures of the property chosen load with their page; the list's
// edit actions rest on the other pages.
TEST_F(InmuebleTest, TheBrowserShowsUnitStatesAndPicturesOnTheirPages)
{
    // Fixed so that the date filled into the empty box is known: 01/06/2026.
    setWorkDate(2026, 6, 1);
    TwndInmuebles* window = ShowMDIChild<TwndInmuebles>();
    ASSERT_NE(window, nullptr);
    window->DoSearch(true);
    ASSERT_TRUE(window->tbInmuebles->Locate(u"DESCRIPCION"_qs, u"Edificio Córdoba"_qs));

    window->pcData()->SetActivePage(window->tsEstado);
    window->UpdateActions();
    EXPECT_FALSE(window->acEdit()->isEnabled());
    EXPECT_FALSE(window->acRefresh()->isEnabled());
    window->edFecha->clear();
    window->acConsultar->trigger();
    EXPECT_EQ(window->edFecha->text(), u"01/06/2026"_qs);
    ASSERT_TRUE(window->tbInmueblesUnidades->Locate(u"DPTO"_qs, u"A"_qs));
    EXPECT_EQ(field(window->tbInmueblesUnidades, "ESTADO")->AsString(), u"Alquilada"_qs);
    // Typed without separators: 01062024 is 1 June 2024. The same unit is rented on the first date
    // and available on this one, so the state must come from the date asked for.
    window->edFecha->setText(u"01062024"_qs);
    window->acConsultar->trigger();
    // Located again, so the check does not rely on where the new query leaves the cursor.
    ASSERT_TRUE(window->tbInmueblesUnidades->Locate(u"DPTO"_qs, u"A"_qs));
    EXPECT_EQ(field(window->tbInmueblesUnidades, "ESTADO")->AsString(), u"Disponible"_qs);

    window->pcData()->SetActivePage(window->tsImagenes);
    // Nothing here opens the pictures' dataset explicitly; changing the page does it, and going
    // back to the data page below closes it.
    ASSERT_TRUE(window->tbBzoImages->Active());
    ASSERT_EQ(window->tbBzoImages->RecordCount(), 1);
    EXPECT_EQ(window->lbImagen->text(), u"Fachada"_qs);
    EXPECT_TRUE(window->dbImagen->HasPicture());
    window->UpdateActions();
    EXPECT_TRUE(window->acImgPreview->isEnabled());
    EXPECT_FALSE(window->acView()->isEnabled());
    // The clerk reaches the pictures' actions from the bar's "Imágenes".
    QStringList linked;
    for (TNavBarGroup* group : window->nbNavBar()->Groups())
        for (int i = 0; group->Caption() == u"Imágenes"_qs && i < group->LinkCount(); ++i)
            linked.append(group->Link(i)->defaultAction()->objectName());
    // Compares the whole list, so a missing, extra or reordered link fails.
    EXPECT_EQ(linked, (QStringList{u"acImgAgregar"_qs, u"acImgEditar"_qs, u"acImgPreview"_qs}));
    window->pcData()->SetActivePage(window->tsData());
    EXPECT_FALSE(window->tbBzoImages->Active());
    window->UpdateActions();
    EXPECT_TRUE(window->acEdit()->isEnabled());
}

} // namespace InmuebleTest
