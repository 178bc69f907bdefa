#pragma once

#include "common/FieldTypes.h"
#include "midas/DataSetTypes.h"

#include <QString>

#include <cstddef>
#include <initializer_list>

class TClientDataSet;
class TField;

// How the data modules declare their datasets' fields and reach them by a
// literal name.
namespace DataModuleFields {

struct FieldSpec
{
    const char* name;
    TFieldType type;
    int size = 0;
    TFieldKind kind = fkData;
};

void addFields(TClientDataSet& dataSet, std::initializer_list<FieldSpec> fields);
template <std::size_t N>
void addFields(TClientDataSet& dataSet, const FieldSpec (&fields)[N])
{
    for (const FieldSpec& declared : fields)
        addFields(dataSet, {declared});
}
// A dataset shown through a nested field of its master.
void nestUnder(TClientDataSet& master, const char* fieldName, TClientDataSet& detail);
void addParam(TClientDataSet& dataSet, const char* name);
// The ledger-account assignments of a business object (CBL_BZO) with the
// texts their frame shows.
void addLedgerAssignmentFields(TClientDataSet& dataSet);

// A list's CUIT reads with its dashes (20-25123456-7); editors and the
// values the program passes on keep the eleven digits the server stores.
void showCuitWithDashes(TClientDataSet& dataSet);

TField* field(const TClientDataSet& dataSet, const char* name);
QString text(const TClientDataSet& dataSet, const char* name);
void setFlags(TClientDataSet& dataSet, std::initializer_list<const char*> names, const char* value);
void setZero(TClientDataSet& dataSet, std::initializer_list<const char*> names);
void zeroWhenEmpty(TClientDataSet& dataSet, std::initializer_list<const char*> names);
// The next order of a list: the aggregate holding its highest + 1, or 1 for
// an empty one.
int nextFromAggregate(TClientDataSet& dataSet, const char* aggregate);

} // namespace DataModuleFields
