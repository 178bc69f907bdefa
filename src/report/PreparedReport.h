#pragma once

#include "report/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

// What a prepared page holds: finished items in millimetres from the page's
// top left corner, ready to paint on any device.
struct TPreparedItem
{
    enum Kind { Text, RichText, Image, Line, Rectangle, BarCode };

    Kind kind = Text;
    QRectF rect;
    // Text: may hold the page markers below, replaced when painted, so the
    // page count needs no second pass over the data. Rich text: HTML.
    QString text;
    TReportFont font;
    TReportHAlign hAlign = TReportHAlign::Left;
    TReportVAlign vAlign = TReportVAlign::Top;
    bool wordWrap = true;
    bool frame = false;
    double lineWidth = 0.2;
    QImage image;
    bool keepAspect = true;
    // Bar code: dark modules as fractions of the item's rectangle.
    QList<QRectF> bars;
};

// Stand for the page number and the page count inside prepared texts.
inline constexpr QChar PageNumberMarker = QChar(0xE000);
inline constexpr QChar PageCountMarker = QChar(0xE001);

struct TPreparedPage
{
    double width = 210;
    double height = 297;
    std::vector<TPreparedItem> items;
};

struct TPreparedReport
{
    std::vector<TPreparedPage> pages;
    // What the designer tells the template's author: texts cut to fit their boxes.
    QStringList warnings;
    int PageCount() const { return int(pages.size()); }
    bool IsEmpty() const { return pages.empty(); }
};

// The text of an item on the given page (1-based) of a report of pageCount pages.
QString PreparedItemText(const QString& text, int pageNumber, int pageCount);
