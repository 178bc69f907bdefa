/*
 * Lays out a row of tool buttons above a data-bound grid on Parent. Each button takes an action as
 * its default, so its caption, enabled state and click follow that action.
 */
#include "qntrcli/accounting/AccountingDetailGrid.h"

#include "vcl/Actions.h"
#include "vcl/Form.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

GridTableView* DetailGrid(TForm& Form, const QString& Name, QWidget* Parent, TDataSource* Source,
                          std::initializer_list<std::pair<const char*, const char*>> Columns,
                          const QList<TAction*>& Actions)
{
    // Passing Parent installs the layout at once, so Parent must not have a layout yet: Qt refuses
    // a second one.
    auto* layout = new QVBoxLayout(Parent);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : Actions) {
        auto* button = new QToolButton(Parent);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    auto* grid = Form.CreateComponent<GridTableView>(Name, Parent);
    grid->SetDataSource(Source);
    for (const auto& [field, caption] : Columns) {
        GridColumn column;
        // Field names must be plain Latin-1, while captions are read as UTF-8 so accented letters
        // survive.
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        grid->AddColumn(column);
    }
    layout->addWidget(grid);
    return grid;
}
