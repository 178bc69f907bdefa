#pragma once

#include "vcl/Frame.h"

#include <QString>

class TClientDataSet;
class TDataSource;
class TLookupComboBox;

// A drop-down of the sort orders a printed list offers: the host adds each
// order (its caption and the server column to sort by) and, when it prints,
// passes the chosen column to the report as its order.
class TfrmOrderComboBox : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmOrderComboBox(QWidget* parent = nullptr);

    TLookupComboBox* cbFieldsOrder() const { return m_cbFieldsOrder; }
    // The offered orders: CAPTION, FIELD_NAME (the key) and ORDER_KIND.
    TClientDataSet* OrderDataSet() const { return m_orderDataSet; }

    // Appends an order; Select makes it the chosen one.
    void AddOrder(const QString& Caption, const QString& FieldName, int OrderKind, bool Select);
    // FIELD_NAME of the chosen order; empty when none is chosen.
    QString GetOrderField() const;

private:
    void CreateOrderDataSet();
    // The list follows the chosen row with the dataset's cursor.
    void SyncCursor();

    TClientDataSet* m_orderDataSet = nullptr;
    TDataSource* m_orderSource = nullptr;
    TLookupComboBox* m_cbFieldsOrder = nullptr;
};
