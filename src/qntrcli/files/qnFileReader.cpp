/*
 * Turns text, spreadsheet and data packet files into records of named values behind one interface.
 * The factory picks the reader and gives it the file name; the caller then sets the column names,
 * opens it and repeats Eof, GetRecord and Next until the end. The text and spreadsheet readers
 * keep their own position and pair names with columns by order, while the packet reader follows
 * its dataset's cursor. The names must be set before the first GetRecord, which indexes them.
 */
#include "qntrcli/files/qnFileReader.h"

#include "common/DateTime.h"
#include "common/Variables.h"
#include "midas/Field.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <freexl.h>

namespace FileReaderUnit {

// The importer's column names are distinct: each value is simply appended.
void add(TVariables& Record, const QString& Name, const Variant& Value)
{
    TVariable& item = Record.Add();
    item.Name = Name;
    item.Value = Value;
}

} // namespace FileReaderUnit

using FileReaderUnit::add;

// Only the name decides; the file is not touched here. "LISTA.CSV" gives ".csv", "a.txt.bak" gives
// ".bak" and is refused, and a name without extension gives "." and is refused too.
std::unique_ptr<IFileReader> TFileReaderFactory::CreateReader(const QString& FileName)
{
    const QString ext = u'.' + QFileInfo(FileName).suffix().toLower();
    std::unique_ptr<IFileReader> reader;
    if (ext == u".txt" || ext == u".csv")
        reader = std::make_unique<TTXTFileReader>();
    else if (ext == u".xls")
        reader = std::make_unique<TXLSFileReader>();
    else if (ext == u".xml")
        reader = std::make_unique<TXMLFileReader>();
    else
        throw EFilerError(QStringLiteral("File kind not supported"));
    reader->SetFileName(FileName);
    return reader;
}

// ---- delimited text

void TTXTFileReader::Open()
{
    if (m_fileName.isEmpty())
        throw EFilerError(QStringLiteral("FileName doesn't assigned"));
    m_lines.Open(m_fileName);
    m_index = 0;
    // GetRecord looks only at m_current, so the first line must be loaded before anyone asks for
    // it.
    readCurrent();
}

void TTXTFileReader::Close()
{
    m_lines.Close();
    m_current.clear();
    m_index = 0;
}

void TTXTFileReader::First()
{
    // The rewind, the index and the reading go together: m_index must name the line held in
    // m_current, since messages take their line number from it.
    m_lines.Rewind();
    m_index = 0;
    readCurrent();
}

void TTXTFileReader::Next()
{
    ++m_index;
    readCurrent();
}

void TTXTFileReader::readCurrent()
{
    // Past the last line m_current is emptied, so that it does not go on holding the line before.
    if (m_index >= m_lines.LineCount() || !m_lines.ReadLine(m_current))
        m_current.clear();
}

std::unique_ptr<TVariables> TTXTFileReader::GetRecord()
{
    // Tested first because a line over the cap arrives empty and would pass below for an empty
    // record.
    if (m_lines.LineTooLong())
        throw EFilerError(QStringLiteral("La línea %1 del archivo \"%2\" supera los %3 caracteres.")
                              .arg(LineNumber())
                              .arg(m_fileName)
                              .arg(TextFileLines::MaxLineBytes));
    auto record = std::make_unique<TVariables>();
    // A line without any separator is an empty record.
    if (!m_current.contains(Separator))
        return record;
    // One more than the separators: "a;b;" has 3 fields, the last empty. A line with fewer fields
    // than names is accepted, and the record then lacks the remaining names.
    const qsizetype fields = m_current.count(Separator) + 1;
    if (fields > m_names.size())
        throw EFilerError(QStringLiteral("La línea %1 del archivo \"%2\" tiene %3 campos; se esperan %4 como máximo.")
                              .arg(LineNumber())
                              .arg(m_fileName)
                              .arg(fields)
                              .arg(m_names.size()));
    // For "a;;c": start 0, end 1 gives "a"; start 2, end 2 gives an empty value; start 3 finds no
    // separator, so end becomes the size, 4, and gives "c".
    qsizetype start = 0;
    for (qsizetype i = 0; i < fields; ++i) {
        qsizetype end = m_current.indexOf(Separator, start);
        if (end < 0)
            end = m_current.size();
        add(*record, m_names.at(i), Variant(m_current.mid(start, end - start)));
        start = end + 1;
    }
    return record;
}

// ---- spreadsheet

TXLSFileReader::~TXLSFileReader()
{
    // Frees the FreeXL handle when the caller never closed the reader.
    Close();
}

void TXLSFileReader::Open()
{
    // Releases the handle of an earlier Open, so that the reader can be opened again.
    Close();
    if (!QFile::exists(m_fileName))
        throw EFilerError(QStringLiteral("No existe el archivo \"%1\".").arg(m_fileName));
    const QByteArray path = QFile::encodeName(m_fileName);
    const void* handle = nullptr;
    int rc = freexl_open(path.constData(), &handle);
    // Each step runs only if the one before succeeded, so rc keeps the first failure for the
    // message.
    if (rc == FREEXL_OK)
        rc = freexl_select_active_worksheet(handle, 0);
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(handle, &m_rowCount, &m_columnCount);
    if (rc != FREEXL_OK) {
        // A failed step can leave a handle behind; it is closed here because m_handle does not own
        // it yet.
        if (handle)
            freexl_close(handle);
        throw EFilerError(
            QStringLiteral("No se puede leer la planilla \"%1\": no es un archivo de Excel 97-2003 válido (error %2).")
                .arg(m_fileName)
                .arg(rc));
    }
    // Kept only after every step succeeded, so a failed Open leaves the reader closed. Row 0 is
    // the heading.
    m_handle = handle;
    m_row = 1;
}

void TXLSFileReader::Close()
{
    if (m_handle)
        freexl_close(m_handle);
    // Without a handle readCell answers false, which makes Eof true after Close.
    m_handle = nullptr;
    m_rowCount = 0;
    m_columnCount = 0;
}

bool TXLSFileReader::readCell(int Row, int Column, FreeXL_CellValue& Cell) const
{
    constexpr int BiffColumns = 256;
    // The bounds come before the casts: column 65536 would turn into 0 as an unsigned short and
    // read the first cell.
    if (!m_handle || Row < 0 || Column < 0 || Column >= BiffColumns || unsigned(Row) >= m_rowCount
        || Column >= m_columnCount)
        return false;
    return freexl_get_cell_value(m_handle, unsigned(Row), static_cast<unsigned short>(Column), &Cell) == FREEXL_OK
           && Cell.type != FREEXL_CELL_NULL;
}

bool TXLSFileReader::Eof()
{
    // Asked once per record: the cell's kind answers without making its text.
    FreeXL_CellValue cell;
    // A missing first cell ends the records, even if rows further down are filled.
    if (!readCell(m_row, 0, cell))
        return true;
    switch (cell.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        // A number counts as filled, 0 included.
        return false;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return !cell.value.text_value || cell.value.text_value[0] == '\0';
    default:
        // Dates and times are judged by their text, so one that does not parse is empty and ends
        // the records.
        return CellText(m_row, 0).isEmpty();
    }
}

QString TXLSFileReader::CellText(int Row, int Column) const
{
    FreeXL_CellValue cell;
    if (!readCell(Row, Column, cell))
        return QString();
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return QString::number(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return Variant(cell.value.double_value).toString();
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE: {
        const QDate date = QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
        return date.isValid() ? Variant(TDateTime::fromQDate(date)).toString() : QString();
    }
    case FREEXL_CELL_DATETIME: {
        // In "2024-03-05 14:30:00" the first 10 characters are the date and the time starts at 11,
        // past the space. Both must parse; their milliseconds are then added into one value.
        const QString text = QString::fromLatin1(cell.value.text_value);
        const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
        const QTime time = QTime::fromString(text.mid(11), Qt::ISODate);
        if (!date.isValid() || !time.isValid())
            return QString();
        return Variant(TDateTime::fromMSecs(TDateTime::fromQDate(date).toMSecs()
                                            + TDateTime::fromQTime(time).toMSecs()))
            .toString();
    }
    case FREEXL_CELL_TIME: {
        const QTime time = QTime::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
        return time.isValid() ? Variant(TDateTime::fromQTime(time)).toString() : QString();
    }
    default:
        return QString();
    }
}

int TXLSFileReader::GetRecordCount()
{
    // Walks the rows with the same Eof test an import uses, then puts the cursor back. With rows 1
    // to 3 filled and row 4 empty it stops at 4 and returns 3. m_rowCount would not do: it covers
    // the heading and rows after a gap.
    const int current = m_row;
    m_row = 1;
    while (!Eof())
        ++m_row;
    const int count = m_row - 1;
    m_row = current;
    return count;
}

std::unique_ptr<TVariables> TXLSFileReader::GetRecord()
{
    auto record = std::make_unique<TVariables>();
    // Every name gets a value, empty text where the cell is missing; columns beyond the names are
    // ignored.
    for (int i = 0; i < m_names.size(); ++i)
        add(*record, m_names.at(i), Variant(CellText(m_row, i)));
    return record;
}

// ---- data packet

void TXMLFileReader::Open()
{
    m_data.Close();
    m_data.LoadFromFile(m_fileName);
}

std::unique_ptr<TVariables> TXMLFileReader::GetRecord()
{
    // Keeps the index into m_names below within range.
    if (m_data.FieldCount() > m_names.size())
        throw EFilerError(QStringLiteral("El paquete de datos \"%1\" tiene %2 campos; se esperan %3 como máximo.")
                              .arg(m_fileName)
                              .arg(m_data.FieldCount())
                              .arg(m_names.size()));
    auto record = std::make_unique<TVariables>();
    // Values are fetched by name, so the order of the fields inside the packet does not matter.
    for (int i = 0; i < m_data.FieldCount(); ++i)
        add(*record, m_names.at(i), m_data.FieldByName(m_names.at(i))->Value());
    return record;
}
