/*
 * Picks the header text for grid columns by trying sources in turn, ending at the bare field name.
 * The program-wide dictionary is one replaceable function that both caption functions share.
 */
#include "vcl/grid/GridCaptions.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/grid/GridColumn.h"

namespace GridCaptionsUnit {

// Built on the first call, so it exists however early a dictionary is installed.
FieldCaptionDictionary& dictionary()
{
    static FieldCaptionDictionary installed;
    return installed;
}

} // namespace GridCaptionsUnit

void SetFieldCaptionDictionary(FieldCaptionDictionary dictionary)
{
    GridCaptionsUnit::dictionary() = std::move(dictionary);
}

QString GridFieldCaption(const TField* field, const QString& fieldName)
{
    const QString name = field ? field->FieldName() : fieldName;
    // A label equal to the name counts as no caption, so the dictionary is still asked.
    if (field && field->DisplayLabel() != name)
        return field->DisplayLabel();
    // An empty std::function tests false, so without a dictionary the name is used.
    if (const FieldCaptionDictionary& lookUp = GridCaptionsUnit::dictionary()) {
        const QString caption = lookUp(name);
        if (!caption.isEmpty())
            return caption;
    }
    return name;
}

QString GridColumnCaption(const GridColumn& column, const TClientDataSet* dataSet)
{
    if (!column.caption.isEmpty())
        return column.caption;
    if (dataSet) {
        if (const TField* field = dataSet->FindField(column.fieldName))
            return GridFieldCaption(field, column.fieldName);
        if (!dataSet->Active() && !dataSet->ProviderName().isEmpty())
            return QString();
    }
    return GridFieldCaption(nullptr, column.fieldName);
}
