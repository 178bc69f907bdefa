/*
 * Looks for a duplicate value in a field given by name, walking a cloned cursor so that the row
 * being saved stays current in Rows.
 */
#include "qntrcli/services/AgreementLists.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

namespace AgreementLists {

bool OtherRowHas(TClientDataSet& Rows, const char* KeyField, const char* Field, const Variant& Value)
{
    const QString key = QString::fromLatin1(KeyField);
    const QString field = QString::fromLatin1(Field);
    // A row being inserted is not among the posted ones yet.
    const bool inserting = Rows.State() == dsInsert;
    // Rows must stand on the row being saved; during an edit, a match under this key is that row
    // itself.
    const Variant own = Rows.FieldByName(key)->Value();
    TClientDataSet cursor;
    cursor.CloneCursor(&Rows, true);
    for (cursor.First(); !cursor.Eof(); cursor.Next())
        if (cursor.FieldByName(field)->Value() == Value && (inserting || !(cursor.FieldByName(key)->Value() == own)))
            return true;
    return false;
}

} // namespace AgreementLists
