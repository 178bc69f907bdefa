/*
 * Tests the article dialog together with its detail tabs: taxes, costs, providers and ledger
 * accounts. One set of insert, edit and delete actions serves the tabs, so the active page decides
 * which detail dialog opens and which rows are touched. Detail rows stay in the shared data
 * module's datasets until the article is accepted, and are then saved with it; cancelling leaves
 * the database as it was. The tests drive the nested dialogs, script the answers to questions and
 * check the result with queries. The last one follows an account from its tab into a journal
 * entry.
 */
#include "qntrcli/stock/uArticulo.h"
#include "qntrcli/stock/uArticulos.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/CblBzoControls.h"
#include "qntrcli/accounting/uCblBzo.h"
#include "qntrcli/accounting/uFrameCbl.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "server/CoreSchema.h"
#include "qntrcli/stock/uArtCostos.h"
#include "qntrcli/stock/uArtImtos.h"
#include "qntrcli/stock/uFrameCosto.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace ArticuloTests {

using ArticuloTest = ArticlesFixture;

// Lets DriveModal pick a window by its type. The lambdas cast the same widget again, which can't
// give null for a window this accepted.
template <class T>
bool is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

// A tax the clerk names in the tax dialog, which the dialog must accept.
void addTax(TdlgArticulo& dialog, int ImptoID)
{
    // The taxes tab must be active before this is called: on another tab the same action opens
    // another dialog.
    DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtImtos>, [&](QWidget* widget) {
        auto* taxDialog = qobject_cast<TdlgArtImtos*>(widget);
        taxDialog->FrmImpuesto->SetImptoID(ImptoID);
        taxDialog->acOk()->Execute();
    });
}

// Each level first refuses bad input and stays open with its data, then takes the corrected
// values: the article without a description, a repeated tax, a cost with neither or both of its
// amounts. The database is checked at the end, after the one accept of the outer dialog.
TEST_F(ArticuloTest, ANewArticleIsSavedWithItsTaxesAndCostsInOneRequest)
{
    const int vat = stored(u"SELECT IMPTO_ID FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs).toInt();
    Variant result;
    int modal = mrNone;
    // -1 asks for a new article; the key it was given comes back as the first element of result.
    DriveModal([&] { modal = TdlgArticulo::ExecArt(-1, result); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        TFBClientDataSet& article = *dialog.DataSet();
        article.FieldByName(u"COD_ART"_qs)->SetAsString(u"NUEVO1"_qs);
        dialog.acOk()->Execute();
        // Fatal if no box was shown, because last() on an empty list must not be reached. The
        // return leaves this lambda only.
        ASSERT_FALSE(boxes.boxes.isEmpty());
        EXPECT_EQ(boxes.boxes.last().text, u"Debe modificar la descripción del Artículo."_qs);
        EXPECT_TRUE(dialog.isVisible());
        article.FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Bombilla de alpaca"_qs);

        dialog.pcArticulo->SetActivePage(dialog.tsImpuestos);
        addTax(dialog, vat);
        // The same tax again is refused and the tax dialog keeps it.
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtImtos>, [&](QWidget* widget) {
            auto* taxDialog = qobject_cast<TdlgArtImtos*>(widget);
            taxDialog->FrmImpuesto->SetImptoID(vat);
            taxDialog->acOk()->Execute();
            EXPECT_TRUE(taxDialog->isVisible());
            EXPECT_EQ(boxes.boxes.last().text, u"El Impuesto [IVA 21%] ya ha sido asignado anteriormente."_qs);
            taxDialog->acCancel()->Execute();
        });

        // From here on acInsert opens the cost dialog instead of the tax dialog.
        dialog.pcArticulo->SetActivePage(dialog.tsCostos);
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgArtCostos>, [&](QWidget* widget) {
            auto* costDialog = qobject_cast<TdlgArtCostos*>(widget);
            costDialog->frmCosto->SetCostoID(1);
            TFBClientDataSet& cost = *costDialog->DataSet();
            // A cost is either a percentage or an amount. Both at 0 and both filled in are
            // refused, each with its own message.
            const struct
            {
                const char* percentage;
                const char* amount;
                const char* refusal;
            } refused[] = {{"0", "0", "Debe ingresar un porcentaje o un importe"},
                           {"5", "10", "No puede ingresar un porcentaje y un importe a la vez"}};
            for (const auto& c : refused) {
                cost.FieldByName(u"PORC_CTO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(c.percentage)));
                cost.FieldByName(u"IMP_CTO"_qs)->SetAsCurrency(Currency::parse(QString::fromLatin1(c.amount)));
                costDialog->acOk()->Execute();
                EXPECT_TRUE(costDialog->isVisible());
                EXPECT_EQ(boxes.boxes.last().text, QString::fromUtf8(c.refusal));
            }
            // The loop ended with 5 % and an amount of 10 in the record. Setting the amount to 0
            // leaves the percentage alone, which is valid, and 5 is what the last query finds.
            cost.FieldByName(u"IMP_CTO"_qs)->SetAsCurrency(Currency());
            costDialog->acOk()->Execute();
            EXPECT_FALSE(costDialog->isVisible());
        });
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(modal, mrOk);
    const int saved = articleId(u"NUEVO1"_qs);
    ASSERT_GT(saved, 0);
    EXPECT_EQ(result[0].toInt(), saved);
    // A new article goes into group 2, the goods.
    EXPECT_EQ(stored(u"SELECT ART_GRP_ID FROM ARTICULOS WHERE ART_ID = ?"_qs, {saved}).toInt(), 2);
    // Count and key joined into one value: one tax row, the 21 % one, so the refused repeat left
    // no trace.
    EXPECT_EQ(stored(u"SELECT COUNT(*) || '/' || MIN(IMPTO_ID) FROM ART_IMPTO WHERE ART_ID = ?"_qs, {saved}).toString(),
              u"1/%1"_qs.arg(vat));
    EXPECT_EQ(stored(u"SELECT PORC_CTO FROM ART_COSTOS WHERE ART_ID = ?"_qs, {saved}).toDouble(), 5.0);
}

// Deleting the reference provider among several asks first; any other
// provider row goes at once.
TEST_F(ArticuloTest, OnlyTheReferenceProviderAmongSeveralAsksBeforeItGoes)
{
    const int mate = articleId(u"MATE01"_qs);
    DriveModal([&] { TdlgArticulo::EditArt(mate); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        TFBClientDataSet& providers = *mda->tbArt_Prov;
        dialog.pcArticulo->SetActivePage(dialog.tsProveedores);
        // The starting point for the counts below: one provider, marked as the reference.
        ASSERT_EQ(providers.RecordCount(), 1);
        // The row names its provider.
        EXPECT_EQ(providers.FieldByName(u"COD_PROV"_qs)->AsString() + u' ' + providers.FieldByName(u"RZ_SOC"_qs)->AsString(),
                  stored(u"SELECT p.COD_PROV || ' ' || pe.RZ_SOC FROM PROVEEDORES p JOIN PERSONAS pe ON pe.PER_ID = "
                         "p.PER_ID WHERE p.PROV_ID = ?"_qs,
                         {providers.FieldByName(u"PROV_ID"_qs)->AsInteger()})
                      .toString());
        // The comparison above would also hold if the name were empty on both sides.
        EXPECT_FALSE(providers.FieldByName(u"RZ_SOC"_qs)->AsString().isEmpty());
        // Posted straight into the dataset, without the provider dialog. The new row stays current
        // after Post and is what the next Delete takes.
        providers.Append();
        providers.FieldByName(u"PROV_ID"_qs)->SetAsInteger(1);
        providers.FieldByName(u"PROV_REF"_qs)->SetAsString(u"N"_qs);
        providers.Post();

        // The boxes are not emptied in this test, so questions are counted from this number.
        const qsizetype asked = boxes.boxes.size();
        dialog.acDelete->Execute(); // the new row, not the reference
        EXPECT_EQ(boxes.boxes.size(), asked);
        EXPECT_EQ(providers.RecordCount(), 1);

        // The second provider is put back, because the question comes up only when the reference
        // is one of several. Locate then moves from the new row to the reference, marked "S".
        providers.Append();
        providers.FieldByName(u"PROV_ID"_qs)->SetAsInteger(1);
        providers.FieldByName(u"PROV_REF"_qs)->SetAsString(u"N"_qs);
        providers.Post();
        ASSERT_TRUE(providers.Locate(u"PROV_REF"_qs, u"S"_qs));
        // The scripted reply to the next question. After No both rows remain.
        boxes.answers = {mrNo};
        dialog.acDelete->Execute();
        ASSERT_EQ(boxes.boxes.size(), asked + 1);
        EXPECT_EQ(boxes.boxes.last().caption, u"Advertencia"_qs);
        EXPECT_TRUE(boxes.boxes.last().text.startsWith(
            u"El proveedor que intenta borrar está marcado como Proveedor de Referencia.\r\r\n"_qs));
        EXPECT_EQ(providers.RecordCount(), 2);
        // The same deletion with Yes: the reference goes, and the row left is the ordinary
        // provider.
        boxes.answers = {mrYes};
        dialog.acDelete->Execute();
        EXPECT_EQ(providers.RecordCount(), 1);
        // Alone, the last one goes without a question.
        dialog.acDelete->Execute();
        // Two questions in all, one answered No and one Yes; deleting the last row added none.
        EXPECT_EQ(boxes.boxes.size(), asked + 2);
        EXPECT_EQ(providers.RecordCount(), 0);
        // A Yes is kept ready in case cancelling an article with changed rows asks for
        // confirmation.
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    mda->tbArticulo->Close();
    // The rows were deleted in memory only, so the provider is still stored after the cancel.
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ART_PROV WHERE ART_ID = ?"_qs, {mate}).toInt(), 1);
}

// The repeated code is not caught in the dialog but by the database's unique constraint. The
// refusal comes back as a message that names the field as the clerk knows it, and the typed
// description must survive so that only the code needs changing.
TEST_F(ArticuloTest, ARepeatedCodeIsRefusedNamingTheFieldAndTheDialogKeepsItsData)
{
    const int before = stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt();
    // The failed insert is expected to log this warning, so it is tolerated for the length of this
    // test. The guard takes the entry off again however the test is left. It removes the last one,
    // so nothing else may be appended after it.
    WidgetTestSupport::toleratedWarnings().append(u"UNIQUE constraint failed"_qs);
    const auto tolerated = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    DriveModal([] { TdlgArticulo::NewArt(); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.DataSet()->FieldByName(u"COD_ART"_qs)->SetAsString(u"MATE01"_qs);
        dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Otro mate"_qs);
        dialog.acOk()->Execute();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_FALSE(boxes.boxes.isEmpty());
        // Compared by its ending, so that any text in front of the explanation doesn't matter.
        EXPECT_TRUE(boxes.boxes.last().text.endsWith(u"Ya existe un registro con el mismo valor de \"Código\"."_qs))
            << boxes.boxes.last().text.toStdString();
        EXPECT_EQ(dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->AsString(), u"Otro mate"_qs);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
    EXPECT_EQ(stored(u"SELECT COUNT(*) FROM ARTICULOS"_qs).toInt(), before);
}

// A new article saved from the list shows in it at once, under the search
// the clerk had.
TEST_F(ArticuloTest, TheListShowsANewArticleOnceSaved)
{
    auto* list = ShowMDIChild<TwndArticulos>();
    ASSERT_NE(list, nullptr);
    list->DoSearch(true);
    // The code must be missing at first; otherwise finding it at the end would prove nothing.
    EXPECT_FALSE(list->tbArticulos->Locate(u"COD_ART"_qs, u"BOMB02"_qs));
    DriveModal([&] { list->acInsert()->Execute(); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.DataSet()->FieldByName(u"COD_ART"_qs)->SetAsString(u"BOMB02"_qs);
        dialog.DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Bombilla de acero"_qs);
        dialog.acOk()->Execute();
        // The last box is read only if there is one; a failure without any box prints an empty
        // text.
        EXPECT_FALSE(dialog.isVisible()) << (boxes.boxes.isEmpty() ? std::string() : boxes.boxes.last().text.toStdString());
    });
    // No new DoSearch is made here: the list has to bring itself up to date after the save.
    EXPECT_TRUE(list->tbArticulos->Locate(u"COD_ART"_qs, u"BOMB02"_qs));
}

// The article's ledger rows are changed on its tab and saved with it: the
// demo's sales account goes, the bank under "Venta" and the cash under
// "Cobranza" come, and the article reopens with both. Its invoice is then
// booked by the server on the bank account the tab gave it.
TEST_F(ArticuloTest, LedgerRowsAddedOnTheTabAreSavedWithTheArticleAndBookItsVouchers)
{
    // The ledger data module is created for this test and freed at its end. The session is handed
    // to the modules after that, so that the new one gets it as well.
    std::unique_ptr<TMDB> mdb(CreateDataModule<TMDB>(nullptr));
    md->SetSessionOnModules();
    const int mate = articleId(u"MATE01"_qs);
    // The one ledger row the article starts with, which the test deletes further down. In these
    // rows ID holds the article's key.
    ASSERT_EQ(stored(u"SELECT COUNT(*) FROM CBL_BZO WHERE BZO_ID = 3 AND ID = ?"_qs, {mate}).toInt(), 1);
    // Adds a ledger row through its dialog; the accounts tab must be active. The operation is the
    // combo's value, 1 for "Venta" and 2 for "Cobranza" as the rows show afterwards. The account
    // code is typed without points, so 1101002 stands for 1.1.01.002. Return enters the code and
    // F10 accepts the dialog.
    const auto addRow = [&](TdlgArticulo& dialog, int operation, const QString& code) {
        DriveModal([&] { dialog.acInsert->Execute(); }, is<TdlgCblBzo>, [&](QWidget* widget) {
            auto* assignment = qobject_cast<TdlgCblBzo*>(widget);
            TCblBzoControls& controls = assignment->Controls();
            EXPECT_EQ(assignment->ID(), mate);
            // The value type can't be changed when the dialog is opened from an article, while the
            // amount field can be chosen.
            EXPECT_FALSE(controls.cbValTipo->isEnabled());
            EXPECT_TRUE(controls.cbImpField->isEnabled());
            controls.cbOperacion->SetEditValue(operation);
            controls.frmCbl->edCodCbl()->setText(code);
            QTest::keyClick(controls.frmCbl->edCodCbl(), Qt::Key_Return);
            QTest::keyClick(assignment, Qt::Key_F10);
            EXPECT_FALSE(assignment->isVisible());
        });
    };
    DriveModal([&] { EXPECT_EQ(TdlgArticulo::EditArt(mate), mrOk); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        dialog.pcArticulo->SetActivePage(dialog.tsCuentas);
        dialog.UpdateActions();
        EXPECT_TRUE(dialog.acInsert->isEnabled());
        EXPECT_TRUE(dialog.acEdit->isEnabled());
        // The demo's row goes first, so that the two added below are the only ones left to save.
        dialog.acDelete->Execute();
        addRow(dialog, 1, u"1101002"_qs);
        // The new row is current after its dialog closes, and it must show the account's and the
        // operation's names before anything is saved.
        EXPECT_EQ(mda->tbArt_CblBzo->FieldByName(u"CBL_DSCR"_qs)->AsString(),
                  u"Banco de la Nación Argentina cuenta corriente");
        EXPECT_EQ(mda->tbArt_CblBzo->FieldByName(u"CBL_OPERACION"_qs)->AsString(), u"Venta");
        addRow(dialog, 2, u"1101001"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible());
    });
    // Closed so that the second EditArt loads the article anew and the rows read there come from
    // what was saved.
    mda->tbArticulo->Close();
    DriveModal([&] { EXPECT_EQ(TdlgArticulo::EditArt(mate), mrCancel); }, is<TdlgArticulo>, [&](QWidget* widget) {
        auto& dialog = *qobject_cast<TdlgArticulo*>(widget);
        QStringList rows;
        for (mda->tbArt_CblBzo->First(); !mda->tbArt_CblBzo->Eof(); mda->tbArt_CblBzo->Next())
            rows.append(mda->tbArt_CblBzo->FieldByName(u"CBL_OPERACION"_qs)->AsString() + u' '
                        + mda->tbArt_CblBzo->FieldByName(u"CBL_CODCTA"_qs)->AsString());
        // Sorted because the order in which the rows are loaded is not part of the test.
        rows.sort();
        EXPECT_EQ(rows, (QStringList{u"Cobranza 1.1.01.001"_qs, u"Venta 1.1.01.002"_qs}));
        dialog.acCancel()->Execute();
    });
    mda->tbArticulo->Close();

    // An invoice of the article, booked by a clerk of the journal entries' group.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({1, 2, 7})});
    // The login comes after the change of groups, so that the new session carries them. The
    // modules still hold the earlier session and are given the new one next.
    ASSERT_TRUE(md->Login(QString::fromUtf16(DemoAdminUser), AdminPassword));
    md->SetSessionOnModules();
    // The invoice is written straight into the tables, and its amounts have to agree: 100 net in
    // the detail plus 21 VAT in the footer make the total of 121.
    exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, "
         "SALDO, USR_ID) VALUES (1, 1, 1, '2026-08-10', 3, 218, 'A', 121, 121, 1)"_qs);
    // The invoice just inserted has the highest key. The detail and footer rows below hang on it.
    const int invoice = stored(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO_DR, IMPORTE, ART_CLASIF_ID) "
         "SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 100, 121, 1 FROM ARTICULOS WHERE ART_ID = ?"_qs,
         {invoice, mate});
    exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, ID, IMPORTE, MONTO_IMPTO) "
         "SELECT ?, 100, 'IVA 21%', 17, IMPTO_ID, 21, 21 FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs,
         {invoice});
    ASSERT_TRUE(CblService().GenerateCbteAsiento(invoice, 0, false));
    // Looks in the newest journal entry for the credit on the bank account, which the tab assigned
    // to "Venta". It is the net 100, without the 21 of VAT. Had the deleted account still been
    // used, there would be no such line.
    EXPECT_EQ(stored(u"SELECT CAST(d.IMP_HABER AS INTEGER) FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID "
                     "WHERE d.CBL_ASI_ID = (SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS) AND c.CBL_CODCTA = '1.1.01.002'"_qs)
                  .toInt(),
              100);
}

} // namespace ArticuloTests
