/*
 * Tests the windows that maintain reports and their templates by driving the dialogs and then
 * reading the stored rows with SQL. SetUp gives report 2 a second template that is not its
 * default, and the tests compare against the two template ids kept in the fixture. Dialogs opened
 * directly run inside RunOnRecord, which is given the dataset and key to work on. driveModal takes
 * one callable that opens the dialog and another that works on it, and the second must end it with
 * OK or Cancel.
 */
#include "qntrcli/reports/uReportes.h"

#include "ReportsFixture.h"
#include "midas/AppServer.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRecordDialogs.h"
#include "qntrcli/reports/uRepSysDlg.h"
#include "qntrcli/reports/uRepSysTplDlg.h"
#include "qntrcli/reports/uRepTplDlg.h"
#include "report/Report.h"
#include "report/ReportDesigner.h"
#include "server/CoreSchema.h"
#include "server/Session.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

namespace ReportesTest {

// Answers every records request with an empty packet of one column.
class EmptyServer : public IAppServer
{
public:
    // The table has CLI_ID as its sole field, which is why the designer test expects exactly that
    // field name on both summary links. CreateDataSet has to come before Data, as a table defined
    // in code holds no packet until it is created.
    Variant AS_GetRecords(const QString&, int, int& recsOut, int, const QString&, Variant&, Variant&) override
    {
        recsOut = 0;
        TClientDataSet table;
        table.AddField(u"CLI_ID"_qs, ftInteger);
        table.CreateDataSet();
        return table.Data();
    }
    Variant AS_ApplyUpdates(const QString&, const Variant&, int, int&, Variant&) override { return {}; }
    Variant AS_GetParams(const QString&, Variant&) override { return {}; }
    Variant AS_DataRequest(const QString&, const Variant&) override { return {}; }
    Variant AS_RowRequest(const QString&, const Variant&, int, Variant&) override { return {}; }
    Variant Call(int, VariantArray&) override { return {}; }
};

class ReportesTest : public ReportsFixture
{
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        if (HasFatalFailure())
            return;
        // A second template that report 2 may print with.
        exec(u"INSERT INTO REP_TPL (TPL_NOMBRE) VALUES ('Socios en dos columnas')"_qs);
        // The row just inserted is found as the one with the highest id.
        second = scalar(u"SELECT MAX(REP_TPL_ID) FROM REP_TPL"_qs).toInt();
        // The flag is 'N' so that report 2 still starts with a single default, the one the next
        // query reads into first.
        exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (2, ?, 'N')"_qs, {second});
        first = scalar(u"SELECT REP_TPL_ID FROM REP_SYS_TPL WHERE REP_SYS_ID = 2 AND DEFECTO = 'S'"_qs).toInt();
    }

    // Gives report 2's assignments in the order they were created, as template and flag: templates
    // 3 and 8 with the first as default read "3:S 8:N". It opens its own connection, so edits
    // still pending in the client datasets don't show.
    QString defaults() const
    {
        Database database(DatabaseSettings::sqlite(databaseFile));
        QStringList rows;
        database.select(u"SELECT REP_TPL_ID, DEFECTO FROM REP_SYS_TPL WHERE REP_SYS_ID = 2 ORDER BY REP_SYS_TPL_ID"_qs,
                        {}, [&rows](const QSqlQuery& row) {
                            rows.append(u"%1:%2"_qs.arg(row.value(0).toInt()).arg(row.value(1).toString()));
                        });
        return rows.join(u' ');
    }

    // Edits one assignment of report 2 in its dialog and saves the report.
    void setDefault(int templateId, bool checked)
    {
        TFBClientDataSet& report = *mdr->tbRepSys;
        RunOnRecord(report, u"REP_SYS_ID"_qs, 2, [&] {
            report.Edit();
            // Locate makes the assignment the current row that the dialog then edits; the check on
            // the combo's text confirms that it opened on the right template.
            EXPECT_TRUE(mdr->tbRep_SysTpl->Locate(u"REP_TPL_ID"_qs, templateId));
            driveModal<TdlgRepSysTpl>([] { ExecuteEdit<TdlgRepSysTpl>(false); }, [&](TdlgRepSysTpl& dialog) {
                EXPECT_EQ(dialog.cbPlantilla->currentText(),
                          scalar(u"SELECT TPL_NOMBRE FROM REP_TPL WHERE REP_TPL_ID = ?"_qs, {templateId}).toString());
                // A click toggles the box, so it is sent only when the state differs; an
                // unconditional click would undo a mark already there.
                if (dialog.chkDefecto->isChecked() != checked)
                    dialog.chkDefecto->click();
                dialog.acOk()->Execute();
            });
            // Post is valid only while the dataset is being edited, and the report may have left
            // that state by the time the dialog closes.
            if (report.State() == dsEdit)
                report.Post();
            // Posted changes stay in the client until they are applied. The argument 0 tolerates
            // no errors, and the result is the number of errors, so 0 means that everything was
            // stored.
            EXPECT_EQ(report.ApplyUpdates(0), 0);
            return int(mrOk);
        });
    }

    int first = 0;
    int second = 0;
};

TEST_F(ReportesTest, AReportKeepsExactlyOneDefaultTemplate)
{
    setDefault(second, true);
    // Only the second assignment was edited, yet the first must have lost its mark: with ids 3 and
    // 8 the text is "3:N 8:S".
    EXPECT_EQ(defaults(), u"%1:N %2:S"_qs.arg(first).arg(second));
    // Unmarking the only default marks it again.
    setDefault(second, false);
    EXPECT_EQ(defaults(), u"%1:N %2:S"_qs.arg(first).arg(second));
}

TEST_F(ReportesTest, WithoutDefaultTemplateTheReportsTemplateCannotBeEdited)
{
    auto browser = CreateUnownedForm<TwndReportes>();
    EXPECT_EQ(browser->windowTitle(), u"Reportes"_qs);
    // Update is called by hand wherever an enabled state is checked, so that the action works it
    // out from the current data first.
    browser->acDelTpl->Update();
    EXPECT_FALSE(browser->acDelTpl->Enabled());
    browser->acFetchAll()->Execute();
    ASSERT_TRUE(browser->tbRepSys->Locate(u"REP_SYS_ID"_qs, 2));
    // The report's row carries the id of its default template, and the edit action depends on it:
    // the same field is NULL and the action disabled once the default assignment is gone.
    EXPECT_EQ(browser->tbRepSys->FieldByName(u"REP_TPL_ID"_qs)->AsInteger(), first);
    browser->acEditTpl->Update();
    EXPECT_TRUE(browser->acEditTpl->Enabled());

    // The default assignment goes from the report's dialog.
    driveModal<TdlgRepSys>([&] { browser->acEdit()->Execute(); }, [&](TdlgRepSys& dialog) {
        EXPECT_EQ(dialog.pcRepSys->ActivePage(), dialog.tsReporte);
        ASSERT_TRUE(mdr->tbRep_SysTpl->Locate(u"REP_TPL_ID"_qs, first));
        dialog.acDelTpl->Execute();
        dialog.acOk()->Execute();
    });
    // Deleting the default doesn't promote the remaining assignment, which keeps its 'N'.
    EXPECT_EQ(defaults(), u"%1:N"_qs.arg(second));
    EXPECT_TRUE(browser->tbRepSys->FieldByName(u"REP_TPL_ID"_qs)->IsNull());
    browser->acEditTpl->Update();
    EXPECT_FALSE(browser->acEditTpl->Enabled());

    // On the templates page any listed template can be edited; the clerk
    // reaches it by its tab.
    browser->show();
    // The window has to be shown first, since a tab bar in a hidden window is never visible.
    QTabBar* tabs = browser->pcData()->tabBar();
    ASSERT_TRUE(tabs->isVisible());
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), u"Reportes"_qs);
    EXPECT_EQ(tabs->tabText(1), u"Plantillas"_qs);
    tabs->setCurrentIndex(1);
    // Changing the tab must also open the templates dataset. The edit action is then enabled
    // although report 2 still has no default, because on this page it goes by the listed template.
    EXPECT_EQ(browser->pcData()->ActivePage(), browser->tsPlantillas);
    EXPECT_TRUE(browser->tbRepTpl->Active());
    browser->acEditTpl->Update();
    EXPECT_TRUE(browser->acEditTpl->Enabled());
}

// The designer of a template of the account summary offers its two links,
// and the links the template itself reads, so its preview shows their data.
TEST_F(ReportesTest, TheDesignerOffersTheLinksOfTheTemplatesReport)
{
    // The template moves from report 2 to report 111, so the summary links offered below must come
    // from report 111.
    exec(u"INSERT INTO REP_SYS_TPL (REP_SYS_ID, REP_TPL_ID, DEFECTO) VALUES (111, ?, 'S')"_qs, {first});
    exec(u"DELETE FROM REP_SYS_TPL WHERE REP_SYS_ID = 2 AND REP_TPL_ID = ?"_qs, {first});
    EmptyServer empty;
    // Both summary datasets now get an empty table, so the links can list their fields without any
    // account data.
    for (const char* name : {"tbResumenCta", "tbResumenCtaDet"})
        mdr->DataSetByName(QString::fromLatin1(name))->SetRemoteServer(&empty);
    QStringList offered;
    QString preview;
    RunOnRecord(*mdr->tbRepTpl, u"REP_TPL_ID"_qs, first, [&] {
        driveModal<TdlgRepTpl>([] { ExecuteEdit<TdlgRepTpl>(false); }, [&](TdlgRepTpl& dialog) {
            // This hook stands in for the designer window. It notes each link as
            // "name:field,field", reads the message on the preview page of a designer of its own,
            // and returns false, after which the dialog must report nothing as designed.
            dialog.RunDesigner = [&](TReport& report, const QString&) {
                for (int i = 0; i < report.DataLinks().Count(); ++i)
                    offered.append(report.DataLinks().Item(i).UserName + u':'
                                   + report.DataLinks().Item(i).FieldNames.join(u','));
                TReportDesigner designer(report);
                designer.Pages()->setCurrentIndex(2);
                preview = designer.PreviewMessage()->text();
                return false;
            };
            dialog.OpenDesigner();
            // The file name joins the template's id and name, so id 3 gives "3_Socios activos".
            EXPECT_EQ(dialog.FileName(), u"%1_Socios activos"_qs.arg(first));
            EXPECT_FALSE(dialog.Designed());
            dialog.acCancel()->Execute();
        });
        return int(mrCancel);
    });
    ASSERT_EQ(offered.size(), 3);
    // Order matters here: the two links of the report come first and the one the template itself
    // reads follows.
    EXPECT_EQ(offered.mid(0, 2), (QStringList{u"dbResumenCta:CLI_ID"_qs, u"dbResumenCtaDet:CLI_ID"_qs}));
    EXPECT_TRUE(offered[2].startsWith(u"dbClientes:"_qs)) << offered[2].toStdString();
    EXPECT_TRUE(offered[2].contains(u"COD_CLI"_qs)) << offered[2].toStdString();
    // Its preview shows the members, not an error.
    EXPECT_TRUE(QRegularExpression(u"^\\d+ páginas?$"_qs).match(preview).hasMatch()) << preview.toStdString();
}

// A new template saved without the designer stores the empty template.
TEST_F(ReportesTest, ANewTemplateSavedWithoutTheDesignerStoresAnEmptyTemplate)
{
    RunOnRecord(*mdr->tbRepTpl, u"REP_TPL_ID"_qs, -1, [&] {
        driveModal<TdlgRepTpl>([] { ExecuteInsert<TdlgRepTpl>(false); }, [&](TdlgRepTpl& dialog) {
            typeInto(dialog.edNombre, u"Nueva"_qs);
            dialog.acOk()->Execute();
            // A dialog still visible after OK means the save was refused, so the message boxes are
            // printed as the reason.
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        return int(mrOk);
    });
    // Loading the stored bytes into a fresh report shows that they form a readable template, not
    // just that a row was written.
    const QByteArray stored = scalar(u"SELECT REP_TPL FROM REP_TPL WHERE TPL_NOMBRE = 'Nueva'"_qs).toByteArray();
    TReport report;
    report.LoadFromBytes(stored);
    EXPECT_TRUE(report.Template().bands.empty());
}

// Templates are the system administrators' own: a clerk's save is refused by
// the server, the dialog keeps what was typed and the stored row stays.
TEST_F(ReportesTest, AClerkOutsideTheSystemGroupCannotSaveATemplate)
{
    // The groups are changed before logging in, so the new session opens with the user
    // administration group alone. Its SID must then be passed to the modules, which would
    // otherwise go on under the earlier session.
    exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({UserAdminGroup})});
    const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
    UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
    md->SetSessionOnModules();
    RunOnRecord(*mdr->tbRepTpl, u"REP_TPL_ID"_qs, first, [&] {
        driveModal<TdlgRepTpl>([] { ExecuteEdit<TdlgRepTpl>(false); }, [&](TdlgRepTpl& dialog) {
            typeInto(dialog.edNombre, u"Cambiada"_qs);
            dialog.acOk()->Execute();
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.edNombre->text(), u"Cambiada"_qs);
            // The refused save leaves the dialog open, so it has to be cancelled for the modal run
            // to end.
            dialog.acCancel()->Execute();
        });
        return int(mrCancel);
    });
    EXPECT_FALSE(boxTexts().isEmpty());
    EXPECT_EQ(scalar(u"SELECT TPL_NOMBRE FROM REP_TPL WHERE REP_TPL_ID = ?"_qs, {first}).toString(),
              u"Socios activos"_qs);
}

} // namespace ReportesTest
