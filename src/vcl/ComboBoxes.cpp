#include "vcl/ComboBoxes.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QAbstractItemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
}

void TComboBox::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyReadOnly();
}

void TComboBox::SetLockedByData(bool locked)
{
    m_lockedByData = locked;
    applyReadOnly();
}

void TComboBox::applyReadOnly()
{
    if (lineEdit())
        lineEdit()->setReadOnly(IsLocked());
}

void TComboBox::showPopup()
{
    if (!IsLocked())
        QComboBox::showPopup();
}

void TComboBox::keyPressEvent(QKeyEvent* event)
{
    if (IsLocked() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void TComboBox::wheelEvent(QWheelEvent* event)
{
    if (IsLocked()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

TDBComboBox::TDBComboBox(QWidget* parent)
    : TComboBox(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        setCurrentText(field ? field->Text() : QString());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            field->SetText(currentText());
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    m_link.OnStateChange();
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_link.UserChanged(); });
    // Qt makes the first new item current in an empty list; the field's text stays.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        if (!m_link.Modified())
            m_link.Reset();
    });
    connect(this, &QComboBox::activated, this, [this] { m_link.CommitUserChange(); });
}

// Hears the list dataset and reads the list again when its rows change.
class TLookupComboBox::ListLink : public TDataLink
{
public:
    explicit ListLink(TLookupComboBox& box) : m_box(box) {}

protected:
    void ActiveChanged() override { m_box.RefreshList(); }
    void DataSetChanged() override { m_box.RefreshList(); }
    void LayoutChanged() override { m_box.RefreshList(); }

private:
    TLookupComboBox& m_box;
};

TLookupComboBox::TLookupComboBox(QWidget* parent)
    : TComboBox(parent)
    , m_listLink(std::make_unique<ListLink>(*this))
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { UserChoseValue(); });
}

TLookupComboBox::~TLookupComboBox() = default;

TDataSource* TLookupComboBox::ListSource() const
{
    return m_listLink->DataSource();
}

void TLookupComboBox::SetListSource(TDataSource* source)
{
    m_listLink->SetDataSource(source);
    RefreshList();
}

void TLookupComboBox::SetKeyFieldNames(const QString& name)
{
    m_keyFieldName = name;
    RefreshList();
}

void TLookupComboBox::SetListFieldNames(const QString& name)
{
    m_listFieldName = name;
    RefreshList();
}

Variant TLookupComboBox::EditValue() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : Variant::null();
}

void TLookupComboBox::SetEditValue(const Variant& key)
{
    int found = -1;
    if (!key.isNull() && !key.isUnassigned()) {
        for (int index = 0; index < m_keys.size(); ++index) {
            if (m_keys.at(index) == key) {
                found = index;
                break;
            }
        }
    }
    setCurrentIndex(found);
}

void TLookupComboBox::RefreshList()
{
    const Variant chosen = EditValue();
    const QSignalBlocker quiet(this);
    clear();
    m_keys.clear();
    TClientDataSet* list = m_listLink->DataSet();
    TField* keyField = (list && list->Active()) ? list->FindField(m_keyFieldName) : nullptr;
    TField* textField = (list && list->Active()) ? list->FindField(m_listFieldName) : nullptr;
    if (keyField && textField) {
        // Read through the record switch: the list's cursor stays where it is.
        const int rows = list->RecordCount();
        for (int position = 0; position < rows; ++position) {
            list->withRecord(position, [&] {
                m_keys.append(keyField->Value());
                addItem(textField->DisplayText());
            });
        }
    }
    SetEditValue(chosen);
    ListRefreshed();
}

void TLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!IsLocked() && m_clearKey != 0 && event->key() == m_clearKey && event->modifiers() == Qt::NoModifier) {
        setCurrentIndex(-1);
        UserChoseValue();
        return;
    }
    TComboBox::keyPressEvent(event);
}

TDBLookupComboBox::TDBLookupComboBox(QWidget* parent)
    : TLookupComboBox(parent)
{
    m_link.OnDataChange = [this] {
        TField* field = m_link.Field();
        SetEditValue(field ? field->Value() : Variant::null());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            field->SetValue(EditValue());
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    m_link.OnStateChange();
}

void TDBLookupComboBox::UserChoseValue()
{
    m_link.CommitUserChange();
}

#include "moc_ComboBoxes.cpp"
