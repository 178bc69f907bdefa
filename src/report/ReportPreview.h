#pragma once

#include "report/PreparedReport.h"
#include "report/ReportTemplate.h"

#include <QDialog>

class QAction;
class QLabel;
class QScrollArea;
class QSpinBox;
class TReport;
class TReportDataLinks;

// The preview window: the prepared pages one at a time, navigation, zoom,
// print and export to PDF; "Editar" (opens the designer) only when the
// report's preview options allow editing.
class TReportPreviewWindow : public QDialog
{
    Q_OBJECT

public:
    explicit TReportPreviewWindow(TReport& report, QWidget* parent = nullptr);

    int PageIndex() const { return m_page; }
    void ShowPage(int index);
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);

    QAction* acFirst = nullptr;
    QAction* acPrior = nullptr;
    QAction* acNext = nullptr;
    QAction* acLast = nullptr;
    QAction* acZoomIn = nullptr;
    QAction* acZoomOut = nullptr;
    QAction* acPrint = nullptr;
    QAction* acExport = nullptr;
    QAction* acEdit = nullptr; // null when editing is off
    QAction* acClose = nullptr;
    QLabel* PageLabel() const { return m_pageLabel; }
    QLabel* PageView() const { return m_view; }

private:
    void render();
    void print();
    void exportPdf();
    void edit();

    TReport& m_report;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
};

void ShowReportPreview(TReport& report, QWidget* parent = nullptr);
// Preparation with the shared print progress window showing.
TPreparedReport PrepareReportWithProgress(const TReportTemplate& report, TReportDataLinks& links,
                                          const QList<TReportVariable>& variables);
