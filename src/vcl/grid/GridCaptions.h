#pragma once

#include <QString>

#include <functional>

class TClientDataSet;
class TField;
struct GridColumn;

// The program's dictionary of captions for its field names: a grid column
// whose definition and field give no caption of their own shows the
// dictionary's, so that a clerk never reads a field's name as a header.
using FieldCaptionDictionary = std::function<QString(const QString& fieldName)>;
void SetFieldCaptionDictionary(FieldCaptionDictionary dictionary);

// The header of a column over the field (null while its dataset is closed
// and lacks it): the field's display label, else the dictionary's caption,
// else the name.
QString GridFieldCaption(const TField* field, const QString& fieldName);

// The header of a grid column over dataSet: its own caption, else its field's
// (a closed dataset's declared fields count). A column a server's dataset has
// yet to bring shows nothing until it comes: a guess would change under the
// clerk's eyes at the first search.
QString GridColumnCaption(const GridColumn& column, const TClientDataSet* dataSet);
