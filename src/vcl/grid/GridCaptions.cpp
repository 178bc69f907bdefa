#include "vcl/grid/GridCaptions.h"

#include "midas/Field.h"

namespace GridCaptionsUnit {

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
    if (field && field->DisplayLabel() != name)
        return field->DisplayLabel();
    if (const FieldCaptionDictionary& lookUp = GridCaptionsUnit::dictionary()) {
        const QString caption = lookUp(name);
        if (!caption.isEmpty())
            return caption;
    }
    return name;
}
