/*
 * Writes a grid's column and view settings to a sectioned file and applies them again. The view's
 * section holds the switches, and each column has a section of its own, named by its field, so
 * loading matches columns by field name and skips those the file does not know. The form-wide
 * functions go through the form's data-bound grids and call the per-grid ones, which settle the
 * section name and pass on to LoadViewLayout or SaveViewLayout. Loading applies the columns first,
 * then their order, the grouping, the sorting and last the switches.
 */
#include "vcl/grid/GridLayoutFile.h"

#include "midas/Field.h"
#include "vcl/Form.h"
#include "vcl/grid/GridIniFile.h"
#include "vcl/grid/GridSummary.h"
#include "vcl/grid/GridTableView.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStringList>

#include <algorithm>
#include <map>
#include <optional>

namespace GridLayoutFileUnit {

QString ColumnSection(const QString& section, const QString& fieldName)
{
    // The slash sets a view's column sections apart from its own: section "A.b: C" with field
    // "NAME" gives "A.b: C/NAME". SaveViewLayout finds them again by that prefix.
    return section + QLatin1Char('/') + fieldName;
}

QString Bool(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// 0 unsorted, 1 ascending, 2 descending.
int SortCode(const GridTableView& view, int column)
{
    // The model sorts by one column at a time, so at most one column gets a code other than 0.
    const DataSetTableModel* model = view.DataController();
    if (model->SortColumn() != column)
        return 0;
    return model->SortOrder() == Qt::AscendingOrder ? 1 : 2;
}

// Gives no value when the stored number is out of range or the field's type does not allow the
// kind; the caller then leaves the column's summary as it is. A null field skips the type test.
std::optional<TcxSummaryKind> StoredKind(const GridIniFile& file, const QString& section, const QString& key,
                                         const TField* field)
{
    const int code = file.IntValue(section, key, -1);
    // The range is tested on the plain number before the cast, so an edited file cannot produce a
    // kind outside the enumeration.
    if (code < int(TcxSummaryKind::skNone) || code > int(TcxSummaryKind::skAverage))
        return std::nullopt;
    const auto kind = TcxSummaryKind(code);
    // While the dataset is closed (a window loads its layouts before its
    // rows come) the kind is kept: the summary checks its field when it computes.
    if (kind != TcxSummaryKind::skNone && field && !SummaryKindAllowed(field->DataType(), kind))
        return std::nullopt;
    return kind;
}

QString ViewSection(const QString& formName, const GridTableView& grid)
{
    return formName + QLatin1Char('.') + grid.ViewName() + QStringLiteral(": ") + GridTableView::ViewClassName();
}

QString FormNameOf(const QWidget& widget)
{
    // The nearest TForm among the ancestors gives the name, however deeply the grid is nested in
    // panels. Without one, the top-level window's object name serves.
    for (const QObject* parent = widget.parent(); parent; parent = parent->parent()) {
        if (const auto* form = qobject_cast<const TForm*>(parent))
            return form->Name();
    }
    return widget.window()->objectName();
}

} // namespace GridLayoutFileUnit

QString GridLayoutSection(const GridTableView& grid)
{
    return GridLayoutFileUnit::ViewSection(GridLayoutFileUnit::FormNameOf(grid), grid);
}

QString GridLayoutFileName(const QString& folder, const QString& formName, const QString& gridName)
{
    // The folder is joined as it stands, so it must end in a separator: "cfg/", "wndA" and "grid1"
    // give "cfg/wndA-grid1.gcf".
    return folder + formName + QLatin1Char('-') + gridName + QStringLiteral(".gcf");
}

void SaveViewLayout(GridTableView& view, const QString& fileName, const QString& section)
{
    using namespace GridLayoutFileUnit;
    GridIniFile file;
    // The old contents are read first, so that the sections of other views are still there when
    // Save writes the file.
    file.Load(fileName);
    // Clearing the column sections too keeps columns the grid no longer has from lingering in the
    // file. The slash in the prefix spares another view whose name merely begins with the same
    // text.
    for (const QString& old : file.SectionsStartingWith(section + QLatin1Char('/')))
        file.EraseSection(old);
    file.EraseSection(section);
    const GridViewOptions& options = view.ViewOptions();
    file.SetValue(section, QStringLiteral("Indicator"), Bool(view.IndicatorVisible()));
    file.SetValue(section, QStringLiteral("Header"), Bool(view.HeaderVisible()));
    file.SetValue(section, QStringLiteral("AutoWidth"), Bool(view.ColumnAutoWidth()));
    file.SetValue(section, QStringLiteral("Filter"), Bool(options.filtering));
    file.SetValue(section, QStringLiteral("CustomFilter"), QString::number(options.filterBox));
    file.SetValue(section, QStringLiteral("CellAutoHeight"), Bool(view.CellAutoHeight()));
    file.SetValue(section, QStringLiteral("Footer"), Bool(view.FooterVisible()));
    file.SetValue(section, QStringLiteral("Navigator"), Bool(options.navigator));
    file.SetValue(section, QStringLiteral("GroupFooter"), QString::number(options.groupFooters));
    const QList<GridColumn>& columns = view.Columns();
    const QStringList& groups = view.GroupFields();
    for (int c = 0; c < columns.size(); ++c) {
        const QString columnSection = ColumnSection(section, columns[c].fieldName);
        // The position on screen is saved, which differs from c once the user has moved columns.
        file.SetValue(columnSection, QStringLiteral("Index"), QString::number(view.horizontalHeader()->visualIndex(c)));
        // A default width is not kept: the next window fits it to its own room.
        file.SetValue(columnSection, QStringLiteral("Width"),
                      QString::number(columns[c].defaultWidth ? 0 : view.columnWidth(c)));
        file.SetValue(columnSection, QStringLiteral("Visible"), Bool(columns[c].visible));
        file.SetValue(columnSection, QStringLiteral("SortOrder"), QString::number(SortCode(view, c)));
        // A column that is not grouped gets -1. With groups CITY and NAME, CITY is saved as 0 and
        // NAME as 1.
        file.SetValue(columnSection, QStringLiteral("GroupIndex"),
                      QString::number(groups.indexOf(columns[c].fieldName)));
        file.SetValue(columnSection, QStringLiteral("FooterKind"), QString::number(int(columns[c].footerSummary)));
        file.SetValue(columnSection, QStringLiteral("GroupKind"), QString::number(int(columns[c].groupSummary)));
    }
    file.Save(fileName);
}

void LoadViewLayout(GridTableView& view, const QString& fileName, const QString& section)
{
    using namespace GridLayoutFileUnit;
    if (!QFile::exists(fileName))
        return;
    GridIniFile file;
    file.Load(fileName);
    // Taken as a copy, because the loop changes the view's columns while this list is still being
    // read.
    const QList<GridColumn> columns = view.Columns();
    // Both maps iterate in ascending key order, which puts the columns and groups in their saved
    // order whatever order they are read in.
    std::map<int, int> byVisualIndex;  // saved position -> column
    std::map<int, QString> groupsByIndex;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    for (int c = 0; c < columns.size(); ++c) {
        const QString columnSection = ColumnSection(section, columns[c].fieldName);
        if (!file.HasSection(columnSection))
            continue;
        const TField* field = view.DataController()->FieldOf(c);
        // Without an "Index" key the column's own number is its position. Of two columns with the
        // same position, the later one takes the entry.
        byVisualIndex[file.IntValue(columnSection, QStringLiteral("Index"), c)] = c;
        const int width = file.IntValue(columnSection, QStringLiteral("Width"), 0);
        // 0 stands for a default width or a missing key; the column then keeps its width and its
        // default flag.
        if (width > 0) {
            view.DataController()->Column(c).width = width;
            view.DataController()->Column(c).defaultWidth = false;
            view.setColumnWidth(c, width);
        }
        view.SetColumnVisible(c, file.BoolValue(columnSection, QStringLiteral("Visible"), true));
        const int sortCode = file.IntValue(columnSection, QStringLiteral("SortOrder"), 0);
        // Other codes count as unsorted. If several columns are marked, the last one read is used,
        // since only one sort is applied.
        if (sortCode == 1 || sortCode == 2) {
            sortColumn = c;
            sortOrder = sortCode == 1 ? Qt::AscendingOrder : Qt::DescendingOrder;
        }
        const int groupIndex = file.IntValue(columnSection, QStringLiteral("GroupIndex"), -1);
        if (groupIndex >= 0)
            groupsByIndex[groupIndex] = columns[c].fieldName;
        if (const auto kind = StoredKind(file, columnSection, QStringLiteral("FooterKind"), field))
            view.SetFooterSummary(c, *kind);
        if (const auto kind = StoredKind(file, columnSection, QStringLiteral("GroupKind"), field))
            view.SetGroupSummary(c, *kind);
    }
    int visual = 0;
    for (const auto& [savedIndex, column] : byVisualIndex) {
        // Saved positions give only the order, so gaps close: 1, 4 and 7 become 0, 1 and 2. The
        // current position is asked for at each step because every move shifts other columns.
        // Columns the file does not know end up to the right.
        view.horizontalHeader()->moveSection(view.horizontalHeader()->visualIndex(column), visual);
        ++visual;
    }
    // The file keeps groups in its columns' sections only: a window's grouping
    // by a field it shows in no column cannot be in it, and stays.
    QStringList groups;
    for (const QString& fieldName : view.GroupFields())
        if (view.ColumnByFieldName(fieldName) < 0)
            groups.append(fieldName);
    // Saved groups follow the kept ones. With the window grouped by X, shown in no column, and by
    // CITY, a file that groups only by NAME gives X, NAME; CITY drops out.
    for (const auto& [index, fieldName] : groupsByIndex)
        groups.append(fieldName);
    if (groups != view.GroupFields())
        view.SetGroupFields(groups);
    // A view that is sorted now is also passed a layout without a sort column, as -1. The call is
    // skipped only when neither has one.
    if (sortColumn >= 0 || view.DataController()->SortColumn() >= 0)
        view.SortByColumn(sortColumn, sortOrder);
    // The column settings are already applied here; a file without the view's own section leaves
    // the switches alone.
    if (!file.HasSection(section))
        return;
    // A reference, so the assignments below go straight into the object ViewOptions() returns.
    GridViewOptions& options = view.ViewOptions();
    view.SetIndicatorVisible(file.BoolValue(section, QStringLiteral("Indicator"), true));
    view.SetColumnAutoWidth(file.BoolValue(section, QStringLiteral("AutoWidth"), true));
    options.filtering = file.BoolValue(section, QStringLiteral("Filter"), false);
    options.filterBox = file.IntValue(section, QStringLiteral("CustomFilter"), 0);
    view.SetHeaderVisible(file.BoolValue(section, QStringLiteral("Header"), true));
    view.SetCellAutoHeight(file.BoolValue(section, QStringLiteral("CellAutoHeight"), false));
    view.SetFooterVisible(file.BoolValue(section, QStringLiteral("Footer"), false));
    options.navigator = file.BoolValue(section, QStringLiteral("Navigator"), false);
    // "GroupFooter" is kept in the file for the record only.
}

void LoadGridLayout(GridTableView& grid, const QString& fileName, const QString& section)
{
    LoadViewLayout(grid, fileName, section.isEmpty() ? GridLayoutSection(grid) : section);
}

void SaveGridLayout(GridTableView& grid, const QString& fileName, const QString& section)
{
    SaveViewLayout(grid, fileName, section.isEmpty() ? GridLayoutSection(grid) : section);
}

namespace GridLayoutFileUnit {

// Loading and saving both choose their grids here, so they cover the same ones. Components that
// are not grids, and grids without a data source, are passed over.
template <class Action>
void ForEachLayoutGrid(TForm& form, Action action)
{
    for (QObject* component : form.Components()) {
        auto* grid = qobject_cast<GridTableView*>(component);
        if (grid && grid->DataSource())
            action(*grid);
    }
}

} // namespace GridLayoutFileUnit

void LoadGridLayouts(TForm& form, const QString& folder)
{
    // The section is built from the form at hand, so no search through the grid's parents is
    // needed. The file is named after the grid's object name, the section after its view name.
    GridLayoutFileUnit::ForEachLayoutGrid(form, [&](GridTableView& grid) {
        LoadGridLayout(grid, GridLayoutFileName(folder, form.Name(), grid.objectName()),
                       GridLayoutFileUnit::ViewSection(form.Name(), grid));
    });
}

void SaveGridLayouts(TForm& form, const QString& folder)
{
    // A clerk's first window made no folder yet.
    QDir().mkpath(folder);
    GridLayoutFileUnit::ForEachLayoutGrid(form, [&](GridTableView& grid) {
        SaveGridLayout(grid, GridLayoutFileName(folder, form.Name(), grid.objectName()),
                       GridLayoutFileUnit::ViewSection(form.Name(), grid));
    });
}
