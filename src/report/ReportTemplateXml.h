#pragma once

#include "report/ReportTemplate.h"

#include <QByteArray>

// The stored form of a template: our own XML document, versioned by its root
// element. QtCore only, so that the fuzz build can take it.
constexpr int ReportTemplateVersion = 1;
constexpr qsizetype MaxReportTemplateBytes = 10 * 1024 * 1024;

// Raises EReportError in Spanish, naming the band or object at fault, for
// anything that is not a template this version can read.
TReportTemplate ReadReportTemplate(const QByteArray& bytes);
// Values equal to their defaults are left out.
QByteArray WriteReportTemplate(const TReportTemplate& report);
