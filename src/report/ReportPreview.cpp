/*
 * Shows a report's prepared pages in a modal window, one page at a time as a bitmap, and starts
 * their printing, PDF export and editing. The window keeps just the page index and the zoom; the
 * pages stay in the report and are read again at each drawing. Navigation and zoom go through
 * ShowPage and SetZoom, which clamp the new value before render redraws the page and updates the
 * buttons. Exceptions raised while painting, printing, exporting or editing are handed to
 * HandleException inside the slot, because they must not travel through Qt's event loop.
 */
#include "report/ReportPreview.h"

#include "report/Report.h"
#include "report/ReportDesigner.h"
#include "report/ReportExportFile.h"
#include "report/ReportPainter.h"
#include "report/ReportPreparer.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridPrintProgress.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace ReportPreview {

// Fixed rather than read from the screen, so zoom 1.0 gives the same number of pixels on every
// monitor.
constexpr double ScreenDpi = 96;
constexpr double MinZoom = 0.25;
constexpr double MaxZoom = 4.0;
// What a window's frame and title bar take beyond its own size.
constexpr int FrameWidth = 16;
constexpr int FrameHeight = 48;

// Tall enough for a page at a glance, within what the screen offers (a
// laptop's 768 lines less the panel).
QSize previewSize(const QWidget& window)
{
    const QSize wanted(900, 1000);
    const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return wanted;
    // Width and height are limited separately: an available area of 1366 x 728 gives 900 x 680.
    return wanted.boundedTo(screen->availableGeometry().size() - QSize(FrameWidth, FrameHeight));
}

// The action answers its keys anywhere in the preview, and its button's tip
// shows the first.
void giveKeys(QAction* action, const QList<QKeySequence>& keys)
{
    // The list must not be empty, since the tip below takes its first entry.
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(action->text(), keys.constFirst().toString(QKeySequence::PortableText)));
}

} // namespace ReportPreview

using namespace ReportPreview;

// The report is held by reference and must outlive the window. The actions, label and view have to
// exist before the closing render call, which uses them without null checks.
TReportPreviewWindow::TReportPreviewWindow(TReport& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setWindowTitle(report.ShownName().isEmpty() ? QStringLiteral("Vista previa")
                                                : QStringLiteral("Vista previa - %1").arg(report.ShownName()));
    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    layout->addWidget(toolBar);
    acFirst = toolBar->addAction(QStringLiteral("Primera"), this, [this] { ShowPage(0); });
    acPrior = toolBar->addAction(QStringLiteral("Anterior"), this, [this] { ShowPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    toolBar->addWidget(m_pageLabel);
    acNext = toolBar->addAction(QStringLiteral("Siguiente"), this, [this] { ShowPage(m_page + 1); });
    acLast = toolBar->addAction(QStringLiteral("Última"), this,
                                [this] { ShowPage(m_report.PreparedPages().PageCount() - 1); });
    toolBar->addSeparator();
    acZoomIn = toolBar->addAction(QStringLiteral("Acercar"), this, [this] { SetZoom(m_zoom * 1.25); });
    acZoomOut = toolBar->addAction(QStringLiteral("Alejar"), this, [this] { SetZoom(m_zoom / 1.25); });
    toolBar->addSeparator();
    acPrint = toolBar->addAction(QStringLiteral("Imprimir"), this, [this] { print(); });
    acExport = toolBar->addAction(QStringLiteral("Exportar a PDF"), this, [this] { exportPdf(); });
    if (report.PreviewOptions.AllowEdit && report.PreviewOptions.ShowEditButton)
        acEdit = toolBar->addAction(QStringLiteral("Editar"), this, [this] { edit(); });
    toolBar->addSeparator();
    acClose = toolBar->addAction(QStringLiteral("Cerrar"), this, &QDialog::accept);
    // The usual keys of a preview, so a page is read, printed or saved
    // without the mouse; each button's tip names its key.
    giveKeys(acFirst, {QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    giveKeys(acPrior, {QKeySequence(Qt::Key_PageUp)});
    giveKeys(acNext, {QKeySequence(Qt::Key_PageDown)});
    giveKeys(acLast, {QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    giveKeys(acZoomIn, {QKeySequence(Qt::Key_Plus), QKeySequence(QKeySequence::ZoomIn)});
    giveKeys(acZoomOut, {QKeySequence(Qt::Key_Minus), QKeySequence(QKeySequence::ZoomOut)});
    giveKeys(acPrint, {QKeySequence(Qt::CTRL | Qt::Key_P)});
    giveKeys(acExport, {QKeySequence(Qt::CTRL | Qt::Key_S)});
    if (acEdit)
        giveKeys(acEdit, {QKeySequence(Qt::CTRL | Qt::Key_E)});
    // As a shortcut, Escape is taken before QDialog's own key handling, so it ends in accept, like
    // the button, and not in reject.
    giveKeys(acClose, {QKeySequence(Qt::Key_Escape)});

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new QLabel(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    resize(previewSize(*this));
    render();
}

void TReportPreviewWindow::ShowPage(int index)
{
    const int count = m_report.PreparedPages().PageCount();
    // The inner max keeps the upper bound at 0 when there are no pages; clamp needs its bounds in
    // order. Callers may therefore pass -1 or a page past the end.
    m_page = std::clamp(index, 0, std::max(count - 1, 0));
    render();
}

void TReportPreviewWindow::SetZoom(double zoom)
{
    // Stepping up from 3.2 gives exactly 4.0, and further steps stay there.
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    render();
}

void TReportPreviewWindow::render()
{
    const TPreparedReport& pages = m_report.PreparedPages();
    const int count = pages.PageCount();
    m_pageLabel->setText(QStringLiteral(" Página %1 de %2 ").arg(count ? m_page + 1 : 0).arg(count));
    acFirst->setEnabled(m_page > 0);
    acPrior->setEnabled(m_page > 0);
    acNext->setEnabled(m_page + 1 < count);
    acLast->setEnabled(m_page + 1 < count);
    acPrint->setEnabled(count > 0);
    acExport->setEnabled(count > 0);
    // An empty report has no page to index, so the old picture is dropped and drawing stops here.
    if (count == 0) {
        m_view->clear();
        return;
    }
    const TPreparedPage& page = pages.pages[size_t(m_page)];
    // Page sizes are in millimetres. At zoom 1.0 this is about 3.78 dots per mm, so a 210 x 297
    // page becomes 794 x 1123 pixels.
    const double dotsPerMm = ScreenDpi * m_zoom / 25.4;
    QImage image(qRound(page.width * dotsPerMm), qRound(page.height * dotsPerMm), QImage::Format_RGB32);
    const int dotsPerMeter = qRound(dotsPerMm * 1000);
    // Fonts sized in points scale by the image's resolution, so it must follow the zoom and be set
    // before the painter starts.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    try {
        PaintPreparedPage(painter, page, m_page + 1, count, dotsPerMm);
    } catch (...) {
        painter.end();
        HandleException(std::current_exception());
    }
    // Reached after a painting failure too, showing whatever was drawn until then.
    m_view->setPixmap(QPixmap::fromImage(image));
    // The scroll area does not resize its widget by itself, so the label takes the image's size
    // here for the scroll bars to match.
    m_view->resize(image.size());
}

void TReportPreviewWindow::print()
{
    try {
        m_report.Print();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TReportPreviewWindow::exportPdf()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Exportar a PDF"), ProposedPdfFile(m_report.ShownName()),
        QStringLiteral("Documentos PDF (*.pdf)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    try {
        m_report.ExportToPdf(fileName);
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TReportPreviewWindow::edit()
{
    try {
        if (ShowReportDesigner(m_report, this)) {
            m_report.PrepareReport();
            // Goes through ShowPage because the new layout may be shorter: index 9 with 6 pages
            // left becomes 5, where a bare render would read past the end.
            ShowPage(m_page);
        }
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void ShowReportPreview(TReport& report, QWidget* parent)
{
    TReportPreviewWindow window(report, parent);
    // Maximized from the start; the size computed in the constructor is what the window returns to
    // when restored.
    window.setWindowState(Qt::WindowMaximized);
    window.exec();
}

TPreparedReport PrepareReportWithProgress(const TReportTemplate& report, TReportDataLinks& links,
                                          const QList<TReportVariable>& variables)
{
    // A local object, so the progress window goes away on return and also when preparation throws.
    // The callback refers to it and must not be called after that.
    GridPrintProgress progressWindow;
    progressWindow.show();
    return PrepareReportPages(report, links, variables, [&](int percent) { progressWindow.SetProgress(percent); });
}

#include "moc_ReportPreview.cpp"
