#include "qntrcli/stock/ArticleGrids.h"

#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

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

GridTableView* LedgerGrid(TForm& Form, QWidget* Parent, TDataSource* Source)
{
    return Grid(Form, QStringLiteral("grdCuentas"), Parent, Source,
                {{"CBL_OPER_ID", "Operación"},
                 {"CBL_ID", "Cuenta contable"},
                 {"VAL_TIPO_ID", "Tipo de valor"},
                 {"CBL_DEVENG_TIPO_ID", "Tipo Deveng."},
                 {"CBL_MOVOPER_ID", "Movimiento"},
                 {"IMP_FIELD", "Campo Importe"}});
}

QVBoxLayout* GridPage(TTabSheet* Page, std::initializer_list<TAction*> Actions)
{
    auto* layout = new QVBoxLayout(Page);
    auto* buttons = new QHBoxLayout();
    for (TAction* action : Actions) {
        auto* button = new QToolButton(Page);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    return layout;
}

} // namespace ArticleGrids
