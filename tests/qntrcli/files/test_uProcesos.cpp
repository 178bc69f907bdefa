/*
 * Drives the process browser, its sections dialog and the editor of a single section through their
 * actions, and compares the PRCSECDEF rows on the server before and after. Changes gather in the
 * sections dialog's dataset; its OK sends them together and its Cancel drops them. Each modal
 * window is handled by a DriveModal() call, nested where one dialog opens another. The last test
 * also goes around the windows and posts to the dataset directly, to see the server's own refusal.
 */
#include "qntrcli/files/uProcesos.h"
#include "qntrcli/files/uPrcSecDef.h"
#include "qntrcli/files/uPrcSecDefEdit.h"

#include "ProcessesFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "midas/ReconcileErrors.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ProcesosTests {

using ProcesosTest = ProcessesFixture;

// DriveModal() uses these to recognise its window; while the editor is open over the sections
// dialog, the type tells the two apart.
bool isSections(QWidget* w) { return qobject_cast<TdlgPrcSecDef*>(w) != nullptr; }
bool isSection(QWidget* w) { return qobject_cast<TdlgPrcSecDefEdit*>(w) != nullptr; }

// The SQL in these tests writes the same 39 out, so the two have to be changed together.
constexpr int InvoiceProcess = 39;

// The browser on the invoices' process.
TFormPtr<TwndProcesos> processBrowser()
{
    auto browser = CreateUnownedForm<TwndProcesos>();
    // The whole list is fetched first, so that Locate() can find the process wherever it comes.
    browser->acFetchAll()->Execute();
    EXPECT_TRUE(browser->tbProcesos->Locate(u"PRC_ID"_qs, InvoiceProcess));
    return browser;
}

TEST_F(ProcesosTest, SectionsAddedAndRemovedAreSavedTogetherOnOk)
{
    const int before = stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39"_qs).toInt();
    // One section is deleted below, so the process needs some to begin with.
    ASSERT_GT(before, 0);
    auto browser = processBrowser();
    // The function runs while Execute() is still waiting for the dialog, so it must close the
    // dialog itself, here with OK at its end.
    DriveModal([&] { browser->acEdit()->Execute(); }, isSections, [&](QWidget* window) {
        auto& sections = *qobject_cast<TdlgPrcSecDef*>(window);
        EXPECT_EQ(sections.windowTitle(), u"Configuración de Proceso"_qs);
        EXPECT_EQ(sections.lbProceso->text(), u"Factura de clientes"_qs);
        DriveModal([&] { sections.acInsert->Execute(); }, isSection, [&](QWidget* inner) {
            auto& section = *qobject_cast<TdlgPrcSecDefEdit*>(inner);
            EXPECT_TRUE(section.windowTitle().startsWith(u"Definición de Proceso [PRCSECDEF_ID = "_qs));
            // The combo and the field under it are both set, here and for the table, so the row
            // holds the values whether or not the combo writes them through.
            section.cbSeccion->SetEditValue(4);
            section.DataSet()->FieldByName(u"PRCSEC_ID"_qs)->SetAsInteger(4);
            section.DataSet()->FieldByName(u"TBL_ID"_qs)->SetAsInteger(8902);
            section.cbTabla->SetEditValue(8902);
            section.edValor->setFocus();
            // Ten digits are typed and nine are kept; the largest such number, 999999999, fits in
            // a 32-bit integer.
            QTest::keyClicks(section.edValor, u"1234567890"_qs);
            EXPECT_EQ(section.edValor->text(), u"123456789"_qs);
            // With the text selected, the 2 replaces the nine digits; otherwise the full box would
            // have no room for it.
            section.edValor->selectAll();
            QTest::keyClicks(section.edValor, u"2"_qs);
            section.acOk()->Execute();
        });
        TFBClientDataSet& list = *sections.DataSet();
        // After the editor's OK the new row is in the dialog's list, with the 2 typed above as its
        // ID and the names of section and table already filled in.
        ASSERT_TRUE(list.Locate(u"ID"_qs, 2));
        EXPECT_EQ(list.FieldByName(u"PRC_SECCION"_qs)->AsString(), u"Definiciones de comprobante"_qs);
        EXPECT_EQ(list.FieldByName(u"TABLA"_qs)->AsString(), u"CBTE_DEF"_qs);
        // Nothing reaches the server before OK.
        EXPECT_EQ(stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39"_qs).toInt(), before);
        ASSERT_TRUE(list.Locate(u"PRCSEC_ID"_qs, 3));
        // Answers the confirmation that acDelete is about to ask; it has to be queued before the
        // action runs.
        boxes.answers = {mrYes};
        sections.acDelete->Execute();
        sections.acOk()->Execute();
    });
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.first().text, u"Se eliminará el registro seleccionado.\r\nEsta operación no se puede "
                                        "deshacer.\r\r\n¿Desea proceder con la eliminación?"_qs);
    EXPECT_EQ(boxes.boxes.first().caption, u"Advertencia"_qs);
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39 AND PRCSEC_ID = 4 AND ID = 2 "
                     "AND TBL_ID = 8902"_qs)
                  .toInt(),
              1);
    // One section added and one deleted leave the count as it was, which is why the new row is
    // looked up by its values just above.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39"_qs).toInt(), before);
}

TEST_F(ProcesosTest, ADeletionIsUndoneByClosingWithoutOk)
{
    const QVariant before = stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39"_qs);
    auto browser = processBrowser();
    DriveModal([&] { browser->acEdit()->Execute(); }, isSections, [&](QWidget* window) {
        auto& sections = *qobject_cast<TdlgPrcSecDef*>(window);
        TFBClientDataSet& list = *sections.DataSet();
        const int rows = list.RecordCount();
        // The first answer confirms the deletion; the second is at hand for a question on closing
        // with changes pending.
        boxes.answers = {mrYes, mrYes};
        sections.acDelete->Execute();
        EXPECT_EQ(list.RecordCount(), rows - 1);
        sections.acCancel()->Execute();
        EXPECT_FALSE(sections.isVisible());
        EXPECT_EQ(list.RecordCount(), rows);
        // The deleted row is back and no change is pending, so a later save through this dataset
        // could not send the deletion after all.
        EXPECT_EQ(list.ChangeCount(), 0);
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM PRCSECDEF WHERE PRC_ID = 39"_qs), before);
}

// Kind 3 opens the value-state rules on the row's rule; kind 4 the
// definition's properties, but not for definition 0; other kinds nothing.
TEST_F(ProcesosTest, ADoubleClickOpensTheDetailOfValueAndDefinitionSections)
{
    // Definition 0 and a section of kind 1 are added as the two rows that must open nothing.
    exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (39, 4, 0), (39, 1, 7)"_qs);
    const int rule = stored(u"SELECT MIN(ID) FROM PRCSECDEF WHERE PRC_ID = 39 AND PRCSEC_ID = 3"_qs).toInt();
    // ID > 0 leaves out the definition 0 just inserted, which would otherwise be the minimum.
    const int definition = stored(u"SELECT MIN(ID) FROM PRCSECDEF WHERE PRC_ID = 39 AND PRCSEC_ID = 4 AND ID > 0"_qs).toInt();
    auto browser = processBrowser();
    DriveModal([&] { browser->acView()->Execute(); }, isSections, [&](QWidget* window) {
        auto& sections = *qobject_cast<TdlgPrcSecDef*>(window);
        sections.UpdateActions();
        // Opened for viewing, the dialog allows neither adding nor deleting, but the details can
        // still be opened.
        EXPECT_FALSE(sections.acInsert->Enabled());
        EXPECT_FALSE(sections.acDelete->Enabled());
        TFBClientDataSet& list = *sections.DataSet();
        const auto open = [&](int kind, int id) {
            // Finds the row by both fields at once. A failed ASSERT leaves only this lambda, and
            // the calls after it still run.
            ASSERT_TRUE(list.Locate(u"PRCSEC_ID;ID"_qs, Variant::arrayOf({kind, id})));
            sections.ShowSectionDetail();
        };
        open(3, rule);
        open(4, definition);
        open(4, 0);
        open(1, 7);
        sections.acCancel()->Execute();
    });
    // Four rows were opened, and a single entry in each list shows that definition 0 and kind 1
    // did nothing.
    EXPECT_EQ(valueRules, QList<int>{rule});
    EXPECT_EQ(definitionProperties, QList<int>{definition});
    EXPECT_FALSE(mdq->tbBzoPropDefEdit->Active());
}

TEST_F(ProcesosTest, AClerkViewsTheSectionsButTheClientAndTheServerRefuseHisEdit)
{
    loginAsClerk();
    auto browser = processBrowser();
    browser->acEdit()->Execute();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes.first().text, u"No tiene permiso para efectuar esta operación."_qs);
    EXPECT_EQ(boxes.boxes.first().caption, u"Información"_qs);
    DriveModal([&] { browser->acView()->Execute(); }, isSections,
               [](QWidget* window) { qobject_cast<TdlgPrcSecDef*>(window)->acCancel()->Execute(); });

    // The sum of the IDs is compared because changing an ID would leave the number of rows the
    // same.
    const QVariant before = stored(u"SELECT SUM(ID) FROM PRCSECDEF WHERE PRC_ID = 39"_qs);
    // Using the dataset without the browser passes by the client's permission check, so the
    // refusal that follows comes from applying the update.
    TFBClientDataSet& sections = *mdq->tbPrcSecDef;
    sections.Params().ParamByName(u"PRC_ID"_qs).SetAsInteger(InvoiceProcess);
    sections.Open();
    ASSERT_FALSE(sections.IsEmpty());
    sections.Edit();
    sections.FieldByName(u"ID"_qs)->SetAsInteger(999);
    // Post() succeeds because it only stores the change on the client; CheckApplyUpdates() is what
    // sends it.
    sections.Post();
    EXPECT_THROW(CheckApplyUpdates(sections, 0, true), Exception);
    // The refused change is still pending in this shared dataset and has to be dropped before it
    // is closed.
    sections.CancelUpdates();
    sections.Close();
    EXPECT_EQ(stored(u"SELECT SUM(ID) FROM PRCSECDEF WHERE PRC_ID = 39"_qs), before);
}

} // namespace ProcesosTests
