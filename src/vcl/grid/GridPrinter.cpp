/*
 * Prints a grid by painting it row by row onto a QPrinter, either after the print dialog is
 * accepted or whenever the preview asks for its pages. GridPage works in a fixed order: it fetches
 * the rows still to come, opens the painter, fits the visible columns to the page and derives the
 * row height from the resulting font. It then runs the same pagination loop twice, first to count
 * the pages and then to draw them, so that a title can show the total from page one.
 */
#include "vcl/grid/GridPrinter.h"

#include "vcl/ExceptionHandler.h"
#include "vcl/grid/GridPrintProgress.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QScreen>
#include <QPrinter>

#include <algorithm>
#include <exception>
#include <vector>

namespace GridPrinterUnit {

// A shown column placed on the page: column is the logical index that the model and the grid take,
// left and width are in printer pixels.
struct PrintColumn
{
    int column;
    int left;
    int width;
};

// The title comes by value, so the configuration keeps its placeholders for the pages that follow.
// On page 2 of 5, "Hoja [Page #]/[Pages #]" becomes "Hoja 2/5".
QString PageTitle(QString title, int page, int pages)
{
    title.replace(QStringLiteral("[Page # of Pages #]"), QStringLiteral("%1 de %2").arg(page).arg(pages));
    title.replace(QStringLiteral("[Pages #]"), QString::number(pages));
    title.replace(QStringLiteral("[Page #]"), QString::number(page));
    return title;
}

// Serves a single print run: it holds references to the grid, configuration and printer, which
// must outlive it, and layColumns() appends to m_columns without clearing it first.
class GridPage
{
public:
    GridPage(GridTableView& grid, const TPrintConfig& config, QPrinter& printer)
        : m_grid(grid), m_config(config), m_printer(printer)
    {
    }

    void print(const std::function<void(int)>& progress);

private:
    void layColumns();
    int paginate(bool drawing, int pages);
    template <class CellText>
    std::vector<QString> cellTexts(const CellText& cellText) const
    {
        std::vector<QString> result;
        for (const PrintColumn& column : m_columns)
            result.push_back(cellText(column.column));
        return result;
    }
    void drawTitles(const QString& left, const QString& center, const QString& right, int fontSize, int top, int page,
                    int pages);
    void drawCells(const std::vector<QString>& texts, int top, bool bold);
    void drawRow(int row, int top);
    int titleHeight(int fontSize) const;
    QFont cellFont(bool bold) const;

    GridTableView& m_grid;
    const TPrintConfig& m_config;
    QPrinter& m_printer;
    QPainter m_painter;
    QRect m_page;
    // The grid's cells and their text shrink together, so a wide listing
    // fits the page's width without cutting what its cells say.
    double m_shrink = 1.0;
    // In printer pixels; print() sets it after layColumns(), because it measures the cell font
    // already shrunk.
    int m_rowHeight = 0;
    std::vector<PrintColumn> m_columns;
    std::function<void(int)> m_progress;
};

void GridPage::layColumns()
{
    // Walks the header in visual order, so columns that were moved print where they stand on
    // screen; hidden ones take no width.
    const QHeaderView* header = m_grid.horizontalHeader();
    std::vector<int> shown;
    int total = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (!m_grid.isColumnHidden(column)) {
            shown.push_back(column);
            total += m_grid.columnWidth(column);
        }
    }
    // Screen pixels to the printer's, shrunk when the grid is wider than the page.
    const double toPrinter = m_printer.resolution() / 96.0;
    // The smaller factor wins, so a narrow grid is not stretched. At 600 dpi toPrinter is 6.25; a
    // grid 1000 pixels wide on a page of 4500 gives a scale of 4.5 and an m_shrink of 0.72, and a
    // column of 200 pixels prints 900 wide. A total of 0 must not reach the division.
    const double scale = total > 0 ? std::min(toPrinter, double(m_page.width()) / total) : toPrinter;
    m_shrink = scale / toPrinter;
    int left = m_page.left();
    for (int column : shown) {
        // Truncating each width keeps the sum of the columns from passing the page's width.
        const int width = int(m_grid.columnWidth(column) * scale);
        m_columns.push_back({column, left, width});
        left += width;
    }
}

QFont GridPage::cellFont(bool bold) const
{
    // Starts from the painter's current font, so callers must have the unshrunk one set. A font
    // sized in pixels reports a point size of -1 and is scaled by pixels instead, never below 1,
    // as Qt refuses a pixel size of 0.
    QFont font = m_painter.font();
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * m_shrink);
    else
        font.setPixelSize(std::max(1, int(font.pixelSize() * m_shrink)));
    font.setBold(bold);
    return font;
}

int GridPage::titleHeight(int fontSize) const
{
    QFont font = m_painter.font();
    if (fontSize > 0)
        font.setPointSize(fontSize);
    // Half a line of air is added to the font's height. paginate() reserves this same height for
    // the title that drawTitles() paints, so both must go on using this method.
    return QFontMetrics(font, &m_printer).height() * 3 / 2;
}

void GridPage::drawTitles(const QString& left, const QString& center, const QString& right, int fontSize, int top,
                          int page, int pages)
{
    m_painter.save();
    QFont font = m_painter.font();
    if (fontSize > 0)
        font.setPointSize(fontSize);
    m_painter.setFont(font);
    const QRect line(m_page.left(), top, m_page.width(), titleHeight(fontSize));
    const std::pair<const QString*, Qt::Alignment> titles[] = {
        {&left, Qt::AlignLeft}, {&center, Qt::AlignHCenter}, {&right, Qt::AlignRight}};
    for (const auto& [text, alignment] : titles) {
        if (!text->isEmpty())
            m_painter.drawText(line, int(alignment | Qt::AlignVCenter), PageTitle(*text, page, pages));
    }
    m_painter.restore();
}

void GridPage::drawCells(const std::vector<QString>& texts, int top, bool bold)
{
    // The restore at the end matters: cellFont() shrinks whatever font the painter holds, so
    // leaving the shrunk one set would make each following row smaller still.
    m_painter.save();
    m_painter.setFont(cellFont(bold));
    const int padding = m_rowHeight / 6;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const PrintColumn& column = m_columns[i];
        const QRect cell(column.left, top, column.width, m_rowHeight);
        m_painter.drawRect(cell);
        const Qt::Alignment alignment = m_grid.ColumnAlignment(column.column) & Qt::AlignHorizontal_Mask;
        // texts runs parallel to m_columns, one entry for each, as cellTexts() builds it.
        m_painter.drawText(cell.adjusted(padding, 0, -padding, 0), int(alignment | Qt::AlignVCenter), texts[i]);
    }
    m_painter.restore();
}

void GridPage::drawRow(int row, int top)
{
    const DataSetTableModel* model = m_grid.DataController();
    // A position of 0 or more means a record of the dataset; a row that the grid inserted itself
    // has none and is written as a single line.
    if (model->PositionOfRow(row) >= 0) {
        drawCells(cellTexts([&](int column) { return model->index(row, column).data().toString(); }), top, false);
        return;
    }
    // A group's row: its text across the columns.
    const int right = m_columns.empty() ? m_page.left() : m_columns.back().left + m_columns.back().width;
    // Ends at the right edge of the last column rather than the page's, so the line keeps to the
    // table's width.
    const QRect line(m_page.left(), top, right - m_page.left(), m_rowHeight);
    m_painter.save();
    m_painter.setFont(cellFont(false));
    m_painter.drawText(line, int(Qt::AlignLeft | Qt::AlignVCenter), model->index(row, 0).data().toString());
    m_painter.restore();
}

// Lays the rows out page by page; draws them when drawing (pages is then the
// count a first pass gave). Returns the number of pages.
int GridPage::paginate(bool drawing, int pages)
{
    DataSetTableModel* model = m_grid.DataController();
    // Both passes compute these heights alike; if the drawing pass placed rows differently from
    // the counting pass, the total shown in the titles would be wrong.
    const int headerHeight = m_config.UsePageHeader ? titleHeight(m_config.PageHeaderFontSize) : 0;
    const int footerHeight = m_config.UsePageFooter ? titleHeight(m_config.PageFooterFontSize) : 0;
    const int rows = model->rowCount();
    int row = 0;
    int page = 0;
    do {
        ++page;
        // The painter starts on the first page, so only the later ones have to be asked for.
        if (drawing && page > 1)
            m_printer.newPage();
        int top = m_page.top();
        if (m_config.UsePageHeader) {
            if (drawing)
                drawTitles(m_config.PageHeaderLeft, m_config.PageHeaderCenter, m_config.PageHeaderRight,
                           m_config.PageHeaderFontSize, top, page, pages);
            top += headerHeight;
        }
        if (m_config.ShowHeaders) {
            if (drawing)
                drawCells(cellTexts([&](int column) { return model->headerData(column, Qt::Horizontal).toString(); }),
                          top, true);
            top += m_rowHeight;
        }
        // The summary row's space is kept on every page, because which page is the last is known
        // only once the rows run out. With a page bottom of 6799, a footer of 150 and rows of 100,
        // bottom is 6549; rows starting at 250 then fit 62 times.
        const int bottom = m_page.bottom() - footerHeight - (m_config.ShowFooters ? m_rowHeight : 0);
        // At least one row a page, so a tall header never loops forever.
        for (bool placed = false; row < rows && (!placed || top + m_rowHeight <= bottom); ++row, placed = true) {
            if (drawing)
                drawRow(row, top);
            top += m_rowHeight;
        }
        // Summaries come once, right below the last row. An empty grid gets here too, since the
        // loop body runs at least once, and prints one page with its headers and summaries.
        if (drawing && m_config.ShowFooters && row >= rows)
            drawCells(cellTexts([&](int column) { return m_grid.FooterSummaryText(column); }), top, true);
        if (drawing && m_config.UsePageFooter)
            drawTitles(m_config.PageFooterLeft, m_config.PageFooterCenter, m_config.PageFooterRight,
                       m_config.PageFooterFontSize, m_page.bottom() - footerHeight, page, pages);
        // Reported only while drawing: after 62 of 200 rows the bar stands at 31. The row < rows
        // test also keeps an empty grid from dividing by zero; the final 100 comes from print().
        if (drawing && m_progress && row < rows)
            m_progress(row * 100 / rows);
    } while (row < rows);
    return page;
}

void GridPage::print(const std::function<void(int)>& progress)
{
    DataSetTableModel* model = m_grid.DataController();
    // The model hands out its rows in batches, and paginate() sees only those already fetched, so
    // all must be in before the pages are counted.
    while (model->canFetchMore({}))
        model->fetchMore({});
    m_progress = progress;
    // The painter must be open before the fonts are measured, as cellFont() and titleHeight()
    // start from its font. When it cannot open, nothing is printed and progress is not called.
    if (!m_painter.begin(&m_printer))
        return;
    // The painter's origin is the corner of the printable area.
    m_page = QRect(QPoint(0, 0), m_printer.pageLayout().paintRectPixels(m_printer.resolution()).size());
    layColumns();
    m_rowHeight = QFontMetrics(cellFont(false), &m_printer).height() * 3 / 2;
    // The counting pass draws nothing, so the 0 given as its page total never shows.
    const int pages = paginate(false, 0);
    paginate(true, pages);
    if (progress)
        progress(100);
    m_painter.end();
}

} // namespace GridPrinterUnit

void PrintGridTo(GridTableView& grid, const TPrintConfig& config, QPrinter& printer,
                 const std::function<void(int percent)>& progress)
{
    GridPrinterUnit::GridPage(grid, config, printer).print(progress);
}

namespace GridPrinterUnit {

std::function<void(QPrinter&)>& chosenPrinter()
{
    // One choice for the whole program, empty until SetGridChosenPrinter() fills it. Whatever the
    // function captures must live as long as it stays set.
    static std::function<void(QPrinter&)> choose;
    return choose;
}

} // namespace GridPrinterUnit

void SetGridChosenPrinter(std::function<void(QPrinter& printer)> choose)
{
    GridPrinterUnit::chosenPrinter() = std::move(choose);
}

void ApplyGridChosenPrinter(QPrinter& printer)
{
    // Calling an empty std::function throws, so with none set the printer is left as it came.
    if (GridPrinterUnit::chosenPrinter())
        GridPrinterUnit::chosenPrinter()(printer);
}

void PreviewGrid(GridTableView& grid, const TPrintConfig& config)
{
    QPrinter printer;
    ApplyGridChosenPrinter(printer);
    QPrintPreviewDialog preview(&printer, &grid);
    // Where no window manager maximises it, it still fills the screen's work area.
    if (const QScreen* screen = grid.screen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(Qt::WindowMaximized);
    GridPrintProgress progressWindow;
    // The preview emits this during exec() and again whenever it has to lay out its pages anew, so
    // each run shows and hides the same progress window. The captured references stay valid
    // because exec() returns before they go out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* printer) {
        // Raised inside the preview's own painting: handled here, not through Qt.
        try {
            progressWindow.show();
            PrintGridTo(grid, config, *printer, [&](int percent) { progressWindow.SetProgress(percent); });
        } catch (...) {
            HandleException(std::current_exception());
        }
        // Placed after the catch so that the window also goes away when the report fails.
        progressWindow.hide();
    });
    preview.exec();
}

void PrintGrid(GridTableView& grid, const TPrintConfig& config)
{
    QPrinter printer;
    ApplyGridChosenPrinter(printer);
    QPrintDialog dialog(&printer, &grid);
    // Cancelling the dialog prints nothing. The dialog writes its settings into the same printer
    // object that is then printed to.
    if (dialog.exec() == QDialog::Accepted)
        PrintGridTo(grid, config, printer);
}
