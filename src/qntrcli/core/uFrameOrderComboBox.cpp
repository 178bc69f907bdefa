/*
 * Keeps the offered sort orders in an in-memory dataset and shows them in a lookup combo, where
 * the caption is displayed and FIELD_NAME is the value. The dataset is built first, then wrapped
 * in a data source, then given to the combo. The combo's value decides which order is chosen; the
 * dataset's cursor merely follows it.
 */
#include "qntrcli/core/uFrameOrderComboBox.h"

#include "midas/ClientDataSet.h"
#include "vcl/ComboBoxes.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "common/FieldTypes.h"
#include "common/Variant.h"

#include <QComboBox>
#include <QHBoxLayout>

TfrmOrderComboBox::TfrmOrderComboBox(QWidget* parent)
    : TFrame(parent)
{
    SetName(u"frmOrderComboBox"_qs);
    CreateOrderDataSet();
    m_orderSource = CreateComponent<TDataSource>(u"dsOrder"_qs, this);
    m_orderSource->SetDataSet(m_orderDataSet);

    m_cbFieldsOrder = CreateComponent<TLookupComboBox>(u"cbFieldsOrder"_qs, this);
    m_cbFieldsOrder->SetKeyFieldNames(u"FIELD_NAME"_qs);
    m_cbFieldsOrder->SetListFieldNames(u"CAPTION"_qs);
    m_cbFieldsOrder->SetListSource(m_orderSource);
    // QComboBox emits activated when the user picks an item, not when code sets the value, so
    // AddOrder does not pass through SyncCursor.
    connect(m_cbFieldsOrder, &QComboBox::activated, this, [this] { SyncCursor(); });

    // The frame is as large as its combo.
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_cbFieldsOrder);
    setSizePolicy(m_cbFieldsOrder->sizePolicy());
}

void TfrmOrderComboBox::CreateOrderDataSet()
{
    m_orderDataSet = CreateComponent<TClientDataSet>(u"cdsOrder"_qs, this);
    m_orderDataSet->AddField(u"CAPTION"_qs, ftString, 30);
    m_orderDataSet->AddField(u"FIELD_NAME"_qs, ftString, 35);
    m_orderDataSet->AddField(u"ORDER_KIND"_qs, ftSmallint);
    // The fields have to be defined before this call, which creates the dataset from them.
    m_orderDataSet->CreateDataSet();
}

void TfrmOrderComboBox::AddOrder(const QString& Caption, const QString& FieldName, int OrderKind, bool Select)
{
    m_orderDataSet->Append();
    m_orderDataSet->FieldByName(u"CAPTION"_qs)->SetAsString(Caption);
    m_orderDataSet->FieldByName(u"FIELD_NAME"_qs)->SetAsString(FieldName);
    m_orderDataSet->FieldByName(u"ORDER_KIND"_qs)->SetAsInteger(OrderKind);
    m_orderDataSet->Post();
    // The row is posted first so that the combo can find the key among its rows.
    if (Select)
        m_cbFieldsOrder->SetEditValue(Variant(FieldName));
}

// Reads the combo and not the cursor, so moving through OrderDataSet does not alter the answer.
QString TfrmOrderComboBox::GetOrderField() const
{
    return m_cbFieldsOrder->EditValue().toString();
}

void TfrmOrderComboBox::SyncCursor()
{
    const Variant chosen = m_cbFieldsOrder->EditValue();
    // With nothing chosen there is no key to locate, and the cursor stays where it was.
    if (!chosen.isNull())
        m_orderDataSet->Locate(u"FIELD_NAME"_qs, chosen);
}

#include "moc_uFrameOrderComboBox.cpp"
