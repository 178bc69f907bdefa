/*
 * Imports a text file of documents and amounts through a modal dialog, then bills the ticked
 * preview rows as vouchers of process 83, against a database seeded for each test. The work flows
 * from file to preview to vouchers, and the dialog keeps log rows of the runs beside them. A test
 * passes its steps to run, which executes them while the dialog is open and then closes it, so
 * whatever is checked later has to be copied out or read back by SQL. Message texts gather in
 * boxes in the order they appear and are mostly compared after the dialog has gone.
 */
#include "qntrcli/services/uCliServiciosArch.h"

#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/datamodules/GenerationFixture.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/services/ServicesMenuActions.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QTest>

namespace CliServiciosArchTests {

// The file dialog as the menu opens it, over the demo's services file
// format: documents and amounts. Members 3, 4 and 5 have documents
// 30000003 to 30000005.
class CliServiciosArchTest : public GenerationFixture
{
protected:
    // The base fixture comes first because everything below leans on what it supplies: the SQL
    // helpers, md and the profile folder. The members' documents are set before the file that
    // refers to them is imported.
    void SetUp() override
    {
        GenerationFixture::SetUp();
        mdp.reset(CreateDataModule<TMDP>(nullptr));
        // Follows the creation of mdp, so the new module already exists when the session is handed
        // to the modules.
        md->SetSessionOnModules();
        RegisterServicesMenuActions();
        // One digit builds both sides: 3 gives document 30000003 to the person behind client
        // A000003. The file written below finds its members by these documents, while the tests
        // look for them by client code.
        for (int number : {3, 4, 5})
            exec(u"UPDATE PERSONAS SET NRO_DOC = ? WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE COD_CLI = ?)"_qs,
                 {30000000 + number, u"A00000%1"_qs.arg(number)});
        // A second cash condition besides "Contado".
        exec(u"INSERT INTO COND_VTA (COND_VTA_ID, COND_VTA, F_PAGO_ID, DIAS) VALUES (4, 'Contado efectivo', 1, 0)"_qs);
        // The lowest account id of type 101. Tests keep it in a field because they both choose it
        // in the dialog and look for it in the posted movements.
        cashBox = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 101"_qs).toInt();
        fileName = profile.filePath(u"servicios.txt"_qs);
        // Its destructor closes and flushes it when SetUp returns, before a dialog reads it.
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("30000003;120.50\r\n30000004;80.00\r\n30000005;0.00\r\n99999999;10.00\r\n"
                   + QByteArray(TextFileLines::MaxLineBytes + 1, '9') + "\r\n");
    }

    // Undoes SetUp in reverse: the data module is released before the base fixture takes down what
    // lies under it.
    void TearDown() override
    {
        mdp.reset();
        GenerationFixture::TearDown();
    }

    // Opens the dialog as the menu does; drive works on it, then it closes.
    void run(const std::function<void(TdlgCliServiciosArch&)>& drive)
    {
        // The form is found by its registered class name, not constructed directly, so a missing
        // registration fails here. The assertion leaves only run, and drive is then not called.
        const TWindowClass* registered = FindWindowClass(u"TdlgCliServiciosArch"_qs);
        ASSERT_NE(registered, nullptr);
        DriveModal(
            [&] {
                // Owned here for the length of the modal show. Once ShowNoParams returns the form
                // is destroyed, so pointers to its controls must not outlive drive.
                std::unique_ptr<TCustomWinForm> form(registered->Create(nullptr));
                form->ShowNoParams();
            },
            [](QWidget* window) { return qobject_cast<TdlgCliServiciosArch*>(window) != nullptr; },
            [&](QWidget* window) {
                auto& dialog = *qobject_cast<TdlgCliServiciosArch*>(window);
                drive(dialog);
                // Ends the modal loop; without it ShowNoParams would not return and the test would
                // hang.
                dialog.SetModalResult(mrCancel);
            });
    }

    void import(TdlgCliServiciosArch& dialog)
    {
        // Set before the action runs; the tests read the log from tbPrcLogsView instead.
        dialog.chkShowLog->setChecked(false);
        dialog.edArchivo->setText(fileName);
        trigger(dialog, dialog.acImportar);
    }
    // Refreshes the enabled states first, because a disabled Qt action ignores trigger() and a
    // stale state would make the call do nothing. Setting a combo or loading rows just before can
    // change what is enabled.
    static void trigger(TdlgCliServiciosArch& dialog, TAction* action)
    {
        dialog.UpdateActions();
        action->trigger();
    }
    // Ticks or clears one member through the dataset, as S or N in SELEC. Locate makes that row
    // current, and Post has to complete the edit before the totals are read again. The cursor
    // stays on the row afterwards.
    static void select(TdlgCliServiciosArch& dialog, const QString& code, bool selected)
    {
        TClientDataSet& preview = *dialog.Preview();
        ASSERT_TRUE(preview.Locate(u"COD_CLI"_qs, code));
        preview.Edit();
        preview.FieldByName(u"SELEC"_qs)->SetAsString(selected ? u"S"_qs : u"N"_qs);
        preview.Post();
    }
    // Joins the three footer boxes as rows/ticked/amount ticked: 3/2/200,50 means three rows
    // loaded and two ticked for 200.50, with a decimal comma.
    static QString totals(TdlgCliServiciosArch& dialog)
    {
        return dialog.edTotReg->text() + u'/' + dialog.edCountSelec->text() + u'/' + dialog.edImpSelec->text();
    }
    QStringList boxTexts() const
    {
        QStringList texts;
        for (const auto& box : boxes.boxes)
            texts.append(box.text);
        return texts;
    }
    // Counts in the database, not in the dialog, so the number accumulates over the runs of one
    // test.
    int vouchers() const
    {
        return scalar(u"SELECT COUNT(*) FROM CBTES WHERE PRC_ID = 83"_qs).toInt();
    }

    std::unique_ptr<TMDP> mdp;
    // Keeps the messages raised during a test in boxes.boxes; a test sets answers beforehand when
    // it wants a particular reply.
    RecordingMessageBoxes boxes;
    QString fileName;
    int cashBox = 0;
};

// The file fills the preview with the members it names, those with an amount
// and no removal date chosen; the log names every line, an unknown key and
// a line over the cap with their numbers. In cash, a member of 0.00 is
// refused and the total counts only what was saved; a second run on current
// account finds the voucher already made and bills the other one.
TEST_F(CliServiciosArchTest, AFileIsImportedAndItsRowsBilled)
{
    // Copied out of the dialog because the messages that contain it are compared after the dialog
    // is destroyed.
    QString caption;
    run([&](TdlgCliServiciosArch& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Generación de servicios desde archivo"_qs);
        EXPECT_GE(dialog.frmCta->width(), dialog.frmCta->sizeHint().width()) << "the account box in sight";
        EXPECT_FALSE(dialog.cbArtCptos->isEnabled()) << "the process's only concept";
        EXPECT_EQ(dialog.cbArchEntrada->currentText(), u"Servicios liquidados (convenio)"_qs);
        import(dialog);
        EXPECT_EQ(dialog.Preview()->RecordCount(), 3);
        // Three of the five lines name a member; two of those have an amount, 120.50 + 80.00 =
        // 200.50.
        EXPECT_EQ(totals(dialog), u"3/2/200,50"_qs);
        // One import makes one log row, whose text holds the notes for all its lines.
        ASSERT_EQ(dialog.tbPrcLogsView->RecordCount(), 1);
        const QString log = dialog.tbPrcLogsView->FieldByName(u"LOG_MSG"_qs)->AsString();
        EXPECT_TRUE(log.contains(u"Ln 4. [Clave: 99999999] No se encontró un socio con esta clave."_qs))
            << log.toStdString();
        EXPECT_TRUE(log.contains(u"Ln 5. La línea supera los %1 caracteres y no se importa."_qs.arg(TextFileLines::MaxLineBytes)))
            << log.toStdString();
        EXPECT_EQ(dialog.tbPrcLogsView->FieldByName(u"LOG_DESCRIPCION"_qs)->AsString(), u"servicios.txt"_qs);

        // Swaps the 80.00 row for the 0.00 one: still two ticked, but the amount falls from 200.50
        // to 120.50. The run therefore has one row to bill and one to refuse.
        select(dialog, u"A000004"_qs, false);
        select(dialog, u"A000005"_qs, true);
        EXPECT_EQ(totals(dialog), u"3/2/120,50"_qs);
        // The index counts from zero, so 1 is February, the period the confirmation text names.
        dialog.cbMeses->setCurrentIndex(1);
        dialog.seAnos->setValue(2024);
        dialog.edFecEmision->setText(u"05/02/2024"_qs);
        dialog.cbFPago->SetEditValue(1);
        // Set after the payment form, because the account box is read-only until a condition that
        // needs an account is chosen.
        dialog.frmCta->SetCtaID(cashBox);
        caption = dialog.cbCbtesTipos->currentText().toUpper();
        trigger(dialog, dialog.acGenerar);
        // Two rows were processed, but the 0.00 one is refused in cash, which leaves the voucher
        // for A000003.
        EXPECT_EQ(vouchers(), 1);

        dialog.cbFPago->SetEditValue(2);
        trigger(dialog, dialog.acGenerar);
        // Condition 2 is current account, where 0.00 is accepted. A000003 already has its voucher
        // for the period, so only A000005 adds one and the count goes from 1 to 2.
        EXPECT_EQ(vouchers(), 2);
        EXPECT_EQ(dialog.Preview()->RecordCount(), 3) << "generating keeps the preview";
        EXPECT_EQ(totals(dialog), u"3/2/120,50"_qs) << "and its selection";
        // One row from the import and one from each generation; Last then reaches the second
        // generation's.
        ASSERT_EQ(dialog.tbPrcLogsView->RecordCount(), 3);
        dialog.tbPrcLogsView->Last();
        const QString second = dialog.tbPrcLogsView->FieldByName(u"LOG_MSG"_qs)->AsString();
        EXPECT_TRUE(second.contains(u"[A000003] Socio 3: Ya se ha generado el comprobante en el período seleccionado."_qs))
            << second.toStdString();
        // The clerk reads it from the keyboard: Enter on its row.
        dialog.pcData->setCurrentWidget(dialog.tsPrcLogs);
        // Needs the log page brought to the front first, since a widget on a hidden page cannot
        // hold the keyboard focus.
        dialog.tvPrcLogView->setFocus();
        QString shown;
        // A modal loop inside the one run already drives: the key click does not return until the
        // text dialog closes, so its contents are saved in shown before it is cancelled.
        DriveModal([&] { QTest::keyClick(dialog.tvPrcLogView, Qt::Key_Return); },
                   [](QWidget* window) { return qobject_cast<TTextDialog*>(window) != nullptr; },
                   [&](QWidget* window) {
                       auto& log = *qobject_cast<TTextDialog*>(window);
                       shown = log.windowTitle() + u'|' + log.Memo()->toPlainText();
                       log.SetModalResult(mrCancel);
                   });
        EXPECT_TRUE(shown.startsWith(u"Log de generación de comprobantes|Comprobante: "_qs)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"[A000003] Socio 3: Ya se ha generado el comprobante"_qs)) << shown.toStdString();
    });
    // Each generation raises a confirmation and then a summary, and the import raises nothing,
    // hence four. Asserted before indexing: 1 is the first summary and 3 the second.
    ASSERT_EQ(boxTexts().size(), 4);
    EXPECT_EQ(boxTexts()[0], u"Se procesarán 2 registros con los siguientes parámetros: \r\n- Comprobantes a generar: %1 "
                             "\r\n- Cond. Venta: CONTADO\r\n- Período: FEBRERO DE 2024.\r\n\r\n¿Confirma?"_qs.arg(caption));
    EXPECT_EQ(boxTexts()[1], u"Se procesaron 2 registros para generar comprobante/s [%1].\r\nSe generaron 1 "
                             "comprobante/s por un total de $120,50.\r\nConsulte la pestaña Logs para más información."_qs
                                 .arg(caption));
    EXPECT_TRUE(boxTexts()[3].startsWith(u"Se procesaron 2 registros para generar comprobante/s [%1].\r\nSe generaron 1 "
                                         "comprobante/s por un total de $0,00."_qs.arg(caption)))
        << boxTexts()[3].toStdString();
    // The log rows are stored as well as shown: the same import and two generations.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PRCLOGS WHERE PRC_ID = 83"_qs).toInt(), 3) << "every log on the server";
}

// A cash condition other than "Contado" bills into the account chosen.
TEST_F(CliServiciosArchTest, AnotherCashConditionBillsIntoTheChosenAccount)
{
    run([&](TdlgCliServiciosArch& dialog) {
        import(dialog);
        dialog.cbMeses->setCurrentIndex(1);
        dialog.seAnos->setValue(2024);
        dialog.edFecEmision->setText(u"05/02/2024"_qs);
        // The condition SetUp inserted, with payment form 1 and 0 days. The ticks are left as the
        // import made them, so members 3 and 4 are billed.
        dialog.cbFPago->SetEditValue(4);
        dialog.frmCta->SetCtaID(cashBox);
        trigger(dialog, dialog.acGenerar);
    });
    // On failure the recorded messages are printed, which tells why the generation stopped.
    ASSERT_EQ(vouchers(), 2) << boxTexts().join(u'\n').toStdString();
    // Folds four checks into one string. The join drops a voucher without an account movement, so
    // a sum of 200.5 (120.50 + 80.00) needs both to be posted. The highest SALDO being 0.0 means
    // neither is left with an amount owing, and the lowest account id is the one chosen in the
    // dialog.
    EXPECT_EQ(scalar(u"SELECT MIN(c.COND_VTA_ID) || ' ' || MAX(c.SALDO) || ' ' || MIN(m.CTA_ID) || ' ' || SUM(m.IMPORTE) "
                     "FROM CBTES c JOIN CTASMOV m ON m.CBTE_ID = c.CBTE_ID WHERE c.PRC_ID = 83"_qs)
                  .toString(),
              u"4 0.0 %1 200.5"_qs.arg(cashBox));
}

// The chooser opens in the profile folder and lists the format's files
// whatever the case of their extension, as they come from other machines.
TEST_F(CliServiciosArchTest, TheChooserListsTheFormatsFiles)
{
    run([&](TdlgCliServiciosArch& dialog) {
        QStringList patterns;
        QString folder;
        // Clicking the edit's button blocks until the chooser closes, so the folder and the
        // patterns are read from inside the second modal loop.
        DriveModal([&] { dialog.edArchivo->OnButtonClick(*dialog.edArchivo, 0); },
                   [](QWidget* window) { return window->objectName() == u"dlgAbrirArchivo"_qs; },
                   [&](QWidget* window) {
                       auto& chooser = *qobject_cast<QFileDialog*>(window);
                       folder = chooser.directory().absolutePath();
                       // Taken from the model behind Qt's own file dialog, which holds the
                       // patterns actually applied to the list, not the caption of the filter.
                       patterns = chooser.findChild<QFileSystemModel*>()->nameFilters();
                       chooser.reject();
                   });
        EXPECT_EQ(folder, QDir(profile.path()).absolutePath());
        // Matches the whole name, since wildcardToRegularExpression anchors the pattern, and
        // respects case, as QRegularExpression does by default. SERVICIOS.TXT is therefore found
        // only if one of the patterns covers upper case.
        const auto listed = [&](const QString& name) {
            for (const QString& pattern : std::as_const(patterns))
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                    return true;
            return false;
        };
        for (const QString& name : {u"servicios.txt"_qs, u"SERVICIOS.TXT"_qs})
            EXPECT_TRUE(listed(name)) << name.toStdString() << " under " << patterns.join(u' ').toStdString();
        // The opposite case: a catch-all pattern would accept both names above but would fail
        // here.
        EXPECT_FALSE(listed(u"servicios.xls"_qs));
    });
}

// The preview shows each member's category and state, and keeps its birth
// date and branch among the hidden columns.
TEST_F(CliServiciosArchTest, ThePreviewShowsTheMembersStateAndBranch)
{
    // Member 3 is changed before the dialog opens, so the import picks up the new state, branch
    // and category.
    exec(u"UPDATE CLIENTES SET CLI_EST_ID = (SELECT CLI_EST_ID FROM CLI_ESTADOS WHERE ESTADO = 'Moroso'), "
         "SUC_ID = (SELECT SUC_ID FROM SUCURSALES WHERE SUCURSAL = 'Filial Córdoba'), "
         "PLAN_ID = (SELECT MIN(PLAN_ID) FROM PLANES) WHERE COD_CLI = 'A000003'"_qs);
    exec(u"UPDATE PERSONAS SET FEC_NAC = '1980-05-17' WHERE PER_ID = (SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000003')"_qs);
    // The category was chosen as the lowest plan id, so its name is read back instead of being
    // written into the test.
    const QString category =
        scalar(u"SELECT p.NOMBRE FROM CLIENTES c JOIN PLANES p ON p.PLAN_ID = c.PLAN_ID WHERE c.COD_CLI = 'A000003'"_qs)
            .toString();
    // An empty name would match an empty cell and prove nothing.
    ASSERT_FALSE(category.isEmpty());
    run([&](TdlgCliServiciosArch& dialog) {
        import(dialog);
        const QAbstractItemModel& grid = *dialog.tvCuotas->model();
        // Reads what the grid displays, finding the column by field name so that reordering
        // columns does not disturb the test.
        const auto cell = [&](int row, const char* field) {
            return grid.index(row, dialog.tvCuotas->ColumnByFieldName(QString::fromLatin1(field))).data().toString();
        };
        // The order of the preview rows is not assumed. If the member is absent the loop stops at
        // rowCount, which the assertion below catches before the cells are read.
        int row = 0;
        while (row < grid.rowCount() && cell(row, "COD_CLI") != u"A000003"_qs)
            ++row;
        ASSERT_LT(row, grid.rowCount());
        EXPECT_EQ(cell(row, "CLI_ESTADO"), u"Moroso"_qs);
        const auto header = [&](const char* field) {
            return grid.headerData(dialog.tvCuotas->ColumnByFieldName(QString::fromLatin1(field)), Qt::Horizontal).toString();
        };
        for (const auto& [field, caption] : {std::pair{"SELEC", u"Selec."_qs}, std::pair{"COD_CLI", u"Código"_qs},
                                             std::pair{"RZ_SOC", u"Razón social"_qs}, std::pair{"IMPORTE", u"Importe"_qs},
                                             std::pair{"CATEGORIA", u"Categoría"_qs}, std::pair{"CLI_ESTADO", u"Estado"_qs}})
            EXPECT_EQ(header(field), caption);
        // 120.50 + 80.00 + 0.00, formatted with a decimal comma.
        EXPECT_EQ(dialog.tvCuotas->FooterSummaryText(dialog.tvCuotas->ColumnByFieldName(u"IMPORTE"_qs)), u"200,50"_qs);
        const QAbstractItemModel& logs = *dialog.tvPrcLogView->model();
        for (const auto& [field, caption] : {std::pair{"LOG_DESCRIPCION", u"Descripción"_qs}, std::pair{"LOG_MSG", u"Detalle"_qs}})
            EXPECT_EQ(logs.headerData(dialog.tvPrcLogView->ColumnByFieldName(QString::fromLatin1(field)), Qt::Horizontal), caption);
        EXPECT_EQ(cell(row, "CATEGORIA"), category);
        // Branch and birth date are not on view, so they are read from the dataset under the grid.
        TClientDataSet& preview = *dialog.Preview();
        ASSERT_TRUE(preview.Locate(u"COD_CLI"_qs, u"A000003"_qs));
        EXPECT_EQ(preview.FieldByName(u"SUCURSAL"_qs)->AsString(), u"Filial Córdoba"_qs);
        EXPECT_EQ(preview.FieldByName(u"FEC_NAC"_qs)->AsDateTime(), TDateTime::encodeDate(1980, 5, 17));
    });
}

// The checks come in their order, each a warning that generates nothing;
// every cash condition needs the account, current account none; a second
// import asks before it drops the preview.
TEST_F(CliServiciosArchTest, TheChecksComeInOrder)
{
    run([&](TdlgCliServiciosArch& dialog) {
        import(dialog);
        // Kept so that a later step can put back what an earlier one clears.
        const Variant definition = dialog.cbCbtesTipos->EditValue();
        const Variant article = dialog.cbArtCptos->EditValue();
        // The steps build on each other: each repairs what the one before broke and breaks the
        // next thing, so the generation gets one check further every time. Reordering them would
        // change which warning appears.
        const std::function<void()> steps[] = {
            [&] { dialog.cbCbtesTipos->SetEditValue(Variant()); },
            [&] {
                dialog.cbCbtesTipos->SetEditValue(definition);
                dialog.cbArtCptos->SetEditValue(Variant());
            },
            [&] {
                dialog.cbArtCptos->SetEditValue(article);
                dialog.cbFPago->SetEditValue(Variant());
            },
            [&] {
                // Condition 4 is cash and no account has been chosen yet, so the account check is
                // the one that stops this step.
                dialog.cbFPago->SetEditValue(4);
                EXPECT_FALSE(dialog.frmCta->ReadOnly()) << "the box follows the payment form";
            },
            [&] {
                // Current account lifts the need for an account, which lets the generation reach
                // the last check, the empty selection.
                dialog.cbFPago->SetEditValue(2);
                EXPECT_TRUE(dialog.frmCta->ReadOnly());
                trigger(dialog, dialog.acUnSelecAll);
                EXPECT_EQ(totals(dialog), u"3/0/0,00"_qs);
            },
        };
        for (const auto& step : steps) {
            step();
            trigger(dialog, dialog.acGenerar);
        }
        // No to the question about losing the loaded rows: the import is dropped and the three
        // rows stay.
        boxes.answers = {mrNo};
        import(dialog);
        EXPECT_EQ(dialog.Preview()->RecordCount(), 3);
    });
    // Five warnings, one for each step, then the import's question. Comparing the whole list fixes
    // their order and also shows that no confirmation or summary came between them.
    EXPECT_EQ(boxTexts(), (QStringList{u"Debe seleccionar el comprobante a generar."_qs,
                                       u"Debe seleccionar el concepto a generar."_qs,
                                       u"Debe seleccionar la condición de venta."_qs,
                                       u"La condición de venta seleccionada requiere que seleccione una cuenta."_qs,
                                       u"Debe seleccionar al menos un registro para generar cuotas."_qs,
                                       u"Al importar se perderán los registros ya cargados. ¿Desea continuar?"_qs}));
    EXPECT_EQ(vouchers(), 0);
}

// A format without sections is refused with a warning that leaves the
// preview empty; a cash generation needs the process's value type.
TEST_F(CliServiciosArchTest, AFormatWithoutSectionsOrACashRunWithoutValueTypeIsRefused)
{
    // A second format of the process, with no sections yet.
    exec(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID) SELECT 'Sin secciones', ARCH_TIPO_ID FROM ARCHIVOS WHERE "
         "ARCH_DSCR = 'Servicios liquidados (convenio)'"_qs);
    // MAX(ARCH_ID) is the format inserted just above. This row ties it to process 83, so the
    // dialog can work with it.
    exec(u"INSERT INTO PRC_CONFIG_IDS (PRC_ID, LIST_KIND, ITEM_ID) SELECT 83, 15, MAX(ARCH_ID) FROM ARCHIVOS"_qs);
    run([&](TdlgCliServiciosArch& dialog) {
        dialog.cbArchEntrada->SetEditValue(scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt());
        import(dialog);
        EXPECT_EQ(dialog.Preview()->RecordCount(), 0);
    });
    // Done between two openings of the dialog, so the second one starts on the changed
    // configuration.
    exec(u"DELETE FROM PRCSECDEF WHERE PRC_ID = 83 AND PRCSEC_ID = 3"_qs);
    run([&](TdlgCliServiciosArch& dialog) {
        dialog.cbArchEntrada->SetEditValue(
            scalar(u"SELECT ARCH_ID FROM ARCHIVOS WHERE ARCH_DSCR = 'Servicios liquidados (convenio)'"_qs).toInt());
        import(dialog);
        ASSERT_EQ(dialog.Preview()->RecordCount(), 3);
        // No account is chosen either, yet the expected warning is about the value type: that
        // check comes before the one for the account.
        dialog.cbFPago->SetEditValue(4);
        trigger(dialog, dialog.acGenerar);
    });
    EXPECT_EQ(boxTexts(), (QStringList{u"No se encontraron secciones asociadas al archivo."_qs,
                                       u"La condición de venta seleccionada requiere que se configure un tipo de valor."_qs}));
    EXPECT_EQ(vouchers(), 0);
}

} // namespace CliServiciosArchTests
