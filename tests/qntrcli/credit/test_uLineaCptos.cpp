/*
 * Drives the credit line dialog and the dialogs of its detail rows through their actions, and
 * checks what they refuse, lock and store. A test opens the line with RunLinea inside driveModal,
 * whose second callable works on the open dialog, and row dialogs are nested inside that one the
 * same way. The dialogs edit the shared datasets of mdg, so the tests mostly write fields there
 * instead of using controls. Message boxes are collected in the fixture's boxes: a test clears the
 * list before an action and queues its answers beforehand. The last test leaves the dialogs and
 * checks the lines browser against dates set by SQL.
 */
#include "RenumberedCreditDefinitions.h"
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/credit/uLinea.h"
#include "qntrcli/credit/uLineaCptos.h"
#include "qntrcli/credit/uLineaDocumentos.h"
#include "qntrcli/credit/uLineaGtias.h"
#include "qntrcli/credit/uLineaReportes.h"
#include "qntrcli/credit/uLineas.h"
#include "vcl/PageControl.h"
#include "vcl/CheckBoxes.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

#include <QTabWidget>

#include <gmock/gmock.h>

#include <functional>

namespace LineaCptosTests {

// Shortcuts to the datasets of mdg that the open dialogs work on. Nothing is cached here, so a
// helper sees the current record at the time of the call.
class LineaCptosTest : public ClientNeighboursFixture
{
public:
    TFBClientDataSet& line() const { return *mdg->tbLineaCredito; }
    TFBClientDataSet& concepts() const { return *mdg->tbLineaArt; }
    TField* conceptField(const char* name) const { return concepts().FieldByName(QString::fromLatin1(name)); }
    // Changes the definition of the line being edited, also while a concept dialog is open above
    // it. Edit is called only from browse, since a line in insert already accepts values; the
    // change is left unposted here.
    void setLineDefinition(int definition) const
    {
        if (line().State() == dsBrowse)
            line().Edit();
        line().FieldByName(u"CBTEDEF_ID"_qs)->SetAsInteger(definition);
    }
    // The lowest article id of a class. With no such article MIN gives NULL, which toInt turns
    // into 0, hence the callers' checks for an id above 0.
    int article(int type) { return scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = ?"_qs, {type}).toInt(); }

    // Opens a new line on the tab of list and runs its Insert.
    template <class Dialog>
    void onNewRow(TdlgLinea& dialog, QWidget* tab, const std::function<void(Dialog&)>& drive)
    {
        // One acInsert serves all the tabs, so the tab must be in front before the action is
        // updated and run; it decides which row dialog opens.
        dialog.pcLineaCred->setCurrentWidget(tab);
        dialog.acInsert->Update();
        // A failed assertion leaves only this helper: drive has then not run and the caller
        // carries on.
        ASSERT_TRUE(dialog.acInsert->isEnabled());
        driveModal<Dialog>([&] { dialog.acInsert->Execute(); }, drive);
    }
};

// The checks of a concept run in their order; each refusal keeps the
// dialog open with what the clerk typed.
TEST_F(LineaCptosTest, AConceptIsRefusedUntilItsActionDiscountAndCancellationFit)
{
    // Classes 3 and 6 are the two sides of the withholding check: an article of class 3 may not
    // take action 3, one of class 6 takes it by itself.
    const int expense = article(3);
    const int withholding = article(6);
    const int function = scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    // The demo numbers the cheque-backed aid 7101 and gives 33 to the economic aid.
    const int chequeBackedAid = scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 38"_qs).toInt();
    ASSERT_GT(expense, 0);
    // If the id were 33, the case below could not tell a check by process 38 from one by that
    // fixed number.
    ASSERT_NE(chequeBackedAid, 33);
    ASSERT_GT(withholding, 0);
    ASSERT_GT(function, 0);
    // The cases share one open dialog and each change builds on the fields the earlier ones left.
    // Every case has to satisfy the check that refused the one before it, so reordering or
    // dropping one changes which message appears.
    const struct
    {
        const char* what;
        std::function<void(LineaCptosTest&, TdlgLineaCptos&)> change;
        const char* message; // nullptr: saved
    } cases[] = {
        {"no article", [](LineaCptosTest&, TdlgLineaCptos&) {}, "Debe cargar un Concepto."},
        {"an action and a voucher",
         [&](LineaCptosTest& t, TdlgLineaCptos& d) {
             // With an article set the first check passes, and action 1 together with voucher 3
             // reaches the next one.
             d.frmArt->SetArtID(expense);
             t.conceptField("ART_ACCION_ID")->SetAsInteger(1);
             t.conceptField("CBTEDEF_ID")->SetAsInteger(3);
         },
         "No puede seleccionar una acción y un comprobante a la vez."},
        {"neither",
         [](LineaCptosTest& t, TdlgLineaCptos&) {
             // Both fields must become null; a leftover from the case before would count as a
             // choice.
             t.conceptField("ART_ACCION_ID")->Clear();
             t.conceptField("CBTEDEF_ID")->Clear();
         },
         "Debe seleccionar una acción o un comprobante"},
        {"a discount of 100.01",
         [](LineaCptosTest& t, TdlgLineaCptos&) {
             // Action 1 alone settles the choice between action and voucher, so only the discount
             // is left to refuse. 100.01 is one cent above the limit.
             t.conceptField("ART_ACCION_ID")->SetAsInteger(1);
             t.conceptField("PORC_MAX_DTO")->SetAsCurrency(Currency::parse(u"100.01"));
         },
         "El porcentaje de descuento permitido debe estar comprendido entre 0 y 100."},
        {"a discount of 100 but cancelled by definition 3",
         [](LineaCptosTest& t, TdlgLineaCptos&) {
             // 100 itself is allowed: the discount check passes and the refusal comes from the
             // cancelling definition.
             t.conceptField("PORC_MAX_DTO")->SetAsInteger(100);
             t.conceptField("CBTEDEF_CANCEL_ID")->SetAsInteger(3);
         },
         "Sólo se puede cancelar con Facturas, Recibos ó Boletas de Extracción PF Cliente."},
        {"action 2 on a cheque-backed aid's line",
         [&](LineaCptosTest& t, TdlgLineaCptos& d) {
             // Definition 24 is accepted for cancelling, which leaves action 2 on this line's
             // definition as the only thing wrong.
             t.conceptField("CBTEDEF_CANCEL_ID")->SetAsInteger(24);
             t.conceptField("ART_ACCION_ID")->SetAsInteger(2);
             t.setLineDefinition(chequeBackedAid);
             // The refusal is expected with the accounts page in front too.
             d.pcConcepto->SetActivePage(d.tsCuentas);
         },
         "No se permite la acción seleccionada"},
        {"an expense as a withholding",
         [](LineaCptosTest& t, TdlgLineaCptos&) {
             // Back on definition 3 the action is no longer refused for the line, so action 3
             // meets the check on the article's class, still 3 here.
             t.setLineDefinition(3);
             t.conceptField("ART_ACCION_ID")->SetAsInteger(3);
         },
         "Sólo puede cargar como retención aquellos conceptos cuya clasificación sea retención."},
        {"a withholding without a function",
         [&](LineaCptosTest& t, TdlgLineaCptos& d) {
             // Changing the article sets the action and locks its combo at once, before any
             // attempt to save.
             d.frmArt->SetArtID(withholding);
             EXPECT_EQ(t.conceptField("ART_ACCION_ID")->AsInteger(), 3) << "a withholding article takes action 3";
             EXPECT_FALSE(d.cbAccion->isEnabled());
         },
         "Debe seleccionar una función para esta Retención."},
        {"a withholding on a line of definition 42",
         [&](LineaCptosTest& t, TdlgLineaCptos&) {
             // The function answers the previous refusal; the line's definition is then the only
             // obstacle.
             t.conceptField("EXT_FUNC_ID")->SetAsInteger(function);
             t.setLineDefinition(42);
         },
         "No puede cargar retenciones para este tipo de comprobante."},
        {"the same withholding on a line that takes them", [](LineaCptosTest& t, TdlgLineaCptos&) { t.setLineDefinition(3); },
         nullptr},
    };
    // A new line has no id yet, hence -1 with dmInsert.
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        // The cases start from a definition that accepts the concept; two of them change it and a
        // later one sets it back to 3.
        setLineDefinition(3);
        // Taken before the first insert, so the final count measures growth whatever concepts the
        // new line already holds.
        const int before = concepts().RecordCount();
        onNewRow<TdlgLineaCptos>(dialog, dialog.tsConceptos, [&](TdlgLineaCptos& row) {
            for (const auto& c : cases) {
                c.change(*this, row);
                // Without this, a message from an earlier case could satisfy the check of this
                // one.
                boxes.boxes.clear();
                row.acOk()->Execute();
                if (c.message == nullptr) {
                    EXPECT_FALSE(row.isVisible()) << c.what << ": " << boxTexts().join(u'\n').toStdString();
                    // The saved row has closed its dialog, so nothing may act on it any more; the
                    // saving case therefore has to be the last.
                    break;
                }
                EXPECT_TRUE(row.isVisible()) << c.what;
                EXPECT_THAT(boxTexts().join(u'\n').toStdString(), testing::HasSubstr(c.message)) << c.what;
            }
        });
        // Locate also makes the saved concept the current record, which the two field checks below
        // read.
        ASSERT_TRUE(concepts().Locate(u"ART_ID"_qs, Variant(withholding)));
        EXPECT_EQ(conceptField("ART_ACCION_ID")->AsInteger(), 3);
        // The test never writes this text, only its id is set, so a value here shows that the name
        // was filled in along with it.
        EXPECT_FALSE(conceptField("ART_ACCION")->AsString().isEmpty());
        // The same article twice is refused.
        onNewRow<TdlgLineaCptos>(dialog, dialog.tsConceptos, [&](TdlgLineaCptos& row) {
            row.frmArt->SetArtID(withholding);
            // With the function given, the repeated article is the only reason left to refuse.
            conceptField("EXT_FUNC_ID")->SetAsInteger(function);
            boxes.boxes.clear();
            row.acOk()->Execute();
            EXPECT_TRUE(row.isVisible());
            EXPECT_THAT(boxTexts().join(u'\n').toStdString(), testing::HasSubstr("ya ha sido asignado a la Línea."));
            // Queued before the cancel, so that a question about dropping the typed row is
            // answered with yes.
            boxes.answers = {mrYes};
            row.acCancel()->Execute();
        });
        // Nine refusals, one save and one rejected duplicate must add exactly one row.
        EXPECT_EQ(concepts().RecordCount(), before + 1);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// Withholdings are refused on the lines of the processes that take none,
// found by process in a database that numbers its definitions otherwise.
TEST_F(LineaCptosTest, AWithholdingIsRefusedByTheProcessOfTheLinesDefinition)
{
    using namespace RenumberedCreditDefinitions;
    // Has to run before any definition is looked up or any dialog is opened, so that both see the
    // new numbers.
    Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    const int withholding = article(6);
    const int function = scalar(u"SELECT MIN(EXT_FUNC_ID) FROM EXT_FUNCTIONS"_qs).toInt();
    // Read after the renumbering, so this is the id that process 39 has by now.
    const int invoice = scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 39"_qs).toInt();
    ASSERT_GT(withholding, 0);
    ASSERT_GT(function, 0);
    ASSERT_GT(invoice, 0);
    // The first three definitions belong to processes that take no withholding. The two former ids
    // must be accepted: a check that still went by the old numbers would refuse them and fail
    // here.
    const struct
    {
        int definition;
        bool refused;
    } cases[] = {{ProviderAid, true},        {Certificate, true},        {invoice, true},
                 {FormerProviderAid, false}, {FormerCertificate, false}, {OrdinaryLoan, false}};
    // Each definition gets a new line of its own; on a shared one, the article saved by an
    // accepted case would be refused as a duplicate in the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.definition);
        driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
            setLineDefinition(c.definition);
            onNewRow<TdlgLineaCptos>(dialog, dialog.tsConceptos, [&](TdlgLineaCptos& row) {
                row.frmArt->SetArtID(withholding);
                // Rules out the refusal for a missing function, which is checked before the line's
                // definition.
                conceptField("EXT_FUNC_ID")->SetAsInteger(function);
                boxes.boxes.clear();
                row.acOk()->Execute();
                // The dialog's state and the message must agree. For Certificate the row stays
                // open and the text appears; for FormerCertificate the row closes and it does not.
                EXPECT_EQ(row.isVisible(), c.refused);
                // Here contains compares a whole box text, not a part of it as HasSubstr does in
                // the test above.
                EXPECT_EQ(boxTexts().contains(u"No puede cargar retenciones para este tipo de comprobante."_qs),
                          c.refused);
                // Only a refused row is still open and must be closed before the line can be; an
                // accepted one has closed itself.
                if (row.isVisible()) {
                    boxes.answers = {mrYes};
                    row.acCancel()->Execute();
                }
            });
            boxes.answers = {mrYes};
            dialog.acCancel()->Execute();
        });
    }
}

// A stored concept of the classes the loan computation reads keeps its
// article, action, flags and voucher; its cancellation, relation and ledger
// accounts stay open, and the service rate also its discount.
TEST_F(LineaCptosTest, ProtectedClassesLockAllButCancellationRelationAndLedger)
{
    // One row per article class. Besides the action combo, actionOpen also stands for the voucher
    // and the enabled box and, negated, for Bloqueado. Class 3 is the counterexample with
    // everything open.
    const struct
    {
        int type;
        bool actionOpen;
        bool discountOpen;
        bool functionOpen;
    } cases[] = {{1, false, false, false}, {2, false, true, false}, {6, false, false, true}, {3, true, true, true}};
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        dialog.pcLineaCred->setCurrentWidget(dialog.tsConceptos);
        for (const auto& c : cases) {
            const int id = article(c.type);
            ASSERT_GT(id, 0) << c.type;
            // A new line may already hold a concept of this article. If it does not, one is posted
            // straight to the dataset, past the dialog and its checks.
            if (!concepts().Locate(u"ART_ID"_qs, Variant(id))) {
                concepts().Append();
                conceptField("ART_ID")->SetAsInteger(id);
                conceptField("ART_CLASIF_ID")->SetAsInteger(c.type);
                // Keeps the row plausible: class 6 goes with action 3, which the dialog refuses
                // for class 3.
                conceptField("ART_ACCION_ID")->SetAsInteger(c.type == 6 ? 3 : 1);
                concepts().Post();
            }
            // acEdit opens the current record, which is the one just located or posted.
            dialog.acEdit->Update();
            driveModal<TdlgLineaCptos>([&] { dialog.acEdit->Execute(); }, [&](TdlgLineaCptos& row) {
                EXPECT_EQ(row.frmArt->ArtID, id);
                EXPECT_EQ(row.cbAccion->isEnabled(), c.actionOpen) << c.type;
                EXPECT_EQ(row.cbCbte->isEnabled(), c.actionOpen) << c.type;
                EXPECT_EQ(row.chkEnabled->isEnabled(), c.actionOpen) << c.type;
                EXPECT_EQ(row.edMaxDto->isEnabled(), c.discountOpen) << c.type;
                EXPECT_EQ(row.cbFuncion->isEnabled(), c.functionOpen) << c.type;
                EXPECT_TRUE(row.cbCancela->isEnabled()) << c.type;
                EXPECT_TRUE(row.cbRelacion->isEnabled()) << c.type;
                EXPECT_EQ(row.Bloqueado(), !c.actionOpen) << c.type;
                // The accounts page must be in front before the update, since the state of
                // acInsert is wanted for that page.
                row.pcConcepto->SetActivePage(row.tsCuentas);
                row.acInsert->Update();
                EXPECT_TRUE(row.acInsert->isEnabled()) << "the ledger accounts stay open";
                boxes.answers = {mrYes};
                row.acCancel()->Execute();
            });
        }
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// Guarantees, reports and documents are added in their dialogs, each key
// once, with the names the lists show; the line reopens with them.
TEST_F(LineaCptosTest, GuaranteesReportsAndDocumentsAreAddedOnceAndSavedWithTheLine)
{
    // Any existing key will do; the lowest one is taken so that the test does not depend on
    // particular ids.
    const int group = scalar(u"SELECT MIN(FZA_GRP_ID) FROM FZA_GRUPOS"_qs).toInt();
    const int report = scalar(u"SELECT MIN(REP_SYS_ID) FROM REP_SYS"_qs).toInt();
    const int option = scalar(u"SELECT MIN(OPC_IMP_ID) FROM OPC_IMPR"_qs).toInt();
    const int printer = scalar(u"SELECT MIN(IMPRESORA_ID) FROM IMPRESORAS"_qs).toInt();
    const int document = scalar(u"SELECT MIN(DOCUM_TIPO_ID) FROM DOCUM_TIPOS"_qs).toInt();
    const auto set = [](TFBClientDataSet& rows, const char* name, int value) {
        rows.FieldByName(QString::fromLatin1(name))->SetAsInteger(value);
    };
    // Presses OK once per call, despite its name. Without a refusal the row must close; with one
    // it must stay open, show the text and is then cancelled. The duplicate itself comes from
    // calling it again with the same key.
    const auto saveTwice = [&](auto& row, const char* refusal) {
        boxes.boxes.clear();
        row.acOk()->Execute();
        if (refusal == nullptr) {
            EXPECT_FALSE(row.isVisible()) << boxTexts().join(u'\n').toStdString();
            // A saved row is already closed and must not be cancelled as well.
            return;
        }
        EXPECT_TRUE(row.isVisible());
        EXPECT_THAT(boxTexts().join(u'\n').toStdString(), testing::HasSubstr(refusal));
        boxes.answers = {mrYes};
        row.acCancel()->Execute();
    };
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        // This code is how the stored line is found again below, so it has to be unique in the
        // table.
        line().FieldByName(u"LN_COD"_qs)->SetAsString(u"GRD"_qs);
        line().FieldByName(u"LN_DESCRIPCION"_qs)->SetAsString(u"Línea con requisitos"_qs);
        line().FieldByName(u"FEC_INI"_qs)->SetAsDateTime(TDateTime::encodeDate(2025, 1, 1));
        line().FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(TDateTime::encodeDate(2026, 1, 1));
        setLineDefinition(scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF"_qs).toInt());
        // Only ids are written; the combos must pick up the matching texts by themselves, 2 giving
        // Variables and 1 giving Francés.
        line().FieldByName(u"TASA_CLASIF_ID"_qs)->SetAsInteger(2);
        line().FieldByName(u"CAP_SIST_CALC_ID"_qs)->SetAsInteger(1);
        EXPECT_EQ(dialog.cbTasasClasif->currentText(), u"Variables"_qs);
        EXPECT_EQ(dialog.cbSistCalc->currentText(), u"Francés"_qs);
        EXPECT_EQ(dialog.cbCategoria->ItemCount(), 3);
        // The first pass saves the row and the second repeats its key and is refused. The cast is
        // needed because a braced list must have elements of one type, and a bare nullptr next to
        // a string literal has none in common.
        for (const char* refusal : {static_cast<const char*>(nullptr), "ya ha sido asignada a la Línea"})
            onNewRow<TdlgLineaGtias>(dialog, dialog.tsGarantias, [&](TdlgLineaGtias& row) {
                set(*mdg->tbLineaGtias, "FZA_GRP_ID", group);
                set(*mdg->tbLineaGtias, "CANT_GTIA", 2);
                saveTwice(row, refusal);
            });
        for (const char* refusal : {static_cast<const char*>(nullptr), "ya ha sido asignado a la línea"})
            onNewRow<TdlgLineaDocumentos>(dialog, dialog.tsDocumentos, [&](TdlgLineaDocumentos& row) {
                set(*mdg->tbLineaDocumentos, "DOCUM_TIPO_ID", document);
                saveTwice(row, refusal);
            });
        // Reports are saved once only; no duplicate is tried for them.
        onNewRow<TdlgLineaReportes>(dialog, dialog.tsReportes, [&](TdlgLineaReportes& row) {
            set(*mdg->tbLineaReportes, "REP_SYS_ID", report);
            set(*mdg->tbLineaReportes, "OPC_IMP_ID", option);
            set(*mdg->tbLineaReportes, "IMPRESORA_ID", printer);
            set(*mdg->tbLineaReportes, "CANT_COPIAS", 2);
            saveTwice(row, nullptr);
        });
        // Still one, as the refused second row must leave nothing behind once cancelled.
        EXPECT_EQ(mdg->tbLineaGtias->RecordCount(), 1);
        EXPECT_FALSE(mdg->tbLineaGtias->FieldByName(u"FZA_GRUPO"_qs)->AsString().isEmpty());
        EXPECT_EQ(mdg->tbLineaDocumentos->RecordCount(), 1);
        EXPECT_FALSE(mdg->tbLineaReportes->FieldByName(u"IMPRESORA"_qs)->AsString().isEmpty());
        // The line's own OK must store the line together with its three kinds of rows.
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // The line was opened as -1, so its real id is known only after saving.
    const int id = scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_COD = 'GRD'"_qs).toInt();
    ASSERT_GT(id, 0);
    // Reopening by id loads the rows again, so these values come from storage and not from what
    // was typed.
    driveModal<TdlgLinea>([&] { RunLinea(id, dmEdit); }, [&](TdlgLinea& dialog) {
        EXPECT_EQ(mdg->tbLineaGtias->FieldByName(u"CANT_GTIA"_qs)->AsInteger(), 2);
        EXPECT_EQ(mdg->tbLineaDocumentos->FieldByName(u"DOCUM_TIPO_ID"_qs)->AsInteger(), document);
        EXPECT_EQ(mdg->tbLineaReportes->FieldByName(u"IMPRESORA_ID"_qs)->AsInteger(), printer);
        EXPECT_FALSE(mdg->tbLineaReportes->FieldByName(u"OPCION"_qs)->AsString().isEmpty());
        // A stored guarantee keeps its group in edit.
        dialog.pcLineaCred->setCurrentWidget(dialog.tsGarantias);
        // The only guarantee is the current record, so acEdit opens that one.
        dialog.acEdit->Update();
        driveModal<TdlgLineaGtias>([&] { dialog.acEdit->Execute(); }, [&](TdlgLineaGtias& row) {
            EXPECT_FALSE(row.cbGarantia->isEnabled());
            set(*mdg->tbLineaGtias, "CANT_GTIA", 3);
            // The quantity goes from 2 to 3, so the final query can tell an update from the value
            // stored first.
            saveTwice(row, nullptr);
        });
        // The database is read only after the line itself is accepted, not right after the row's
        // OK.
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // Asks the table directly, so a change that stayed in the dataset would not pass.
    EXPECT_EQ(scalar(u"SELECT CANT_GTIA FROM LINEA_GTIAS WHERE LN_CRED_ID = ?"_qs, {id}).toInt(), 3);
}

} // namespace LineaCptosTests

namespace LineaCptosTests {

// The browser searches the lines in force today unless told otherwise, and
// strikes out those that ended.
TEST_F(LineaCptosTest, TheLinesBrowserListsTheLinesInForceUnlessAskedForAll)
{
    // Every line ends in 2020 and then the lowest id alone is extended to 2049, which leaves
    // exactly one in force today.
    exec(u"UPDATE LINEAS_CREDITO SET FEC_INI = '2020-01-01', FEC_FIN = '2020-12-31'"_qs);
    exec(u"UPDATE LINEAS_CREDITO SET FEC_FIN = '2049-12-31' WHERE LN_CRED_ID = (SELECT MIN(LN_CRED_ID) FROM "
         "LINEAS_CREDITO)"_qs);
    const int all = scalar(u"SELECT COUNT(*) FROM LINEAS_CREDITO"_qs).toInt();
    // With a single line the filtered and the full list would be the same size and prove nothing.
    ASSERT_GT(all, 1);
    auto browser = CreateUnownedForm<TwndLineas>();
    EXPECT_TRUE(browser->chkVigentes->isChecked());
    browser->acFetchAll()->Execute();
    EXPECT_EQ(browser->tbLineas->RecordCount(), 1);
    // Changing the box is followed by a new fetch, which has to apply the new choice.
    browser->chkVigentes->setChecked(false);
    browser->acFetchAll()->Execute();
    EXPECT_EQ(browser->tbLineas->RecordCount(), all);
    // Moves to one of the ended lines. The grid's current row is expected to follow the dataset,
    // which is how the cell below is found.
    ASSERT_TRUE(browser->tbLineas->Locate(u"FEC_FIN"_qs, Variant(TDateTime::encodeDate(2020, 12, 31))));
    const QModelIndex cell = browser->grdBrowser()->model()->index(browser->grdBrowser()->currentIndex().row(), 0);
    EXPECT_TRUE(cell.data(Qt::FontRole).value<QFont>().strikeOut());
}

} // namespace LineaCptosTests
