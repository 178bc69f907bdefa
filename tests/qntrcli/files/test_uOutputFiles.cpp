/*
 * Runs the output file generators against the fixture's SQLite database and compares the bytes
 * they leave on disk, the names their save dialogs propose and the logs and refusals around them.
 * A test first stores a format with format(), whose ARCH_ID the generators take, then runs a
 * generator inside throughDialogs(), which answers the modal save dialogs from a timer, and reads
 * the result with bytesOf(). Message boxes go through the fixture's boxes instead: answers is
 * filled before the run and boxes.boxes is read after it. Database, target paths and profile
 * directory belong to the fixture.
 */
#include "qntrcli/files/uOutputFiles.h"

#include "FilesFixture.h"
#include "common/Exceptions.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>

#include <gtest/gtest.h>

namespace OutputFilesTests {

// What format() needs for one ARCH_SEC row and the QUERYS row behind it. orden decides the place
// in the file whatever the insertion order, and saveHeaders is 'S' or 'N'. delimitador is a code
// rather than always the text itself: "," and ";" stand for themselves, "*" puts nothing between
// fields and "&" puts a tab.
struct Section
{
    int orden;
    QString delimitador;
    QString saveHeaders;
    QString sql;
};

class OutputFilesTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        FilesFixture::SetUp();
        // The session's profile directory becomes the same root in which target() builds its
        // paths.
        UserSession().ProfileDir = root.path();
    }

    int format(const QList<Section>& sections)
    {
        Database database(DatabaseSettings::sqlite(databaseFile()));
        // The 'txt' type is added once however often a test calls format(). The INSERT below
        // selects from ARCH_TIPO by that code, so a second 'txt' row would make it insert two
        // formats.
        if (!database.scalar(u"SELECT COUNT(*) FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs).toInt())
            database.exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('txt', 'Texto')"_qs);
        const int archId =
            database
                .insertReturning(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ARCH_TIPO_ID) SELECT 'Prueba', ARCH_TIPO_ID "
                                 "FROM ARCH_TIPO WHERE COD_TIPO = 'txt'"_qs,
                                 {}, u"ARCH_ID"_qs)
                .toInt();
        for (const Section& section : sections) {
            // The query goes in first because the section row needs its QRY_ID. Sections are
            // stored in list order and not by orden, which lets a test hand them over in the wrong
            // order.
            const QVariant query = database.insertReturning(
                u"INSERT INTO QUERYS (QRY_DSCR, QRY_SQL, ACTIVO, QRY_CATEG_ID) VALUES ('q', ?, 'S', 1)"_qs,
                {section.sql}, u"QRY_ID"_qs);
            database.exec(u"INSERT INTO ARCH_SEC (ARCH_ID, SEC_NAME, ORDEN, DELIMITADOR, SAVE_HEADERS, QRY_ID) "
                          "VALUES (?, 's', ?, ?, ?, ?)"_qs,
                          {archId, section.orden, section.delimitador, section.saveHeaders, query});
        }
        return archId;
    }

    // Runs a generator through its save dialogs, each answered with the next
    // of targets (an empty one cancels); the names the dialogs proposed.
    QStringList throughDialogs(const std::function<void()>& run, QStringList targets)
    {
        QStringList proposed;
        // A modal dialog holds run() inside its own event loop, so the answers have to come from a
        // timer that fires in that loop.
        QTimer poll;
        poll.setInterval(10);
        QPointer<QFileDialog> answering;
        QString answer;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // A tick does nothing when no modal window is up, when the modal window is not a file
            // dialog, or when the dialog is not visible yet; the next tick looks again.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // One dialog may be seen on several ticks but takes only one name off targets. The
            // QPointer turns null when its dialog is destroyed, so a later dialog counts as new
            // even if it gets the same address.
            if (answering != dialog) {
                answering = dialog;
                // Read before the answer is typed, so this is the generator's proposal. value(0)
                // gives an empty string when nothing is selected.
                proposed << QFileInfo(dialog->selectedFiles().value(0)).fileName();
                // Once targets has run out, further dialogs are cancelled, so an unexpected one
                // shows up in the returned list instead of blocking the test.
                answer = targets.isEmpty() ? QString() : targets.takeFirst();
            }
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            // Typed as the clerk types it: a busy machine may not have applied a selection yet.
            if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_qs))
                name->setText(answer);
            else
                dialog->selectFile(answer);
            // accept() is protected in QFileDialog but public in QDialog; being virtual, the call
            // through the base still reaches the file dialog's own version. If the dialog stays
            // open, the next tick types the same answer again.
            static_cast<QDialog*>(dialog)->accept();
        });
        // Must be running before run(), which does not return while a dialog is open. An exception
        // from run() passes to the caller and the local timer dies with the call.
        poll.start();
        run();
        return proposed;
    }

    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        // A file that cannot be opened reads as empty, so tests about a missing file ask
        // QFile::exists() instead. Without the Text flag the CR LF pairs arrive as they are on
        // disk.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString target(const QString& name) const { return root.filePath(name); }
};

// The queries of these tests use no date parameter, so the period only fills the generators'
// arguments.
const TDateTime From = TDateTime::encodeDate(2026, 1, 1);
const TDateTime To = TDateTime::encodeDate(2026, 12, 31);

// Sections in ORDEN, the header when asked for, NULL as nothing, the
// delimiter's character between fields, CR LF after every line.
TEST_F(OutputFilesTest, EachSectionsRowsBecomeLinesAsItsDelimiterAndHeaderSay)
{
    // An empty line is dropped but a line of bare delimiters is kept: three NULLs with ";" give
    // ";;", while one NULL with "*" gives nothing and only "b" remains. The section with orden 2
    // is inserted first and still comes second. A section without rows adds nothing, not even a
    // blank line.
    const struct
    {
        QList<Section> sections;
        QByteArray expected;
    } cases[] = {
        {{{1, u","_qs, u"S"_qs, u"SELECT 'a' AS X, 1 AS Y"_qs}}, "X,Y\r\na,1\r\n"},
        {{{1, u"*"_qs, u"S"_qs, u"SELECT 'a' AS X, 1 AS Y"_qs}}, "XY\r\na1\r\n"},
        {{{1, u"&"_qs, u"N"_qs, u"SELECT 'a' AS X, 1 AS Y"_qs}}, "a\t1\r\n"},
        {{{1, u";"_qs, u"N"_qs, u"SELECT NULL AS X, NULL AS Y, NULL AS Z"_qs}}, ";;\r\n"},
        {{{1, u"*"_qs, u"N"_qs, u"SELECT NULL AS X UNION ALL SELECT 'b'"_qs}}, "b\r\n"},
        {{{2, u","_qs, u"N"_qs, u"SELECT 'segunda' AS X"_qs}, {1, u","_qs, u"N"_qs, u"SELECT 'primera' AS X"_qs}},
         "primera\r\nsegunda\r\n"},
        {{{1, u","_qs, u"N"_qs, u"SELECT 'x' AS X WHERE 1 = 0"_qs}, {2, u","_qs, u"N"_qs, u"SELECT 'c' AS X"_qs}},
         "c\r\n"},
    };
    int n = 0;
    for (const auto& [sections, expected] : cases) {
        const int archId = format(sections);
        // A new name for each case, salida1.txt to salida7.txt, so no case meets an existing file
        // and its question about replacing it.
        const QString path = target(u"salida%1.txt"_qs.arg(++n));
        throughDialogs([&] { GenerateOutputFile(archId, QString(), From, To); }, {path});
        EXPECT_EQ(bytesOf(path), expected) << n;
    }
}

// The file is the code page the banks read: typed here byte by byte.
TEST_F(OutputFilesTest, ASeededSectionMatchesAFileTypedByHand)
{
    // The Z codes keep the 'txt' row that format() adds out of the LIKE 'Z%' query.
    exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('Z01', 'Peña Año'), ('Z02', 'Cuota €')"_qs);
    const int archId = format(
        {{1, u";"_qs, u"N"_qs, u"SELECT COD_TIPO, TIPO FROM ARCH_TIPO WHERE COD_TIPO LIKE 'Z%' ORDER BY COD_TIPO"_qs}});
    throughDialogs([&] { GenerateOutputFile(archId, u"padron"_qs, From, To); }, {target(u"padron.txt"_qs)});
    // In Windows-1252 ñ is the byte F1 and € is 80. The literal is split after the first \xF1
    // because the following "a" is a hexadecimal digit and would be read as part of the escape;
    // the "o" after the second one is not.
    const QByteArray typed("Z01;Pe\xF1" "a A\xF1o\r\n"
                           "Z02;Cuota \x80\r\n");
    EXPECT_EQ(bytesOf(target(u"padron.txt"_qs)), typed);
}

TEST_F(OutputFilesTest, EachGeneratorProposesItsDefaultName)
{
    // The column is called O_RESULTADO because the transfer generator writes that column; one
    // format then serves all the cases.
    const int archId = format({{1, u","_qs, u"N"_qs, u"SELECT 'O' AS O_RESULTADO"_qs}});
    const struct
    {
        std::function<void()> run;
        QString name;
    } cases[] = {
        {[&] { GenerateOutputFile(archId, QString(), From, To); }, u"Socios"_qs},
        {[&] { GenerateRetencionesFile(archId, 1, QString(), From, To); }, u"Listado de retenciones"_qs},
        {[&] { GenerateTransferFile(archId, 1, QString(), From, To); }, u"Transferencia"_qs},
        {[&] { GenerateOutputFile(archId, u"Padrón"_qs, From, To); }, u"Padrón"_qs},
    };
    // The empty target cancels the dialog, which is enough because the proposal is read
    // beforehand. Comparing the whole list also checks that exactly one dialog opened. A name
    // passed by the caller replaces the default and gets ".txt" in the same way.
    for (const auto& [run, name] : cases)
        EXPECT_EQ(throughDialogs(run, {QString()}), QStringList{name + u".txt"_qs});
}

// No line, no dialog; a cancelled dialog writes and logs nothing.
TEST_F(OutputFilesTest, NothingToWriteShowsNoDialogAndACancelLogsNothing)
{
    const auto logs = [&] { return stored(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(); };
    // Two ways to have no line: a query without rows, and a row whose only field is NULL, which
    // makes an empty line that is dropped.
    const int empty = format({{1, u","_qs, u"N"_qs, u"SELECT 'x' AS X WHERE 1 = 0"_qs},
                              {2, u"*"_qs, u"N"_qs, u"SELECT NULL AS X"_qs}});
    EXPECT_TRUE(throughDialogs([&] { GenerateOutputFile(empty, QString(), From, To); }, {}).isEmpty());
    const int transfers = format({{1, u","_qs, u"N"_qs, u"SELECT 'linea' AS O_RESULTADO, 5 AS O_VAL_TRF_ID"_qs}});
    const int before = logs();
    // Starts as true so that the false expected below can only come from the generator.
    bool saved = true;
    EXPECT_EQ(throughDialogs([&] { saved = GenerateTransferFile(transfers, 1, QString(), From, To); }, {QString()})
                  .size(),
              1);
    EXPECT_FALSE(saved);
    EXPECT_EQ(logs(), before);
    EXPECT_FALSE(QFile::exists(target(u"Transferencia.txt"_qs)));
}

// Only O_RESULTADO is written; the file and its transfers are logged, and a
// file whose log fails is not left behind to be paid.
TEST_F(OutputFilesTest, ATransferFileIsLoggedOrRemoved)
{
    const int archId = format({{1, u","_qs, u"N"_qs,
                                u"SELECT 'linea 1' AS O_RESULTADO, 5 AS O_VAL_TRF_ID, 'x' AS OTRA "
                                "UNION ALL SELECT 'linea 2', 6, 'y'"_qs}});
    const QString path = target(u"trf.txt"_qs);
    bool saved = false;
    throughDialogs([&] { saved = GenerateTransferFile(archId, 1, QString(), From, To); }, {path});
    EXPECT_TRUE(saved);
    EXPECT_EQ(bytesOf(path), QByteArray("linea 1\r\nlinea 2\r\n"));
    // The transfer generator logs under process 49, with the text of the file, line ends included,
    // as the message.
    EXPECT_EQ(stored(u"SELECT LOG_DESCRIPCION || '|' || LOG_MSG FROM PRCLOGS WHERE PRC_ID = 49"_qs).toString(),
              u"Log de transferencias masivas homebanking|linea 1\r\nlinea 2\r\n"_qs);

    // With the table renamed, writing the log fails while the rest of the generator's work can go
    // on, which is the case where the file must be removed again.
    exec(u"ALTER TABLE PRCLOGS RENAME TO PRCLOGS_APARTE"_qs);
    // The server says why in its own log.
    WidgetTestSupport::toleratedWarnings().append(u"no such table: PRCLOGS"_qs);
    // Takes the tolerated warning back even when the ASSERT below leaves the test early, so that
    // it does not carry over into later tests.
    const auto strict = qScopeGuard([] { WidgetTestSupport::toleratedWarnings().removeLast(); });
    // A name not used before, so its absence afterwards speaks of this run and not of the first
    // one.
    const QString second = target(u"trf2.txt"_qs);
    throughDialogs([&] { saved = GenerateTransferFile(archId, 1, QString(), From, To); }, {second});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(QFile::exists(second));
    ASSERT_FALSE(boxes.boxes.isEmpty());
    EXPECT_EQ(boxes.boxes.last().text,
              u"No se pudo registrar el archivo de transferencias; el archivo fue eliminado."_qs);
}

// Refused before any dialog, naming the field, never a half-written file;
// a file that exists is replaced only when the clerk says so.
TEST_F(OutputFilesTest, AValueTheCodePageCannotHoldIsRefusedAndAnExistingFileIsAskedFor)
{
    // Windows-1252 has ë but not the arrow, so the refusal must name FLECHA, the second field, and
    // pass over NOMBRE. Rows are counted from 1 in the message.
    const int bad = format({{1, u","_qs, u"N"_qs, u"SELECT 'Zoë' AS NOMBRE, 'a → b' AS FLECHA"_qs}});
    try {
        throughDialogs([&] { GenerateOutputFile(bad, QString(), From, To); }, {});
        ADD_FAILURE() << "written";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"El campo FLECHA de la fila 1 tiene el carácter \"→\", que no se puede escribir en "
                                   "el archivo (Windows-1252)."_qs);
    }

    const QString path = target(u"existente.txt"_qs);
    {
        // The inner scope closes the file, so its old content is on disk before the generator
        // meets it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("anterior\r\n");
    }
    const int good = format({{1, u","_qs, u"N"_qs, u"SELECT 'nuevo' AS X"_qs}});
    boxes.answers = {mrNo};
    throughDialogs([&] { GenerateOutputFile(good, QString(), From, To); }, {path});
    EXPECT_EQ(bytesOf(path), QByteArray("anterior\r\n"));
    EXPECT_TRUE(boxes.boxes.last().text.startsWith(u"El archivo \""_qs));
    boxes.answers = {mrYes};
    throughDialogs([&] { GenerateOutputFile(good, QString(), From, To); }, {path});
    // The new text is 7 bytes and the old one 10, so a file overwritten without being truncated
    // would show its old tail here.
    EXPECT_EQ(bytesOf(path), QByteArray("nuevo\r\n"));
}

// One dialog per output file of the agreement, in its order; agreement files
// write every row, an empty one too, and never a header.
TEST_F(OutputFilesTest, AnAgreementsFilesAreWrittenOneByOneInTheirOrder)
{
    const qint64 voucher = stored(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();
    // The voucher's CONV_CLI_ID is how the generator reaches the agreement; clearing it further
    // down brings the refusal.
    exec(u"UPDATE CBTES SET CONV_CLI_ID = 12 WHERE CBTE_ID = ?"_qs, {voucher});
    // The section asks for a header and its second row is all NULL with no delimiter. Expected are
    // the voucher's number, an empty line and no header, which differs from GenerateOutputFile on
    // both points. :CBTE_ID takes the voucher passed to the generator.
    const int first = format({{1, u"*"_qs, u"S"_qs,
                               u"SELECT CBTE_ID, NULL AS X FROM CBTES WHERE CBTE_ID = :CBTE_ID "
                               "UNION ALL SELECT NULL, NULL"_qs}});
    const int second = format({{1, u","_qs, u"N"_qs, u"SELECT 'b' AS X, 'c' AS Y"_qs}});
    // The row with ARCH_CLASIF_ID 1 sits between the two of class 2 and must open no dialog. These
    // names already carry their extension and are proposed unchanged.
    exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (12, ?, 2, 'primero.txt'), "
         "(12, ?, 1, 'entrada.txt'), (12, ?, 2, 'segundo.txt')"_qs,
         {first, second, second});
    const QStringList proposed = throughDialogs([&] { GenerateConvFiles(voucher); },
                                                {target(u"uno.txt"_qs), target(u"dos.txt"_qs)});
    EXPECT_EQ(proposed, (QStringList{u"primero.txt"_qs, u"segundo.txt"_qs}));
    EXPECT_EQ(bytesOf(target(u"uno.txt"_qs)), QByteArray::number(voucher) + "\r\n\r\n");
    EXPECT_EQ(bytesOf(target(u"dos.txt"_qs)), QByteArray("b,c\r\n"));

    exec(u"UPDATE CBTES SET CONV_CLI_ID = NULL WHERE CBTE_ID = ?"_qs, {voucher});
    try {
        GenerateConvFiles(voucher);
        ADD_FAILURE() << "no agreement";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"No se encontró el convenio."_qs);
    }
}

} // namespace OutputFilesTests
