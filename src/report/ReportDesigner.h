#pragma once

class QWidget;
class TReport;

// Opens the designer modally on the report's template; True when it changed it.
bool ShowReportDesigner(TReport& report, QWidget* parent = nullptr);
