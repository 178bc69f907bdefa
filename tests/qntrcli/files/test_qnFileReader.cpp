/*
 * Checks how text, spreadsheet and XML data files are turned into records of named values. The
 * tests write small files into a temporary folder and take a reader through its order of use: file
 * name, field names, Open, then GetRecord and Next until Eof, and Close. The field names come from
 * the caller, and the sources match them differently: text and sheets by position, XML by the name
 * of the field. Failures are covered too: which call throws, and that a reader whose Open failed
 * stands at Eof.
 */
#include "qntrcli/files/qnFileReader.h"

#include "common/Variables.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/grid/XlsWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace FileReaderTest {

// The folder and its contents are removed when this object goes, so declare it before the readers:
// they are then destroyed first.
struct Files
{
    QTemporaryDir dir;

    // Opening with WriteOnly truncates, so a loop can reuse one name for its cases. The QFile
    // closes on return, before a reader opens the path. The check is an EXPECT because ASSERT
    // returns without a value, which a function returning a QString does not allow.
    QString Write(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
};

// Every record of the file as "NAME=value" texts joined by "|".
QStringList ReadAll(IFileReader& Reader, const QStringList& Names)
{
    Reader.SetFieldNames(Names);
    Reader.Open();
    QStringList records;
    while (!Reader.Eof()) {
        const auto rec = Reader.GetRecord();
        QStringList values;
        // The record's own count bounds the loop, not Names: a line that gives no fields becomes
        // an empty text and still takes its place in the list.
        for (int i = 0; i < rec->Count(); ++i)
            values.append(rec->GetItem(i).Name + u'=' + rec->GetItem(i).Value.toString());
        records.append(values.join(u'|'));
        Reader.Next();
    }
    Reader.Close();
    return records;
}

const QStringList XY = {u"X"_qs, u"Y"_qs};

TEST(FileReader, TextLinesBecomeRecords)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QStringList records;
    };
    // Peña is expected from UTF-8 and from Windows-1252 bytes alike, so the encoding has to be
    // found from the content: \xF1 followed by an ASCII letter cannot be UTF-8. That literal is
    // cut after \xF1 because the "a" would otherwise be read as one more hex digit.
    const Case cases[] = {
        {"three lines", "a;1\nb;2\nc;3\n", {u"X=a|Y=1"_qs, u"X=b|Y=2"_qs, u"X=c|Y=3"_qs}},
        {"empty file", "", {}},
        {"windows line ends, last without one", "a;1\r\nb;2", {u"X=a|Y=1"_qs, u"X=b|Y=2"_qs}},
        {"old mac line ends", "a;1\rb;2\r", {u"X=a|Y=1"_qs, u"X=b|Y=2"_qs}},
        {"no separator: empty record", "sin separador\na;1", {QString(), u"X=a|Y=1"_qs}},
        {"adjacent separators", ";\n;x", {u"X=|Y="_qs, u"X=|Y=x"_qs}},
        {"blank line", "a;1\n\nb;2", {u"X=a|Y=1"_qs, QString(), u"X=b|Y=2"_qs}},
        {"no trimming", " a ; 1", {u"X= a |Y= 1"_qs}},
        {"fewer fields than names", "a;", {u"X=a|Y="_qs}},
        {"utf-8", "Peña;€ 5\n", {u"X=Peña|Y=€ 5"_qs}},
        {"utf-8 with a byte-order mark", "\xEF\xBB\xBFPeña;1", {u"X=Peña|Y=1"_qs}},
        {"windows-1252", "Pe\xF1" "a;\x80 5\nI\xF1iguez;\x93" "x\x94", {u"X=Peña|Y=€ 5"_qs, u"X=Iñiguez|Y=“x”"_qs}},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TTXTFileReader reader;
        reader.SetFileName(files.Write(u"datos.txt"_qs, c.bytes));
        EXPECT_EQ(ReadAll(reader, XY), c.records);
    }
}

TEST(FileReader, TextLineEndsAcrossTheReadBuffer)
{
    // The file is read in 64 KiB pieces: a CR LF split between two pieces is
    // one line end, and a line longer than a piece stays whole.
    const int piece = 64 * 1024;
    // Two bytes of "a;" and 65533 of "x" make 65535, so the CR is the last byte of the first
    // 65536-byte piece and the LF the first byte of the second.
    const QByteArray first = "a;" + QByteArray(piece - 3, 'x');
    const QByteArray longLine = "c;" + QByteArray(3 * piece, 'y');
    Files files;
    TTXTFileReader reader;
    reader.SetFileName(files.Write(u"grande.txt"_qs, first + "\r\nb;2\r" + longLine + "\r\n"));
    reader.SetFieldNames(XY);
    reader.Open();
    // The count is there before any record is read. A CR LF taken as two line ends would make it 4
    // or more.
    EXPECT_EQ(reader.GetRecordCount(), 3);
    QList<qsizetype> lengths;
    while (!reader.Eof()) {
        lengths.append(reader.GetRecord()->GetValue(u"Y"_qs).toString().size());
        reader.Next();
    }
    EXPECT_EQ(lengths, (QList<qsizetype>{piece - 3, 1, 3 * piece}));
}

TEST(FileReader, TextCountsLinesAndPosition)
{
    Files files;
    TTXTFileReader reader;
    reader.SetFileName(files.Write(u"datos.csv"_qs, "a;1\nb;2\nc;3"));
    reader.SetFieldNames(XY);
    reader.Open();
    EXPECT_EQ(reader.GetRecordCount(), 3);
    reader.Next();
    reader.Next();
    // GetRecNo counts from 0 here: two steps from the first line give 2, while LineNumber gives 3.
    EXPECT_EQ(reader.GetRecNo(), 2);
    EXPECT_EQ(reader.LineNumber(), 3) << "the clerk's count: the first line is 1";
    EXPECT_EQ(reader.GetRecord()->GetValue(u"X"_qs).toString(), u"c"_qs);
    reader.First();
    EXPECT_EQ(reader.GetRecord()->GetValue(u"X"_qs).toString(), u"a"_qs);
}

TEST(FileReader, TextLineWithMoreFieldsThanNamesNamesItsLine)
{
    Files files;
    TTXTFileReader reader;
    reader.SetFileName(files.Write(u"datos.txt"_qs, "a;1\nb;2;sobra"));
    reader.SetFieldNames(XY);
    reader.Open();
    // Moving onto the bad line does not throw; the fields are counted against the names when
    // GetRecord splits the line, here three against two.
    reader.Next();
    // FAIL returns from the test instead of throwing, so the catch below sees only what the reader
    // throws.
    try {
        reader.GetRecord();
        FAIL() << "the line must be refused";
    } catch (const EFilerError& e) {
        EXPECT_TRUE(e.message().startsWith(u"La línea 2 del archivo"_qs)) << e.message().toStdString();
    }
}

TEST(FileReader, FactoryChoosesByExtensionInAnyCase)
{
    Files files;
    struct Case
    {
        const char* name;
        const char* kind; // null: refused
    };
    const Case cases[] = {
        {"a.txt", typeid(TTXTFileReader).name()}, {"A.TXT", typeid(TTXTFileReader).name()},
        {"a.Csv", typeid(TTXTFileReader).name()}, {"A.XLS", typeid(TXLSFileReader).name()},
        {"a.xml", typeid(TXMLFileReader).name()}, {"A.XML", typeid(TXMLFileReader).name()},
        {"a.xlsx", nullptr},                      {"a.doc", nullptr},
        {"sin_extension", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.kind) {
            try {
                TFileReaderFactory::CreateReader(QString::fromUtf8(c.name));
                FAIL() << "must be refused";
            } catch (const EFilerError& e) {
                EXPECT_EQ(e.message(), u"File kind not supported"_qs);
            }
            continue;
        }
        const auto reader = TFileReaderFactory::CreateReader(QString::fromUtf8(c.name));
        // typeid on the dereferenced pointer gives the class of the object made, not the declared
        // interface, so the names tell the three readers apart.
        EXPECT_STREQ(typeid(*reader).name(), c.kind);
        EXPECT_EQ(reader->GetFileName(), QString::fromUtf8(c.name));
    }
    // The cases above only create readers for names that need not exist; this one also reads
    // through the factory's reader, with the extension in capitals.
    const auto upper = TFileReaderFactory::CreateReader(files.Write(u"DATOS.TXT"_qs, "a;1"));
    EXPECT_EQ(ReadAll(*upper, XY), QStringList{u"X=a|Y=1"_qs});

    TTXTFileReader unnamed;
    try {
        unnamed.Open();
        FAIL() << "a reader without a file name must not open";
    } catch (const EFilerError& e) {
        EXPECT_EQ(e.message(), u"FileName doesn't assigned"_qs);
    }
}

// Builds a sheet through the callback and saves it in the test's folder; the path holds only as
// long as files lives.
QString WriteXls(const Files& files, const QString& name, const std::function<void(XlsWriter&)>& fill)
{
    XlsWriter writer;
    fill(writer);
    const QString path = files.dir.filePath(name);
    writer.Save(path);
    return path;
}

TEST(FileReader, SpreadsheetRowsUnderTheHeading)
{
    Files files;
    // Rows and columns count from 0 here: row 0 is the heading, rows 1 and 2 are the records, and
    // row 3 ends them although its second cell is filled.
    const QString path = WriteXls(files, u"lista.xls"_qs, [](XlsWriter& w) {
        w.AddText(0, 0, u"CODIGO"_qs);
        w.AddText(0, 1, u"PRECIO"_qs);
        w.AddText(1, 0, u"A-1"_qs);
        w.AddNumber(1, 1, 12.5);
        w.AddNumber(2, 0, 7);
        w.AddText(2, 1, u"Peña"_qs);
        w.AddText(3, 1, u"tras el fin"_qs); // first cell empty: the records end here
        w.AddText(4, 0, u"no se lee"_qs);
    });
    TXLSFileReader reader;
    reader.SetFileName(path);
    // The heading says CODIGO and the caller COD, yet the value arrives: the first name takes the
    // first column. OTRA has no column and comes back empty instead of failing.
    reader.SetFieldNames({u"COD"_qs, u"PRECIO"_qs, u"OTRA"_qs});
    reader.Open();
    EXPECT_EQ(reader.GetRecordCount(), 2);
    // Unlike the text reader, the number at the first record is 1, since the heading holds row 0;
    // LineNumber adds one to match the sheet's own numbering.
    EXPECT_EQ(reader.GetRecNo(), 1);
    EXPECT_EQ(reader.LineNumber(), 2) << "the row as the sheet numbers it, under the heading";
    // A cell outside the filled area gives an empty text, not an error.
    EXPECT_EQ(reader.CellText(0, 300), QString());
    reader.Close();
    // The same reader opens again after Close and starts from the first record. The number 12.5
    // turns into text with a decimal comma.
    EXPECT_EQ(ReadAll(reader, {u"COD"_qs, u"PRECIO"_qs, u"OTRA"_qs}),
              (QStringList{u"COD=A-1|PRECIO=12,5|OTRA="_qs, u"COD=7|PRECIO=Peña|OTRA="_qs}));
}

TEST(FileReader, SpreadsheetWithAnEmptyFirstRecordYieldsNothing)
{
    Files files;
    // Row 1 has no first cell, so the records end before they begin and B-2 in row 2 is never
    // reached.
    const QString path = WriteXls(files, u"lista.xls"_qs, [](XlsWriter& w) {
        w.AddText(0, 0, u"CODIGO"_qs);
        w.AddText(1, 1, u"sin código"_qs);
        w.AddText(2, 0, u"B-2"_qs);
    });
    TXLSFileReader reader;
    reader.SetFileName(path);
    EXPECT_TRUE(ReadAll(reader, {u"COD"_qs}).isEmpty());
}

TEST(FileReader, CorruptFilesFailToOpenInSpanish)
{
    Files files;
    TXLSFileReader xls;
    xls.SetFileName(files.Write(u"roto.xls"_qs, "esto no es una planilla"));
    try {
        xls.Open();
        FAIL() << "a corrupt spreadsheet must not open";
    } catch (const EFilerError& e) {
        EXPECT_TRUE(e.message().startsWith(u"No se puede leer la planilla"_qs)) << e.message().toStdString();
    }
    // A loop on Eof must end at once after a failed Open, without touching a half-read source.
    EXPECT_TRUE(xls.Eof());

    TXMLFileReader xml;
    xml.SetFileName(files.Write(u"roto.xml"_qs, "<DATAPACKET><sin cerrar"));
    EXPECT_THROW(xml.Open(), Exception);
    EXPECT_TRUE(xml.Eof());

    TTXTFileReader txt;
    txt.SetFileName(files.dir.filePath(u"no_existe.txt"_qs));
    EXPECT_THROW(txt.Open(), EFilerError);
    TXLSFileReader missing;
    missing.SetFileName(files.dir.filePath(u"no_existe.xls"_qs));
    try {
        missing.Open();
        FAIL() << "a missing spreadsheet must not open";
    } catch (const EFilerError& e) {
        EXPECT_TRUE(e.message().startsWith(u"No existe el archivo"_qs)) << e.message().toStdString();
    }
}

TEST(FileReader, DataPacketValuesKeepTheirTypes)
{
    Files files;
    const QString path = files.dir.filePath(u"personas.xml"_qs);
    {
        // The block ends the data set's life before the reader opens what it saved. Fields have to
        // be added before CreateDataSet, and each record is stored by its Post.
        TClientDataSet data;
        data.AddField(u"ID"_qs, ftInteger);
        data.AddField(u"NOMBRE"_qs, ftString, 30);
        data.CreateDataSet();
        for (const auto& [id, name] : {std::pair(5, u"Norte"_qs), std::pair(6, u"Sur"_qs)}) {
            data.Append();
            data.FieldByName(u"ID"_qs)->SetAsInteger(id);
            data.FieldByName(u"NOMBRE"_qs)->SetAsString(name);
            data.Post();
        }
        data.SaveToFile(path, TDataPacketFormat::dfXML);
    }
    TXMLFileReader reader;
    reader.SetFileName(path);
    // The lower-case id still serves the field ID. SOBRANTE is a third name for a source of two
    // fields: it is left out of the record, so Count stays 2.
    reader.SetFieldNames({u"id"_qs, u"NOMBRE"_qs, u"SOBRANTE"_qs});
    reader.Open();
    EXPECT_EQ(reader.GetRecordCount(), 2);
    EXPECT_EQ(reader.LineNumber(), 1) << "the first record";
    const auto rec = reader.GetRecord();
    EXPECT_EQ(rec->GetValue(u"ID"_qs), Variant(5));
    EXPECT_EQ(rec->GetValue(u"NOMBRE"_qs), Variant(u"Norte"_qs));
    EXPECT_EQ(rec->Count(), 2);

    // New names take effect at the next GetRecord without reopening. One name for two fields is
    // refused, as a text line with too many fields is.
    reader.SetFieldNames({u"ID"_qs});
    EXPECT_THROW(reader.GetRecord(), EFilerError);
    // The number of names fits now, but CUIT is no field of the packet, and a name within the
    // field count has to be found.
    reader.SetFieldNames({u"ID"_qs, u"CUIT"_qs});
    EXPECT_THROW(reader.GetRecord(), Exception);
}

} // namespace FileReaderTest
