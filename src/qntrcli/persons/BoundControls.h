#pragma once

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/FieldDataLink.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <utility>

class QWidget;

// The parts windows are built from: editors created as components of their
// form and bound to a field of a data source, data sources, labels, actions.
namespace BoundControls {

template <class Edit, class Form>
Edit* Bound(Form& form, const QString& name, QWidget* parent, TDataSource* source, const char* fieldName)
{
    auto* edit = form.template CreateComponent<Edit>(name, parent);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// The row's default flag (DEFECTO, "S" or "N"), on a row of its own.
template <class Form>
TDBCheckBox* AddDefaultFlag(Form& form, QFormLayout* layout, QWidget* parent, TDataSource* source)
{
    auto* flag = Bound<TDBCheckBox>(form, QStringLiteral("chkDefecto"), parent, source, "DEFECTO");
    flag->setText(QStringLiteral("Predeterminado :"));
    layout->addRow(flag);
    return flag;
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

// The text a lookup shows into the row's field that names the choice, so
// that the owner's list reads the name before the server sends it; cleared
// when nothing is chosen.
inline void CopyShownText(const TLookupComboBox& box, TClientDataSet& row, const char* fieldName)
{
    TField* name = row.FieldByName(QString::fromLatin1(fieldName));
    if (box.EditValue().isEmptyOrNull())
        name->Clear();
    else
        name->SetAsString(box.currentText());
}

// A data source the form owns over a dataset (a lookup list of TMDL).
template <class Form>
TDataSource* SourceOf(Form& form, const QString& name, TClientDataSet* dataSet)
{
    auto* source = form.template CreateComponent<TDataSource>(name, &form);
    source->SetDataSet(dataSet);
    return source;
}

// A caption whose mnemonic moves the focus to buddy.
inline TLabel* BuddyLabel(QWidget* parent, const QString& caption, QWidget* buddy)
{
    auto* label = new TLabel(caption, parent);
    label->setBuddy(buddy);
    return label;
}

// An action of the form's list with its shortcut.
template <class Form>
TAction* ShortcutAction(Form& form, const QString& name, const QString& caption, const QKeySequence& key)
{
    TAction* action = form.CreateAction(name, caption);
    action->SetShortCut(key);
    return action;
}

// An action of the form's list with its shortcut, enabled while enabled
// holds (always when unset) and run only then, whether its key or its button
// reached it.
template <class Form>
TAction* GuardedAction(Form& form, const QString& name, const QString& caption, const QKeySequence& key,
                       std::function<bool()> enabled, std::function<void()> run)
{
    TAction* action = ShortcutAction(form, name, caption, key);
    action->SetOnExecute([enabled, run = std::move(run)](TAction&) {
        if (!enabled || enabled())
            run();
    });
    if (enabled)
        action->SetOnUpdate([enabled = std::move(enabled)](TAction& self) { self.SetEnabled(enabled()); });
    return action;
}

} // namespace BoundControls
