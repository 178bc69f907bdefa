/*
 * Turns a live Qt component into the class name the permission tables know it by, and tests that
 * name against the platform's hierarchy. The component's meta-object chain is climbed until a
 * class with a row in the first table is found; the stored name is then climbed through the second
 * table, which is independent of C++ inheritance. Frames skip the first table and answer from
 * their own meta-object. Both tables are hashed once, on first use, and only read afterwards.
 */
#include "vcl/StoredClassNames.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>

namespace StoredClassNamesUnit {

// Our class -> the stored name of the platform class it stands in for.
struct ClassMapping
{
    // In the ancestry table below this holds a stored name too, the child's, and the next field
    // its parent's.
    const char* ourClass;
    const char* storedClass;
};

// The key must be spelled as the meta-object's className() gives it, namespace included. A class
// without a row takes the stored name of its nearest ancestor that has one, so a control that must
// be told apart needs its own row.
const ClassMapping ourClasses[] = {
    {"TAction", "TAction"},
    {"TActionList", "TActionList"},
    {"TDataSource", "TDataSource"},
    {"TClientDataSet", "TClientDataSet"},
    {"TPageControl", "TcxPageControl"},
    {"TTabSheet", "TcxTabSheet"},
    {"TButton", "TcxButton"},
    {"TLabel", "TcxLabel"},
    {"TGroupBox", "TcxGroupBox"},
    {"TRadioButton", "TRadioButton"},
    {"GridTableView", "TcxGrid"},
    {"TNavBar", "TdxNavBar"},
    {"TNavBarGroup", "TdxNavBarGroup"},
    {"TFrame", "TFrame"},
    {"TTextEdit", "TcxTextEdit"},
    {"TMaskEdit", "TcxMaskEdit"},
    {"TCurrencyEdit", "TcxCurrencyEdit"},
    {"TSpinEdit", "TcxSpinEdit"},
    {"TDateEdit", "TcxDateEdit"},
    {"TCheckBox", "TcxCheckBox"},
    {"TComboBox", "TcxComboBox"},
    {"TLookupComboBox", "TcxLookupComboBox"},
    {"TMemo", "TcxMemo"},
    {"TButtonEdit", "TcxButtonEdit"},
    {"THyperLinkEdit", "TcxHyperLinkEdit"},
    {"TDBTextEdit", "TcxDBTextEdit"},
    {"TDBMaskEdit", "TcxDBMaskEdit"},
    {"TDBCurrencyEdit", "TcxDBCurrencyEdit"},
    {"TDBSpinEdit", "TcxDBSpinEdit"},
    {"TDBDateEdit", "TcxDBDateEdit"},
    {"TDBCheckBox", "TcxDBCheckBox"},
    {"TDBComboBox", "TcxDBComboBox"},
    {"TDBLookupComboBox", "TcxDBLookupComboBox"},
    {"TDBMemo", "TcxDBMemo"},
    {"TDBRichEdit", "TcxDBRichEdit"},
    {"TDBImage", "TcxDBImage"},
    {"TDBBlobEdit", "TcxDBBlobEdit"},
    {"TDBButtonEdit", "TcxDBButtonEdit"},
    {"TDBHyperLinkEdit", "TcxDBHyperLinkEdit"},
    {"TDBLabel", "TcxDBLabel"},
    {"TDBRadioGroup", "TcxDBRadioGroup"},
};

// The platform's hierarchy as far as the permission rules look at it:
// stored class -> its parent's stored name.
const ClassMapping storedAncestry[] = {
    {"TAction", "TCustomAction"},
    {"TcxTextEdit", "TcxCustomTextEdit"},
    {"TcxDBTextEdit", "TcxCustomTextEdit"},
    {"TcxCustomTextEdit", "TcxCustomEdit"},
    {"TcxMaskEdit", "TcxCustomMaskEdit"},
    {"TcxDBMaskEdit", "TcxCustomMaskEdit"},
    {"TcxCustomMaskEdit", "TcxCustomTextEdit"},
    {"TcxCurrencyEdit", "TcxCustomCurrencyEdit"},
    {"TcxDBCurrencyEdit", "TcxCustomCurrencyEdit"},
    {"TcxCustomCurrencyEdit", "TcxCustomTextEdit"},
    {"TcxSpinEdit", "TcxCustomSpinEdit"},
    {"TcxDBSpinEdit", "TcxCustomSpinEdit"},
    {"TcxCustomSpinEdit", "TcxCustomMaskEdit"},
    {"TcxButtonEdit", "TcxCustomButtonEdit"},
    {"TcxDBButtonEdit", "TcxCustomButtonEdit"},
    {"TcxCustomButtonEdit", "TcxCustomMaskEdit"},
    {"TcxDateEdit", "TcxCustomDateEdit"},
    {"TcxDBDateEdit", "TcxCustomDateEdit"},
    {"TcxCustomDateEdit", "TcxCustomPopupEdit"},
    {"TcxDBBlobEdit", "TcxCustomBlobEdit"},
    {"TcxCustomBlobEdit", "TcxCustomPopupEdit"},
    {"TcxCustomPopupEdit", "TcxCustomDropDownEdit"},
    {"TcxComboBox", "TcxCustomComboBox"},
    {"TcxDBComboBox", "TcxCustomComboBox"},
    {"TcxCustomComboBox", "TcxCustomDropDownEdit"},
    {"TcxLookupComboBox", "TcxCustomLookupComboBox"},
    {"TcxDBLookupComboBox", "TcxCustomLookupComboBox"},
    {"TcxCustomLookupComboBox", "TcxCustomLookupEdit"},
    {"TcxCustomLookupEdit", "TcxCustomDropDownEdit"},
    {"TcxCustomDropDownEdit", "TcxCustomMaskEdit"},
    {"TcxMemo", "TcxCustomMemo"},
    {"TcxDBMemo", "TcxCustomMemo"},
    {"TcxDBRichEdit", "TcxCustomRichEdit"},
    {"TcxCustomRichEdit", "TcxCustomMemo"},
    {"TcxCustomMemo", "TcxCustomTextEdit"},
    {"TcxHyperLinkEdit", "TcxCustomHyperLinkEdit"},
    {"TcxDBHyperLinkEdit", "TcxCustomHyperLinkEdit"},
    {"TcxCustomHyperLinkEdit", "TcxCustomTextEdit"},
    {"TcxCheckBox", "TcxCustomCheckBox"},
    {"TcxDBCheckBox", "TcxCustomCheckBox"},
    {"TcxCustomCheckBox", "TcxCustomEdit"},
    {"TcxDBImage", "TcxCustomImage"},
    {"TcxCustomImage", "TcxCustomEdit"},
    {"TcxDBLabel", "TcxCustomLabel"},
    {"TcxCustomLabel", "TcxCustomEdit"},
    {"TcxDBRadioGroup", "TcxCustomRadioGroup"},
    {"TcxCustomRadioGroup", "TcxCustomButtonGroup"},
    {"TcxCustomButtonGroup", "TcxCustomGroupBox"},
    // A radio group is a group box with buttons, so a group box is an editor
    // too: the permission walks reach it.
    {"TcxGroupBox", "TcxCustomGroupBox"},
    {"TcxCustomGroupBox", "TcxCustomEdit"},
};

// A key listed twice keeps its last row, because insert replaces the value.
QHash<QString, QString> tableOf(const ClassMapping* begin, const ClassMapping* end)
{
    QHash<QString, QString> table;
    for (auto it = begin; it != end; ++it)
        table.insert(QString::fromLatin1(it->ourClass), QString::fromLatin1(it->storedClass));
    return table;
}

const QHash<QString, QString>& ourClassTable()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const auto table = tableOf(std::begin(ourClasses), std::end(ourClasses));
    return table;
}

const QHash<QString, QString>& ancestryTable()
{
    static const auto table = tableOf(std::begin(storedAncestry), std::end(storedAncestry));
    return table;
}

} // namespace StoredClassNamesUnit

QString StoredClassName(const QObject* component)
{
    if (!component)
        return {};
    // A frame is stored under its class's parent class, so that every frame
    // made straight from the frame base reads "TFrame".
    if (component->inherits("TFrame")) {
        const QMetaObject* meta = component->metaObject();
        // The base answers for itself, since its superclass would give another name. Past this
        // test the superclass is TFrame or a descendant: with TfrA made from TFrame and TfrB from
        // TfrA, TfrA reads "TFrame" and TfrB reads "TfrA".
        if (qstrcmp(meta->className(), "TFrame") == 0)
            return QStringLiteral("TFrame");
        return UnqualifiedClassName(*meta->superClass());
    }
    const auto& table = StoredClassNamesUnit::ourClassTable();
    // The nearest class wins: a TButtonEdit reads "TcxButtonEdit" at the first step, though its
    // base TTextEdit has a row too.
    for (auto meta = component->metaObject(); meta; meta = meta->superClass()) {
        const auto found = table.constFind(QString::fromLatin1(meta->className()));
        if (found != table.constEnd())
            return *found;
    }
    return {};
}

bool InheritsStoredClass(const QObject* component, const QString& storedClass)
{
    // Our classes that keep the platform's name (TFrame, TAction) answer themselves.
    if (component && component->inherits(storedClass.toLatin1().constData()))
        return true;
    const auto& ancestry = StoredClassNamesUnit::ancestryTable();
    // The hierarchy is a short acyclic chain; the bound only guards a typo in the table.
    QString name = StoredClassName(component);
    // A null component has an empty name and never enters the loop. "TcxDBLookupComboBox" reaches
    // "TcxCustomEdit" at depth 6, by way of the lookup, drop-down, mask and text editors. At most
    // 16 names are compared, so a longer chain would be cut short without notice.
    for (int depth = 0; !name.isEmpty() && depth < 16; ++depth) {
        if (name == storedClass)
            return true;
        // A name with no parent row gives an empty string, which ends the loop.
        name = ancestry.value(name);
    }
    return false;
}

QString UnqualifiedClassName(const QMetaObject& meta)
{
    QString name = QString::fromLatin1(meta.className());
    // The last "::" counts, so nested namespaces all go. In "Clients::TdlgCliente" it sits at 7
    // and the first 9 characters are removed; a name without one stays whole.
    if (const auto scope = name.lastIndexOf(QLatin1String("::")); scope >= 0)
        name.remove(0, scope + 2);
    return name;
}
