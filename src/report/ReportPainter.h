#pragma once

#include "report/PreparedReport.h"

#include <QFont>

class QPainter;

// The one place that turns template fonts and texts into Qt's, so that the
// heights the preparation measures are the ones painted.
QFont ReportQFont(const TReportFont& font);
// Height in millimetres of a text set in a box widthMm wide.
double ReportTextHeight(const QString& text, const TReportFont& font, double widthMm, bool wordWrap);
double ReportRichTextHeight(const QString& html, const TReportFont& font, double widthMm);
// How many characters of a word-wrapped text fill whole lines within heightMm
// (at least the first line's); the text's length when all of it fits.
qsizetype ReportTextFittingLength(const QString& text, const TReportFont& font, double widthMm, double heightMm);
// Whether a word of the text is wider than widthMm: wrapping cannot place it,
// so the box shows it cut.
bool ReportTextHasWordWiderThan(const QString& text, const TReportFont& font, double widthMm);
// A one-line text cut to widthMm with "…" at its end; the text itself when it fits.
QString ReportElidedText(const QString& text, const TReportFont& font, double widthMm);

// Paints one prepared page at the painter's origin on a device of the given
// resolution (dots per millimetre); pageNumber is 1-based.
void PaintPreparedPage(QPainter& painter, const TPreparedPage& page, int pageNumber, int pageCount,
                       double dotsPerMm);
