/*
 * Exercises the configuration of voucher definitions from the client's windows down to the stored
 * rows. The configuration dialog is run on the invoice definition, its due-date options are typed
 * or picked, and the result is read back by SQL and, in one case, through TCbteConfig. Other tests
 * cover the definitions' window, where the property values need group 1, and the browser that
 * lists the configurations. Opening, confirming and cancelling go through shared helpers that also
 * collect the refusal shown.
 */
#include "qntrcli/vouchers/uCbteDefConfig.h"

#include "VoucherEngineFixture.h"
#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/vouchers/uBzoPropDefEdit.h"
#include "qntrcli/vouchers/uCbteDefConfigs.h"
#include "qntrcli/vouchers/uCbteDefs.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QRadioButton>
#include <QTest>

#include <functional>

namespace CbteDefConfigTests {

// Id of the definition the tests work on; stored() binds it, so it reads that definition's row
// alone.
constexpr int Invoice = 1;

class CbteDefConfigTest : public VoucherEngineFixture
{
protected:
    // The article frame service is registered before any dialog is made, and both data modules
    // exist before SetSessionOnModules runs. The group set is emptied and then given bit 1 alone,
    // so each test starts as an administrator whatever an earlier test left in the global session.
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        RegisterArticleFrameServices();
        mdg.reset(CreateDataModule<TMDG>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        ::UserSession().Grupos = TGroupSet{};
        ActivateBit(1, ::UserSession().Grupos);
    }
    // The modules are released in the reverse order of their creation, before the base fixture.
    void TearDown() override
    {
        mdq.reset();
        mdg.reset();
        VoucherEngineFixture::TearDown();
    }

    // Runs the configuration dialog on the definition's row (-1: none) in a mode.
    void runConfig(int definition, int mode, const std::function<void(TdlgCbteDefConfig&)>& drive)
    {
        // RunOnRecord brings the dataset to the definition and calls the lambda, which opens the
        // dialog in the given mode. The callback must end with the dialog closed, which confirm()
        // sees to in both outcomes.
        DriveModal(
            [&] {
                RunOnRecord(*mdg->tbCbteDefConfig, u"CBTEDEF_ID"_qs, definition,
                            [mode] { return Execute<TdlgCbteDefConfig>({mode, 0}); });
            },
            [](QWidget* w) { return qobject_cast<TdlgCbteDefConfig*>(w) != nullptr; },
            [&](QWidget* w) { drive(*qobject_cast<TdlgCbteDefConfig*>(w)); });
    }
    // Backspace on the full selection clears the old value, so an empty text means a field left
    // blank and not one left as it was.
    static void type(TDBTextEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        if (!text.isEmpty())
            QTest::keyClicks(edit, text);
    }
    // OK on the dialog; the refusal that kept it open, which then is cancelled.
    QString confirm(TdlgCbteDefConfig& dialog)
    {
        // The count taken before OK tells a fresh refusal from an old box. A dialog that stays
        // open without a new message gives "?", which matches no expected text and so fails the
        // test. An empty result means it was accepted and closed.
        const int before = boxes.boxes.size();
        dialog.acOk()->trigger();
        if (!dialog.isVisible())
            return {};
        const QString refusal = boxes.boxes.size() > before ? boxes.boxes.back().text : u"?"_qs;
        // The answer Yes is queued before cancelling, in case the dialog asks about the changes
        // typed into it.
        boxes.answers = {mrYes};
        dialog.acCancel()->trigger();
        return refusal;
    }
    QVariant stored(const char* column) const
    {
        // The column name is spliced into the statement, since a name cannot be a bound parameter;
        // it comes from literals in the tests. The definition's id is bound.
        return scalar(u"SELECT %1 FROM CBTEDEF_CONFIG WHERE CBTEDEF_ID = ?"_qs.arg(QString::fromLatin1(column)),
                      {Invoice});
    }

    std::unique_ptr<TMDG> mdg;
    std::unique_ptr<TMDQ> mdq;
    RecordingMessageBoxes boxes;
};

// What the dialog takes and refuses of the first and second due dates; the
// saved row is the one the voucher engine reads.
TEST_F(CbteDefConfigTest, TheDueDateOptionsAreCheckedBeforeSaving)
{
    // Each case opens a dialog of its own on the same stored row. The four refused ones are
    // cancelled and must leave nothing behind; the last two are saved, one after the other, and
    // their effects add up.
    const struct
    {
        const char* what;
        std::function<void(TdlgCbteDefConfig&)> set;
        QString refusal;
    } cases[] = {
        {"day 32", [](TdlgCbteDefConfig& d) { type(d.edDiaNro, u"32"_qs); },
         u"El Día de Primer Vencimiento debe ser un valor comprendido entre 0 y 31."_qs},
        {"no day", [](TdlgCbteDefConfig& d) { type(d.edDiaNro, QString()); },
         u"El Día de Primer Vencimiento debe ser un valor comprendido entre 0 y 31."_qs},
        {"a second due date without its function",
         [](TdlgCbteDefConfig& d) {
             // A day count of 1 asks for a second due date, so clearing the function must be
             // refused. The last case clears it with a count of 0 and is accepted.
             type(d.edNroDias, u"1"_qs);
             QTest::keyClick(d.cbFuncion, Qt::Key_Delete);
         },
         u"Debe seleccionar una función para el cálculo del importe del segundo vencimiento."_qs},
        {"a negative day count", [](TdlgCbteDefConfig& d) { type(d.edNroDias, u"-1"_qs); },
         u"El N° de Días para el segundo vencimiento debe ser mayor o igual a 0."_qs},
        {"day 31", [](TdlgCbteDefConfig& d) { type(d.edDiaNro, u"31"_qs); }, QString()},
        {"no second due date and no function",
         [](TdlgCbteDefConfig& d) {
             type(d.edNroDias, u"0"_qs);
             QTest::keyClick(d.cbFuncion, Qt::Key_Delete);
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString refusal;
        runConfig(Invoice, dmEdit, [&](TdlgCbteDefConfig& dialog) {
            // Both options must be preset at every opening, which also shows that a refused or
            // saved case did not switch them.
            EXPECT_TRUE(dialog.rbDiaNro->isChecked());
            EXPECT_TRUE(dialog.rbDiaBancHabil->isChecked());
            c.set(dialog);
            refusal = confirm(dialog);
        });
        EXPECT_EQ(refusal, c.refusal);
    }
    // The 31 comes from the fifth case and survives the sixth, which wrote the count 0 and the
    // null function.
    EXPECT_EQ(stored("VENC1_DIA_NRO").toInt(), 31);
    EXPECT_EQ(stored("VENC2_NRO_DIAS").toInt(), 0);
    EXPECT_TRUE(stored("VENC2_IMP_EXT_FUNC_ID").isNull());
    const TCbteConfig config(Invoice);
    EXPECT_FALSE(config.IsEmpty());
    EXPECT_EQ(config.Venc1DiaNro, 31);
    EXPECT_TRUE(config.VencDiaBancHabil);
}

// The last day of the month names no day; the working-day options set their
// two flags; removing the surcharge article empties it.
TEST_F(CbteDefConfigTest, TheOptionsAndTheArticleAreWrittenOnSave)
{
    // Any existing article will do, so the lowest id is taken and written straight into the row.
    // That gives the dialog a surcharge article to show and then to remove.
    const int article = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS"_qs).toInt();
    exec(u"UPDATE CBTEDEF_CONFIG SET VENC2_ART_ID = ? WHERE CBTEDEF_ID = ?"_qs, {article, Invoice});
    runConfig(Invoice, dmEdit, [&](TdlgCbteDefConfig& dialog) {
        EXPECT_EQ(dialog.frmArticulo()->ArtID(), article);
        EXPECT_TRUE(dialog.edDiaNro->isEnabled());
        // Picking the last day of the month must disable the day editor at once, before saving.
        dialog.rbUltDiaMes->setChecked(true);
        EXPECT_FALSE(dialog.edDiaNro->isEnabled());
        dialog.rbDiaHabil->setChecked(true);
        dialog.frmArticulo()->Clear();
        EXPECT_EQ(confirm(dialog), QString());
    });
    // The day number is stored as 0 once the last day is chosen. The working-day flags exclude
    // each other here: the plain one becomes S and the banking one N.
    EXPECT_EQ(stored("VENC1_ULT_DIA_MES").toString(), u"S"_qs);
    EXPECT_EQ(stored("VENC1_DIA_NRO").toInt(), 0);
    EXPECT_EQ(stored("VENC_DIA_HABIL").toString(), u"S"_qs);
    EXPECT_EQ(stored("VENC_DIA_BANC_HABIL").toString(), u"N"_qs);
    EXPECT_TRUE(stored("VENC2_ART_ID").isNull());
}

// Picking a definition already configured in insert mode edits its row;
// picking none refuses.
TEST_F(CbteDefConfigTest, InsertingOnAConfiguredDefinitionEditsIt)
{
    // The count and the row's own id are kept so that the end can tell an edited row from a
    // deleted and reinserted one.
    const int configs = scalar(u"SELECT COUNT(*) FROM CBTEDEF_CONFIG"_qs).toInt();
    const QVariant row = stored("CBTEDEF_CONFIG_ID");
    runConfig(-1, dmInsert, [&](TdlgCbteDefConfig& dialog) {
        EXPECT_FALSE(dialog.pnlDatos->isVisible());
        // With no definition picked, OK is refused and the dialog stays open, so the same dialog
        // goes on to the pick below.
        dialog.acOk()->trigger();
        EXPECT_EQ(boxes.boxes.back().text, u"Debe seleccionar un comprobante."_qs);
        dialog.cbCbteDef->SetEditValue(Invoice);
        // Activated is emitted by hand because a value set from code is not a user's pick; the
        // data panel must appear in response.
        emit dialog.cbCbteDef->activated(dialog.cbCbteDef->currentIndex());
        EXPECT_TRUE(dialog.pnlDatos->isVisible());
        EXPECT_EQ(dialog.edDiaNro->text(), u"10"_qs);
        // The dialog was opened with dmInsert, yet the dataset must now be editing the row found,
        // with its stored day 10 on show.
        EXPECT_EQ(dialog.DataSet()->State(), dsEdit);
        type(dialog.edMeses, u"2"_qs);
        EXPECT_EQ(confirm(dialog), QString());
    });
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTEDEF_CONFIG"_qs).toInt(), configs);
    EXPECT_EQ(stored("CBTEDEF_CONFIG_ID"), row);
    EXPECT_EQ(stored("VENC1_MES").toInt(), 2);
}

// Without group 1 the clerk may look at the property values but not edit
// them, and the server refuses the same change sent directly.
TEST_F(CbteDefConfigTest, PropertyValuesAreAnAdministratorsToEdit)
{
    // The window is opened and placed on its row while the group is still held; the groups are
    // emptied just before the edit, so the refusal can be put down to the missing group.
    auto window = CreateUnownedForm<TwndCbteDefs>();
    window->DoSearch(true);
    ASSERT_TRUE(window->tbCbteDef->Locate(u"CBTEDEF_ID"_qs, Invoice));
    ::UserSession().Grupos = TGroupSet{};
    window->acEdit()->trigger();
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No tiene permiso para efectuar esta operación."_qs);
    // Viewing is still allowed, but without an OK button and with the value column, the last of
    // the grid, not editable.
    DriveModal([&] { window->acView()->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgBzoPropDefEdit*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgBzoPropDefEdit*>(w);
                   EXPECT_FALSE(dialog.btnOk()->isVisible());
                   EXPECT_GT(dialog.DataSet()->RecordCount(), 0);
                   EXPECT_EQ(dialog.tvBzoPropDef->Columns().back().fieldName, u"VALOR"_qs);
                   EXPECT_FALSE(dialog.tvBzoPropDef->Columns().back().editable);
                   dialog.acCancel()->trigger();
               });
    // The values' dataset must be closed once the dialog ends; the direct attempt below opens it
    // again with its own parameter.
    EXPECT_FALSE(mdq->tbBzoPropDefEdit->Active());

    // The clerk's own session, without the dialog.
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    ::UserSession().SID = md->CallLogin(u"cajero"_qs, AdminPassword, info)[0].toString();
    // The new session id has to be handed to the modules, or the update would go out under the
    // previous session.
    md->SetSessionOnModules();
    TFBClientDataSet& values = *mdq->tbBzoPropDefEdit;
    values.Params().ParamByName(u"CBTEDEF_ID"_qs).SetValue(Invoice);
    values.Open();
    values.Edit();
    values.FieldByName(u"VALOR"_qs)->SetAsString(u"X"_qs);
    values.Post();
    // Refused by the window's right or by the group the values need.
    bool refused = false;
    // A refusal may come back as a count of failed records or as an exception, and either one
    // counts.
    try {
        refused = values.ApplyUpdates(0) > 0;
    } catch (const Exception&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // The refused change is still pending in the client, so it is dropped before closing.
    values.CancelUpdates();
    values.Close();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF WHERE VALOR = 'X'"_qs).toInt(), 0);
}

// An administrator changes several values and one OK saves them all.
TEST_F(CbteDefConfigTest, OneOkSavesEveryChangedValue)
{
    auto window = CreateUnownedForm<TwndCbteDefs>();
    window->DoSearch(true);
    ASSERT_TRUE(window->tbCbteDef->Locate(u"CBTEDEF_ID"_qs, Invoice));
    DriveModal([&] { window->acEdit()->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgBzoPropDefEdit*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& dialog = *qobject_cast<TdlgBzoPropDefEdit*>(w);
                   TFBClientDataSet& values = *dialog.DataSet();
                   // Each value is posted into the dataset on its own, leaving several changed
                   // rows for the one OK to send.
                   for (const char* name : {"USA_SMART_BAR", "ART_DSCR_EDIT"}) {
                       ASSERT_TRUE(values.Locate(u"PROP_NAME"_qs, QString::fromLatin1(name)));
                       values.Edit();
                       values.FieldByName(u"VALOR"_qs)->SetAsString(u"N"_qs);
                       values.Post();
                   }
                   dialog.acOk()->trigger();
                   EXPECT_FALSE(dialog.isVisible());
               });
    // Joined by property name and limited to the invoice, the count must be 2: one row for each
    // name in the loop.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                     "WHERE d.ID = ? AND p.PROP_NAME IN ('USA_SMART_BAR', 'ART_DSCR_EDIT') AND d.VALOR = 'N'"_qs,
                     {Invoice})
                  .toInt(),
              2);
}

// The configurations' browser lists each with its definition's full caption.
TEST_F(CbteDefConfigTest, TheConfigurationsBrowserCaptionsTheDefinitions)
{
    auto window = CreateUnownedForm<TwndCbteDefConfigs>();
    window->DoSearch(true);
    TFBClientDataSet& list = *window->tbCbteDefConfigs;
    ASSERT_TRUE(list.Locate(u"CBTEDEF_ID"_qs, Invoice));
    // The caption joins the entity in brackets with the definition's name.
    EXPECT_EQ(list.FieldByName(u"CbteDefFull"_qs)->AsString(), u"[Clientes] Factura"_qs);
    EXPECT_FALSE(list.FieldByName(u"IMP_DESCRIPCION"_qs)->AsString().isEmpty());
}

} // namespace CbteDefConfigTests
