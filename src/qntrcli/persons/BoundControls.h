#pragma once

#include "midas/DataLink.h"
#include "vcl/ComboBoxes.h"
#include "vcl/FieldDataLink.h"

#include <QString>

class QWidget;

// Editors of the person windows, each created as a component of its form and
// bound to a field of a data source.
namespace BoundControls {

template <class Edit, class Form>
Edit* Bound(Form& form, const QString& name, QWidget* parent, TDataSource* source, const char* fieldName)
{
    auto* edit = form.template CreateComponent<Edit>(name, parent);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// A combo box that stores the key of a row of list and shows its shown field.
template <class Form>
TDBLookupComboBox* BoundLookup(Form& form, const QString& name, QWidget* parent, TDataSource* source,
                               const char* fieldName, TDataSource* list, const QString& key, const QString& shown)
{
    auto* box = Bound<TDBLookupComboBox>(form, name, parent, source, fieldName);
    box->SetListSource(list);
    box->SetKeyFieldNames(key);
    box->SetListFieldNames(shown);
    return box;
}

// A data source the form owns over a dataset (a lookup list of TMDL).
template <class Form>
TDataSource* SourceOf(Form& form, const QString& name, TClientDataSet* dataSet)
{
    auto* source = form.template CreateComponent<TDataSource>(name, &form);
    source->SetDataSet(dataSet);
    return source;
}

} // namespace BoundControls
