/*
 * Gives formulas a restricted view of a client dataset and its fields. A dataset wrapper accepts a
 * short list of methods and reads or writes fields by indexed name, while FieldByName hands out a
 * second wrapper for a single field. Both check their dataset pointer whenever they reach for the
 * data and raise if it is null. The field wrapper keeps a field name, not a field, and resolves it
 * on each use. Member names are matched without regard to case, and anything outside the supported
 * set ends in an error.
 */
#include "script/ScriptDataSetObject.h"

#include "midas/ClientDataSet.h"
#include "common/Exceptions.h"

namespace ScriptDataSetObjectDetail {

bool is(const QString& name, const char* member)
{
    return name.compare(QLatin1String(member), Qt::CaseInsensitive) == 0;
}

[[noreturn]] void datasetGone()
{
    throw EDatabaseError(QStringLiteral("El conjunto de datos publicado a la fórmula ya no existe"));
}

// Exactly one index is accepted, and it is taken as a name: a number is turned into text and
// looked up as such, not used as a position.
QString fieldNameOf(const VariantArray& indexes)
{
    if (indexes.size() != 1)
        throw EVariantError(QStringLiteral("Se esperaba el nombre de un campo"));
    return indexes.first().toString();
}

// What formulas may do with a module's dataset: walk it, edit and post rows
// and reach its fields. Deleting, inserting, closing or moving elsewhere is
// the module's business, never a formula's.
const char* const DataSetMethods[] = {"First", "Next", "Edit", "Post", "Eof", "FieldByName"};

} // namespace ScriptDataSetObjectDetail

ScriptDataSetObject::ScriptDataSetObject(TClientDataSet* dataSet) : m_dataSet(dataSet) {}

// The variant shares ownership of the new wrapper, not of the dataset behind it. The pointer is
// converted to the base type VariantObject explicitly.
Variant ScriptDataSetObject::wrap(TClientDataSet* dataSet)
{
    return Variant(std::shared_ptr<VariantObject>(std::make_shared<ScriptDataSetObject>(dataSet)));
}

TClientDataSet& ScriptDataSetObject::dataSet() const
{
    if (!m_dataSet)
        ScriptDataSetObjectDetail::datasetGone();
    return *m_dataSet;
}

QString ScriptDataSetObject::className() const
{
    return QStringLiteral("TFBClientDataSet");
}

void ScriptDataSetObject::refuse(const QString& name) const
{
    // Naming the dataset goes through dataSet(), so if the pointer is null the error about the
    // missing dataset is raised in place of this one.
    throw EVariantError(QStringLiteral("Las fórmulas no pueden usar '%1' del conjunto de datos %2: solo First, Next, "
                                       "Edit, Post, Eof y sus campos")
                            .arg(name, dataSet().objectName()));
}

// The dataset exposes no properties at all, so reading any name is refused; setProperty does the
// same for writing.
Variant ScriptDataSetObject::property(const QString& name) const
{
    refuse(name);
}

void ScriptDataSetObject::setProperty(const QString& name, const Variant&)
{
    refuse(name);
}

bool ScriptDataSetObject::hasMethod(const QString& name) const
{
    for (const char* method : ScriptDataSetObjectDetail::DataSetMethods) {
        if (ScriptDataSetObjectDetail::is(name, method))
            return true;
    }
    return false;
}

Variant ScriptDataSetObject::callMethod(const QString& name, VariantArray& args)
{
    using ScriptDataSetObjectDetail::is;
    // Fetched first, so a missing dataset is reported before any complaint about the method or its
    // arguments.
    TClientDataSet& target = dataSet();
    // Handled ahead of the others because it is the only method that takes an argument.
    if (is(name, "FieldByName")) {
        if (args.size() != 1)
            throw EVariantError(QStringLiteral("FieldByName espera el nombre de un campo"));
        const QString fieldName = args.first().toString();
        target.FieldByName(fieldName); // raises for an unknown field, naming it
        return Variant(std::shared_ptr<VariantObject>(std::make_shared<ScriptFieldObject>(&target, fieldName)));
    }
    // Names outside DataSetMethods stop here, which the final else below relies on.
    if (!hasMethod(name))
        refuse(name);
    if (!args.isEmpty())
        throw EVariantError(QStringLiteral("'%1' no lleva parámetros").arg(name));
    if (is(name, "Eof"))
        return target.Eof();
    // Post has no test of its own: it is what remains after the other names. A method added to
    // DataSetMethods without a branch here would therefore post the row.
    if (is(name, "First"))
        target.First();
    else if (is(name, "Next"))
        target.Next();
    else if (is(name, "Edit"))
        target.Edit();
    else
        target.Post();
    return Variant();
}

Variant ScriptDataSetObject::indexedValue(const VariantArray& indexes) const
{
    return dataSet().FieldByName(ScriptDataSetObjectDetail::fieldNameOf(indexes))->Value();
}

void ScriptDataSetObject::setIndexedValue(const VariantArray& indexes, const Variant& value)
{
    dataSet().FieldByName(ScriptDataSetObjectDetail::fieldNameOf(indexes))->SetValue(value);
}

ScriptFieldObject::ScriptFieldObject(TClientDataSet* dataSet, const QString& fieldName)
    : m_dataSet(dataSet), m_fieldName(fieldName)
{
}

TField& ScriptFieldObject::field() const
{
    if (!m_dataSet)
        ScriptDataSetObjectDetail::datasetGone();
    // Looked up again on every access, so the wrapper never holds a TField pointer between calls.
    return *m_dataSet->FieldByName(m_fieldName);
}

Variant ScriptFieldObject::property(const QString& name) const
{
    using ScriptDataSetObjectDetail::is;
    const TField& target = field();
    // Value and AsVariant are two names for the same thing, here and in setProperty.
    if (is(name, "Value") || is(name, "AsVariant"))
        return target.Value();
    if (is(name, "AsString"))
        return target.AsString();
    if (is(name, "AsInteger"))
        return target.AsInteger();
    if (is(name, "AsFloat"))
        return target.AsFloat();
    if (is(name, "AsCurrency"))
        return target.AsCurrency();
    if (is(name, "AsDateTime"))
        return target.AsDateTime();
    if (is(name, "AsBoolean"))
        return target.AsBoolean();
    if (is(name, "IsNull"))
        return target.IsNull();
    if (is(name, "Text"))
        return target.Text();
    if (is(name, "DisplayText"))
        return target.DisplayText();
    if (is(name, "FieldName"))
        return target.FieldName();
    unknownMember(name);
}

void ScriptFieldObject::setProperty(const QString& name, const Variant& value)
{
    using ScriptDataSetObjectDetail::is;
    // Fewer names than property() accepts: IsNull, DisplayText and FieldName can be read but not
    // set. Text and AsString are read separately but written alike, as a string.
    TField& target = field();
    if (is(name, "Value") || is(name, "AsVariant"))
        target.SetValue(value);
    else if (is(name, "AsString") || is(name, "Text"))
        target.SetAsString(value.toString());
    else if (is(name, "AsInteger"))
        target.SetAsInteger(value.toInt());
    else if (is(name, "AsFloat"))
        target.SetAsFloat(value.toDouble());
    else if (is(name, "AsCurrency"))
        target.SetAsCurrency(value.toCurrency());
    else if (is(name, "AsDateTime"))
        target.SetAsDateTime(value.toDateTime());
    else if (is(name, "AsBoolean"))
        target.SetAsBoolean(value.toBool());
    else
        unknownMember(name);
}

bool ScriptFieldObject::hasMethod(const QString& name) const
{
    return ScriptDataSetObjectDetail::is(name, "Clear");
}

Variant ScriptFieldObject::callMethod(const QString& name, VariantArray& args)
{
    // Clear is the only method and takes no arguments; passing some is treated like an unknown
    // name, before the field is touched.
    if (!ScriptDataSetObjectDetail::is(name, "Clear") || !args.isEmpty())
        unknownMember(name);
    field().Clear();
    return Variant();
}
