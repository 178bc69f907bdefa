/*
 * Turns the page, a band or an object of a report template into rows of caption and text, and
 * turns an edited text back into a typed value. Three property tables drive it: each entry pairs a
 * caption with a getter and a setter, and the caption is both the visible label and the lookup
 * key. ShowProperties fills the widget through Properties and Value, and a user's edit leaves as
 * PropertyEdited with caption and text. The widget does not change the template on that edit;
 * Apply does the writing, on the template its caller passes. The m_filling flag separates the
 * grid's own filling from edits by the user.
 */
#include "report/ReportPropertyGrid.h"

#include "report/ReportErrors.h"

#include <QHeaderView>

namespace ReportPropertyGridUnit {

QString yesNo(bool value)
{
    return value ? QStringLiteral("Sí") : QStringLiteral("No");
}

// Blanks around the text and its case are removed before comparing, so " NO " reads as false. An
// empty text is not taken as No: it raises the error, which names the property.
bool parseYesNo(const QString& property, const QString& text)
{
    const QString value = text.trimmed().toLower();
    if (value == QLatin1StringView("sí") || value == QLatin1StringView("si"))
        return true;
    if (value == QLatin1StringView("no"))
        return false;
    throw EReportError(QStringLiteral("«%1» debe ser Sí o No.").arg(property));
}

double parseLength(const QString& property, const QString& text, double minimum = 0)
{
    // A decimal comma is accepted as well as a dot: "12,5" becomes "12.5" and gives 12.5. With a
    // thousands separator, "1.234,5" becomes "1.234.5", which is no number and is refused.
    bool ok = false;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).trimmed().toDouble(&ok);
    // Both limits are inclusive. The minimum comes from the property's entry in its table, so 9 is
    // refused for a paper width, whose minimum is 10, but accepted for a margin.
    if (!ok || value < minimum || value > 10000)
        throw EReportError(QStringLiteral("«%1» debe ser una medida en milímetros: «%2».").arg(property, text));
    return value;
}

struct Choice
{
    // Held as UTF-8 bytes, so it must be decoded with fromUtf8 before it is compared or shown.
    const char* caption;
    // The enum value as an int, so that one struct and one pair of templates serve different
    // enums.
    int value;
};

const Choice HAligns[] = {{"Izquierda", int(TReportHAlign::Left)}, {"Centro", int(TReportHAlign::Center)},
                          {"Derecha", int(TReportHAlign::Right)}};
const Choice BarCodes[] = {{"Entrelazado 2 de 5", int(TReportBarCodeType::Interleaved2of5)},
                           {"Code 128", int(TReportBarCodeType::Code128)}, {"QR", int(TReportBarCodeType::QR)}};

// The array size N is deduced from the table passed in. A value without an entry gives an empty
// text, not an error.
template <size_t N>
QString captionOf(const Choice (&choices)[N], int value)
{
    for (const Choice& choice : choices)
        if (choice.value == value)
            return QString::fromUtf8(choice.caption);
    return {};
}

template <size_t N>
int parseChoice(const Choice (&choices)[N], const QString& property, const QString& text)
{
    // Gathered during the search so the error can list every valid caption: by the time the throw
    // is reached, the loop has gone through the whole table.
    QStringList captions;
    for (const Choice& choice : choices) {
        // Trimmed and compared without case, so " centro " matches "Centro" and returns
        // int(TReportHAlign::Center), which is 1.
        if (text.trimmed().compare(QString::fromUtf8(choice.caption), Qt::CaseInsensitive) == 0)
            return choice.value;
        captions.append(QString::fromUtf8(choice.caption));
    }
    throw EReportError(QStringLiteral("«%1» debe ser uno de: %2.").arg(property, captions.join(QStringLiteral(", "))));
}

// One property: its caption, how to read it and how to write it.
template <typename Model>
struct Property
{
    const char* caption;
    std::function<QString(const Model&)> get;
    // The caption is passed in so a parser can name the property in its error. Parsing comes
    // before the assignment in these setters, so a refused text leaves the old value in place.
    std::function<void(Model&, const QString& caption, const QString&)> set;
};

// These macros need a local alias Model in the function that uses them, and they are undefined
// again after the last table. The number is shown with up to 10 significant digits and a dot: 210
// appears as "210".
#define QNTR_LENGTH(caption, member, minimum)                                                                          \
    Property<Model>{caption, [](const Model& m) { return QString::number(m.member, 'g', 10); },                        \
                    [](Model& m, const QString& c, const QString& v) { m.member = parseLength(c, v, minimum); }}
#define QNTR_FLAG(caption, member)                                                                                     \
    Property<Model>{caption, [](const Model& m) { return yesNo(m.member); },                                           \
                    [](Model& m, const QString& c, const QString& v) { m.member = parseYesNo(c, v); }}
// Takes the text exactly as typed, with no trimming or check, which is why its setter ignores the
// caption.
#define QNTR_TEXT(caption, member)                                                                                     \
    Property<Model>{caption, [](const Model& m) { return m.member; },                                                  \
                    [](Model& m, const QString&, const QString& v) { m.member = v; }}

const std::vector<Property<TReportPage>>& pageProperties()
{
    using Model = TReportPage;
    // Built on the first call and kept for the rest of the program, so references into it stay
    // valid. The order of the entries is the order of the rows in the grid.
    static const std::vector<Property<Model>> properties = {
        QNTR_LENGTH("Ancho del papel", paperWidth, 10), QNTR_LENGTH("Alto del papel", paperHeight, 10),
        QNTR_FLAG("Apaisada", landscape),               QNTR_LENGTH("Margen izquierdo", leftMargin, 0),
        QNTR_LENGTH("Margen superior", topMargin, 0),  QNTR_LENGTH("Margen derecho", rightMargin, 0),
        QNTR_LENGTH("Margen inferior", bottomMargin, 0), QNTR_TEXT("Fuente", fontFamily),
        QNTR_LENGTH("Tamaño de letra", fontSize, 1),
    };
    return properties;
}

const std::vector<Property<TReportBand>>& bandProperties()
{
    using Model = TReportBand;
    // The list is the same for every kind of band, so a title band shows "Maestro" too. The kind
    // itself is not offered for editing.
    static const std::vector<Property<Model>> properties = {
        QNTR_TEXT("Nombre", name),          QNTR_LENGTH("Alto", height, 0),
        QNTR_TEXT("Enlace de datos", link), QNTR_TEXT("Maestro", master),
        QNTR_TEXT("Campos clave", keyFields), QNTR_TEXT("Datos", data),
        QNTR_TEXT("Condición", condition),  QNTR_TEXT("Grupo", group),
        QNTR_FLAG("Estirar", stretch),      QNTR_FLAG("Mantener junto", keepTogether),
        QNTR_FLAG("Nueva página", startNewPage),
    };
    return properties;
}

const std::vector<Property<TReportObject>>& objectProperties()
{
    using Model = TReportObject;
    // Font size has a minimum of 0 here, against 1 for the page, because 0 in an object means the
    // page's default. The two enum properties are written out by hand because they need a choice
    // table.
    static const std::vector<Property<Model>> properties = {
        QNTR_TEXT("Nombre", name),
        QNTR_LENGTH("Izquierda", left, 0),
        QNTR_LENGTH("Arriba", top, 0),
        QNTR_LENGTH("Ancho", width, 0),
        QNTR_LENGTH("Alto", height, 0),
        QNTR_TEXT("Texto", text),
        QNTR_TEXT("Formato", format),
        QNTR_TEXT("Condición", condition),
        Property<Model>{"Alineación", [](const Model& m) { return captionOf(HAligns, int(m.hAlign)); },
                        [](Model& m, const QString& c, const QString& v) { m.hAlign = TReportHAlign(parseChoice(HAligns, c, v)); }},
        QNTR_FLAG("Ajuste de línea", wordWrap),
        QNTR_FLAG("Estirar", stretch),
        QNTR_FLAG("Reducir hasta caber", shrink),
        QNTR_FLAG("Marco", frame),
        QNTR_TEXT("Fuente", font.family),
        QNTR_LENGTH("Tamaño de letra", font.size, 0),
        QNTR_FLAG("Negrita", font.bold),
        QNTR_FLAG("Cursiva", font.italic),
        QNTR_TEXT("Campo de imagen", imageField),
        QNTR_FLAG("Mantener proporción", keepAspect),
        Property<Model>{"Tipo de código", [](const Model& m) { return captionOf(BarCodes, int(m.barCode)); },
                        [](Model& m, const QString& c, const QString& v) {
                            // The cast back to the enum holds because parseChoice returns only
                            // values taken from the table, or throws.
                            m.barCode = TReportBarCodeType(parseChoice(BarCodes, c, v));
                        }},
        QNTR_LENGTH("Grosor de línea", lineWidth, 0),
    };
    return properties;
}

#undef QNTR_LENGTH
#undef QNTR_FLAG
#undef QNTR_TEXT

template <typename Model>
QStringList captions(const std::vector<Property<Model>>& properties)
{
    QStringList result;
    for (const auto& property : properties)
        result.append(QString::fromUtf8(property.caption));
    return result;
}

template <typename Model>
const Property<Model>& findProperty(const std::vector<Property<Model>>& properties, const QString& caption)
{
    // The caption must match exactly, case included. The reference returned points into the table
    // passed in, so that table must outlive it.
    for (const auto& property : properties)
        if (caption == QString::fromUtf8(property.caption))
            return property;
    throw EReportError(QStringLiteral("No hay una propiedad «%1».").arg(caption));
}

} // namespace ReportPropertyGridUnit

using namespace ReportPropertyGridUnit;

TReportPropertyGrid::TReportPropertyGrid(QWidget* parent) : QTableWidget(0, 2, parent)
{
    setHorizontalHeaderLabels({QStringLiteral("Propiedad"), QStringLiteral("Valor")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    // itemChanged also fires when code sets an item, so the handler drops changes made while
    // ShowProperties is filling, and those outside the value column.
    connect(this, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (m_filling || item->column() != 1)
            return;
        // The explicit this-> is needed because the parameter called item hides the method of that
        // name.
        emit PropertyEdited(this->item(item->row(), 0)->text(), item->text());
    });
}

QStringList TReportPropertyGrid::Properties(int band, int object, const TReportTemplate&)
{
    // A negative band wins over whatever object says: band -1 with object 3 still means the page.
    // Value and Apply test in the same order, so the three agree on what a selection refers to.
    if (band < 0)
        return captions(pageProperties());
    return object < 0 ? captions(bandProperties()) : captions(objectProperties());
}

QString TReportPropertyGrid::Value(const TReportTemplate& report, int band, int object, const QString& property)
{
    if (band < 0)
        return findProperty(pageProperties(), property).get(report.page);
    // Negative indexes were dealt with above, so the cast is sound; at() throws std::out_of_range
    // for an index past the end.
    const TReportBand& model = report.bands.at(size_t(band));
    if (object < 0)
        return findProperty(bandProperties(), property).get(model);
    return findProperty(objectProperties(), property).get(model.objects.at(size_t(object)));
}

// Changes the report it is given in place. The caption serves twice, to find the entry and to name
// the property in an error. If the text is refused, the exception leaves before anything is
// assigned.
void TReportPropertyGrid::Apply(TReportTemplate& report, int band, int object, const QString& property, const QString& value)
{
    if (band < 0) {
        findProperty(pageProperties(), property).set(report.page, property, value);
        return;
    }
    TReportBand& model = report.bands.at(size_t(band));
    if (object < 0)
        findProperty(bandProperties(), property).set(model, property, value);
    else
        findProperty(objectProperties(), property).set(model.objects.at(size_t(object)), property, value);
}

void TReportPropertyGrid::ShowProperties(const TReportTemplate& report, int band, int object)
{
    // Must be set before the first setItem, or each filled cell would go out as if the user had
    // edited it.
    m_filling = true;
    const QStringList names = Properties(band, object, report);
    setRowCount(int(names.size()));
    for (int row = 0; row < names.size(); ++row) {
        auto* caption = new QTableWidgetItem(names[row]);
        // Enabled only: without the editable flag, the caption that serves as the key cannot be
        // changed by typing.
        caption->setFlags(Qt::ItemIsEnabled);
        setItem(row, 0, caption);
        // The table takes ownership of the items and deletes those they replace, so showing
        // another selection needs no clearing first.
        setItem(row, 1, new QTableWidgetItem(Value(report, band, object, names[row])));
    }
    m_filling = false;
}

#include "moc_ReportPropertyGrid.cpp"
