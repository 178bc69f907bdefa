/*
 * Totals, counts, checks and fills fields over the rows of client datasets. SumCurrencyField,
 * CountFiltered and the period, sequence and sign checks open a private cursor through OpenOver
 * and drop it on return; the clone flag decides whether they see the dataset's filtered view or
 * its stored rows. IsOnLastRecord and CalcRunningBalance move the dataset's own cursor instead,
 * under a KeptPosition that restores it on every way out. ShownRunningBalances takes its rows from
 * a grid's model, so its sums follow the screen.
 */
#include "qntrcli/core/uAppToolsDataSets.h"

#include "vcl/grid/DataSetTableModel.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "common/VarToolBox.h"

#include <limits>

namespace AppToolsDataSetsUnit {

// A cursor of its own over the dataset's rows: a clone keeps the dataset's
// index and filter, a copy sees every row in the order they were stored.
void OpenOver(TClientDataSet& cursor, TClientDataSet* source, bool clone, const QString& filter)
{
    // The second argument asks for a reset of index and filter, hence the negation: clone = true
    // passes false and keeps both.
    cursor.CloneCursor(source, !clone);
    // With an empty filter a clone goes on using the one it took over from the source; only a
    // given filter is set in its place.
    if (!filter.isEmpty()) {
        cursor.SetFilter(filter);
        cursor.SetFiltered(true);
    }
}

// Disables the dataset's controls and puts its cursor back on the row it was on.
class KeptPosition
{
public:
    explicit KeptPosition(TClientDataSet& dataSet)
        : m_dataSet(dataSet)
        , m_bookmark(dataSet.GetBookmark())
    {
        // The bookmark is taken in the initialiser list, before the controls are disabled, and
        // every later move stays hidden from them until the destructor.
        m_dataSet.DisableControls();
    }
    // A copy would enable the controls a second time for a single disable.
    KeptPosition(const KeptPosition&) = delete;
    KeptPosition& operator=(const KeptPosition&) = delete;
    ~KeptPosition()
    {
        try {
            // The bookmarked row may have gone meanwhile; the cursor then rests on the first row,
            // provided the dataset is still open.
            if (m_dataSet.BookmarkValid(m_bookmark))
                m_dataSet.GotoBookmark(m_bookmark);
            else if (m_dataSet.Active())
                m_dataSet.First();
        } catch (...) {
            // Unwinding from an earlier failure: that one is reported.
        }
        // Outside the try, so a failed move back still leaves the disable and enable calls paired.
        m_dataSet.EnableControls();
    }

private:
    TClientDataSet& m_dataSet;
    TBookmark m_bookmark;
};

bool IsOpen(const TClientDataSet* dataSet)
{
    return dataSet && dataSet->Active();
}

} // namespace AppToolsDataSetsUnit

void SetAgeField(TClientDataSet& Row, const QString& AgeField, TDateTime Today)
{
    const TField* birth = Row.FieldByName(QStringLiteral("FEC_NAC"));
    TField* age = Row.FieldByName(AgeField);
    // Only the dates are compared: a birth stored as today at 15:00 is not taken for a future one
    // when Today says 09:00. The routine neither opens an edit nor posts, leaving both to the
    // caller.
    if (birth->IsNull() || birth->AsDateTime().datePart() > Today.datePart())
        age->Clear();
    else
        age->SetAsInteger(birth->AsDateTime().wholeYearsUntil(Today));
}

void AssignNextID(TFBCustomClientDataSet* DataSet)
{
    using namespace AppToolsDataSetsUnit;
    const Variant highest = DataSet->FieldByName(QStringLiteral("NextID"))->Value();
    // An aggregate over no rows is empty or null, which starts the keys at 1; a highest key of 41
    // gives 42.
    const int next = VarIsEmptyOrNull(highest) ? 1 : VarToInt(highest) + 1;
    DataSet->FieldByName(DataSet->GetKeyField())->SetAsInteger(next);
}

Currency SumCurrencyField(TClientDataSet* DataSet, const QString& FieldName, const QString& Filter, bool UseClone)
{
    using namespace AppToolsDataSetsUnit;
    Currency sum;
    if (!IsOpen(DataSet))
        return sum;
    TClientDataSet cursor;
    OpenOver(cursor, DataSet, UseClone, Filter);
    // The field belongs to the private cursor, so it reads whichever row that cursor has reached;
    // one looked up on DataSet would give the same row's value each time.
    const TField* field = cursor.FieldByName(FieldName);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        sum += field->AsCurrency();
    return sum;
}

int CountFiltered(TClientDataSet* DataSet, const QString& Filter)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet))
        return 0;
    TClientDataSet cursor;
    // Opened as a copy: rows that the dataset's own filter hides are counted too when they match
    // Filter.
    OpenOver(cursor, DataSet, false, Filter);
    return cursor.RecordCount();
}

void GetFirstLastValues(TClientDataSet* DataSet, const QString& FieldName, const QString& Filter,
                        TSerialSelect& Values)
{
    using namespace AppToolsDataSetsUnit;
    // Reset before any early return, so a closed dataset or a filter without matches leaves both
    // texts empty instead of the caller's earlier values.
    Values = TSerialSelect{};
    if (!IsOpen(DataSet))
        return;
    TClientDataSet cursor;
    OpenOver(cursor, DataSet, false, Filter);
    if (cursor.IsEmpty())
        return;
    const TField* field = cursor.FieldByName(FieldName);
    // First and last go by stored order, not by size: rows holding 7, 3, 9 give "7" and "9". A
    // single row gives the same text twice.
    cursor.First();
    Values.First = field->AsString();
    cursor.Last();
    Values.Last = field->AsString();
}

bool IsPeriodFree(TClientDataSet* DataSet, const QString& StartField, const QString& EndField,
                  const QString& KeyField, TDateTime Start, TDateTime End, const Variant& KeyValue)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet))
        return true;
    TClientDataSet cursor;
    // A clone, so rows outside the dataset's current filter do not block the period.
    OpenOver(cursor, DataSet, true, QString());
    const TField* key = cursor.FieldByName(KeyField);
    const TField* startField = cursor.FieldByName(StartField);
    const TField* endField = cursor.FieldByName(EndField);
    // An empty end leaves a period open: it shares a day with every later one.
    const qint64 start = Start.toMSecs();
    const qint64 end = End.value() > 0 ? End.toMSecs() : std::numeric_limits<qint64>::max();
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        // The row being edited would otherwise clash with its own stored period.
        if (key->Value() == KeyValue)
            continue;
        const qint64 rowStart = startField->AsDateTime().toMSecs();
        const qint64 rowEnd = endField->IsNull() || endField->AsDateTime().value() <= 0
                                  ? std::numeric_limits<qint64>::max()
                                  : endField->AsDateTime().toMSecs();
        // Two periods overlap when each starts no later than the other ends. For 1 to 10 January,
        // a row from the 10th to the 20th clashes (10 <= 10 and 1 <= 20), while one from the 11th
        // does not (11 > 10).
        if (rowStart <= end && start <= rowEnd)
            return false;
    }
    return true;
}

bool LocateInClone(TClientDataSet* DataSet, const QString& FieldName, int Value)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet))
        return false;
    TClientDataSet cursor;
    // The clone keeps the filter, so a value present only in a filtered-out row is not found.
    OpenOver(cursor, DataSet, true, QString());
    return cursor.Locate(FieldName, Variant(Value));
}

bool IsSequentialFrom(TClientDataSet* DataSet, const QString& FieldName, int First)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet))
        return true;
    TClientDataSet cursor;
    OpenOver(cursor, DataSet, true, QString());
    const TField* field = cursor.FieldByName(FieldName);
    int expected = First;
    // The expected number advances with the cursor: from First = 1, rows 1, 2, 4 fail at the
    // third, where 3 is expected. A null fails as well, and a dataset without rows passes.
    for (cursor.First(); !cursor.Eof(); cursor.Next(), ++expected) {
        if (field->IsNull() || field->AsInteger() != expected)
            return false;
    }
    return true;
}

bool HasNoNegative(TClientDataSet* DataSet, const QString& FieldName)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet))
        return true;
    TClientDataSet cursor;
    OpenOver(cursor, DataSet, true, QString());
    const TField* field = cursor.FieldByName(FieldName);
    for (cursor.First(); !cursor.Eof(); cursor.Next()) {
        // Zero passes; the first value below it ends the walk.
        if (field->AsCurrency() < Currency())
            return false;
    }
    return true;
}

bool IsOnLastRecord(TClientDataSet* DataSet)
{
    using namespace AppToolsDataSetsUnit;
    if (!IsOpen(DataSet) || DataSet->IsEmpty())
        return false;
    if (DataSet->Eof())
        return true;
    // Eof shows only after a Next that finds no further row, so the real cursor has to try the
    // step. The return value is read before kept is destroyed and moves the cursor back.
    const KeptPosition kept(*DataSet);
    DataSet->Next();
    return DataSet->Eof();
}

Currency CalcRunningBalance(TClientDataSet* DataSet, const QString& DebitField, const QString& CreditField,
                            Currency Opening, const QString& BalanceField)
{
    using namespace AppToolsDataSetsUnit;
    Currency balance = Opening;
    if (!IsOpen(DataSet))
        return balance;
    // The walk uses the dataset itself, since the balances are written into its rows; its current
    // index and filter therefore decide the order and which rows count.
    const KeptPosition kept(*DataSet);
    const TField* state = DataSet->FieldByName(QStringLiteral("CTAMOV_EST_ID"));
    const TField* debit = DataSet->FieldByName(DebitField);
    const TField* credit = DataSet->FieldByName(CreditField);
    TField* rowBalance = DataSet->FieldByName(BalanceField);
    // With an opening of 100, a debit of 50, an annulled 30 and a credit of 20, the rows show 150,
    // 0 and 130, and 130 is returned.
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        // An annulled movement keeps its place in the list but moves no money.
        if (state->AsInteger() != 0)
            balance += debit->AsCurrency() - credit->AsCurrency();
        const Currency shown = state->AsInteger() != 0 ? balance : Currency();
        // A row already showing its balance is left as it is: every edit
        // keeps a version of the row.
        if (!rowBalance->IsNull() && rowBalance->AsCurrency() == shown)
            continue;
        DataSet->Edit();
        rowBalance->SetAsCurrency(shown);
        DataSet->Post();
    }
    return balance;
}

std::vector<Currency> ShownRunningBalances(const DataSetTableModel& Model, const QString& DebitField,
                                           const QString& CreditField, const QString& StateField)
{
    // Sized and zeroed first, so that a missing or closed dataset still yields one entry per shown
    // row.
    std::vector<Currency> balances(size_t(Model.rowCount()), Currency());
    TClientDataSet* rows = Model.DataSet();
    if (!rows || !rows->Active())
        return balances;
    const TField* debit = rows->FieldByName(DebitField);
    const TField* credit = rows->FieldByName(CreditField);
    // Without a state field the pointer stays null and the lambda below counts every record.
    const TField* state = StateField.isEmpty() ? nullptr : rows->FieldByName(StateField);
    Currency balance;
    for (int shown = 0; shown < Model.rowCount(); ++shown) {
        const int position = Model.PositionOfRow(shown);
        // A negative position is a row without a record and adds nothing: a debit of 100, a group
        // row and a credit of 30 give 100, 100, 70.
        if (position >= 0)
            balance += rows->withRecord(position, [&] {
                return !state || state->AsInteger() != 0 ? debit->AsCurrency() - credit->AsCurrency() : Currency();
            });
        balances[size_t(shown)] = balance;
    }
    return balances;
}

void DeclareLabelledFields(TClientDataSet& DataSet, std::initializer_list<TLabelledField> Fields)
{
    for (const TLabelledField& declared : Fields) {
        TField* field = DataSet.AddField(QString::fromLatin1(declared.name), declared.type, declared.size, declared.kind);
        // Labels are read as UTF-8, unlike the Latin-1 names, so accented titles must be UTF-8 in
        // the caller's source.
        field->SetDisplayLabel(QString::fromUtf8(declared.label));
    }
}
