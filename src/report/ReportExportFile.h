#pragma once

#include <QString>

// The folder the preview proposes for an exported PDF: the client's PDF folder.
void SetReportExportFolder(const QString& Folder);
const QString& ReportExportFolder();

// The file the preview proposes for a report's PDF: the report's name in the
// export folder. A name is a title, never a path: separators do not leave the folder.
QString ProposedPdfFile(const QString& ReportName);
