/*
 * Writes a one-sheet Excel 97 workbook without any Excel library. AddText and AddNumber check and
 * collect cells in m_cells; Save then asks FileBytes, which has WorkbookStream turn them into
 * BIFF8 records and CompoundFile wrap that stream in an OLE compound file. The members are const
 * from there on, so a writer can be saved more than once. Offsets and sector numbers are worked
 * out from the order in which parts are appended, so moving a part means changing the sums that
 * point to it.
 */
#include "vcl/grid/XlsWriter.h"

#include "common/Exceptions.h"

#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace XlsWriterUnit {

// These top values are marks in the sector tables, not sector numbers.
constexpr quint32 FreeSector = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSector = 0xFFFFFFFD;
constexpr quint32 DifatSector = 0xFFFFFFFC;
constexpr int SectorSize = 512;
// Streams below this size would go to the mini stream; the workbook is padded instead.
constexpr int MiniStreamCutoff = 4096;
constexpr int HeaderDifatEntries = 109;
// The cell format every cell uses: the first one after the fifteen style formats.
constexpr quint16 CellFormat = 15;

// Grows a byte array in little-endian order whatever the machine's own order: u32(0x12345678)
// appends 78 56 34 12. The wider writers are built on the narrower ones.
class Bytes
{
public:
    void u8(quint8 value) { data.append(char(value)); }
    void u16(quint16 value)
    {
        u8(quint8(value));
        u8(quint8(value >> 8));
    }
    void u32(quint32 value)
    {
        u16(quint16(value));
        u16(quint16(value >> 16));
    }
    void f64(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        u32(quint32(bits));
        u32(quint32(bits >> 32));
    }
    void utf16(const QString& text)
    {
        for (QChar c : text)
            u16(c.unicode());
    }
    void zeros(int count) { data.append(QByteArray(count, '\0')); }
    // Overwrites four bytes already present and does not grow the array, so at + 4 must lie within
    // data.
    void put32(qsizetype at, quint32 value) { qToLittleEndian(value, data.data() + at); }

    QByteArray data;
};

// The length field has 16 bits, so a body must stay below 65536 bytes.
void Record(Bytes& out, quint16 type, const Bytes& body)
{
    out.u16(type);
    out.u16(quint16(body.data.size()));
    out.data.append(body.data);
}

void Bof(Bytes& out, quint16 kind)
{
    Bytes body;
    body.u16(0x0600); // BIFF8
    body.u16(kind);
    body.u16(0x0DBB);
    body.u16(0x07CC);
    body.u32(0);
    body.u32(0x00000006);
    Record(out, 0x0809, body);
}

void Eof(Bytes& out) { Record(out, 0x000A, {}); }

void Font(Bytes& out)
{
    Bytes body;
    body.u16(200); // 10 points
    body.u16(0);
    body.u16(0x7FFF);
    body.u16(400);
    body.u16(0);
    body.u8(0);
    body.u8(0);
    body.u8(0);
    body.u8(0);
    const QString name = QStringLiteral("Arial");
    body.u8(quint8(name.size()));
    body.u8(1);
    body.utf16(name);
    Record(out, 0x0031, body);
}

void Xf(Bytes& out, bool style)
{
    Bytes body;
    body.u16(0);                        // font
    body.u16(0);                        // general number format
    body.u16(style ? 0xFFF5 : 0x0001);  // locked; a style has no parent
    body.u8(0x20);                      // bottom aligned
    body.u8(0);
    body.u8(0);
    body.u8(style ? 0xF4 : 0x00);
    body.u32(0);
    body.u32(0);
    body.u16(0x20C0);
    Record(out, 0x00E0, body);
}

// Writes the workbook-wide records that come before the sheet. The sheet's own offset can't be
// known yet, so its place is returned through sheetOffsetAt for WorkbookStream to fill in.
void Globals(Bytes& out, const QString& sheetName, qsizetype& sheetOffsetAt)
{
    Bof(out, 0x0005);
    Bytes codePage;
    codePage.u16(1200); // UTF-16
    Record(out, 0x0042, codePage);
    Bytes window;
    window.u16(0);
    window.u16(0);
    window.u16(0x3000);
    window.u16(0x2000);
    window.u16(0x0038);
    window.u16(0);
    window.u16(0);
    window.u16(1);
    window.u16(0x0258);
    Record(out, 0x003D, window);
    for (int i = 0; i < 5; ++i)
        Font(out);
    for (int i = 0; i < 15; ++i)
        Xf(out, true);
    // The fifteen style formats take indexes 0 to 14, which makes this one 15, the value of
    // CellFormat. Adding a format before it would shift that.
    Xf(out, false);
    Bytes style;
    style.u16(0x8000);
    style.u8(0);
    style.u8(0xFF);
    Record(out, 0x0293, style);
    Bytes sheet;
    sheet.u32(0); // the sheet's offset, known later
    sheet.u16(0);
    // One byte is enough for the length because the constructor cuts the name to 31 characters.
    sheet.u8(quint8(sheetName.size()));
    sheet.u8(1);
    sheet.utf16(sheetName);
    // Taken before the record is appended: the 4 skips its type and length, and the offset is the
    // first field of the body.
    sheetOffsetAt = out.data.size() + 4;
    Record(out, 0x0085, sheet);
    Eof(out);
}

// Sectors in order: the workbook, one directory sector, the FAT, the DIFAT.
QByteArray CompoundFile(QByteArray stream)
{
    // The directory records streamSize, while the data is filled up to whole sectors. A 1000-byte
    // stream becomes 4096 bytes in 8 sectors; one of 5000 keeps its size but takes 10 sectors,
    // 5120 bytes.
    const qsizetype streamSize = std::max<qsizetype>(stream.size(), MiniStreamCutoff);
    stream.append(QByteArray(streamSize - stream.size(), '\0'));
    const quint32 streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
    stream.append(QByteArray(qsizetype(streamSectors) * SectorSize - stream.size(), '\0'));
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // The FAT also has to describe its own sectors and the DIFAT's, so the counts are raised until
    // they agree. With 127 stream sectors the first total is 129, needing 2 FAT sectors; the next
    // is 130, still 2, and the loop ends. The counts never shrink, which keeps it from swinging
    // back and forth.
    for (;;) {
        const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
        const quint32 neededFat = (total + 127) / 128;
        // The header lists 109 FAT sectors and each DIFAT sector 127 more, its last slot being the
        // link. So 109 need no DIFAT sector, and 110 need one.
        const quint32 neededDifat =
            neededFat > HeaderDifatEntries ? (neededFat - HeaderDifatEntries + 126) / 127 : 0;
        if (neededFat == fatSectors && neededDifat == difatSectors)
            break;
        fatSectors = std::max(fatSectors, neededFat);
        difatSectors = std::max(difatSectors, neededDifat);
    }
    const quint32 directorySector = streamSectors;
    const quint32 firstFat = directorySector + 1;
    const quint32 firstDifat = firstFat + fatSectors;

    Bytes header;
    header.data.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.zeros(16);
    header.u16(0x003E);
    header.u16(0x0003);
    header.u16(0xFFFE);
    header.u16(9);
    header.u16(6);
    header.zeros(6);
    header.u32(0);
    header.u32(fatSectors);
    header.u32(directorySector);
    header.u32(0);
    header.u32(MiniStreamCutoff);
    header.u32(EndOfChain);
    header.u32(0);
    header.u32(difatSectors ? firstDifat : EndOfChain);
    header.u32(difatSectors);
    for (quint32 i = 0; i < HeaderDifatEntries; ++i)
        header.u32(i < fatSectors ? firstFat + i : FreeSector);

    Bytes directory;
    // Appends one 128-byte directory entry, so the four calls below fill exactly one sector. The
    // name is padded to 64 bytes, and its stored length counts the closing zero: "Workbook" gives
    // (8 + 1) * 2 = 18.
    const auto entry = [&directory](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        const qsizetype begin = directory.data.size();
        directory.utf16(name);
        directory.zeros(64 - int(directory.data.size() - begin));
        directory.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
        directory.u8(type);
        directory.u8(1); // black
        directory.u32(FreeSector);
        directory.u32(FreeSector);
        directory.u32(child);
        directory.zeros(16 + 4 + 8 + 8);
        directory.u32(start);
        directory.u32(size);
        directory.u32(0);
    };
    // The child number 1 is the position of the "Workbook" entry that follows, and that stream
    // starts at sector 0.
    entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    entry(QStringLiteral("Workbook"), 2, FreeSector, 0, quint32(streamSize));
    entry(QString(), 0, FreeSector, 0, 0);
    entry(QString(), 0, FreeSector, 0, 0);

    // One entry per sector, in file order. For 8 stream sectors, entries 0 to 6 point to the next
    // one, 7 ends the chain, 8 is the directory, 9 the FAT itself, and the other 118 are free.
    Bytes fat;
    for (quint32 s = 0; s < streamSectors; ++s)
        fat.u32(s + 1 == streamSectors ? EndOfChain : s + 1);
    fat.u32(EndOfChain); // the directory
    for (quint32 s = 0; s < fatSectors; ++s)
        fat.u32(FatSector);
    for (quint32 s = 0; s < difatSectors; ++s)
        fat.u32(DifatSector);
    while (fat.data.size() < qsizetype(fatSectors) * SectorSize)
        fat.u32(FreeSector);

    Bytes difat;
    for (quint32 d = 0; d < difatSectors; ++d) {
        for (quint32 i = 0; i < 127; ++i) {
            // Continues where the header's list stopped: the first slot of the first DIFAT sector
            // holds FAT sector number 109, counted from 0.
            const quint32 fatIndex = HeaderDifatEntries + d * 127 + i;
            difat.u32(fatIndex < fatSectors ? firstFat + fatIndex : FreeSector);
        }
        difat.u32(d + 1 == difatSectors ? EndOfChain : firstDifat + d + 1);
    }
    // Must match the numbering above. The header is not counted, so sector 0 begins at byte 512.
    return header.data + stream + directory.data + fat.data + difat.data;
}

} // namespace XlsWriterUnit

XlsWriter::XlsWriter(const QString& sheetName) : m_sheetName(sheetName.left(31)) {}

void XlsWriter::checkPosition(int row, int column) const
{
    if (row < 0 || row >= MaxRows)
        throw Exception(QStringLiteral("Una planilla de Excel admite hasta %1 filas").arg(MaxRows));
    if (column < 0 || column >= MaxColumns)
        throw Exception(QStringLiteral("Una planilla de Excel admite hasta %1 columnas").arg(MaxColumns));
}

void XlsWriter::AddText(int row, int column, const QString& text)
{
    checkPosition(row, column);
    // Refused while adding, so a text is never cut silently. The length counts UTF-16 units, and
    // the message gives row and column from 1.
    if (text.size() > MaxTextLength)
        throw Exception(QStringLiteral("El texto de la fila %1, columna %2 supera los %3 caracteres que admite "
                                       "una celda de la planilla")
                            .arg(row + 1)
                            .arg(column + 1)
                            .arg(MaxTextLength));
    m_cells.push_back({row, column, true, text, 0.0});
}

void XlsWriter::AddNumber(int row, int column, double value)
{
    checkPosition(row, column);
    m_cells.push_back({row, column, false, {}, value});
}

QByteArray XlsWriter::WorkbookStream() const
{
    using namespace XlsWriterUnit;
    std::vector<Cell> cells = m_cells;
    // Cells may be added in any order and are written by row, then column. Two cells at the same
    // position keep the order in which they were added.
    std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    int rows = 0;
    int columns = 0;
    for (const Cell& cell : cells) {
        // Counts one past the last used index: a lone cell at row 4, column 2 gives 5 and 3. An
        // empty sheet gives 0 and 0.
        rows = std::max(rows, cell.row + 1);
        columns = std::max(columns, cell.column + 1);
    }
    Bytes out;
    qsizetype sheetOffsetAt = 0;
    Globals(out, m_sheetName, sheetOffsetAt);
    // Has to run between Globals and the sheet's Bof, when the stream's size is exactly where the
    // sheet will start.
    out.put32(sheetOffsetAt, quint32(out.data.size()));
    Bof(out, 0x0010);
    Bytes dimensions;
    dimensions.u32(0);
    dimensions.u32(quint32(rows));
    dimensions.u16(0);
    dimensions.u16(quint16(columns));
    dimensions.u16(0);
    Record(out, 0x0200, dimensions);
    Bytes window;
    window.u16(0x06B6);
    window.u16(0);
    window.u16(0);
    window.u32(0x40);
    window.u16(0);
    window.u16(0);
    window.u32(0);
    Record(out, 0x023E, window);
    for (const Cell& cell : cells) {
        Bytes body;
        body.u16(quint16(cell.row));
        body.u16(quint16(cell.column));
        body.u16(CellFormat);
        if (cell.isText) {
            body.u16(quint16(cell.text.size()));
            // Marks the text as two bytes per character, which is how utf16 writes it.
            body.u8(1);
            body.utf16(cell.text);
            Record(out, 0x0204, body);
        } else {
            body.f64(cell.number);
            Record(out, 0x0203, body);
        }
    }
    Eof(out);
    return out.data;
}

QByteArray XlsWriter::FileBytes() const { return XlsWriterUnit::CompoundFile(WorkbookStream()); }

void XlsWriter::Save(const QString& fileName) const
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failure at any
    // of the three steps leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(FileBytes()) < 0 || !file.commit())
        throw Exception(QStringLiteral("No se puede escribir el archivo %1: %2").arg(fileName, file.errorString()));
}
