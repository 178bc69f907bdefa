/*
 * These are combo boxes that can be locked, one for free text and one for lookups, each with a
 * variant bound to a dataset field. The bound variants work through callbacks on their field link:
 * a data change fills the box, an update writes the box into the field, and a state change sets
 * the lock. The lookup box keeps a list of keys parallel to its rows, so the row index ties a text
 * to its key. Changes to the list dataset or the list settings run through one rebuild, which
 * reselects the previous key and then calls a hook for subclasses.
 */
#include "vcl/ComboBoxes.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QAbstractItemModel>
#include <QCollator>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

#include <algorithm>

TComboBox::TComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Being editable gives the box the line edit that the lock and the field-bound subclass work
    // on. NoInsert keeps Enter from adding typed text to the suggestions.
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
    // A lookup box is not editable and so has no line edit; there the popup, key and wheel
    // overrides do the locking.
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
        // An ignored key goes on to the parent widget, so a dialog can still act on Enter or Esc
        // while the box is locked.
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
        // setCurrentText does not raise textEdited, so showing the field's text is not taken for
        // typing.
        setCurrentText(field ? field->Text() : QString());
    };
    m_link.OnUpdateData = [this] {
        if (TField* field = m_link.Field())
            field->SetText(currentText());
    };
    m_link.OnStateChange = [this] { SetLockedByData(!m_link.CanModify()); };
    // Called once by hand so that the box starts with the right lock, before the link reports a
    // first change of state.
    m_link.OnStateChange();
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_link.UserChanged(); });
    // Qt makes the first new item current in an empty list; the field's text stays.
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this] {
        // With an edit pending the reset is skipped, as it would replace what the user has typed.
        if (!m_link.Modified())
            m_link.Reset();
    });
    // Picking from the list is a finished change and is committed at once; typing above only marks
    // the link as changed.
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
    // Undoes the base class's setting: the value is a row's key, so text that matches no row could
    // not be stored.
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this] { UserChoseValue(); });
}

// Defined here because the unique_ptr needs the complete ListLink to delete it, and the header
// only declares that class.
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
    // The upper bound covers the blank row of an empty list, which has no key: index 0 with no
    // keys gives Null.
    return index >= 0 && index < m_keys.size() ? m_keys.at(index) : Variant::null();
}

void TLookupComboBox::SetEditValue(const Variant& key)
{
    int found = -1;
    // A Null or unassigned key, like one not in the list, ends with index -1 and nothing chosen.
    // Among duplicate keys the first row wins.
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

QStringList TLookupComboBox::listFieldNames() const
{
    QStringList names;
    // Blank parts are dropped both before and after trimming: "A; ;B" gives A and B.
    for (const QString& name : m_listFieldName.split(u';', Qt::SkipEmptyParts))
        if (const QString trimmed = name.trimmed(); !trimmed.isEmpty())
            names.append(trimmed);
    return names;
}

void TLookupComboBox::SetListColumnCaptions(const QStringList& captions)
{
    m_columnCaptions = captions;
    RefreshList();
}

void TLookupComboBox::SetSorted(bool sorted)
{
    m_sorted = sorted;
    RefreshList();
}

void TLookupComboBox::RefreshList()
{
    // Must be read before the clearing below, which loses both the current index and the keys.
    const Variant chosen = EditValue();
    const QSignalBlocker quiet(this);
    clear();
    m_blankRow = false;
    m_keys.clear();
    TClientDataSet* list = m_listLink->DataSet();
    const bool open = list && list->Active();
    // With the dataset closed no field is looked up, so the box ends up empty; list field names
    // the dataset does not know are skipped.
    TField* keyField = open ? list->FindField(m_keyFieldName) : nullptr;
    QList<TField*> shown;
    for (const QString& name : listFieldNames())
        if (TField* found = open ? list->FindField(name) : nullptr)
            shown.append(found);
    auto* items = qobject_cast<QStandardItemModel*>(model());
    if (keyField && !shown.isEmpty() && items) {
        items->setColumnCount(int(shown.size()));
        // Read through the record switch: the list's cursor stays where it is.
        struct Row
        {
            Variant key;
            QStringList texts;
        };
        QList<Row> rows;
        for (int position = 0; position < list->RecordCount(); ++position) {
            list->withRecord(position, [&] {
                // The fields give this record's values only inside the callback, so key and texts
                // are copied out here.
                Row row{keyField->Value(), {}};
                for (const TField* field : shown)
                    row.texts.append(field->DisplayText());
                rows.append(row);
            });
        }
        if (m_sorted) {
            QCollator collator(QLocale(QLocale::Spanish, QLocale::Argentina));
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            // Whole rows are sorted, so each key moves with its texts. Rows whose first texts
            // compare equal keep the dataset's order.
            std::stable_sort(rows.begin(), rows.end(), [&collator](const Row& left, const Row& right) {
                return collator.compare(left.texts.front(), right.texts.front()) < 0;
            });
        }
        for (const Row& row : rows) {
            // Key and item are added in pairs, so item index and key index stay equal. The item
            // carries only the first text; further ones go into the columns beside it.
            m_keys.append(row.key);
            addItem(row.texts.front());
            for (int column = 1; column < row.texts.size(); ++column)
                items->setItem(count() - 1, column, new QStandardItem(row.texts.at(column)));
        }
        if (shown.size() > 1) {
            QStringList captions = m_columnCaptions;
            // Missing titles come from the fields: with three fields and one caption given,
            // columns 1 and 2 take their display labels.
            for (qsizetype column = captions.size(); column < shown.size(); ++column)
                captions.append(shown.at(column)->DisplayLabel());
            showColumns(captions);
        }
    }
    // Needed even when nothing was chosen, because Qt makes the first item added to an empty box
    // current.
    SetEditValue(chosen);
    // Runs last, so the hook sees the finished list: a field-bound box can now find a key that the
    // earlier list lacked.
    ListRefreshed();
}

// A list of several fields drops down as a table with its titles.
void TLookupComboBox::showColumns(const QStringList& captions)
{
    auto* items = qobject_cast<QStandardItemModel*>(model());
    items->setHorizontalHeaderLabels(captions);
    // The table is made once and kept by later refreshes; only its titles are set again.
    if (qobject_cast<QTableView*>(view()))
        return;
    auto* table = new QTableView;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    setView(table);
}

void TLookupComboBox::showPopup()
{
    if (auto* table = qobject_cast<QTableView*>(view())) {
        table->resizeColumnsToContents();
        // Room for the scroll bar and both frame edges comes on top of the columns: 16 + 2 * 1 +
        // 60 + 120 makes 198.
        int width = table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth();
        for (int column = 0; column < model()->columnCount(); ++column)
            width += table->columnWidth(column);
        table->setMinimumWidth(width);
    }
    // Qt drops down no list without rows, so F4 on an empty list would seem
    // dead: the clerk sees the list open and that there is nothing to choose.
    if (count() == 0 && !IsLocked()) {
        const QSignalBlocker quiet(this);
        addItem(QString());
        if (auto* items = qobject_cast<QStandardItemModel*>(model()))
            items->item(0)->setFlags(Qt::NoItemFlags);
        // Adding the row made it current, so the choice is taken back. m_keys is untouched and
        // ItemCount stays 0.
        setCurrentIndex(-1);
        m_blankRow = true;
    }
    TComboBox::showPopup();
    // The list also closes by a click outside it, which passes by hidePopup.
    if (QWidget* list = view()->parentWidget())
        list->installEventFilter(this);
}

bool TLookupComboBox::eventFilter(QObject* watched, QEvent* event)
{
    // If RefreshList fills the list while it is open, it has reset the flag, and the real rows are
    // not cleared here.
    if (m_blankRow && event->type() == QEvent::Hide && watched == view()->parentWidget()) {
        const QSignalBlocker quiet(this);
        clear();
        m_blankRow = false;
    }
    return TComboBox::eventFilter(watched, event);
}

void TLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    if (!IsLocked() && m_clearKey != 0 && event->key() == m_clearKey && event->modifiers() == Qt::NoModifier) {
        setCurrentIndex(-1);
        // setCurrentIndex does not raise activated, so the hook is called directly.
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
        // With no row chosen EditValue is Null, so clearing the box writes Null.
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
