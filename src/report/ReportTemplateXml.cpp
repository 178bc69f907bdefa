/*
 * Converts a report template to and from its XML form. Reading checks size and emptiness, then a
 * Reader walks the stream once, building page, variables and bands in document order, and checks
 * the references between bands only when all of them are known. A problem it detects is thrown as
 * EReportError with a Spanish message that says where it lies. Writing leaves out many values that
 * equal the defaults in the structs, and reading keeps those defaults when an attribute is absent,
 * so both sides depend on the same defaults. The name tables are shared by both directions.
 */
#include "report/ReportTemplateXml.h"

#include "report/ReportErrors.h"

#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace ReportTemplateXml {

const QLatin1StringView RootElement("qntr-report");
// The default upper limit of Reader::number, itself allowed.
constexpr double MaxLength = 10000; // mm: ten metres is no page
constexpr int MaxDetailDepth = 16;

// The kind is an int so that one pair of lookup templates works for every enum here. The names are
// what stored templates contain: renaming one makes the templates that use it unreadable.
struct NamedKind
{
    const char* name;
    int kind;
};

// These are values of a band's "kind" attribute, unlike ObjectKinds, whose names are the XML
// elements themselves.
const NamedKind BandKinds[] = {
    {"title", int(TReportBandKind::Title)},
    {"page-header", int(TReportBandKind::PageHeader)},
    {"page-footer", int(TReportBandKind::PageFooter)},
    {"master", int(TReportBandKind::MasterData)},
    {"detail", int(TReportBandKind::DetailData)},
    {"data-footer", int(TReportBandKind::DataFooter)},
    {"group-header", int(TReportBandKind::GroupHeader)},
    {"group-footer", int(TReportBandKind::GroupFooter)},
    {"summary", int(TReportBandKind::Summary)},
};

const NamedKind ObjectKinds[] = {
    {"text", int(TReportObjectKind::Text)},
    {"rich-text", int(TReportObjectKind::RichText)},
    {"image", int(TReportObjectKind::Image)},
    {"line", int(TReportObjectKind::Line)},
    {"rectangle", int(TReportObjectKind::Rectangle)},
    {"bar-code", int(TReportObjectKind::BarCode)},
};

const NamedKind HAligns[] = {{"left", int(TReportHAlign::Left)}, {"center", int(TReportHAlign::Center)},
                             {"right", int(TReportHAlign::Right)}};
const NamedKind VAligns[] = {{"top", int(TReportVAlign::Top)}, {"center", int(TReportVAlign::Center)},
                             {"bottom", int(TReportVAlign::Bottom)}};
const NamedKind BarCodes[] = {{"i2of5", int(TReportBarCodeType::Interleaved2of5)},
                              {"code128", int(TReportBarCodeType::Code128)},
                              {"qr", int(TReportBarCodeType::QR)}};

template <size_t N>
const char* nameOf(const NamedKind (&table)[N], int kind)
{
    for (const NamedKind& entry : table)
        if (entry.kind == kind)
            return entry.name;
    // A value missing from the table is written under the first name, so a new enum value needs an
    // entry here to survive a save.
    return table[0].name;
}

// Exact and case-sensitive. The enums count up from 0, so -1 cannot be mistaken for a kind.
template <size_t N>
int kindOf(const NamedKind (&table)[N], QStringView name)
{
    for (const NamedKind& entry : table)
        if (name == QLatin1StringView(entry.name))
            return entry.kind;
    return -1;
}

// Good for one read() only: the stream moves forward, and the name indexes gather what has been
// seen so far. The methods share the stream's current token, so attributes must be read before
// moving on to the next one.
class Reader
{
public:
    explicit Reader(const QByteArray& bytes) : m_xml(bytes) {}

    TReportTemplate read()
    {
        TReportTemplate report;
        report.bands.clear();
        // No element at all can mean damaged XML or plain text; in the first case the suffix adds
        // the line and the parser's own message.
        if (!nextElement())
            fail(QStringLiteral("El contenido no es una plantilla de reporte%1.").arg(xmlErrorSuffix()));
        if (m_xml.name() != RootElement)
            fail(QStringLiteral("El contenido no es una plantilla de reporte: empieza con el elemento «%1».")
                     .arg(m_xml.name()));
        const QString versionText = m_xml.attributes().value(QLatin1StringView("version")).toString();
        bool ok = false;
        // A missing attribute gives an empty text, which toInt refuses, so absent and non-numeric
        // versions end in the same error.
        const int version = versionText.toInt(&ok);
        if (!ok)
            fail(QStringLiteral("La plantilla no indica su versión."));
        // Only the exact version is accepted, lower ones included in the refusal, so raising the
        // constant shuts out templates already stored.
        if (version != ReportTemplateVersion)
            fail(QStringLiteral("La plantilla es de la versión %1, que esta versión del programa no sabe leer.")
                     .arg(versionText));
        report.name = m_xml.attributes().value(QLatin1StringView("name")).toString();
        QString where = QStringLiteral("la plantilla");
        bool pageSeen = false;
        // Each branch must consume its child up to the end tag. Otherwise nextChild would take the
        // child's end for the end of the root and stop early.
        while (nextChild()) {
            if (m_xml.name() == QLatin1StringView("page")) {
                if (pageSeen)
                    fail(QStringLiteral("La plantilla tiene más de una página."));
                pageSeen = true;
                // Attributes belong to the current start tag, so they are read before skipToEnd
                // advances the stream.
                readPage(report.page);
                skipToEnd(QStringLiteral("la página"));
            } else if (m_xml.name() == QLatin1StringView("variable")) {
                TReportVariable variable;
                variable.name = requiredName(QStringLiteral("una variable"));
                variable.value = m_xml.attributes().value(QLatin1StringView("value")).toString();
                // Variable names are compared without case, so "Total" and "total" count as a
                // duplicate.
                for (const TReportVariable& other : report.variables)
                    if (other.name.compare(variable.name, Qt::CaseInsensitive) == 0)
                        fail(QStringLiteral("La variable «%1» figura dos veces en la plantilla.").arg(variable.name));
                report.variables.append(variable);
                skipToEnd(QStringLiteral("la variable «%1»").arg(variable.name));
            } else if (m_xml.name() == QLatin1StringView("band")) {
                // readBand runs before the push, so inside it the size of report.bands is the
                // position this band will get.
                report.bands.push_back(readBand(report));
            } else {
                fail(QStringLiteral("La plantilla tiene un elemento desconocido «%1» en %2.").arg(m_xml.name(), where));
            }
        }
        // nextChild also returns false when the XML breaks off, so this check tells a proper end
        // from a damaged document.
        checkEnd(where);
        // Left until the end so that a band may name another one that appears later in the
        // document.
        checkReferences(report);
        return report;
    }

private:
    // The noreturn mark tells the compiler that code after a failed check is not reached, so
    // callers need no return of their own.
    [[noreturn]] void fail(const QString& message) const { throw EReportError(message); }

    QString xmlErrorSuffix() const
    {
        if (!m_xml.hasError())
            return {};
        return QStringLiteral(" (línea %1: %2)").arg(m_xml.lineNumber()).arg(m_xml.errorString());
    }

    // The next start element at any depth; False at the end of the document.
    bool nextElement()
    {
        // Passes over the XML declaration and comments until the first element. A DTD is refused
        // as soon as it appears, so a template cannot define entities of its own.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("La plantilla no puede declarar un tipo de documento (DTD)."));
            if (token == QXmlStreamReader::StartElement)
                return true;
        }
        return false;
    }

    // The next child of the current element; False at its end.
    bool nextChild()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("La plantilla no puede declarar un tipo de documento (DTD)."));
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
            // Indentation between elements arrives as whitespace and is passed over; other text in
            // a place meant for elements is an error.
            if (token == QXmlStreamReader::Characters && !m_xml.isWhitespace())
                fail(QStringLiteral("La plantilla tiene texto suelto en la línea %1.").arg(m_xml.lineNumber()));
        }
        // The stream also counts as ended after a parse error, so callers follow up with checkEnd.
        return false;
    }

    void checkEnd(const QString& where)
    {
        if (m_xml.hasError())
            fail(QStringLiteral("La plantilla está dañada en %1%2.").arg(where, xmlErrorSuffix()));
    }

    // For elements that carry only attributes: a child element or loose text inside them is an
    // error, and the stream is left on the end tag.
    void skipToEnd(const QString& where)
    {
        if (nextChild())
            fail(QStringLiteral("La plantilla tiene un elemento desconocido «%1» en %2.").arg(m_xml.name(), where));
        checkEnd(where);
    }

    QString requiredName(const QString& what)
    {
        // Trimmed before the test, so a name of blanks counts as missing, and " Memo1 " is kept as
        // "Memo1".
        const QString name = m_xml.attributes().value(QLatin1StringView("name")).toString().trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("La plantilla tiene %1 sin nombre (línea %2).").arg(what).arg(m_xml.lineNumber()));
        return name;
    }

    // Tells an absent attribute from an empty one, which text() alone cannot do since it returns
    // an empty string for both.
    bool has(const char* attribute) const { return m_xml.attributes().hasAttribute(QLatin1StringView(attribute)); }
    QString text(const char* attribute) const
    {
        return m_xml.attributes().value(QLatin1StringView(attribute)).toString();
    }

    // An absent attribute leaves value untouched, so the caller's default stands. Both limits are
    // inclusive.
    void number(const char* attribute, double& value, const QString& where, double minimum = 0,
                double maximum = MaxLength)
    {
        if (!has(attribute))
            return;
        bool ok = false;
        const QString raw = text(attribute);
        // Always reads a decimal dot, whatever the user's locale: "12.5" is valid and "12,5" is
        // not.
        const double parsed = raw.toDouble(&ok);
        if (!ok || !std::isfinite(parsed) || parsed < minimum || parsed > maximum)
            fail(QStringLiteral("En %1, el atributo «%2» no es una medida válida: «%3».")
                     .arg(where, QLatin1StringView(attribute), raw.left(40)));
        value = parsed;
    }

    void flag(const char* attribute, bool& value, const QString& where)
    {
        if (!has(attribute))
            return;
        // Only the two lower-case words count; "1", "TRUE" or an empty value are refused instead
        // of falling back to the default.
        const QString raw = text(attribute);
        if (raw == QLatin1StringView("true"))
            value = true;
        else if (raw == QLatin1StringView("false"))
            value = false;
        else
            fail(QStringLiteral("En %1, el atributo «%2» debe ser true o false: «%3».")
                     .arg(where, QLatin1StringView(attribute), raw.left(40)));
    }

    template <size_t N, typename Enum>
    void choice(const char* attribute, const NamedKind (&table)[N], Enum& value, const QString& where)
    {
        if (!has(attribute))
            return;
        const QString raw = text(attribute);
        const int kind = kindOf(table, raw);
        if (kind < 0)
            fail(QStringLiteral("En %1, el atributo «%2» tiene un valor desconocido: «%3».")
                     .arg(where, QLatin1StringView(attribute), raw.left(40)));
        // The number came from the table, which was built from the same enum, so the cast gives a
        // named value.
        value = Enum(kind);
    }

    void readPage(TReportPage& page)
    {
        const QString where = QStringLiteral("la página");
        // The 10 mm minimum is the same one the property grid applies to paper sizes.
        number("paper-width", page.paperWidth, where, 10);
        number("paper-height", page.paperHeight, where, 10);
        flag("landscape", page.landscape, where);
        number("left-margin", page.leftMargin, where);
        number("top-margin", page.topMargin, where);
        number("right-margin", page.rightMargin, where);
        number("bottom-margin", page.bottomMargin, where);
        if (has("font-family"))
            page.fontFamily = text("font-family");
        number("font-size", page.fontSize, where, 1, 500);
        // Tested last because width() and height() depend on the paper size and on landscape.
        // Defaults count too: a paper width of 20 with no margins given is refused, since 10 + 10
        // leaves nothing of the 20.
        if (page.leftMargin + page.rightMargin >= page.width() || page.topMargin + page.bottomMargin >= page.height())
            fail(QStringLiteral("Los márgenes de la página no dejan lugar para imprimir."));
    }

    TReportBand readBand(const TReportTemplate& report)
    {
        TReportBand band;
        band.name = requiredName(QStringLiteral("una banda"));
        const QString where = DescribeBand(band);
        // Keys are lower case, in line with the template's own search, so two bands may not differ
        // only in case.
        if (m_bandIndex.contains(band.name.toLower()))
            fail(QStringLiteral("La plantilla tiene dos bandas llamadas «%1».").arg(band.name));
        // The band has not been pushed yet, so the current size is its future position in
        // report.bands, which findBand relies on.
        m_bandIndex.insert(band.name.toLower(), int(report.bands.size()));
        // Required even though the struct has a default kind: a missing one would otherwise
        // quietly turn the band into master data.
        if (!has("kind"))
            fail(QStringLiteral("En %1 falta el atributo «kind».").arg(where));
        choice("kind", BandKinds, band.kind, where);
        number("height", band.height, where);
        // Absent texts become empty here. Whether an empty one is allowed depends on the kind of
        // band, which checkReferences decides.
        band.link = text("link");
        band.master = text("master");
        band.keyFields = text("key-fields");
        band.data = text("data");
        band.condition = text("condition");
        band.group = text("group");
        flag("stretch", band.stretch, where);
        flag("keep-together", band.keepTogether, where);
        flag("start-new-page", band.startNewPage, where);
        // readObject consumes each object through its end tag, so when nextChild returns false the
        // band itself has ended or the XML has failed.
        while (nextChild())
            band.objects.push_back(readObject(report, band));
        checkEnd(where);
        return band;
    }

    TReportObject readObject(const TReportTemplate& report, const TReportBand& band)
    {
        TReportObject object;
        // For objects the element name is the kind, so an unknown element inside a band is
        // reported here.
        const int kind = kindOf(ObjectKinds, m_xml.name());
        if (kind < 0)
            fail(QStringLiteral("La plantilla tiene un elemento desconocido «%1» en %2.")
                     .arg(m_xml.name(), DescribeBand(band)));
        object.kind = TReportObjectKind(kind);
        object.name = requiredName(QStringLiteral("un objeto en %1").arg(DescribeBand(band)));
        const QString where = DescribeObject(band, object);
        if (m_objectNames.contains(object.name.toLower()))
            fail(QStringLiteral("La plantilla tiene dos objetos llamados «%1».").arg(object.name));
        // The set covers the whole template: "Memo1" in one band rules out "memo1" in any other.
        m_objectNames.insert(object.name.toLower());
        number("left", object.left, where);
        number("top", object.top, where);
        number("width", object.width, where);
        number("height", object.height, where);
        object.format = text("format");
        object.condition = text("condition");
        choice("align", HAligns, object.hAlign, where);
        choice("valign", VAligns, object.vAlign, where);
        flag("word-wrap", object.wordWrap, where);
        flag("stretch", object.stretch, where);
        flag("shrink", object.shrink, where);
        flag("frame", object.frame, where);
        if (has("font-family"))
            object.font.family = text("font-family");
        // Allows 0, unlike the page's font size, because 0 stands for the page's default.
        number("font-size", object.font.size, where, 0, 500);
        flag("bold", object.font.bold, where);
        flag("italic", object.font.italic, where);
        object.imageField = text("field");
        flag("keep-aspect", object.keepAspect, where);
        choice("symbology", BarCodes, object.barCode, where);
        number("line-width", object.lineWidth, where, 0, 100);

        // The element's content: the text, or the embedded image in base64.
        QString content;
        // The parser may deliver the text in several pieces, so they are joined until the end tag.
        // nextChild is not used here because it rejects text.
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::Characters)
                content += m_xml.text();
            else if (token == QXmlStreamReader::EndElement)
                break;
            else if (token == QXmlStreamReader::StartElement)
                fail(QStringLiteral("La plantilla tiene un elemento desconocido «%1» en %2.").arg(m_xml.name(), where));
            else if (token == QXmlStreamReader::DTD)
                fail(QStringLiteral("La plantilla no puede declarar un tipo de documento (DTD)."));
        }
        // Comes before the decoding, so that a document cut off inside an image is reported as
        // damaged and not as a badly encoded image.
        checkEnd(where);
        if (object.kind == TReportObjectKind::Image) {
            // Decoding stops at the first invalid character instead of skipping it, so the line
            // breaks around the content have to be trimmed first.
            const auto decoded = QByteArray::fromBase64Encoding(content.trimmed().toLatin1(),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                fail(QStringLiteral("La imagen %1 no está bien codificada.").arg(OfDescribed(where)));
            object.image = *decoded;
        } else {
            // Kept untrimmed, because blanks and line breaks can be part of the text to print.
            object.text = content;
        }
        return object;
    }

    // Bands that name other bands must name ones of the right kind.
    const TReportBand* findBand(const TReportTemplate& report, const QString& name) const
    {
        // Band names are never empty in the index, so an empty reference finds nothing and gives
        // null.
        const auto found = m_bandIndex.constFind(name.toLower());
        // The stored position matches because bands are only appended while reading, never moved
        // or removed.
        return found == m_bandIndex.cend() ? nullptr : &report.bands[size_t(*found)];
    }

    void checkReferences(const TReportTemplate& report)
    {
        // Accepts null, so the result of findBand can be passed straight in: an unknown name and a
        // band of the wrong kind lead to the same error.
        auto isData = [](const TReportBand* band) {
            return band && (band->kind == TReportBandKind::MasterData || band->kind == TReportBandKind::DetailData);
        };
        for (const TReportBand& band : report.bands) {
            const QString where = DescribeBand(band);
            switch (band.kind) {
            case TReportBandKind::MasterData:
            case TReportBandKind::DetailData:
                if (band.link.isEmpty())
                    fail(QStringLiteral("A %1 le falta el enlace de datos.").arg(where));
                // Only details need a master. The direct master is checked first, so the walk in
                // checkNoCycle starts from a name known to be a data band.
                if (band.kind == TReportBandKind::DetailData) {
                    if (!isData(findBand(report, band.master)))
                        fail(QStringLiteral("%1 nombra como maestro «%2», que no es una banda de datos.")
                                 .arg(capitalized(where), band.master));
                    if (band.keyFields.trimmed().isEmpty())
                        fail(QStringLiteral("A %1 le faltan los campos clave que la unen a su maestro.").arg(where));
                    checkNoCycle(report, band);
                }
                break;
            case TReportBandKind::DataFooter:
            case TReportBandKind::GroupHeader:
                if (!isData(findBand(report, band.data)))
                    fail(QStringLiteral("%1 nombra como datos «%2», que no es una banda de datos.")
                             .arg(capitalized(where), band.data));
                // A group starts when its condition changes, so a header without one could never
                // form groups. The footer of a data band needs no condition.
                if (band.kind == TReportBandKind::GroupHeader && band.condition.trimmed().isEmpty())
                    fail(QStringLiteral("A %1 le falta la condición del grupo.").arg(where));
                break;
            case TReportBandKind::GroupFooter: {
                const TReportBand* header = findBand(report, band.group);
                if (!header || header->kind != TReportBandKind::GroupHeader)
                    fail(QStringLiteral("%1 nombra como grupo «%2», que no es un encabezado de grupo.")
                             .arg(capitalized(where), band.group));
                break;
            }
            // Titles, page headers and footers, and summaries get no reference check, even if they
            // carry a name in one of those fields.
            default:
                break;
            }
        }
    }

    // Details nest a few levels in practice; a deeper chain is a loop or a damaged file.
    void checkNoCycle(const TReportTemplate& report, const TReportBand& detail)
    {
        const TReportBand* band = &detail;
        // Climbs from detail to master and stops at a master band or an unknown name; an unknown
        // name higher up is reported when checkReferences gets to the band that holds it.
        for (int depth = 0; band && band->kind == TReportBandKind::DetailData; ++depth) {
            // This bound is what ends the walk on a loop. A band that is its own master comes back
            // at every step until depth reaches 17, and then the error is raised.
            if (depth > MaxDetailDepth)
                fail(QStringLiteral("%1 anida más de %2 niveles de detalle o es maestro de sí misma.")
                         .arg(capitalized(DescribeBand(detail)))
                         .arg(MaxDetailDepth));
            band = findBand(report, band->master);
        }
    }

    // The descriptions begin with a lower-case article, so this is for messages that start with
    // one: "la banda" becomes "La banda". It works on its own copy.
    static QString capitalized(QString text)
    {
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        return text;
    }

    // Its current token is the hidden input of has, text, number, flag and choice, which read the
    // attributes of the element the stream is standing on.
    QXmlStreamReader m_xml;
    QHash<QString, int> m_bandIndex; // lower-case name -> position
    QSet<QString> m_objectNames;     // lower case
};

// XML 1.0 cannot carry most control characters; a pasted text may hold one.
QString xmlSafe(const QString& text)
{
    QString safe;
    safe.reserve(text.size());
    // Tab and line feed are the only control characters below 0x20 that stay. A carriage return is
    // dropped, so "a\r\nb" is written as "a\nb". 0xFFFE and 0xFFFF go too, as XML does not allow
    // them.
    for (const QChar c : text)
        if (c.unicode() >= 0x20 || c == QLatin1Char('\t') || c == QLatin1Char('\n'))
            if (c.unicode() != 0xFFFE && c.unicode() != 0xFFFF)
                safe += c;
    return safe;
}

void writeNumber(QXmlStreamWriter& xml, const char* attribute, double value, double defaultValue)
{
    // Defaults are left out and the reader fills them in again, so changing a default in the
    // structs also changes what stored templates mean. Other values use the shortest digits that
    // read back as the same double, such as "12.5".
    if (value != defaultValue)
        xml.writeAttribute(QLatin1StringView(attribute), QString::number(value, 'g', QLocale::FloatingPointShortest));
}

void writeFlag(QXmlStreamWriter& xml, const char* attribute, bool value, bool defaultValue)
{
    if (value != defaultValue)
        xml.writeAttribute(QLatin1StringView(attribute), value ? QStringLiteral("true") : QStringLiteral("false"));
}

// Leaving out an empty text loses nothing as long as the field's default is empty, since the
// reader then yields an empty text as well.
void writeText(QXmlStreamWriter& xml, const char* attribute, const QString& value)
{
    if (!value.isEmpty())
        xml.writeAttribute(QLatin1StringView(attribute), xmlSafe(value));
}

void writeObject(QXmlStreamWriter& xml, const TReportObject& object)
{
    // A fresh object supplies the defaults to compare with, so they need not be repeated here as
    // numbers.
    const TReportObject defaults;
    xml.writeStartElement(QLatin1StringView(nameOf(ObjectKinds, int(object.kind))));
    xml.writeAttribute(QStringLiteral("name"), xmlSafe(object.name));
    writeNumber(xml, "left", object.left, defaults.left);
    writeNumber(xml, "top", object.top, defaults.top);
    writeNumber(xml, "width", object.width, defaults.width);
    writeNumber(xml, "height", object.height, defaults.height);
    writeText(xml, "format", object.format);
    writeText(xml, "condition", object.condition);
    // Written only when it differs from the default, like the numbers and flags; choice() leaves
    // the default alone when the attribute is absent.
    if (object.hAlign != defaults.hAlign)
        xml.writeAttribute(QStringLiteral("align"), QLatin1StringView(nameOf(HAligns, int(object.hAlign))));
    if (object.vAlign != defaults.vAlign)
        xml.writeAttribute(QStringLiteral("valign"), QLatin1StringView(nameOf(VAligns, int(object.vAlign))));
    writeFlag(xml, "word-wrap", object.wordWrap, defaults.wordWrap);
    writeFlag(xml, "stretch", object.stretch, defaults.stretch);
    writeFlag(xml, "shrink", object.shrink, defaults.shrink);
    writeFlag(xml, "frame", object.frame, defaults.frame);
    writeText(xml, "font-family", object.font.family);
    writeNumber(xml, "font-size", object.font.size, defaults.font.size);
    writeFlag(xml, "bold", object.font.bold, false);
    writeFlag(xml, "italic", object.font.italic, false);
    writeText(xml, "field", object.imageField);
    writeFlag(xml, "keep-aspect", object.keepAspect, defaults.keepAspect);
    // Always written for a bar code, even when it is the default, and left out for other kinds,
    // whose value is therefore not kept.
    if (object.kind == TReportObjectKind::BarCode)
        xml.writeAttribute(QStringLiteral("symbology"), QLatin1StringView(nameOf(BarCodes, int(object.barCode))));
    writeNumber(xml, "line-width", object.lineWidth, defaults.lineWidth);
    // The element has a single content, so an image saves its bytes and not its text, and other
    // kinds save their text and not any bytes. This mirrors the test at the end of readObject.
    if (object.kind == TReportObjectKind::Image)
        xml.writeCharacters(QString::fromLatin1(object.image.toBase64()));
    else
        xml.writeCharacters(xmlSafe(object.text));
    xml.writeEndElement();
}

} // namespace ReportTemplateXml

TReportTemplate ReadReportTemplate(const QByteArray& bytes)
{
    // Checked before any parsing, so an oversized input costs no work.
    if (bytes.size() > MaxReportTemplateBytes)
        throw EReportError(QStringLiteral("La plantilla ocupa %1 bytes; el máximo es de 10 MB.").arg(bytes.size()));
    // Gives blank input its own message, where the parser would only report that no element was
    // found.
    if (bytes.trimmed().isEmpty())
        throw EReportError(QStringLiteral("La plantilla está vacía."));
    // A new Reader for each call, so no names are carried over from one template to the next.
    return ReportTemplateXml::Reader(bytes).read();
}

// Writes what it is given without running the reader's checks on names, ranges or references.
QByteArray WriteReportTemplate(const TReportTemplate& report)
{
    using namespace ReportTemplateXml;
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // The line breaks and indents this puts between elements are the whitespace that nextChild
    // passes over.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(1);
    xml.writeStartDocument();
    xml.writeStartElement(RootElement);
    // Always written, since the reader refuses a template without it.
    xml.writeAttribute(QStringLiteral("version"), QString::number(ReportTemplateVersion));
    writeText(xml, "name", report.name);

    // A default page to compare with, not the one being written; report.page is the source of the
    // values.
    const TReportPage page;
    xml.writeStartElement(QStringLiteral("page"));
    writeNumber(xml, "paper-width", report.page.paperWidth, page.paperWidth);
    writeNumber(xml, "paper-height", report.page.paperHeight, page.paperHeight);
    writeFlag(xml, "landscape", report.page.landscape, page.landscape);
    writeNumber(xml, "left-margin", report.page.leftMargin, page.leftMargin);
    writeNumber(xml, "top-margin", report.page.topMargin, page.topMargin);
    writeNumber(xml, "right-margin", report.page.rightMargin, page.rightMargin);
    writeNumber(xml, "bottom-margin", report.page.bottomMargin, page.bottomMargin);
    // Not done with writeText, because the default here is "Arial" and not empty. A family that
    // was cleared must be written as an empty attribute, or reading would bring "Arial" back.
    if (report.page.fontFamily != page.fontFamily)
        xml.writeAttribute(QStringLiteral("font-family"), xmlSafe(report.page.fontFamily));
    writeNumber(xml, "font-size", report.page.fontSize, page.fontSize);
    xml.writeEndElement();

    for (const TReportVariable& variable : report.variables) {
        xml.writeStartElement(QStringLiteral("variable"));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(variable.name));
        // An empty value is left out and reads back as empty; the name is written in any case
        // because requiredName insists on it.
        writeText(xml, "value", variable.value);
        xml.writeEndElement();
    }

    const TReportBand defaults;
    // Bands are written in vector order, and the reader appends them in document order, so their
    // sequence survives a round trip.
    for (const TReportBand& band : report.bands) {
        xml.writeStartElement(QStringLiteral("band"));
        xml.writeAttribute(QStringLiteral("name"), xmlSafe(band.name));
        // Written even when it is the default, because readBand demands the attribute.
        xml.writeAttribute(QStringLiteral("kind"), QLatin1StringView(nameOf(BandKinds, int(band.kind))));
        writeNumber(xml, "height", band.height, defaults.height);
        writeText(xml, "link", band.link);
        writeText(xml, "master", band.master);
        writeText(xml, "key-fields", band.keyFields);
        writeText(xml, "data", band.data);
        writeText(xml, "condition", band.condition);
        writeText(xml, "group", band.group);
        writeFlag(xml, "stretch", band.stretch, defaults.stretch);
        writeFlag(xml, "keep-together", band.keepTogether, defaults.keepTogether);
        writeFlag(xml, "start-new-page", band.startNewPage, defaults.startNewPage);
        // Objects go inside their band's element, after its attributes, since a stream writer
        // cannot add attributes once content has begun.
        for (const TReportObject& object : band.objects)
            writeObject(xml, object);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}
