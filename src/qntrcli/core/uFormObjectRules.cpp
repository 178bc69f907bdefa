/*
 * Applies group permissions to a form's components and reports required values that are missing.
 * ApplyFormObjectLevels matches components to registry entries by name, ObjectLevel works out the
 * user's level, and ApplyObjectLevel hides, detaches or disables the component.
 * RequiredObjectErrors uses the same name match and gathers one line for each missing value. Many
 * rules depend on the stored class name, so the kind lists must agree with what StoredClassName
 * returns.
 */
#include "qntrcli/core/uFormObjectRules.h"

#include "vcl/Actions.h"
#include "midas/ClientDataSet.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CustomEdit.h"
#include "midas/DataLink.h"
#include "vcl/FieldDataLink.h"
#include "vcl/Frame.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/SpinEdits.h"
#include "vcl/StoredClassNames.h"
#include "vcl/TextEdits.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace FormObjectRulesUnit {

// A null or empty stored set shares no group with anyone, so such an entry gives no level and
// requires nothing.
bool sharesGroup(const Variant& StoredSet, const TGroupSet& UserGroups)
{
    if (StoredSet.isEmptyOrNull())
        return false;
    return FlagsIntersect(StrToFlags(StoredSet.toBytes()), UserGroups);
}

// Compares the run-time class name alone: a subclass with its own Q_OBJECT does not match, unlike
// with qobject_cast. The static casts in applyPrivate rely on this check.
bool isExactly(const QObject* Component, const char* ClassName)
{
    return qstrcmp(Component->metaObject()->className(), ClassName) == 0;
}

// Looks at the component's own stored name only; inheritsAny is the test that accepts descendants
// too.
bool storedClassIn(const QObject* Component, const QStringList& StoredClasses)
{
    return StoredClasses.contains(StoredClassName(Component));
}

// The kinds whose binding a private level cuts; other bound kinds keep theirs.
const QStringList privateBoundKinds = {
    QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TcxDBMaskEdit"),
    QStringLiteral("TcxDBCurrencyEdit"),   QStringLiteral("TcxDBDateEdit"),
    QStringLiteral("TcxDBCheckBox"),       QStringLiteral("TcxDBLabel"),
    QStringLiteral("TcxDBImage"),          QStringLiteral("TcxDBMemo"),
    QStringLiteral("TcxDBTextEdit"),       QStringLiteral("TcxDBComboBox"),
    QStringLiteral("TcxDBHyperLinkEdit"),  QStringLiteral("TcxDBBlobEdit"),
};

// The bound kinds whose missing value a required object reports.
const QStringList requiredBoundKinds = {
    QStringLiteral("TcxDBLookupComboBox"), QStringLiteral("TcxDBMaskEdit"),
    QStringLiteral("TcxDBCurrencyEdit"),   QStringLiteral("TcxDBDateEdit"),
    QStringLiteral("TcxDBCheckBox"),       QStringLiteral("TcxDBImage"),
    QStringLiteral("TcxDBSpinEdit"),       QStringLiteral("TcxDBMemo"),
    QStringLiteral("TcxDBTextEdit"),       QStringLiteral("TcxDBComboBox"),
    QStringLiteral("TcxDBBlobEdit"),
};

// Kinds where an empty text in a string field is as missing as a null.
const QStringList textBoundKinds = {
    QStringLiteral("TcxDBMaskEdit"), QStringLiteral("TcxDBMemo"),
    QStringLiteral("TcxDBTextEdit"), QStringLiteral("TcxDBBlobEdit"),
};

// A component must descend from one of these to receive a level in ApplyFormObjectLevels.
// PermissionObjectList offers the same kinds, plus data sources.
const QStringList permissionCandidates = {
    QStringLiteral("TcxCustomEdit"), QStringLiteral("TCustomAction"), QStringLiteral("TcxTabSheet"),
    QStringLiteral("TFrame"),        QStringLiteral("TdxNavBarGroup"), QStringLiteral("TRadioButton"),
};

bool inheritsAny(const QObject* Component, const QStringList& StoredClasses)
{
    for (const QString& storedClass : StoredClasses)
        if (InheritsStoredClass(Component, storedClass))
            return true;
    return false;
}

// Ignores case, and the first of several equal names wins. An unnamed component matches nothing,
// not even an entry with an empty name. The result points into Objects, so it holds only while
// that list is unchanged.
const TFormObject* findObject(const TFormObjects& Objects, const QString& Name)
{
    if (Name.isEmpty())
        return nullptr;
    for (const TFormObject& object : Objects)
        if (object.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &object;
    return nullptr;
}

// Every kind named here becomes read-only. The mask, currency, text and spin editors also hide
// their characters, and the button editor loses its buttons. A kind not named here stays as it
// was.
void applyPrivateToUnboundEditor(QObject* Component, TCustomEdit& Edit)
{
    const QString kind = StoredClassName(Component);
    if (kind == QLatin1String("TcxLookupComboBox") || kind == QLatin1String("TcxDateEdit")
        || kind == QLatin1String("TcxCheckBox") || kind == QLatin1String("TcxMemo")) {
        Edit.SetReadOnly(true);
    } else if (kind == QLatin1String("TcxMaskEdit") || kind == QLatin1String("TcxCurrencyEdit")
               || kind == QLatin1String("TcxTextEdit")) {
        if (auto* text = qobject_cast<TTextEdit*>(Component))
            text->SetPasswordChars(true);
        Edit.SetReadOnly(true);
    } else if (kind == QLatin1String("TcxSpinEdit")) {
        if (auto* spin = qobject_cast<TSpinEdit*>(Component))
            spin->SetPasswordChars(true);
        Edit.SetReadOnly(true);
    } else if (kind == QLatin1String("TcxButtonEdit")) {
        Edit.SetReadOnly(true);
        if (auto* button = qobject_cast<TButtonEdit*>(Component))
            button->SetButtonsVisible(false);
    }
}

// The first matching case wins, and the order matters: a bound editor is settled before the
// unbound rules, so one whose kind is not in privateBoundKinds returns unchanged instead of being
// masked or locked further down.
void applyPrivate(QObject* Component)
{
    auto* edit = dynamic_cast<TCustomEdit*>(Component);
    if (edit && edit->DataBinding()) {
        if (storedClassIn(Component, privateBoundKinds)) {
            // Without a data source the editor is detached from the record, so it is no longer a
            // way to the private value. The record itself is not touched.
            edit->DataBinding()->SetDataSource(nullptr);
            if (auto* link = qobject_cast<THyperLinkEdit*>(Component))
                link->OnStartClick = nullptr;
        }
        return;
    }
    if (isExactly(Component, "TAction")) {
        auto* action = static_cast<TAction*>(Component);
        action->SetVisible(false);
        // Hiding does not stop code from triggering the action, so its handler is removed too.
        action->SetOnExecute(nullptr);
        return;
    }
    if (isExactly(Component, "TTabSheet")) {
        auto* sheet = static_cast<TTabSheet*>(Component);
        sheet->SetTabVisible(false);
        // Hiding the last visible page would leave an empty control. With two private pages, the
        // first call leaves a count of 1 and the control stays; the second leaves 0 and the
        // control goes as well.
        if (sheet->PageControl() && sheet->PageControl()->VisibleTabCount() == 0)
            sheet->PageControl()->hide();
        return;
    }
    if (isExactly(Component, "TNavBarGroup")) {
        static_cast<QWidget*>(Component)->hide();
        return;
    }
    if (edit) {
        applyPrivateToUnboundEditor(Component, *edit);
        return;
    }
    // What remains is decided by the stored name: radio buttons and group boxes are hidden whole,
    // and other components are left alone.
    const QString kind = StoredClassName(Component);
    if (kind == QLatin1String("TRadioButton") || kind == QLatin1String("TcxGroupBox")) {
        if (auto* widget = qobject_cast<QWidget*>(Component))
            widget->hide();
    }
}

// Keeps the component in view but stops its use. The casts accept subclasses, unlike the exact
// class checks of applyPrivate.
void applyProtected(QObject* Component)
{
    // A navigation group has no enabled state of its own: it is folded.
    if (auto* group = qobject_cast<TNavBarGroup*>(Component)) {
        group->SetExpanded(false);
        return;
    }
    if (auto* action = qobject_cast<TAction*>(Component)) {
        action->SetEnabled(false);
        // Later code may enable the action again; without a handler that does not bring the
        // command back.
        action->SetOnExecute(nullptr);
        return;
    }
    if (auto* widget = qobject_cast<QWidget*>(Component))
        widget->setEnabled(false);
    // There is no return after the widget case, so a frame gets here as well. Editors disabled one
    // by one stay disabled in Qt even if the frame is enabled again later.
    if (auto* frame = qobject_cast<TFrame*>(Component)) {
        const auto& components = frame->Components();
        for (int i = 1; i < components.size(); ++i) {
            auto* widget = qobject_cast<QWidget*>(components.at(i));
            if (widget && InheritsStoredClass(widget, QStringLiteral("TcxCustomEdit")))
                widget->setEnabled(false);
        }
    }
}

bool isStringField(const TField& Field)
{
    const auto type = Field.DataType();
    return type == ftString || type == ftFixedChar || type == ftWideString;
}

// Returns the line to report, or an empty text when nothing is missing or the component is of a
// kind that is not checked. The registry caption is preferred as the name; without it the
// dataset's object name or the field's display label is used.
QString missingValueLine(QObject* Component, const TFormObject& Object)
{
    if (auto* source = qobject_cast<TDataSource*>(Component)) {
        TClientDataSet* dataSet = source->DataSet();
        // A required data source needs at least one row: no dataset, a closed one and an empty one
        // all count as missing.
        if (dataSet && dataSet->Active() && !dataSet->IsEmpty())
            return {};
        const QString name = !Object.Caption.isEmpty() ? Object.Caption
                             : dataSet                ? dataSet->objectName()
                                                      : QString();
        return QStringLiteral("- Debe cargar al menos un registro para [%1] ").arg(name);
    }
    auto* edit = dynamic_cast<TCustomEdit*>(Component);
    if (!edit || !edit->DataBinding() || !storedClassIn(Component, requiredBoundKinds))
        return {};
    TField* field = edit->DataBinding()->Field();
    // An editor whose binding has no field cannot be judged, so it reports nothing.
    if (!field)
        return {};
    bool missing = field->IsNull();
    // An empty string in a TcxDBTextEdit on an ftString field is missing, but the same value in a
    // TcxDBComboBox passes, because that kind is not in textBoundKinds.
    if (!missing && storedClassIn(Component, textBoundKinds) && isStringField(*field))
        missing = field->AsString().isEmpty();
    if (!missing)
        return {};
    const QString name = Object.Caption.isEmpty() ? field->DisplayLabel() : Object.Caption;
    return QStringLiteral("- Debe especificar un valor para [%1] ").arg(name);
}

} // namespace FormObjectRulesUnit

// The highest matching level wins, whatever the order of the entries: a user in two groups with
// levels 1 and 2 gets the 2. Belonging to more groups can therefore raise the level but not lower
// it. With no match the result is vlNone.
int ObjectLevel(const TFormObject& Object, const TGroupSet& UserGroups)
{
    int level = vlNone;
    for (const TFormObjectPermission& permission : Object.Permissions) {
        if (FormObjectRulesUnit::sharesGroup(permission.Grupo, UserGroups))
            level = std::max(level, permission.NivelVisibilidad);
    }
    return level;
}

bool ObjectRequired(const TFormObject& Object, const TGroupSet& UserGroups)
{
    return FormObjectRulesUnit::sharesGroup(Object.RequiredGroups, UserGroups);
}

// Levels other than vlPrivate and vlProtected change nothing. No step here restores a component,
// so applying a lower level later does not undo an earlier one.
void ApplyObjectLevel(QObject* Component, int Level)
{
    if (!Component)
        return;
    if (Level == vlPrivate)
        FormObjectRulesUnit::applyPrivate(Component);
    else if (Level == vlProtected)
        FormObjectRulesUnit::applyProtected(Component);
}

void ApplyFormObjectLevels(const QList<QObject*>& Components, const TFormObjects& Objects,
                           const TGroupSet& UserGroups)
{
    using namespace FormObjectRulesUnit;
    if (Objects.isEmpty())
        return;
    // A copy: hiding a page may not, but a handler might, change the registry.
    const QList<QObject*> walk = Components;
    for (QObject* component : walk) {
        // A component of another kind is skipped even when the registry has an entry with its
        // name.
        if (!inheritsAny(component, permissionCandidates))
            continue;
        if (const TFormObject* object = findObject(Objects, component->objectName()))
            ApplyObjectLevel(component, ObjectLevel(*object, UserGroups));
    }
}

// Each line is preceded by a line break, so the text begins with one and can follow a heading
// directly. An empty result means that no required value is missing.
QString RequiredObjectErrors(const QList<QObject*>& Components, const TFormObjects& Objects,
                             const TGroupSet& UserGroups)
{
    using namespace FormObjectRulesUnit;
    QString text;
    for (QObject* component : Components) {
        // Data sources pass beside the editors because a required one asks for rows rather than
        // for a field value.
        if (!InheritsStoredClass(component, QStringLiteral("TcxCustomEdit"))
            && !qobject_cast<TDataSource*>(component))
            continue;
        const TFormObject* object = findObject(Objects, component->objectName());
        if (!object || !ObjectRequired(*object, UserGroups))
            continue;
        const QString line = missingValueLine(component, *object);
        if (!line.isEmpty())
            text += QStringLiteral("\r\n") + line;
    }
    return text;
}

// Gives name and stored class in component order. Unnamed components are left out because registry
// entries are found by name; data sources are included because they can be required, though
// ApplyFormObjectLevels gives levels only to the candidate kinds.
QList<QPair<QString, QString>> PermissionObjectList(const QList<QObject*>& Components)
{
    using namespace FormObjectRulesUnit;
    QList<QPair<QString, QString>> list;
    for (QObject* component : Components) {
        if (component->objectName().isEmpty())
            continue;
        if (inheritsAny(component, permissionCandidates) || qobject_cast<TDataSource*>(component))
            list.append({component->objectName(), StoredClassName(component)});
    }
    return list;
}
