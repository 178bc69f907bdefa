#pragma once

#include "report/ReportTemplate.h"

#include <QList>
#include <QRectF>
#include <QString>

// The dark modules of a bar code encoded by zint, as fractions of the
// symbol's box (quiet zones and human-readable text left out: the template
// prints the digits itself where it wants them). Raises EReportError with
// zint's reason, naming where, when the data cannot be encoded.
QList<QRectF> EncodeReportBarCode(TReportBarCodeType type, const QString& data, const QString& where);
