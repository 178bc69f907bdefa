/*
 * Joins the names of the fields flagged pfInKey with semicolons, going by the flag alone and
 * ignoring other properties.
 */
#include "midas/KeyFieldName.h"

#include "midas/ClientDataSet.h"

#include <QStringList>

QString GetKeyFieldName(const TClientDataSet& DataSet)
{
    QStringList names;
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        const TField* field = DataSet.Fields(i);
        if (field->HasProviderFlag(pfInKey))
            names << field->FieldName();
    }
    return names.join(u';');
}
