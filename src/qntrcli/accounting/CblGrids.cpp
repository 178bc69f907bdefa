/*
 * Builds read-only grids for a dataset and gives its amount fields a display format. AddCblGrid
 * wires dataset, data source and view, then adds the columns with their footers; SetCblMoneyFormat
 * works on the dataset's fields, apart from any grid.
 */
#include "qntrcli/accounting/CblGrids.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Form.h"
#include "vcl/grid/GridTableView.h"

GridTableView* AddCblGrid(TForm& form, const QString& name, QWidget* parent, TFBClientDataSet& data,
                          std::initializer_list<std::pair<const char*, const char*>> columns,
                          std::initializer_list<const char*> summed, const char* counted)
{
    auto* source = form.CreateComponent<TDataSource>(name + QStringLiteral("Source"), &form);
    source->SetDataSet(&data);
    auto* made = form.CreateComponent<GridTableView>(name, parent);
    made->SetDataSource(source);
    made->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (const auto& [field, caption] : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        for (const char* sum : summed)
            if (column.fieldName == QLatin1String(sum))
                column.footerSummary = TcxSummaryKind::skSum;
        // Tested after the sums, so a field named in both shows the count.
        if (counted && column.fieldName == QLatin1String(counted))
            column.footerSummary = TcxSummaryKind::skCount;
        made->AddColumn(column);
    }
    made->SetFooterVisible(summed.size() > 0 || counted);
    return made;
}

QString CblMoneyFormat() { return QStringLiteral("$ #,##0.00;-$ #,##0.00"); }

void SetCblMoneyFormat(TFBClientDataSet& data, std::initializer_list<const char*> fields)
{
    // A name the dataset lacks is skipped without an error, so the fields must exist before this
    // call to get the format.
    for (const char* name : fields)
        if (TField* field = data.FindField(QString::fromLatin1(name)))
            field->SetDisplayFormat(CblMoneyFormat());
}
