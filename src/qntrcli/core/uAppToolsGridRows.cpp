/*
 * Reads field values for rows of a grid view out of the dataset behind it, through withRecord. The
 * running balance turns view rows into record positions with the model, while the selection
 * already comes as positions.
 */
#include "qntrcli/core/uAppToolsGridRows.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <vector>

Currency CalcGridRunningBalance(GridTableView* View, int RowIndex, const QString& DebitField, Currency Opening,
                                const QString& CreditField)
{
    Currency balance = Opening;
    TClientDataSet* dataSet = View->DataSet();
    if (!dataSet || !dataSet->Active())
        return balance;
    const TField* debit = dataSet->FieldByName(DebitField);
    const TField* credit = dataSet->FieldByName(CreditField);
    const DataSetTableModel* model = View->DataController();
    // Called for row 2 with an opening of 10 and net amounts 5, 3, 2 from the top, it adds 2, 3
    // and 5 and returns 20. A negative RowIndex returns the opening.
    for (int row = RowIndex; row >= 0; --row) {
        const int position = model->PositionOfRow(row);
        if (position < 0)
            break;
        balance += dataSet->withRecord(position, [&] { return debit->AsCurrency() - credit->AsCurrency(); });
    }
    return balance;
}

void GetSelectedIDs(GridTableView* View, const QString& FieldName, const QString& Message, Variant& IDs)
{
    const std::vector<int> positions = View->SelectedRows();
    if (positions.empty()) {
        MsgWarning(Message.isEmpty() ? QStringLiteral("No ha seleccionado ningún registro.") : Message, true);
        return;
    }
    TClientDataSet* dataSet = View->DataSet();
    const TField* field = dataSet->FieldByName(FieldName);
    VariantArray values;
    values.reserve(qsizetype(positions.size()));
    for (int position : positions)
        values.append(Variant(dataSet->withRecord(position, [&] { return field->AsInteger(); })));
    // Assigned only once all values are gathered; without a selection IDs keeps what the caller
    // passed.
    IDs = Variant(values);
}
