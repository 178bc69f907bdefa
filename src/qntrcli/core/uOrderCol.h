#pragma once

#include <QString>

class TClientDataSet;

// Moves rows of a detail dataset up and down by an integer order column whose
// values run 1..n, for lists whose order the user arranges. The dataset has an
// index named after the order field.
class TOrderCol
{
public:
    TOrderCol(TClientDataSet* DataSet, const QString& FieldName);

    TClientDataSet* DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_fieldName; }

    // Swaps the current row's order with the previous row's. The current row
    // is left in edit state for the hosting dialog to post.
    void MoveUp();
    // Swaps the current row's order with the next row's, likewise.
    void MoveDown();
    // Writes 1, 2, 3... into the order field in the current order.
    void Renumber();

private:
    void swapWithNeighbour(bool previous);

    TClientDataSet* m_dataSet;
    QString m_fieldName;
};
