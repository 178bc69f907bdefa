/*
 * Converts a DataPacket to an XML data packet and back. Writing checks the packet, groups nested
 * rows under their parents, then emits the field descriptions followed by the rows, with detail
 * rows inside their parent row. Reading goes through the stream once in that same order: the
 * metadata builds the levels and the name lookups, and the rows are then placed by those names,
 * which is why ROWDATA before METADATA is refused. Both directions share one type table, and the
 * problems detected here are thrown as EPacketError.
 */
#include "midas/XmlDataPacket.h"

#include "packet/PacketCodec.h"
#include "packet/PacketError.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <charconv>
#include <vector>

namespace XmlDataPacketUnit {

// One row of the table that is searched both ways: by type when writing, by the pair of names when
// reading. A type must appear once, and a fieldtype needs a row without subtype to serve as its
// fallback.
struct XmlFieldType
{
    TFieldType type;
    const char* fieldType;
    const char* subtype; // nullptr when the type has none
};

// Memos travel as their text; every other bin.hex field as base64, which is
// what the platform writes in practice despite the name.
constexpr XmlFieldType XmlFieldTypes[] = {
    {ftString, "string", nullptr},
    {ftFixedChar, "string", "FixedChar"},
    {ftWideString, "string.uni", nullptr},
    {ftSmallint, "i2", nullptr},
    {ftWord, "ui2", nullptr},
    {ftInteger, "i4", nullptr},
    {ftAutoInc, "i4", "Autoinc"},
    {ftLargeint, "i8", nullptr},
    {ftBoolean, "boolean", nullptr},
    {ftFloat, "r8", nullptr},
    {ftCurrency, "r8", "Money"},
    {ftBCD, "fixed", nullptr},
    {ftDate, "date", nullptr},
    {ftTime, "time", nullptr},
    {ftDateTime, "dateTime", nullptr},
    {ftBytes, "bin.hex", nullptr},
    {ftVarBytes, "bin.hex", "VarBytes"},
    {ftBlob, "bin.hex", "Binary"},
    {ftMemo, "bin.hex", "Text"},
    {ftFmtMemo, "bin.hex", "FmtMemo"},
    {ftGraphic, "bin.hex", "Graphics"},
    {ftParadoxOle, "bin.hex", "Ole"},
    {ftDBaseOle, "bin.hex", "DBaseOle"},
    {ftTypedBinary, "bin.hex", "TypedBinary"},
    {ftDataSet, "nested", nullptr},
};

// Gives nullptr for a type that has no XML form; writeFields turns that into an error naming the
// field.
const XmlFieldType* xmlTypeOf(TFieldType type)
{
    for (const XmlFieldType& entry : XmlFieldTypes) {
        if (entry.type == type)
            return &entry;
    }
    return nullptr;
}

// An unknown SUBTYPE of a known fieldtype reads as the plain fieldtype.
const XmlFieldType* xmlTypeNamed(QStringView fieldType, QStringView subtype)
{
    // The plain row is remembered while the search goes on, since a later row may match the
    // subtype exactly. "i4" with "autoinc" gives ftAutoInc, while "i4" with an unknown or missing
    // subtype gives ftInteger. The fieldtype itself is matched with case; an unknown one leaves
    // nullptr.
    const XmlFieldType* plain = nullptr;
    for (const XmlFieldType& entry : XmlFieldTypes) {
        if (fieldType != QLatin1StringView(entry.fieldType))
            continue;
        if (entry.subtype == nullptr)
            plain = &entry;
        else if (subtype.compare(QLatin1StringView(entry.subtype), Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return plain;
}

bool isMemo(TFieldType type) { return type == ftMemo || type == ftFmtMemo; }

// XML 1.0 has no way to write most control characters or a lone surrogate.
bool xmlCanHold(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        // A valid pair is stepped over as a whole, so a low surrogate met by the loop is a lone
        // one. The pair D83D DE00 passes; D83D at the end of the text does not.
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == text.size() || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

// Field names become attribute and element names. Stricter than XML itself
// (no colons: the reader processes namespaces); RowState is taken by deltas.
bool isXmlFieldName(QStringView name)
{
    // "_id" and "Total-2" pass; "2x" fails on its first character and "Unit price" on the space.
    if (name.isEmpty() || name == u"RowState" || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

QString digits(qint64 value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

// 5 March 2024 gives "20240305". The zero padding matters because readDate splits the text by
// position.
QString dateText(TDateTime value)
{
    int year, month, day;
    value.decodeDate(year, month, day);
    return digits(year, 4) + digits(month, 2) + digits(day, 2);
}

// No separator stands before the milliseconds: 14:05:09 and 30 ms gives "14:05:09030", the form
// readTime expects.
QString timeText(TDateTime value)
{
    int hour, minute, second, msec;
    value.decodeTime(hour, minute, second, msec);
    return digits(hour, 2) + u':' + digits(minute, 2) + u':' + digits(second, 2) + digits(msec, 3);
}

QString doubleText(double value)
{
    char buffer[32];
    // Without a format argument to_chars writes the shortest text that reads back as the same
    // double, such as "0.1", and ignores the locale. The buffer has room for the longest such
    // text, and the result is not null-terminated, hence the explicit length.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Writes one packet to one byte array. The constructor indexes the nested rows and write() then
// walks the levels recursively; the packet is held by reference and must outlive the writer.
class Writer
{
public:
    explicit Writer(const DataPacket& packet) : m_packet(packet), m_xml(&m_out)
    {
        // Rows of a nested level, grouped under their parent row in row order.
        m_children.resize(size_t(packet.levels.size()));
        for (int l = 1; l < packet.levels.size(); ++l) {
            const PacketLevel& level = packet.levels[l];
            // Indexed by the parent's row number, which must therefore be a real row of the parent
            // level; dataPacketToXml runs checkPacket before a Writer is built. Without this
            // index, finding the details of a row would take a scan of the whole nested level per
            // parent.
            auto& byParent = m_children[size_t(l)];
            byParent.resize(size_t(packet.levels[level.parentLevel].store.rowCount()));
            for (int r = 0; r < level.store.rowCount(); ++r)
                byParent[level.store.parent(RecordStore::RowId(r))].push_back(RecordStore::RowId(r));
        }
    }

    QByteArray write()
    {
        m_xml.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" standalone=\"yes\""));
        m_xml.writeStartElement(QStringLiteral("DATAPACKET"));
        m_xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
        m_xml.writeStartElement(QStringLiteral("METADATA"));
        writeFields(0);
        // Attributes written after writeEmptyElement still belong to that element, so the delta
        // mark can follow conditionally. The reader needs it before the rows, because it decides
        // whether row states are kept.
        m_xml.writeEmptyElement(QStringLiteral("PARAMS"));
        if (m_packet.isDelta)
            m_xml.writeAttribute(QStringLiteral("DATASET_DELTA"), QStringLiteral("1"));
        m_xml.writeEndElement();
        m_xml.writeStartElement(QStringLiteral("ROWDATA"));
        const RecordStore& root = m_packet.levels[0].store;
        for (int r = 0; r < root.rowCount(); ++r)
            writeRow(0, RecordStore::RowId(r), QStringLiteral("ROW"));
        m_xml.writeEndElement();
        m_xml.writeEndElement();
        // Checked once at the end, before the buffer is handed out, so a failed write cannot pass
        // for a complete document.
        if (m_xml.hasError())
            throw EPacketError(QStringLiteral("No se pudo escribir el paquete de datos XML."));
        return m_out;
    }

private:
    // Describes the fields of one level and recurses into the level of a nested field, whose
    // FIELDS element sits inside its FIELD. A field without an XML type or with a name unfit for
    // an attribute stops the whole write before a row is written.
    void writeFields(int levelIndex)
    {
        m_xml.writeStartElement(QStringLiteral("FIELDS"));
        for (const FieldDesc& field : m_packet.levels[levelIndex].store.fields()) {
            const XmlFieldType* xmlType = xmlTypeOf(field.type);
            if (xmlType == nullptr)
                throw EPacketError(QStringLiteral("El campo '%1' es de un tipo que un paquete de datos XML no admite.")
                                       .arg(field.name));
            if (!isXmlFieldName(field.name))
                throw EPacketError(QStringLiteral("El nombre del campo '%1' no es válido en un paquete de datos XML.")
                                       .arg(field.name));
            // A nested field stays open to hold its own FIELDS and PARAMS; the others have no
            // content. Its attributes must all be written before that content starts.
            const bool nested = field.type == ftDataSet;
            if (nested)
                m_xml.writeStartElement(QStringLiteral("FIELD"));
            else
                m_xml.writeEmptyElement(QStringLiteral("FIELD"));
            m_xml.writeAttribute(QStringLiteral("attrname"), field.name);
            m_xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1StringView(xmlType->fieldType));
            if (xmlType->subtype != nullptr)
                m_xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1StringView(xmlType->subtype));
            // For BCD the width is the number of digits and not a storage size: precision 18 with
            // scale 4 gives DECIMALS 4 and WIDTH 18. readField maps them back the same way.
            if (field.type == ftBCD) {
                m_xml.writeAttribute(QStringLiteral("DECIMALS"), QString::number(field.scale));
                m_xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.precision));
            } else if (field.type == ftWideString) {
                // The platform counts the width of wide strings in bytes.
                m_xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(qint64(field.size) * 2));
            } else if (field.size > 0) {
                m_xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(field.size));
            }
            if (field.has(ffRequired))
                m_xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
            if (field.has(ffReadOnly))
                m_xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
            if (nested) {
                writeFields(field.childLevel);
                m_xml.writeEmptyElement(QStringLiteral("PARAMS"));
                m_xml.writeEndElement();
            }
        }
        m_xml.writeEndElement();
    }

    // Writes a row as one element: its state and plain cells as attributes, then one container
    // element per nested field that has rows. It calls itself for the detail rows, so the
    // recursion goes as deep as the packet's levels.
    void writeRow(int levelIndex, RecordStore::RowId row, const QString& elementName)
    {
        const PacketLevel& level = m_packet.levels[levelIndex];
        const RecordStore& store = level.store;
        // Collected first because the choice between an empty and an open element has to be made
        // before the attributes are written. A nested field without rows gets no container, and
        // the reader finds no detail rows for it.
        std::vector<int> nestedFields;
        for (int f = 0; f < store.fieldCount(); ++f) {
            const int child = store.field(f).childLevel;
            if (child >= 0 && !m_children[size_t(child)][row].empty())
                nestedFields.push_back(f);
        }
        if (nestedFields.empty())
            m_xml.writeEmptyElement(elementName);
        else
            m_xml.writeStartElement(elementName);
        if (m_packet.isDelta)
            m_xml.writeAttribute(QStringLiteral("RowState"), QString::number(level.rowStates[row]));
        for (int f = 0; f < store.fieldCount(); ++f) {
            // A null cell gets no attribute, which keeps it apart from an empty text, written as
            // an empty attribute. Nested fields are left to the loop below.
            if (store.field(f).type != ftDataSet && !store.isNull(row, f))
                m_xml.writeAttribute(store.field(f).name, cellText(store, row, f));
        }
        for (const int f : nestedFields) {
            const FieldDesc& field = store.field(f);
            m_xml.writeStartElement(field.name);
            // A field named Items gives an Items element holding ROWItems elements. readRows
            // builds the same name and rejects a different one.
            const QString childName = QStringLiteral("ROW") + field.name;
            for (const RecordStore::RowId child : m_children[size_t(field.childLevel)][row])
                writeRow(field.childLevel, child, childName);
            m_xml.writeEndElement();
        }
        if (!nestedFields.empty())
            m_xml.writeEndElement();
    }

    // The text of a non-null cell in the form parseCell reads back; writeRow filters out nulls and
    // nested fields beforehand. Types not handled by the switch, nor as integers or strings, are
    // written as base64.
    QString cellText(const RecordStore& store, RecordStore::RowId row, int f) const
    {
        const FieldDesc& field = store.field(f);
        switch (field.type) {
        case ftBoolean: return store.boolValue(row, f) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case ftFloat: return doubleText(store.floatValue(row, f));
        case ftCurrency:
        case ftBCD: return store.currencyValue(row, f).toString();
        case ftDate: return dateText(store.dateTimeValue(row, f));
        case ftTime: return timeText(store.dateTimeValue(row, f));
        case ftDateTime: return dateText(store.dateTimeValue(row, f)) + u'T' + timeText(store.dateTimeValue(row, f));
        default: break;
        }
        if (IsIntegerFieldType(field.type))
            return QString::number(store.intValue(row, f));
        if (IsStringFieldType(field.type)) {
            QString text = store.stringValue(row, f);
            // Refused with an error instead of dropping the characters, which would change the
            // data silently. The message counts records from 1, so row 0 is reported as record 1.
            if (!xmlCanHold(text))
                throw EPacketError(
                    QStringLiteral("El valor del campo '%1' en el registro %2 tiene caracteres que un archivo XML no admite.")
                        .arg(field.name)
                        .arg(row + 1));
            return text;
        }
        // fromRawData borrows the store's bytes without copying them. That holds because toBase64
        // builds a new array within the same expression.
        const std::string_view bytes = store.bytesView(row, f);
        return QString::fromLatin1(QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toBase64());
    }

    const DataPacket& m_packet;
    // Must stay declared before m_xml, which is constructed with its address and appends to it.
    QByteArray m_out;
    QXmlStreamWriter m_xml;
    // Child rows by level number, then by parent row; the entry for level 0 stays empty because
    // root rows have no parent.
    std::vector<std::vector<std::vector<RecordStore::RowId>>> m_children;
};

// Reads a fixed number of decimal digits at pos; false when any is missing.
bool readDigits(QStringView text, qsizetype& pos, int count, int& value)
{
    // The position moves on success alone; after a failure the value must not be used. Signs,
    // spaces and non-ASCII digits are refused, and the callers ask for at most four digits, so the
    // sum cannot overflow.
    if (pos + count > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[pos + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    pos += count;
    return true;
}

bool readChar(QStringView text, qsizetype& pos, char16_t expected)
{
    if (pos >= text.size() || text[pos].unicode() != expected)
        return false;
    ++pos;
    return true;
}

// "YYYYMMDD".
bool readDate(QStringView text, qsizetype& pos, TDateTime& result)
{
    // The chain runs left to right and stops at the first failure, so tryEncodeDate sees three
    // complete numbers. readDigits checks the digits alone; whether they form a date is decided by
    // tryEncodeDate.
    int year, month, day;
    return readDigits(text, pos, 4, year) && readDigits(text, pos, 2, month) && readDigits(text, pos, 2, day)
        && TDateTime::tryEncodeDate(year, month, day, result);
}

// "HH:NN:SS" with the milliseconds run on as three more digits, when present.
bool readTime(QStringView text, qsizetype& pos, TDateTime& result)
{
    int hour, minute, second, msec = 0;
    if (!(readDigits(text, pos, 2, hour) && readChar(text, pos, u':') && readDigits(text, pos, 2, minute)
          && readChar(text, pos, u':') && readDigits(text, pos, 2, second)))
        return false;
    // Whatever follows the seconds has to start with three digits: "14:05:09" gives 0 ms and
    // "14:05:09030" gives 30, while "14:05:09.030" fails on the point.
    if (pos < text.size() && !readDigits(text, pos, 3, msec))
        return false;
    return TDateTime::tryEncodeTime(hour, minute, second, msec, result);
}

bool readDouble(QStringView text, double& result)
{
    const QByteArray latin1 = text.toLatin1();
    const char* end = latin1.constData() + latin1.size();
    const auto parsed = std::from_chars(latin1.constData(), end, result);
    // The whole text must be consumed, so "1.5kg" is refused although its start parses. An empty
    // text fails as well, and the decimal separator is a point whatever the locale.
    return parsed.ec == std::errc() && parsed.ptr == end;
}

// The cell's text as a value of its field's kind; Null when it does not parse.
Variant parseCell(const FieldDesc& field, QStringView text)
{
    bool ok = false;
    switch (field.type) {
    case ftBoolean:
        if (text.compare(u"true", Qt::CaseInsensitive) == 0)
            return Variant(true);
        if (text.compare(u"false", Qt::CaseInsensitive) == 0)
            return Variant(false);
        return Variant::null();
    case ftFloat: {
        double value;
        return readDouble(text, value) ? Variant(value) : Variant::null();
    }
    case ftCurrency:
    case ftBCD: {
        Currency value;
        // The exact parse comes first so that ordinary amounts do not pass through a double. The
        // fallback covers ftCurrency, where "1.25E1" gives 12.5; a BCD field in that form stays
        // Null when the exact parse refuses it.
        if (Currency::tryParse(text, value))
            return Variant(value);
        double approximate;
        // Money written by other programs may come in exponent form.
        if (field.type == ftCurrency && readDouble(text, approximate))
            return Variant(Currency::fromDouble(approximate));
        return Variant::null();
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // The part a field type does not have keeps its default value, and the sum below relies on
        // that adding nothing.
        TDateTime date, time;
        qsizetype pos = 0;
        const bool parsed = field.type == ftDate ? readDate(text, pos, date)
                          : field.type == ftTime ? readTime(text, pos, time)
                                                 : readDate(text, pos, date) && readChar(text, pos, u'T')
                                                       && readTime(text, pos, time);
        // Leftover characters make the cell invalid: in a date field "20240305T10:00:00" stops at
        // position 8 of 17 and is refused, not cut to its date.
        if (!parsed || pos != text.size())
            return Variant::null();
        return Variant(TDateTime::fromMSecs(date.toMSecs() + time.toMSecs()));
    }
    default:
        break;
    }
    // Text beyond 64 bits fails here. The narrower range of a field such as ftSmallint is not
    // checked at this point; the value goes on to the store's setValue.
    if (IsIntegerFieldType(field.type)) {
        const qint64 value = text.toLongLong(&ok);
        return ok ? Variant(value) : Variant::null();
    }
    if (IsStringFieldType(field.type))
        return Variant(text.toString());
    // With this option a character outside the base64 alphabet fails the whole cell; by default
    // the decoder would skip it and return altered bytes.
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? Variant(*decoded) : Variant::null();
}

// What is known of a level while its metadata is still being read. A RecordStore is built from a
// complete field list, so the stores wait until readMetadata has seen them all. The root has depth
// 0 and no parent.
struct LevelMeta
{
    FieldDescs fields;
    int parentLevel = -1;
    int parentField = -1;
    int depth = 0;
};

// Reads one document into one packet. read() moves the finished packet out, so a Reader serves for
// a single call.
class Reader
{
public:
    // The bytes are borrowed, not copied, and must stay valid until read() returns.
    explicit Reader(QByteArrayView xml)
        : m_xml(QByteArray::fromRawData(xml.data(), xml.size()))
    {
    }

    DataPacket read()
    {
        if (!m_xml.readNextStartElement()) {
            if (m_xml.hasError())
                malformed();
            notAPacket();
        }
        if (m_xml.name() != u"DATAPACKET")
            notAPacket();
        bool described = false;
        // Elements with other names, and a second METADATA, are skipped. A further ROWDATA appends
        // its rows to the same root level.
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"METADATA" && !described) {
                readMetadata();
                described = true;
            } else if (m_xml.name() == u"ROWDATA") {
                // Rows index into the levels that readMetadata creates; without them there would
                // be no level 0 to append to.
                if (!described)
                    notDescribed();
                readRows(0, RecordStore::NoRow, QStringLiteral("ROW"));
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // The loop above ends at the closing DATAPACKET tag. Reading on to the end of the document
        // brings out errors behind it, such as a second root element.
        while (!m_xml.hasError() && !m_xml.atEnd())
            m_xml.readNext();
        // Tested before the missing description, because a syntax error may be what kept METADATA
        // from being reached.
        if (m_xml.hasError())
            malformed();
        if (!described)
            notDescribed();
        // The reader itself checks names, types and cell texts; the assembled packet goes through
        // the same check as one about to be written.
        checkPacket(m_packet);
        return std::move(m_packet);
    }

private:
    [[noreturn]] void malformed() const
    {
        throw EPacketError(QStringLiteral("El archivo XML está mal formado (línea %1, columna %2).")
                               .arg(m_xml.lineNumber())
                               .arg(m_xml.columnNumber()));
    }
    [[noreturn]] static void notAPacket()
    {
        throw EPacketError(QStringLiteral("El archivo no es un paquete de datos XML."));
    }
    [[noreturn]] static void notDescribed()
    {
        throw EPacketError(QStringLiteral("El paquete de datos XML no describe sus campos."));
    }
    // Skips what the element holds; stops on a syntax error, which read() reports.
    void skip()
    {
        m_xml.skipCurrentElement();
        if (m_xml.hasError())
            malformed();
    }

    void readMetadata()
    {
        // The root must be entry 0: the positions in m_levels become the level numbers of the
        // packet, and nested levels are added behind it as they are met.
        m_levels.push_back(LevelMeta{});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"FIELDS") {
                readFields(0);
            } else {
                // Read before skip(), which moves the stream past this element and loses its
                // attributes.
                if (m_xml.name() == u"PARAMS")
                    m_packet.isDelta = m_xml.attributes().value(QLatin1StringView("DATASET_DELTA")) == u"1";
                skip();
            }
        }
        if (m_xml.hasError())
            malformed();
        // Done after all fields are known, in the order of m_levels, so that the childLevel and
        // parentLevel numbers stay right. The lookup is case-sensitive, as XML names are.
        m_names.resize(m_levels.size());
        for (size_t l = 0; l < m_levels.size(); ++l) {
            const LevelMeta& meta = m_levels[l];
            for (int f = 0; f < meta.fields.size(); ++f)
                m_names[l].insert(meta.fields[f].name, f);
            m_packet.levels.append(PacketLevel{RecordStore(meta.fields), meta.parentLevel, meta.parentField, {}});
        }
    }

    void readFields(int levelIndex)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != u"FIELD") {
                skip();
                continue;
            }
            FieldDesc field = readField();
            if (field.type != ftDataSet) {
                m_levels[size_t(levelIndex)].fields.append(field);
                skip();
                continue;
            }
            // The limit is tested before the new level is added. It bounds the recursion here and
            // in readRows, which goes no deeper than the levels described.
            const int depth = m_levels[size_t(levelIndex)].depth + 1;
            if (depth > MaxPacketNestingDepth)
                throw EPacketError(QStringLiteral("El paquete de datos XML supera los %1 niveles de anidamiento.")
                                       .arg(MaxPacketNestingDepth));
            // Both numbers are taken before the entries they point to exist. With two fields
            // already in the root and no nested level yet, the new field gets childLevel 1 and its
            // level gets parentField 2.
            field.childLevel = int(m_levels.size());
            m_levels.push_back(LevelMeta{{}, levelIndex, int(m_levels[size_t(levelIndex)].fields.size()), depth});
            // Indexed anew instead of through a kept reference, because push_back may move the
            // entries of m_levels.
            m_levels[size_t(levelIndex)].fields.append(field);
            while (m_xml.readNextStartElement()) {
                if (m_xml.name() == u"FIELDS")
                    readFields(field.childLevel);
                else
                    skip();
            }
        }
    }

    // Takes the description from the attributes of the current FIELD element and leaves the stream
    // on it; readFields then skips or reads its content.
    FieldDesc readField()
    {
        const QXmlStreamAttributes attributes = m_xml.attributes();
        FieldDesc field;
        field.name = attributes.value(QLatin1StringView("attrname")).toString();
        if (field.name.isEmpty())
            throw EPacketError(QStringLiteral("Un campo del paquete de datos XML no tiene nombre (línea %1).")
                                   .arg(m_xml.lineNumber()));
        const QStringView fieldType = attributes.value(QLatin1StringView("fieldtype"));
        const QStringView subtype = attributes.value(QLatin1StringView("SUBTYPE"));
        const XmlFieldType* xmlType = xmlTypeNamed(fieldType, subtype);
        if (xmlType == nullptr)
            throw EPacketError(QStringLiteral("El campo '%1' del paquete de datos XML es de un tipo desconocido ('%2').")
                                   .arg(field.name, fieldType.toString()));
        field.type = xmlType->type;
        const int width = sizeAttribute(attributes, QLatin1StringView("WIDTH"), field.name);
        if (field.type == ftBCD) {
            field.precision = width;
            field.scale = sizeAttribute(attributes, QLatin1StringView("DECIMALS"), field.name);
        } else {
            // Wide strings carry their width in bytes, two per UTF-16 unit, so WIDTH 40 becomes
            // size 20, the reverse of writeFields.
            field.size = field.type == ftWideString ? width / 2 : width;
        }
        field.set(ffRequired, attributes.value(QLatin1StringView("required")).compare(u"true", Qt::CaseInsensitive) == 0);
        field.set(ffReadOnly, attributes.value(QLatin1StringView("readonly")).compare(u"true", Qt::CaseInsensitive) == 0);
        return field;
    }

    // A missing attribute counts as 0; one that is present but negative or not a number is an
    // error, so a damaged size is not mistaken for an omitted one.
    static int sizeAttribute(const QXmlStreamAttributes& attributes, QLatin1StringView name, const QString& field)
    {
        if (!attributes.hasAttribute(name))
            return 0;
        bool ok = false;
        const int value = attributes.value(name).toInt(&ok);
        if (!ok || value < 0)
            throw EPacketError(QStringLiteral("El atributo %1 del campo '%2' del paquete de datos XML es inválido ('%3').")
                                   .arg(QString(name), field, attributes.value(name).toString()));
        return value;
    }

    // The rows of one level, up to the end of the element that holds them:
    // ROWDATA for the root, the nested field's element for a detail level.
    void readRows(int levelIndex, RecordStore::RowId parent, const QString& rowName)
    {
        // The reference stays valid through the recursive calls because the list of levels no
        // longer grows once the metadata is read; nested rows go to the stores of other levels.
        PacketLevel& level = m_packet.levels[levelIndex];
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != rowName)
                throw EPacketError(QStringLiteral("El paquete de datos XML tiene el elemento inesperado '%1' (línea %2).")
                                       .arg(m_xml.name().toString())
                                       .arg(m_xml.lineNumber()));
            // The row is added before its details, which need its number as their parent. Its
            // attributes must be read next, before the inner loop moves the stream to a child
            // element.
            const RecordStore::RowId row = level.store.appendRow(parent);
            readCells(levelIndex, row);
            while (m_xml.readNextStartElement()) {
                const int f = m_names[size_t(levelIndex)].value(m_xml.name().toString(), -1);
                if (f < 0 || level.store.field(f).type != ftDataSet)
                    throw EPacketError(
                        QStringLiteral("El registro %1 del paquete de datos XML tiene el elemento desconocido '%2'.")
                            .arg(row + 1)
                            .arg(m_xml.name().toString()));
                const FieldDesc& nested = level.store.field(f);
                readRows(nested.childLevel, row, QStringLiteral("ROW") + nested.name);
            }
        }
        // readNextStartElement returns false both at the closing tag and on an error. This check
        // tells them apart, also for an error that ended the inner loop.
        if (m_xml.hasError())
            malformed();
    }

    void readCells(int levelIndex, RecordStore::RowId row)
    {
        PacketLevel& level = m_packet.levels[levelIndex];
        quint8 state = rsUnmodified;
        for (const QXmlStreamAttribute& attribute : m_xml.attributes()) {
            const QStringView name = attribute.name();
            if (name == u"RowState") {
                bool ok = false;
                const uint value = attribute.value().toUInt(&ok);
                // Text that is no number or lies above 255 becomes 0xFF instead of being cut to
                // eight bits, where 257 would pass as state 1.
                state = ok && value <= 0xFF ? quint8(value) : quint8(0xFF);
                continue;
            }
            const int f = m_names[size_t(levelIndex)].value(name.toString(), -1);
            // Nested fields hold rows and are expected as child elements, so one given as an
            // attribute is rejected like an unknown name.
            if (f < 0 || level.store.field(f).type == ftDataSet)
                throw EPacketError(QStringLiteral("El registro %1 del paquete de datos XML tiene el campo desconocido '%2'.")
                                       .arg(row + 1)
                                       .arg(name.toString()));
            setCell(level.store, row, f, attribute.value());
        }
        // One entry per appended row, also when RowState is absent, keeps rowStates aligned with
        // the row numbers. In a packet that is not a delta the state is read and dropped.
        if (m_packet.isDelta)
            level.rowStates.push_back(state);
    }

    static void setCell(RecordStore& store, RecordStore::RowId row, int f, QStringView text)
    {
        const FieldDesc& field = store.field(f);
        // A text that does not parse and a value that setValue rejects with an Exception both end
        // at the throw below, so they give the same message with field and record. Null can stand
        // for failure here because null cells have no attribute.
        try {
            const Variant value = parseCell(field, text);
            if (!value.isNull()) {
                store.setValue(row, f, value);
                return;
            }
        } catch (const Exception&) {
        }
        // At most 40 characters of the value are quoted, which keeps a long memo or blob out of
        // the message.
        throw EPacketError(QStringLiteral("El valor '%1' del campo '%2' en el registro %3 del paquete de datos XML no es válido.")
                               .arg(text.left(40).toString(), field.name)
                               .arg(row + 1));
    }

    QXmlStreamReader m_xml;
    DataPacket m_packet;
    std::vector<LevelMeta> m_levels;
    // Field numbers by name for each level, parallel to the packet's levels; -1 is the answer for
    // a name that is not there.
    std::vector<QHash<QString, int>> m_names;
};

} // namespace XmlDataPacketUnit

QByteArray dataPacketToXml(const DataPacket& packet)
{
    // Has to come before the Writer, whose constructor already uses parent levels and parent rows
    // as indexes.
    checkPacket(packet);
    return XmlDataPacketUnit::Writer(packet).write();
}

DataPacket dataPacketFromXml(QByteArrayView xml)
{
    return XmlDataPacketUnit::Reader(xml).read();
}
