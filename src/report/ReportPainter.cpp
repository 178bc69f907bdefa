/*
 * Measures texts in millimetres and paints prepared items in device dots, with every font built by
 * the same function. Measuring works on a 1200 dpi grid given by a one-pixel image, and plain
 * texts are painted on that grid too and scaled down, so their lines break where they were
 * measured to break. Rich texts are laid out again on the painter's own device. Page markers are
 * still unknown while measuring and count as fixed digits; the real numbers go in when the page is
 * painted.
 */
#include "report/ReportPainter.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>

namespace ReportPainter {

// Texts are measured on a fine grid so that heights do not depend on the
// screen the preparation runs on.
constexpr double MeasureDpi = 1200;
constexpr double MmPerInch = 25.4;

const QImage& measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // Qt images state their resolution in dots per metre: 1200 / 25.4 * 1000 rounds to 47244.
        // The single pixel is never drawn on; the image only lends its resolution to the font
        // metrics.
        const int dotsPerMeter = qRound(MeasureDpi / MmPerInch * 1000);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

int textFlags(const TPreparedItem& item)
{
    // TextSingleLine also turns line ends into spaces, so an unwrapped text stays on one line.
    int flags = item.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    switch (item.hAlign) {
    case TReportHAlign::Left: flags |= Qt::AlignLeft; break;
    case TReportHAlign::Center: flags |= Qt::AlignHCenter; break;
    case TReportHAlign::Right: flags |= Qt::AlignRight; break;
    }
    switch (item.vAlign) {
    case TReportVAlign::Top: flags |= Qt::AlignTop; break;
    case TReportVAlign::Center: flags |= Qt::AlignVCenter; break;
    case TReportVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    return flags;
}

// A text laid out as the preparation measured it, on the fine grid, and
// scaled to the device: a screen's coarse glyph advances otherwise broke a
// line that was measured to fit, and the band had no room for the second.
void paintText(QPainter& painter, const TPreparedItem& item, const QString& text, double dotsPerMm)
{
    const double measureDotsPerMm = MeasureDpi / MmPerInch;
    QFont font = ReportQFont(item.font);
    // Qt sizes fonts by the device's resolution, so the font is enlarged to give the grid's dots:
    // 10 points on a 96 dpi device become 125, or 166.67 dots, the same as 10 points at 1200 dpi.
    // The scale below, 96 / 1200, brings that back to 13.33 dots.
    font.setPointSizeF(font.pointSizeF() * MeasureDpi / painter.device()->logicalDpiY());
    painter.save();
    painter.scale(dotsPerMm / measureDotsPerMm, dotsPerMm / measureDotsPerMm);
    painter.setFont(font);
    const QRectF rect(item.rect.x() * measureDotsPerMm, item.rect.y() * measureDotsPerMm,
                      item.rect.width() * measureDotsPerMm, item.rect.height() * measureDotsPerMm);
    painter.drawText(rect, textFlags(item), text);
    painter.restore();
}

// What the page markers will become, for measuring before the count is known.
QString measurableText(const QString& text)
{
    // Four digits each, so a box measured with them has room for numbers up to 9999.
    return PreparedItemText(text, 9999, 9999);
}

} // namespace ReportPainter

using namespace ReportPainter;

QFont ReportQFont(const TReportFont& font)
{
    // Last fallbacks, for a font that comes with no family or no positive size.
    QFont result(font.family.isEmpty() ? QStringLiteral("Arial") : font.family);
    result.setPointSizeF(font.size > 0 ? font.size : 10);
    result.setBold(font.bold);
    result.setItalic(font.italic);
    // Hinting would make the widths depend on the device's resolution.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

double ReportTextHeight(const QString& text, const TReportFont& font, double widthMm, bool wordWrap)
{
    const QFontMetricsF metrics(ReportQFont(font), &measureDevice());
    const double dotsPerMm = MeasureDpi / MmPerInch;
    const int flags = wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine;
    // The box is made practically endless downwards so that only the width limits the text; 50 mm
    // are about 2362 dots.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, widthMm * dotsPerMm, 1e7), flags, measurableText(text));
    return bounds.height() / dotsPerMm;
}

double ReportRichTextHeight(const QString& html, const TReportFont& font, double widthMm)
{
    QTextDocument document;
    // The layout wants a non-const device but only reads its resolution. Without it the document
    // would be measured at the screen's.
    document.documentLayout()->setPaintDevice(const_cast<QImage*>(&measureDevice()));
    document.setDefaultFont(ReportQFont(font));
    // QTextDocument adds a margin of its own by default, which would narrow the text and add to
    // its height.
    document.setDocumentMargin(0);
    document.setHtml(measurableText(html));
    document.setTextWidth(widthMm * MeasureDpi / MmPerInch);
    return document.size().height() / (MeasureDpi / MmPerInch);
}

qsizetype ReportTextFittingLength(const QString& text, const TReportFont& font, double widthMm, double heightMm)
{
    const double dotsPerMm = MeasureDpi / MmPerInch;
    // Markers stand for one character each, so positions stay those of the text.
    QString laidOut = text;
    // QTextLayout breaks lines at a line separator and not at a newline. The swap is one character
    // for one, so the returned length is valid in the original text.
    laidOut.replace(QLatin1Char('\n'), QChar::LineSeparator);
    laidOut.replace(PageNumberMarker, QLatin1Char('9')).replace(PageCountMarker, QLatin1Char('9'));
    const QFontMetricsF metrics(ReportQFont(font), &measureDevice());
    QTextLayout layout(laidOut, ReportQFont(font), const_cast<QImage*>(&measureDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double height = 0;
    qsizetype fitting = 0;
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(widthMm * dotsPerMm);
        height += metrics.lineSpacing();
        // The first line counts even when it is too tall, so a caller cutting a text always gets
        // something. With a spacing of 4 mm and 10 mm of room, the lines end at 4, 8 and 12, so
        // the result is the end of the second.
        if (!first && height > heightMm * dotsPerMm + 1e-6)
            break;
        first = false;
        fitting = line.textStart() + line.textLength();
    }
    layout.endLayout();
    return fitting;
}

bool ReportTextHasWordWiderThan(const QString& text, const TReportFont& font, double widthMm)
{
    const double dotsPerMm = MeasureDpi / MmPerInch;
    const QFontMetricsF metrics(ReportQFont(font), &measureDevice());
    const QString measured = measurableText(text);
    for (const QStringView word : QStringView(measured).split(QChar::Space, Qt::SkipEmptyParts))
        for (const QStringView part : word.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (metrics.horizontalAdvance(part.toString()) > widthMm * dotsPerMm + 1e-6)
                return true;
    return false;
}

QString ReportElidedText(const QString& text, const TReportFont& font, double widthMm)
{
    const double dotsPerMm = MeasureDpi / MmPerInch;
    const QFontMetricsF metrics(ReportQFont(font), &measureDevice());
    const QString measured = measurableText(text);
    // The original is returned with its markers intact, so callers can compare it with their text
    // to learn whether it was cut.
    if (metrics.horizontalAdvance(measured) <= widthMm * dotsPerMm + 1e-6)
        return text;
    // The cut string has digits where the text had markers, which is why fitText does not cut a
    // one-line text that holds them.
    return metrics.elidedText(measured, Qt::ElideRight, widthMm * dotsPerMm);
}

void PaintPreparedPage(QPainter& painter, const TPreparedPage& page, int pageNumber, int pageCount, double dotsPerMm)
{
    const auto toDevice = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Items are painted in list order, so a later one covers an earlier one.
    for (const TPreparedItem& item : page.items) {
        const QRectF rect = toDevice(item.rect);
        QPen pen(Qt::black);
        // Half a dot is the least, because Qt treats a width of 0 as a special cosmetic pen. A
        // line of 0.2 mm at 600 dpi is 4.72 dots wide.
        pen.setWidthF(std::max(item.lineWidth * dotsPerMm, 0.5));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        switch (item.kind) {
        case TPreparedItem::Text:
            paintText(painter, item, PreparedItemText(item.text, pageNumber, pageCount), dotsPerMm);
            if (item.frame)
                painter.drawRect(rect);
            break;
        case TPreparedItem::RichText: {
            QTextDocument document;
            document.documentLayout()->setPaintDevice(painter.device());
            document.setDefaultFont(ReportQFont(item.font));
            document.setDocumentMargin(0);
            document.setHtml(PreparedItemText(item.text, pageNumber, pageCount));
            document.setTextWidth(rect.width());
            painter.save();
            painter.translate(rect.topLeft());
            // The rectangle clips the document, so rich text that is taller than its box is cut
            // there.
            document.drawContents(&painter, QRectF(0, 0, rect.width(), rect.height()));
            painter.restore();
            if (item.frame)
                painter.drawRect(rect);
            break;
        }
        case TPreparedItem::Image: {
            if (item.image.isNull())
                break;
            QRectF target = rect;
            if (item.keepAspect) {
                // The image is centred in its box: one of 400 x 200 pixels in a box of 50 x 50
                // dots is drawn 50 x 25, starting 12.5 dots down.
                const QSizeF size = QSizeF(item.image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                target = QRectF(rect.x() + (rect.width() - size.width()) / 2, rect.y() + (rect.height() - size.height()) / 2,
                                size.width(), size.height());
            }
            painter.drawImage(target, item.image);
            break;
        }
        case TPreparedItem::Line:
            // The line is the box's diagonal, so a box without height gives a horizontal line and
            // one without width a vertical one.
            painter.drawLine(rect.topLeft(), rect.bottomRight());
            break;
        case TPreparedItem::Rectangle:
            painter.drawRect(rect);
            break;
        case TPreparedItem::BarCode:
            // An outline would thicken the bars. Their positions are fractions of the box: x =
            // 0.25 in a box 200 dots wide starts 50 dots in.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            for (const QRectF& bar : item.bars)
                painter.drawRect(QRectF(rect.x() + bar.x() * rect.width(), rect.y() + bar.y() * rect.height(),
                                        bar.width() * rect.width(), bar.height() * rect.height()));
            break;
        }
    }
    painter.restore();
}
