#include "qntrcli/stock/ArticleGrids.h"

#include "vcl/Form.h"
#include "vcl/grid/GridTableView.h"

namespace ArticleGrids {

GridTableView* Grid(TForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                    std::initializer_list<Column> Columns)
{
    auto* view = Form.CreateComponent<GridTableView>(Name, Parent);
    view->SetDataSource(Source);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const Column& item : Columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(item.field);
        column.caption = QString::fromUtf8(item.caption);
        column.checkColumn = item.check;
        view->AddColumn(column);
    }
    return view;
}

} // namespace ArticleGrids
