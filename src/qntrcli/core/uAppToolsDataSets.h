#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/FieldTypes.h"
#include "common/Variant.h"
#include "midas/DataSetTypes.h"

#include <QString>

#include <initializer_list>
#include <vector>

class DataSetTableModel;
class TClientDataSet;
class TFBCustomClientDataSet;
class TField;

// The first and last value of a field in a filtered copy of a dataset.
struct TSerialSelect
{
    QString First;
    QString Last;
};

// A field a window declares on its list, with the title its grid shows.
struct TLabelledField
{
    const char* name;
    TFieldType type;
    int size;
    const char* label;
    TFieldKind kind = fkData;
};

// Declares the fields on the closed dataset, in order, with their titles.
void DeclareLabelledFields(TClientDataSet& DataSet, std::initializer_list<TLabelledField> Fields);

// Routines over the rows of a client dataset that windows of every subsystem
// share. Those that only read work on a clone or a copy, so the caller's
// cursor never moves; on a closed dataset they give their neutral value.

// AgeField := whole years from the row's FEC_NAC to Today; cleared without a
// birth date or with one after Today.
void SetAgeField(TClientDataSet& Row, const QString& AgeField, TDateTime Today);
// The new row's key := the aggregate field "NextID" (the highest key) + 1,
// or 1 when the dataset has no rows yet.
void AssignNextID(TFBCustomClientDataSet* DataSet);
// Sum of the field over a clone of the cursor (UseClone: keeping its index and
// filter) or over a copy of every row, with Filter applied when not empty.
Currency SumCurrencyField(TClientDataSet* DataSet, const QString& FieldName, const QString& Filter, bool UseClone);
// Rows of a copy of the data with Filter applied when not empty.
int CountFiltered(TClientDataSet* DataSet, const QString& Filter);
// The field's first and last value as text in a copy with Filter applied.
void GetFirstLastValues(TClientDataSet* DataSet, const QString& FieldName, const QString& Filter,
                        TSerialSelect& Values);
// False when a row other than KeyValue's has a period sharing a day with
// [Start, End] (both ends count); an empty end, the row's or End, is open.
bool IsPeriodFree(TClientDataSet* DataSet, const QString& StartField, const QString& EndField,
                  const QString& KeyField, TDateTime Start, TDateTime End, const Variant& KeyValue);
// The value is found by a clone of the cursor; the dataset's cursor stays put.
bool LocateInClone(TClientDataSet* DataSet, const QString& FieldName, int Value);
// The field holds First, First + 1, First + 2... in the dataset's order.
bool IsSequentialFrom(TClientDataSet* DataSet, const QString& FieldName, int First);
// No row has a value below 0.
bool HasNoNegative(TClientDataSet* DataSet, const QString& FieldName);
// The cursor is on the dataset's last row (False when it has none).
bool IsOnLastRecord(TClientDataSet* DataSet);
// Writes the running balance of every row into BalanceField and returns the
// closing balance; annulled movements (CTAMOV_EST_ID 0) get 0 and do not count.
Currency CalcRunningBalance(TClientDataSet* DataSet, const QString& DebitField, const QString& CreditField,
                            Currency Opening, const QString& BalanceField);
// Debits less credits summed down the rows a grid shows, in its order and
// filter, one entry per shown row (a group row repeats the sum above it);
// with StateField, a row whose state is 0 adds nothing.
std::vector<Currency> ShownRunningBalances(const DataSetTableModel& Model, const QString& DebitField,
                                           const QString& CreditField, const QString& StateField = QString());
