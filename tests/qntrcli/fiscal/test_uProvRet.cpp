/*
 * Exercises the assignment of withholdings to a provider, mostly through nested modal dialogs: the
 * provider dialog opens the assignment dialog, which in turn can open the picker. Assignments
 * gather as rows of mdp->tbProvRet while the provider dialog is open, so the tests count rows
 * there and query PROV_RET only after the provider has been accepted. Refusals and questions are
 * observed through the recorded message boxes. The last test leaves the dialogs out and calls the
 * static overlap check on a row it posts itself.
 */
#include "qntrcli/fiscal/uProvRet.h"

#include "qntrcli/persons/RoleDialogsFixture.h"
#include "common/DateTime.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/fiscal/FiscalServices.h"
#include "qntrcli/fiscal/uFrameRetencion.h"
#include "qntrcli/fiscal/uSelectRetencion.h"
#include "qntrcli/persons/uProveedor.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <QKeyEvent>

#include <gtest/gtest.h>

namespace ProvRetTest {

TDateTime day(int year, int month, int dayOfMonth)
{
    return TDateTime::encodeDate(year, month, dayOfMonth);
}

// Adds the fiscal services to the role dialogs' fixture, and the id of the demo withholding RGAN94
// that the tests here work with.
class ProvRetTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be checked here before the data modules are used.
        if (HasFatalFailure())
            return;
        RegisterFiscalServices();
        // Set after the base SetUp, which saves the parameters first; its TearDown then puts the
        // saved values back.
        ParamSys().CodProvAuto = true;
        ParamSys().ProvCtaCteAuto = false;
        // Looked up by article code, so the tests don't depend on a fixed id. A result that is no
        // number converts to 0, which the assertion below rejects.
        retID = scalar(u"SELECT r.RET_ID FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                       "WHERE a.COD_ART = 'RGAN94'"_qs)
                    .toInt();
        ASSERT_GT(retID, 0);
    }

    // The clerk types the withholding's code and presses Enter.
    static void chooseByCode(TdlgProvRet& dialog, const QString& code)
    {
        typeInto(dialog.frmRet->edCodRet(), code);
        // sendEvent returns only when the key has been handled. If the code is unknown the picker
        // opens inside this call, so the caller must wrap chooseByCode in a driveModal for the
        // picker.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog.frmRet->edCodRet(), &enter);
    }

    static void setPeriod(TdlgProvRet& dialog, TDateTime from, TDateTime to)
    {
        // The dates go straight into the dialog's dataset, bypassing its date editors, so the
        // dialog must already be open on its record.
        dialog.DataSet()->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(from);
        dialog.DataSet()->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(to);
    }

    // The provider dialog's "Nuevo" or "Editar" on its withholdings page.
    static void runOnRetentionsPage(TdlgProveedor& provider, TAction* action,
                                    const std::function<void(TdlgProvRet&)>& drive)
    {
        // The page is made active before the actions are refreshed, so the check below sees their
        // state for this page.
        provider.pcDatos->SetActivePage(provider.tsProvRet);
        provider.UpdateActions();
        // This assertion returns from the helper only: drive would not run, but the calling test
        // would carry on with its next line.
        ASSERT_TRUE(action->Enabled());
        driveModal<TdlgProvRet>([action] { action->Execute(); }, drive);
    }

    int retID = 0;
};

// A withholding added to a new provider and then edited is saved with the
// provider in its one save, linked to it, and comes back when it reopens.
TEST_F(ProvRetTest, AWithholdingAddedAndEditedIsSavedWithTheNewProvider)
{
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
        newPerson(dialog, u"30555666"_qs, u"Giménez"_qs);
        runOnRetentionsPage(dialog, dialog.acInsert, [&](TdlgProvRet& assignment) {
            // Only the text before the first " - " is compared: a title "Asignación de retención -
            // X" would give "Asignación de retención".
            EXPECT_EQ(assignment.windowTitle().section(u" - "_qs, 0, 0), u"Asignación de retención"_qs);
            chooseByCode(assignment, u"RGAN94"_qs);
            EXPECT_EQ(assignment.frmRet->RetID(), retID);
            setPeriod(assignment, day(2026, 1, 1), day(2026, 12, 31));
            assignment.acOk()->Execute();
            EXPECT_FALSE(assignment.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        ASSERT_EQ(mdp->tbProvRet->RecordCount(), 1);
        // The row already shows the definition's code and abbreviation while the provider itself
        // is still unsaved.
        EXPECT_EQ(mdp->tbProvRet->FieldByName(u"COD_RET"_qs)->AsString(), u"RGAN94"_qs);
        EXPECT_EQ(mdp->tbProvRet->FieldByName(u"RET_ABREV"_qs)->AsString(), u"GAN"_qs);
        // Edit works on the current row, which is the only one at this point.
        runOnRetentionsPage(dialog, dialog.acEdit, [&](TdlgProvRet& assignment) {
            // Type and code are locked while editing, so an existing assignment can't be moved to
            // another withholding; its note can still be changed.
            EXPECT_FALSE(assignment.cbRetTipo->isEnabled());
            EXPECT_FALSE(assignment.frmRet->edCodRet()->isEnabled());
            EXPECT_EQ(assignment.frmRet->RetID(), retID);
            typeInto(assignment.edNota, u"Certificado en trámite"_qs);
            assignment.acOk()->Execute();
            EXPECT_FALSE(assignment.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        accept(dialog);
    });
    // The test never sees the new provider's id, so it goes from surname to person and from person
    // to provider. A missing row ends as 0 and stops the test below.
    const int provID =
        scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE PER_ID = ?"_qs, {perIDOf(u"Giménez"_qs)}).toInt();
    ASSERT_GT(provID, 0);
    // The note was typed only on the second visit, so matching on it shows that the edit reached
    // the database and not just the first insert.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PROV_RET WHERE PROV_ID = ? AND RET_ID = ? AND NOTA = ?"_qs,
                     {provID, retID, u"Certificado en trámite"_qs})
                  .toInt(),
              1);

    driveModal<TdlgProveedor>([&] { EditProveedor(provID); }, [&](TdlgProveedor& dialog) {
        // A single row also shows that the edit changed the first assignment instead of adding a
        // second one.
        ASSERT_EQ(mdp->tbProvRet->RecordCount(), 1);
        EXPECT_EQ(mdp->tbProvRet->FieldByName(u"COD_RET"_qs)->AsString(), u"RGAN94"_qs);
        EXPECT_EQ(mdp->tbProvRet->FieldByName(u"NOTA"_qs)->AsString(), u"Certificado en trámite"_qs);
        dialog.acCancel()->Execute();
    });
}

// A code no definition has opens the picker: cancelled, nothing is chosen
// and the save is refused keeping what was typed; a definition picked there
// (of the type chosen) is loaded.
TEST_F(ProvRetTest, AnUnknownCodeOpensThePickerAndNoWithholdingIsRefused)
{
    driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
        newPerson(dialog, u"30666777"_qs, u"Herrera"_qs);
        runOnRetentionsPage(dialog, dialog.acInsert, [&](TdlgProvRet& assignment) {
            driveModal<TdlgSelectRetencion>([&] { chooseByCode(assignment, u"NOEXISTE"_qs); },
                                            [](TdlgSelectRetencion& picker) { picker.SetModalResult(mrCancel); });
            // -1 is the frame's value for no withholding chosen, which makes the OK below fail.
            EXPECT_EQ(assignment.frmRet->RetID(), -1);
            typeInto(assignment.edNota, u"Sin código"_qs);
            assignment.acOk()->Execute();
            EXPECT_TRUE(assignment.isVisible());
            EXPECT_TRUE(boxTexts().contains(u"Debe seleccionar una retención."_qs)) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(assignment.edNota->text(), u"Sin código"_qs);

            const int type = scalar(u"SELECT RET_TIPO_ID FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).toInt();
            // A type without definitions.
            const int otherType = scalar(u"SELECT MIN(t.RET_TIPO_ID) FROM RET_TIPOS t WHERE NOT EXISTS "
                                         "(SELECT 1 FROM RETENCIONES r WHERE r.RET_TIPO_ID = t.RET_TIPO_ID)"_qs)
                                      .toInt();
            // With a type that no definition has, the picker's search must come back empty, which
            // shows that the type box narrows the list.
            assignment.cbRetTipo->SetEditValue(otherType);
            driveModal<TdlgSelectRetencion>([&] { chooseByCode(assignment, u"OTRO"_qs); },
                                            [&](TdlgSelectRetencion& picker) {
                                                picker.DoSearch(true);
                                                EXPECT_EQ(picker.tbRetenciones->RecordCount(), 0);
                                                picker.SetModalResult(mrCancel);
                                            });
            assignment.cbRetTipo->SetEditValue(type);
            EXPECT_EQ(assignment.frmRet->RetTipoFilter(), type);
            // OTRO is no definition's code, yet one row is expected: the search goes by the chosen
            // type and not by the text typed. With one row, acSelect can only take RGAN94.
            driveModal<TdlgSelectRetencion>([&] { chooseByCode(assignment, u"OTRO"_qs); },
                                            [&](TdlgSelectRetencion& picker) {
                                                picker.DoSearch(true);
                                                EXPECT_EQ(picker.tbRetenciones->RecordCount(), 1);
                                                picker.acSelect()->Execute();
                                            });
            EXPECT_EQ(assignment.frmRet->RetID(), retID);
            EXPECT_EQ(assignment.frmRet->edRet()->text(), u"Retención Ganancias - Locaciones de obra"_qs);
            assignment.acCancel()->Execute();
        });
        // Cancelling the assignment must also drop the row being added, even though a withholding
        // had been loaded into it.
        EXPECT_EQ(mdp->tbProvRet->RecordCount(), 0);
        dialog.acCancel()->Execute();
    });
}

// The same withholding in a period that shares a day with another of the
// provider's: the strict type refuses, the flexible one asks (Yes keeps
// it), an empty type box skips the control.
TEST_F(ProvRetTest, AnOverlappingAssignmentFollowsItsTypesControl)
{
    // In each case the first assignment covers 1 January to 31 December 2024 and the second 31
    // December 2024 to 30 June 2025, so they share exactly one day. The fields say how the second
    // one must fare.
    const struct
    {
        const char* control; // PROV_RET_CTRL of the type; nullptr leaves the box empty
        // 0 queues no answer, for the cases where no question is expected.
        int answer;
        bool kept;
        bool asked;
    } cases[]{{"E", 0, false, false}, {"F", mrNo, false, true}, {"F", mrYes, true, true}, {nullptr, 0, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control ? c.control : "none");
        // The last case leaves the type's control as the previous one stored it, "F". The missing
        // question is therefore due to the empty type box and not to the type's setting.
        if (c.control)
            exec(u"UPDATE RET_TIPOS SET PROV_RET_CTRL = ? WHERE RET_TIPO_ID = "
                 "(SELECT RET_TIPO_ID FROM RETENCIONES WHERE RET_ID = ?)"_qs,
                 {QString::fromLatin1(c.control), retID});
        // Boxes pile up across the cases; without this, a message from an earlier case would count
        // as told or asked in this one.
        boxes.boxes.clear();
        if (c.answer)
            boxes.answers = {c.answer};
        driveModal<TdlgProveedor>([] { NewProveedor(); }, [&](TdlgProveedor& dialog) {
            newPerson(dialog, u"30777888"_qs, u"Ibáñez"_qs);
            for (TDateTime start : {day(2024, 1, 1), day(2024, 12, 31)}) {
                const bool second = start == day(2024, 12, 31);
                runOnRetentionsPage(dialog, dialog.acInsert, [&](TdlgProvRet& assignment) {
                    // The type is chosen before the code, since the control under test belongs to
                    // the type in the box.
                    if (c.control)
                        assignment.cbRetTipo->SetEditValue(
                            scalar(u"SELECT RET_TIPO_ID FROM RETENCIONES WHERE RET_ID = ?"_qs, {retID}).toInt());
                    chooseByCode(assignment, u"RGAN94"_qs);
                    setPeriod(assignment, start, second ? day(2025, 6, 30) : day(2024, 12, 31));
                    assignment.acOk()->Execute();
                    // A refused dialog stays open, so the test has to cancel it. The first
                    // assignment is never refused, having nothing to overlap.
                    if (second && !c.kept) {
                        EXPECT_TRUE(assignment.isVisible());
                        assignment.acCancel()->Execute();
                    }
                });
            }
            EXPECT_EQ(mdp->tbProvRet->RecordCount(), c.kept ? 2 : 1);
            const QString message =
                u"El código de retención [RGAN94] ya ha sido asignado a este proveedor en el período."_qs;
            // The refusal and the question begin with the same sentence. The refusal must equal it
            // exactly, while the question continues after it, so a question never counts as told.
            bool told = false;
            bool asked = false;
            for (const auto& box : boxes.boxes) {
                told = told || box.text == message;
                asked = asked || box.text.startsWith(message + u"\r\r\n¿Desea continuar igualmente?"_qs);
            }
            EXPECT_EQ(told, c.control && QString::fromLatin1(c.control) == u"E"_qs) << boxTexts().join(u'\n').toStdString();
            EXPECT_EQ(asked, c.asked);
            // The provider is never saved, so each case starts again with the same document and
            // surname and no earlier assignments.
            dialog.acCancel()->Execute();
        });
    }
}

// Periods that share a day overlap, end points included; the other rows
// of the same withholding only.
TEST_F(ProvRetTest, IsAsignadaComparesPeriodsWithTheOtherAssignmentsOfTheWithholding)
{
    // IsAsignada receives no provider, so the rows to compare with must stand in the data module.
    // tbProvRet isn't opened by itself here: it becomes usable through the open provider record,
    // which is why that is inserted first.
    TFBClientDataSet* provider = mdp->tbProveedor;
    provider->Params().ParamByName(u"PROV_ID"_qs).SetAsInteger(-1);
    provider->Open();
    provider->Insert();
    TFBClientDataSet* rows = mdp->tbProvRet;
    rows->Append();
    rows->FieldByName(u"RET_ID"_qs)->SetAsInteger(retID);
    rows->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(day(2024, 1, 1));
    rows->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(day(2024, 12, 31));
    rows->Post();
    // Read after Post, to pass the row's own id to the check in one of the cases.
    const int stored = rows->FieldByName(u"PROV_RET_ID"_qs)->AsInteger();
    const struct
    {
        int ret;
        // The assignment to leave out of the comparison, as when a row is checked against the
        // others while being edited. -99 matches no row; with the stored id, a period inside 2024
        // no longer overlaps.
        int provRet;
        TDateTime from;
        TDateTime to;
        // The stored row ends on 31 December 2024: a period starting that day overlaps, one
        // starting on 1 January 2025 doesn't. The last case runs backwards, from June to March
        // 2024, and counts as no overlap although both dates fall inside the stored period.
        bool overlaps;
    } cases[]{
        {retID, -99, day(2024, 12, 31), day(2025, 6, 30), true},
        {retID, -99, day(2025, 1, 1), day(2025, 6, 30), false},
        {retID, -99, day(2023, 1, 1), day(2025, 1, 1), true},
        {retID, -99, day(2024, 3, 1), day(2024, 4, 1), true},
        {retID, -99, day(2023, 1, 1), day(2023, 12, 31), false},
        {retID, stored, day(2024, 3, 1), day(2024, 4, 1), false},
        {retID + 1, -99, day(2024, 3, 1), day(2024, 4, 1), false},
        {retID, -99, day(2024, 6, 1), day(2024, 3, 1), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TdlgProvRet::IsAsignada(c.ret, c.provRet, c.from, c.to), c.overlaps)
            << c.from.toQDate().toString().toStdString() << " " << c.to.toQDate().toString().toStdString();
    // The provider and its assignment exist only in the client datasets; cancelling before closing
    // discards them without a save.
    provider->Cancel();
    provider->Close();
}

} // namespace ProvRetTest
