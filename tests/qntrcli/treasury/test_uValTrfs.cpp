/*
 * Exercises the bank-transfer window: its list and search, the edit dialog, the action that makes
 * transfers exportable again and the group that writes them to a file. What ties these together is
 * FEC_EXPORT, which is null while a transfer is still to send, set by generating a file and
 * cleared again by the dialog or the action. The helpers work on the current window, so
 * openWindow() has to come before listed(), select() or generate(), and select() needs the rows
 * that listed() has loaded.
 */
#include "qntrcli/treasury/uValTrfs.h"

#include "BankFixture.h"
#include "qntrcli/treasury/TransferFileGroup.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uValTrfEdit.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace ValTrfsTests {

// The demo's three transfers out of "1234/5" on 1 December 2026: DEMO9201
// already sent in a bank file, DEMO9202 and DEMO9203 still to send; the
// account's one transfer file writes a line for each of these.
class ValTrfsTest : public BankFixture
{
protected:
    void SetUp() override
    {
        BankFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Points the profile at the temporary folder, so that files kept there stay out of a real
        // profile.
        UserSession().ProfileDir = folder.path();
    }

    void TearDown() override
    {
        // Destroyed before the base tears down; as a member it would otherwise live on until the
        // fixture's destructor, after the base has finished.
        window.reset();
        BankFixture::TearDown();
    }

    int transfer(const char* reference) const
    {
        return scalar(u"SELECT VAL_TRF_ID FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = ?"_qs,
                      {QString::fromLatin1(reference)})
            .toInt();
    }
    // Gives the VAL_ID, which is the key the edit dialog is opened with.
    int valueOf(const char* reference) const
    {
        return scalar(u"SELECT VAL_ID FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = ?"_qs, {QString::fromLatin1(reference)})
            .toInt();
    }
    // A transfer counts as exported as soon as FEC_EXPORT holds a value; the date itself does not
    // matter.
    bool exported(const char* reference) const
    {
        return !scalar(u"SELECT FEC_EXPORT FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = ?"_qs,
                       {QString::fromLatin1(reference)})
                    .isNull();
    }

    void openWindow()
    {
        // May be called again after a new login, as the assignment replaces the former window with
        // one opened in the current session.
        window = CreateUnownedForm<TwndValTrfs>();
        window->Archivo->frmCtaBanco->SetCtaID(bank);
    }

    // Queries the whole of December 2026 through the window's own filter and returns the
    // references in list order. It leaves chkAnulados as the test set it. The walk ends past the
    // last row, so a caller that needs a current row has to Locate it afterwards.
    QStringList listed(bool onlyExported)
    {
        window->edDesde->setText(u"01/12/2026"_qs);
        window->edHasta->setText(u"31/12/2026"_qs);
        window->chkSoloExportados->setChecked(onlyExported);
        window->acConsultar->Execute();
        QStringList references;
        for (window->tbValTrfs->First(); !window->tbValTrfs->Eof(); window->tbValTrfs->Next())
            references << window->tbValTrfs->FieldByName(u"REFERENCIA"_qs)->AsString();
        return references;
    }

    // The rows of these references selected in the grid, as the clerk picks
    // them (the grid shows the list's rows in its order).
    void select(std::initializer_list<const char*> references)
    {
        // The position in the dataset serves as the grid row: with DEMO9201, DEMO9202 and DEMO9203
        // listed, DEMO9203 is row 2.
        QStringList order;
        for (window->tbValTrfs->First(); !window->tbValTrfs->Eof(); window->tbValTrfs->Next())
            order << window->tbValTrfs->FieldByName(u"REFERENCIA"_qs)->AsString();
        GridTableView& grid = *window->grdBrowser();
        // The selections below add up, so an earlier one must be dropped first.
        grid.clearSelection();
        for (const char* reference : references) {
            const int row = int(order.indexOf(QString::fromLatin1(reference)));
            // A reference that is not listed gives -1. The assertion then leaves only this helper,
            // and the test carries on with its failure recorded.
            ASSERT_GE(row, 0) << reference;
            // Rows widens the single index in column 0 to the whole row, and Select keeps the rows
            // chosen in earlier passes.
            grid.selectionModel()->select(grid.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    // Runs the file generation, answering its save dialog with path.
    bool generate(const QString& path)
    {
        bool saved = false;
        driveModal<QFileDialog>([&] { saved = window->Archivo->Generar(); },
                                [&](QFileDialog& dialog) {
                                    // "fileNameEdit" is the name Qt gives the line edit of its own
                                    // file dialog; a native dialog has no such child.
                                    if (auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_qs))
                                        name->setText(path);
                                    // QFileDialog makes accept() protected, while it is public in
                                    // QDialog. The call is virtual, so the file dialog's own
                                    // version still runs.
                                    static_cast<QDialog&>(dialog).accept();
                                });
        return saved;
    }

    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened gives an empty array, which then fails the comparison with
        // the expected bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Serves both as the profile and as the place for generated files; Qt removes it with the
    // fixture.
    QTemporaryDir folder;
    TFormPtr<TwndValTrfs> window;
};

// An exported transfer opens with what the bank was sent read-only; unticking
// " Exportada" opens it and saving sends it in the next file again. One
// never exported cannot be ticked, and an empty account type is stored NULL.
TEST_F(ValTrfsTest, TheEditDialogKeepsWhatTheBankWasSentUntilExportedIsUnticked)
{
    loginWithGroups({1, 2, 8});
    {
        auto dialog = CreateUnownedForm<OpenDialog<TdlgValTrfEdit>>();
        dialog->open(Variant::arrayOf({2, 1, valueOf("DEMO9201")}));
        EXPECT_TRUE(dialog->chkExportada->isEnabled());
        EXPECT_TRUE(dialog->chkExportada->isChecked());
        // The editors are of different classes, so the casts give the list a single element type.
        for (QWidget* sent : {static_cast<QWidget*>(dialog->edFecha), static_cast<QWidget*>(dialog->edCbuNro),
                              static_cast<QWidget*>(dialog->cbMotivo), static_cast<QWidget*>(dialog->edReferencia),
                              static_cast<QWidget*>(dialog->edConcepto)})
            EXPECT_FALSE(sent->isEnabled()) << sent->objectName().toStdString();
        // The account number is not among the locked fields and can be changed even while the
        // transfer counts as exported.
        EXPECT_TRUE(dialog->edCtaNro->isEnabled());
        dialog->chkExportada->setChecked(false);
        EXPECT_TRUE(dialog->edReferencia->isEnabled());
        typeInto(dialog->edReferencia, u"REENVIO"_qs);
        // Sending it again is asked first; a "No" leaves the dialog open as it was.
        boxes.answers = {mrNo};
        EXPECT_EQ(dialog->ok(), QString());
        // ok() answers an empty text here too, so only the modal result and the unchanged export
        // mark show that nothing was saved.
        EXPECT_NE(dialog->ModalResult(), mrOk);
        EXPECT_TRUE(exported("DEMO9201"));
        EXPECT_TRUE(boxTexts().last().contains(u"¿Desea habilitarla para exportar nuevamente?"_qs))
            << boxTexts().join(u" | "_qs).toStdString();
        // The one queued "No" has been used, and this second attempt goes through.
        EXPECT_EQ(dialog->ok(), QString());
        dialog->finish();
    }
    EXPECT_FALSE(exported("DEMO9201"));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = 'REENVIO'"_qs).toInt(), 1);
    {
        auto dialog = CreateUnownedForm<OpenDialog<TdlgValTrfEdit>>();
        dialog->open(Variant::arrayOf({2, 1, valueOf("DEMO9202")}));
        EXPECT_FALSE(dialog->chkExportada->isEnabled());
        EXPECT_FALSE(dialog->chkExportada->isChecked());
        EXPECT_TRUE(dialog->edReferencia->isEnabled());
        // The first entry is the blank one; choosing it must end up as NULL in the check below.
        dialog->cbCtaTipo->setCurrentIndex(0);
        EXPECT_EQ(dialog->ok(), QString());
        dialog->finish();
    }
    // Saving a transfer that was never exported must not mark it as sent.
    EXPECT_FALSE(exported("DEMO9202"));
    EXPECT_TRUE(scalar(u"SELECT BCO_CTA_TIPO FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = 'DEMO9202'"_qs).isNull());
}

// The list by the transfer's day, exported ones only when asked; "Exportable"
// ignores transfers never exported, and only the annulment group may use it.
TEST_F(ValTrfsTest, ExportedTransfersAreMadeExportableAgainOnlyByTheAnnulmentGroup)
{
    openWindow();
    EXPECT_EQ(listed(false), (QStringList{u"DEMO9201"_qs, u"DEMO9202"_qs, u"DEMO9203"_qs}));
    EXPECT_EQ(listed(true), QStringList{u"DEMO9201"_qs});
    // The call before left only the exported transfer in the list; all three are needed for the
    // selections below.
    listed(false);
    // Counts the log rows of process 49, which shows whether an attempt got as far as being
    // logged.
    const auto logs = [&] { return scalar(u"SELECT COUNT(*) FROM PRCLOGS WHERE PRC_ID = 49"_qs).toInt(); };
    const int before = logs();

    select({"DEMO9202", "DEMO9203"});
    // Brings the actions up to date with the selection just made, before one is triggered.
    window->UpdateActions();
    window->acExportable->trigger();
    EXPECT_EQ(logs(), before) << "never exported: no call";

    // This selection mixes an exported transfer with one never exported. The exported one makes
    // the call go ahead, and it is then refused for lack of the group.
    select({"DEMO9201", "DEMO9202"});
    window->acExportable->trigger();
    EXPECT_TRUE(exported("DEMO9201"));
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_TRUE(boxes.boxes.last().text.contains(u"grupo de anulaciones"_qs)) << boxes.boxes.last().text.toStdString();

    // A new login: the window opens again in the new session.
    loginWithGroups({1, 2, 8});
    openWindow();
    listed(false);
    select({"DEMO9201", "DEMO9202"});
    window->UpdateActions();
    boxes.answers = {mrNo};
    window->acExportable->trigger();
    EXPECT_TRUE(exported("DEMO9201")) << "the clerk said no";
    EXPECT_EQ(boxes.boxes.last().type, TMsgDlgType::mtConfirmation);
    // The queued "No" is used up, so this time the question is accepted and the export mark goes.
    window->acExportable->trigger();
    EXPECT_FALSE(exported("DEMO9201"));
    // Four attempts add a single row: the one without exported transfers, the refused one and the
    // declined one leave no trace in the log.
    EXPECT_EQ(logs(), before + 1);
    EXPECT_TRUE(listed(true).isEmpty());
}

// "Editar" opens the row's transfer unless its value was annulled, and the
// row is read again once saved.
TEST_F(ValTrfsTest, EditingATransferReadsItsRowAgain)
{
    // Adds the annulled state only if the demo data lacks it, so the UPDATE below has a state to
    // refer to in either case.
    exec(u"INSERT INTO VAL_ESTADOS (VAL_EST_ID, VAL_ESTADO) SELECT 0, 'Anulado' "
         "WHERE NOT EXISTS (SELECT 1 FROM VAL_ESTADOS WHERE VAL_EST_ID = 0)"_qs);
    exec(u"UPDATE VALORES SET VAL_EST_ID = 0 WHERE VAL_ID = ?"_qs, {valueOf("DEMO9203")});
    openWindow();
    EXPECT_EQ(listed(false), (QStringList{u"DEMO9201"_qs, u"DEMO9202"_qs}));
    // The tick stays in force for the next listed(), which does not touch this box.
    window->chkAnulados->setChecked(true);
    EXPECT_EQ(listed(false), (QStringList{u"DEMO9201"_qs, u"DEMO9202"_qs, u"DEMO9203"_qs}));
    ASSERT_TRUE(window->tbValTrfs->Locate(u"REFERENCIA"_qs, u"DEMO9203"_qs));
    // Whether a row may be edited depends on the current one, so the actions are updated again
    // after each Locate.
    window->UpdateActions();
    EXPECT_FALSE(window->acEdit()->Enabled());
    ASSERT_TRUE(window->tbValTrfs->Locate(u"REFERENCIA"_qs, u"DEMO9202"_qs));
    window->UpdateActions();
    ASSERT_TRUE(window->acEdit()->Enabled());
    driveModal<TdlgValTrfEdit>([&] { window->acEdit()->trigger(); },
                               [&](TdlgValTrfEdit& dialog) {
                                   typeInto(dialog.edCtaNro, u"7788"_qs);
                                   dialog.acOk()->trigger();
                               });
    // Read from the window's dataset without a new query: the value can only be there if the row
    // was read again after saving.
    EXPECT_EQ(window->tbValTrfs->FieldByName(u"BCO_CTA_NRO"_qs)->AsString(), u"7788"_qs)
        << boxTexts().join(u" | "_qs).toStdString();
    EXPECT_EQ(window->tbValTrfs->FieldByName(u"TipoExport"_qs)->AsString(), u"Automática"_qs);
}

// The search box offers the list's columns and finds a transfer by one.
TEST_F(ValTrfsTest, TheSearchBoxFindsATransferByItsReference)
{
    openWindow();
    QStringList fields;
    // The box shows column captions and not field names, so the position of "Referencia" is looked
    // up by its text.
    for (int index = 0; index < window->cbSearch()->count(); ++index)
        fields << window->cbSearch()->itemText(index);
    for (const QString& column : {u"Referencia"_qs, u"CBU"_qs, u"CBU Alias"_qs, u"Concepto"_qs, u"Banco"_qs})
        EXPECT_TRUE(fields.contains(column)) << fields.join(u" | "_qs).toStdString();
    window->cbSearch()->setCurrentIndex(int(fields.indexOf(u"Referencia"_qs)));
    window->edSearch()->setFocus();
    window->edSearch()->setText(u"DEMO9202"_qs);
    QTest::keyClick(window->edSearch(), Qt::Key_Return);
    QStringList found;
    // The search leaves only the matching rows in the dataset, so a walk from the first row to the
    // last finds one reference.
    for (window->tbValTrfs->First(); !window->tbValTrfs->Eof(); window->tbValTrfs->Next())
        found << window->tbValTrfs->FieldByName(u"REFERENCIA"_qs)->AsString();
    EXPECT_EQ(found, QStringList{u"DEMO9202"_qs});
}

// The payee's whole CBU and bank name are in sight in the edit dialog.
TEST_F(ValTrfsTest, TheEditDialogShowsTheWholeCbuAndBankName)
{
    QStringList cut;
    // Goes through the static EditTransf, without the window, as the dialog needs only the value's
    // id.
    driveModal<TdlgValTrfEdit>([&] { TdlgValTrfEdit::EditTransf(valueOf("DEMO9202")); },
                               [&](TdlgValTrfEdit& dialog) {
                                   for (QLineEdit* edit : {static_cast<QLineEdit*>(dialog.edCbuNro),
                                                           static_cast<QLineEdit*>(dialog.edBanco)}) {
                                       // An empty text would fit in any width and make the
                                       // measurement below meaningless.
                                       EXPECT_FALSE(edit->text().isEmpty()) << edit->objectName().toStdString();
                                       // Keeps 8 pixels free for the space around the text: an
                                       // edit 200 pixels wide inside has room for 192, and a text
                                       // of 193 counts as cut.
                                       const int room = edit->contentsRect().width() - 8;
                                       if (edit->fontMetrics().horizontalAdvance(edit->text()) > room)
                                           cut << edit->text();
                                   }
                                   dialog.acCancel()->trigger();
                               });
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u" | "_qs).toStdString();
}

// The account's one transfer file is chosen at once; "Generar" writes one
// line per transfer still to send, logs the file and takes them out of the
// next one.
TEST_F(ValTrfsTest, TheTransferFileWritesTheTransfersStillToSendAndLogsThem)
{
    openWindow();
    TTransferFileGroup& file = *window->Archivo;
    // The group has a date range of its own, apart from the window's filter, so no listed() call
    // is needed here.
    file.edDesde->setText(u"01/12/2026"_qs);
    file.edHasta->setText(u"31/12/2026"_qs);
    // Generar() refuses to run without a chosen file, so the test stops here if the only one was
    // not preselected.
    ASSERT_FALSE(file.cbArchivos->EditValue().isEmptyOrNull());
    const QString path = folder.filePath(u"trf.txt"_qs);
    EXPECT_TRUE(generate(path));
    // Each line ends in CR LF, whatever the platform. DEMO9201 falls within the dates but is
    // missing because it was already exported.
    EXPECT_EQ(bytesOf(path), QByteArray("0110001300000123456784;4835050;DEMO9202\r\n"
                                        "0110001300000123456784;990000;DEMO9203\r\n"));
    EXPECT_TRUE(exported("DEMO9202"));
    EXPECT_TRUE(exported("DEMO9203"));
    EXPECT_EQ(scalar(u"SELECT LOG_DESCRIPCION FROM PRCLOGS WHERE PRC_ID = 49 AND BZO_ID = 5"_qs).toString(),
              u"Log de transferencias masivas homebanking"_qs);
}

// Two sections: the first writes its header ("A;B") and no line of its own,
// the second a line per row; a bank account without files, or with several
// and none chosen, is refused before any dialog.
TEST_F(ValTrfsTest, AFileOfTwoSectionsAndTheFilesTheAccountLacks)
{
    // This account starts without any file, which the first refusal below depends on.
    const int account = secondBank;
    // Stores a query and then a section that uses it. The section finds its query as the highest
    // QRY_ID, so no other query may be inserted between the two statements.
    const auto section = [&](int file, int order, const char* headers, const QString& sql) {
        exec(u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID) VALUES ('q', ?, 'S', 1)"_qs, {sql});
        exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SAVE_HEADERS, QRY_ID) "
             "VALUES (?, 's', ?, ';', ?, (SELECT MAX(QRY_ID) FROM QUERYS))"_qs,
             {file, order, QString::fromLatin1(headers)});
    };
    exec(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID, ACTIVO) SELECT 'Dos secciones', ARCH_TIPO_ID, 'S' "
         "FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs);
    // The file just inserted has the highest id, so this has to be read before another is added.
    const int twoSections = scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt();
    section(twoSections, 1, "S", u"SELECT 'a' AS A, 'b' AS B"_qs);
    // The column is named O_RESULTADO and its two rows become the lines "x" and "y". The first
    // section has no such column, and of it only the header is written.
    section(twoSections, 2, "N", u"SELECT 'x' AS O_RESULTADO UNION ALL SELECT 'y'"_qs);

    openWindow();
    TTransferFileGroup& file = *window->Archivo;
    // Returns the message of the exception, or an empty text if Generar() ends without one. It
    // runs without driveModal, so the refusal has to come before the save dialog opens.
    const auto refusal = [&]() -> QString {
        try {
            file.Generar();
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    };
    file.frmCtaBanco->SetCtaID(account);
    EXPECT_EQ(refusal(), u"No se encontraron archivos de salida asociados a la cuenta banco seleccionada."_qs);

    exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 2, 'dos/sec\tciones')"_qs,
         {account, twoSections});
    // The file was linked behind the group's back and the account has not changed, so the list
    // must be loaded again by hand.
    file.LoadFiles();
    const QString path = folder.filePath(u"dos.txt"_qs);
    QString proposed;
    driveModal<QFileDialog>([&] { file.Generar(); },
                            [&](QFileDialog& dialog) {
                                // The proposed name has to be taken before the line edit is
                                // overwritten with the test's own path.
                                proposed = QFileInfo(dialog.selectedFiles().value(0)).fileName();
                                if (auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_qs))
                                    name->setText(path);
                                static_cast<QDialog&>(dialog).accept();
                            });
    EXPECT_EQ(bytesOf(path), QByteArray("A;B\r\nx\r\ny\r\n"));
    // The stored name has a slash and a tab in it, "dos/sec", tab, "ciones". Both are dropped and
    // the extension is added, which gives "dossecciones.txt".
    EXPECT_EQ(proposed, u"dossecciones.txt"_qs) << "separators and control characters are not proposed";

    // Links the same file a second time under another name. With two entries to choose from
    // nothing is preselected, so Generar() asks for a choice.
    exec(u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, 2, 'otro')"_qs,
         {account, twoSections});
    file.LoadFiles();
    EXPECT_TRUE(file.cbArchivos->EditValue().isEmptyOrNull());
    EXPECT_EQ(refusal(), u"Antes debe seleccionar el archivo de salida."_qs);
}

} // namespace ValTrfsTests
