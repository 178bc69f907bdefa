/*
 * Evaluates the expression nodes of a compiled formula against a ScriptRunContext. eval yields a
 * node's value, assign writes through it to a variable, element or member, and reference gives a
 * pointer to the stored value so that array elements change in place. Calls to routines, host
 * functions and builtins evaluate their arguments first, run, and then assign by-reference
 * arguments back to the caller's expressions. Values the run keeps go through context.store, and
 * growing strings and arrays are announced with reserveTemporary before they are built.
 */
#include "script/ScriptExpressions.h"

#include "script/ScriptBuiltins.h"
#include "script/ScriptErrors.h"
#include "script/ScriptObject.h"
#include "script/ScriptProgram.h"
#include "script/ScriptStatements.h"

#include "common/Exceptions.h"

namespace ScriptExpressionsDetail {

// Throws both for a value that is no object and for an object that is not a ScriptObject. The
// member name serves the message alone.
std::shared_ptr<ScriptObject> objectOf(const Variant& value, const QString& memberName)
{
    if (value.type() == VarType::Object) {
        if (auto object = std::dynamic_pointer_cast<ScriptObject>(value.toObject()))
            return object;
    }
    throw EVariantError(QStringLiteral("'%1' se aplica a un valor que no es un objeto (%2)")
                            .arg(memberName, Variant::typeName(value.type())));
}

// Evaluates from left to right, which fixes the order of side effects when arguments call
// functions.
VariantArray evalAll(ScriptRunContext& context, const ScriptExpressionList& expressions)
{
    VariantArray values;
    values.reserve(qsizetype(expressions.size()));
    for (const auto& expression : expressions)
        values.append(expression->eval(context));
    return values;
}

// Calls into the host keep the host's own exception.
template <typename Call>
Variant callHost(Call&& call)
{
    // Whatever the host throws travels inside a ScriptForeignFailure, which ScriptEngine::Execute
    // catches ahead of other errors and opens again.
    try {
        return call();
    } catch (...) {
        throw ScriptForeignFailure{std::current_exception()};
    }
}

// Formula texts count from 1 and QString from 0. In a text of three characters, 3 becomes 2, while
// 0 and 4 throw; an empty text has no valid index.
int characterIndex(const QString& text, const Variant& index)
{
    const qint64 position = index.toInt64();
    if (position < 1 || position > text.size())
        throw EVariantError(QStringLiteral("Índice %1 fuera del texto de %2 caracteres").arg(position).arg(text.size()));
    return int(position - 1);
}

// Restores the caller's locals and the call depth however the routine ends.
class CallFrameGuard
{
public:
    CallFrameGuard(ScriptRunContext& context, std::vector<Variant>& frame)
        : m_context(context), m_frame(frame), m_saved(context.locals)
    {
        // enterCall comes before the switch of locals: if it throws, the destructor does not run,
        // and the context must still point at the caller's frame.
        context.enterCall();
        context.locals = &frame;
    }
    // RoutineCallExpression::eval reads var arguments and the result from the frame after this, so
    // release has to leave the values in place.
    ~CallFrameGuard()
    {
        m_context.locals = m_saved;
        m_context.leaveCall();
        m_context.release(m_frame);
    }
    CallFrameGuard(const CallFrameGuard&) = delete;
    CallFrameGuard& operator=(const CallFrameGuard&) = delete;

private:
    ScriptRunContext& m_context;
    std::vector<Variant>& m_frame;
    std::vector<Variant>* m_saved;
};

} // namespace ScriptExpressionsDetail

ScriptExpression::~ScriptExpression() = default;

// The default for nodes that cannot stand on the left of an assignment; those that can override
// it.
void ScriptExpression::assign(ScriptRunContext&, const Variant&) const
{
    throw EVariantError(QStringLiteral("No se puede asignar un valor a esta expresión"));
}

void VariableExpression::assign(ScriptRunContext& context, const Variant& value) const
{
    Variant converted = CoerceToScriptType(value, m_type);
    // A static array never changes its size: assigning two elements to one of three throws instead
    // of shortening it. The outermost dimension is what is compared here.
    if (m_array && m_array->isStatic && converted.count() != m_array->staticCount())
        throw EVariantError(QStringLiteral("El arreglo tiene %1 elementos y se le asigna uno de %2")
                                .arg(m_array->staticCount())
                                .arg(converted.count()));
    context.store(slot(context), std::move(converted));
}

Variant UnaryExpression::eval(ScriptRunContext& context) const
{
    const Variant value = m_operand->eval(context);
    return m_negate ? NegateScriptValue(value) : NotScriptValue(value);
}

Variant BinaryExpression::eval(ScriptRunContext& context) const
{
    // The left side goes first, so in (i > 0) and (a[i] = 1) the element is not read when i is 0.
    // A left value that is not Boolean gets no such shortcut and both sides are evaluated.
    const Variant left = m_left->eval(context);
    // and / or over booleans stop as soon as the result is known.
    if (left.type() == VarType::Boolean) {
        if (m_op == ScriptOperator::And && !left.toBool())
            return false;
        if (m_op == ScriptOperator::Or && left.toBool())
            return true;
    }
    const Variant right = m_right->eval(context);
    // The size of the joined text is announced before it is built, so a text that keeps doubling
    // in a loop meets the memory cap before the allocation.
    if (m_op == ScriptOperator::Add && (left.isString() || right.isString()))
        context.reserveTemporary(ScriptRunContext::valueBytes(left) + ScriptRunContext::valueBytes(right));
    return ApplyScriptOperator(m_op, left, right);
}

// Both ends are included, and without high the range is a single value. For 5 in [1..3, 5] the
// first range fails at 5 <= 3 and the second matches by equality; a range such as 3..1 contains
// nothing.
bool ScriptRange::contains(ScriptRunContext& context, const Variant& value) const
{
    if (!high)
        return ApplyScriptOperator(ScriptOperator::Equal, value, low->eval(context)).toBool();
    return ApplyScriptOperator(ScriptOperator::GreaterEqual, value, low->eval(context)).toBool()
        && ApplyScriptOperator(ScriptOperator::LessEqual, value, high->eval(context)).toBool();
}

// The value is evaluated once, and the search stops at the first match, so the bounds of later
// ranges may not be evaluated. An empty list gives False.
Variant InExpression::eval(ScriptRunContext& context) const
{
    const Variant value = m_value->eval(context);
    for (const ScriptRange& range : m_ranges) {
        if (range.contains(context, value))
            return true;
    }
    return false;
}

// Turns a formula's index into a 0-based offset. A level without a declared low bound counts from
// 0. With low bound 1 and five elements, 1 gives 0, 5 gives 4, and 6 gives offset 5 and throws,
// naming 1..5. An empty array accepts no index.
int IndexExpression::position(const Variant& array, size_t level, const Variant& index) const
{
    const qint64 low = level < m_shape.lowBounds.size() ? m_shape.lowBounds[level] : 0;
    const qint64 value = index.toInt64();
    const qint64 offset = value - low;
    if (offset < 0 || offset >= array.count())
        throw EVariantError(QStringLiteral("Índice %1 fuera de los límites del arreglo (%2..%3)")
                                .arg(value)
                                .arg(low)
                                .arg(low + array.count() - 1));
    return int(offset);
}

// Goes down one level per index and returns a pointer into the array itself, valid until that
// array is changed or copied.
Variant* IndexExpression::element(ScriptRunContext& context, Variant& array, const VariantArray& indexes) const
{
    Variant* current = &array;
    for (qsizetype level = 0; level < indexes.size(); ++level) {
        if (!current->isArray())
            throw EVariantError(
                QStringLiteral("No se puede indexar un valor de tipo %1").arg(Variant::typeName(current->type())));
        const int offset = position(*current, size_t(level), indexes[level]);
        // An array shared with another variable is copied before it changes.
        const VariantArray* shared = &current->array();
        Variant* item = &(*current)[offset];
        // A different address means the write access above made a private copy, whose elements are
        // charged to the run. An unshared array costs nothing extra.
        if (&current->array() != shared)
            context.charge(current->count());
        current = item;
    }
    return current;
}

Variant IndexExpression::eval(ScriptRunContext& context) const
{
    using namespace ScriptExpressionsDetail;
    const Variant base = m_base->eval(context);
    const VariantArray indexes = evalAll(context, m_indexes);
    switch (base.type()) {
    case VarType::String: {
        const QString text = base.toString();
        return QString(text[characterIndex(text, indexes.first())]);
    }
    case VarType::Array: {
        // Walks by pointer through base, so the rows on the way are not copied; base lives until
        // the element is returned.
        const Variant* element = &base;
        for (qsizetype level = 0; level < indexes.size(); ++level) {
            // The last index may pick a character out of a text element: with 'ab' and 'cd' in a
            // 0-based array, the indexes 1, 2 give 'd'. A text met earlier fails the array test
            // below.
            if (element->isString() && level == indexes.size() - 1) {
                const QString text = element->toString();
                return QString(text[characterIndex(text, indexes[level])]);
            }
            if (!element->isArray())
                throw EVariantError(
                    QStringLiteral("No se puede indexar un valor de tipo %1").arg(Variant::typeName(element->type())));
            element = &(*element)[position(*element, size_t(level), indexes[level])];
        }
        return *element;
    }
    case VarType::Object: return objectOf(base, QStringLiteral("[]"))->indexedValue(indexes);
    default:
        throw EVariantError(QStringLiteral("No se puede indexar un valor de tipo %1").arg(Variant::typeName(base.type())));
    }
}

Variant* IndexExpression::reference(ScriptRunContext& context) const
{
    // The indexes are evaluated before the pointer is taken: an index may call a routine that
    // changes the same array and would leave an earlier pointer dangling.
    const VariantArray indexes = ScriptExpressionsDetail::evalAll(context, m_indexes);
    Variant* base = m_base->reference(context);
    // Null tells the caller that there is no stored array to change in place; assign then works on
    // a copy.
    if (!base || !base->isArray())
        return nullptr;
    return element(context, *base, indexes);
}

void IndexExpression::assign(ScriptRunContext& context, const Variant& value) const
{
    using namespace ScriptExpressionsDetail;
    // Converted to the element type up front, so a value that does not fit throws before the array
    // or text is touched.
    const Variant converted = m_shape.elementType ? CoerceToScriptType(value, *m_shape.elementType) : value;
    const VariantArray indexes = evalAll(context, m_indexes);
    // Arrays of the run change in place: an element costs its own size, not a
    // copy of the whole array.
    if (Variant* stored = m_base->reference(context); stored && stored->isArray()) {
        context.store(*element(context, *stored, indexes), converted);
        return;
    }
    Variant base = m_base->eval(context);
    switch (base.type()) {
    // A text is changed in a copy and assigned back whole. With s = 'abc', s[2] := 'x' replaces
    // offset 1 and stores 'axc'. The length stays the same: an index past the end throws instead
    // of extending the text.
    case VarType::String: {
        QString text = base.toString();
        const QString character = converted.toString();
        if (character.size() != 1)
            throw EVariantError(QStringLiteral("Se esperaba un único carácter"));
        text[characterIndex(text, indexes.first())] = character[0];
        m_base->assign(context, text);
        return;
    }
    // Reached when the base yields an array but no reference to it: the copy is changed and then
    // handed back through the base's own assign, without which the change would be lost.
    case VarType::Array: {
        *element(context, base, indexes) = converted;
        m_base->assign(context, base);
        return;
    }
    // The object takes the change itself, so nothing is assigned back to the base.
    case VarType::Object: objectOf(base, QStringLiteral("[]"))->setIndexedValue(indexes, converted); return;
    default:
        throw EVariantError(QStringLiteral("No se puede indexar un valor de tipo %1").arg(Variant::typeName(base.type())));
    }
}

Variant ArrayConstructorExpression::eval(ScriptRunContext& context) const
{
    return Variant(ScriptExpressionsDetail::evalAll(context, m_items));
}

namespace ScriptExpressionsDetail {

// pending: the bytes of the rows made so far, not yet stored in the run.
Variant resized(ScriptRunContext& context, const Variant& current, const VariantArray& lengths, qsizetype level,
                const ScriptArrayType* shape, qint64& pending)
{
    const qint64 length = lengths[level].toInt64();
    if (length < 0)
        throw EVariantError(QStringLiteral("La longitud de un arreglo no puede ser negativa: %1").arg(length));
    // Without a shape the new elements are Unassigned; with one they start from the element type's
    // initial value.
    const ScriptArrayType* elementShape = shape ? shape->element.get() : nullptr;
    // A static array element is weighed before it is made.
    if (elementShape)
        context.reserveTemporary(elementShape->initialBytes());
    const Variant newElement = shape ? shape->elementInitialValue() : Variant();
    const qint64 old = current.isArray() ? current.count() : 0;
    if (length > old) {
        // pending is shared by the whole recursion because finished rows are not yet counted by
        // the run. SetLength(m, 3, 4) on an empty m adds 3 elements for the outer array and 4 for
        // each row, so the last row is checked against 15 elements and not just its own 4.
        // Shrinking adds nothing.
        pending += (length - old) * (qint64(sizeof(Variant)) + ScriptRunContext::valueBytes(newElement));
        context.reserveTemporary(pending);
    }
    // Charged on the full new length even if the array does not grow, as its items are gone
    // through in any case.
    context.charge(length);
    VariantArray items = current.isArray() ? current.array() : VariantArray();
    // Items up to the new length survive: from 3 to 5 keeps three and adds two, from 5 to 3 drops
    // the last two.
    items.resize(qsizetype(length), newElement);
    // Rows that were already there are resized along with the new ones, so they end with the same
    // length.
    if (level + 1 < lengths.size()) {
        for (Variant& item : items)
            item = resized(context, item, lengths, level + 1, elementShape, pending);
    }
    return Variant(items);
}

} // namespace ScriptExpressionsDetail

Variant SetLengthExpression::eval(ScriptRunContext& context) const
{
    const VariantArray lengths = ScriptExpressionsDetail::evalAll(context, m_lengths);
    const Variant current = m_target->eval(context);
    // An Unassigned or Null target counts as an empty array, so SetLength can create it.
    if (!current.isArray() && !current.isEmptyOrNull())
        throw EVariantError(QStringLiteral("SetLength se aplica a un arreglo y se encontró un valor de tipo %1")
                                .arg(Variant::typeName(current.type())));
    qint64 pending = 0;
    // The resized array goes through the target's assign, whose checks apply: a static array
    // variable refuses a different length there.
    m_target->assign(context,
                     ScriptExpressionsDetail::resized(context, current, lengths, 0, m_target->arrayType(), pending));
    return Variant();
}

Variant ArrayBoundExpression::eval(ScriptRunContext& context) const
{
    const Variant array = m_array->eval(context);
    if (!array.isArray())
        throw EVariantError(QStringLiteral("%1 se aplica a un arreglo y se encontró un valor de tipo %2")
                                .arg(m_high ? QStringLiteral("High") : QStringLiteral("Low"),
                                     Variant::typeName(array.type())));
    // High of an empty array is -1, so a loop from 0 to High makes no pass.
    return m_high ? array.count() - 1 : 0;
}

Variant MemberExpression::eval(ScriptRunContext& context) const
{
    using namespace ScriptExpressionsDetail;
    // The shared pointer keeps the object alive during the call, even if an argument's evaluation
    // replaces the variable that held it.
    const auto object = objectOf(m_base->eval(context), m_name);
    // A method can be called without parentheses, because the object is asked whether the name is
    // one. With arguments written, the name goes to callMethod unasked and the object decides
    // whether to refuse it.
    if (m_hasArgs || object->hasMethod(m_name)) {
        VariantArray args = evalAll(context, m_args);
        return object->callMethod(m_name, args);
    }
    return object->property(m_name);
}

void MemberExpression::assign(ScriptRunContext& context, const Variant& value) const
{
    // The value is passed on unconverted; the type of the property is the object's business.
    ScriptExpressionsDetail::objectOf(m_base->eval(context), m_name)->setProperty(m_name, value);
}

Variant RoutineCallExpression::eval(ScriptRunContext& context) const
{
    const ScriptRoutine& routine = *m_routine;
    const auto& parameters = routine.declaration.parameters;
    // The frame belongs to this one call, so a recursive routine gets fresh locals at each depth.
    // Parameters fill the first slots, and the remaining ones start from their initial values.
    std::vector<Variant> frame(routine.slotTypes.size());
    for (size_t i = 0; i < frame.size(); ++i) {
        // Arguments are evaluated before the guard below switches context.locals, since they refer
        // to the caller's variables. An omitted argument takes the declared default, so a compiled
        // call may leave out just the parameters that have one.
        Variant value = i < parameters.size()
            ? CoerceToScriptType(i < m_args.size() ? m_args[i]->eval(context) : *parameters[i].defaultValue,
                                 routine.slotTypes[i])
            : context.initialValue(routine.slotTypes[i], routine.slotArrays[i].get());
        context.store(frame[i], std::move(value));
    }
    {
        ScriptExpressionsDetail::CallFrameGuard guard(context, frame);
        routine.body->run(context);
    }
    // Var arguments name variables of the caller, whose locals are back in place.
    for (size_t i = 0; i < parameters.size() && i < m_args.size(); ++i) {
        // Var parameters are copied in and copied back: the caller's variable changes after the
        // routine ends, and not at all if the body throws. If two arguments name the same
        // variable, the later one wins.
        if (parameters[i].byReference)
            m_args[i]->assign(context, frame[i]);
    }
    // A negative slot marks a routine without a result, which evaluates to Unassigned.
    return routine.resultSlot >= 0 ? frame[routine.resultSlot] : Variant();
}

bool RoutineCallExpression::givesValue() const
{
    return m_routine->declaration.resultType.has_value();
}

Variant HostCallExpression::eval(ScriptRunContext& context) const
{
    const auto& parameters = m_declaration->parameters;
    VariantArray args;
    args.reserve(qsizetype(parameters.size()));
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Variant value = i < m_args.size() ? m_args[i]->eval(context) : *parameters[i].defaultValue;
        // The host function receives values already converted to its declared parameter types,
        // defaults included.
        args.append(CoerceToScriptType(value, parameters[i].type));
    }
    const ScriptHostFunction& function = context.hostFunctions[m_index];
    // The wrapping covers the host function alone; errors from evaluating or converting arguments
    // remain the formula's own.
    const Variant result = ScriptExpressionsDetail::callHost([&] { return function(args); });
    for (size_t i = 0; i < parameters.size() && i < m_args.size(); ++i) {
        if (parameters[i].byReference)
            m_args[i]->assign(context, args[qsizetype(i)]);
    }
    // The result is brought to the declared type as well; whatever a procedure returns is dropped.
    return m_declaration->resultType ? CoerceToScriptType(result, *m_declaration->resultType) : Variant();
}

bool HostCallExpression::givesValue() const
{
    return m_declaration->resultType.has_value();
}

bool BuiltinCallExpression::givesValue() const
{
    return !m_builtin->isProcedure;
}

Variant BuiltinCallExpression::eval(ScriptRunContext& context) const
{
    VariantArray args = ScriptExpressionsDetail::evalAll(context, m_args);
    // The builtin gets its arguments as evaluated, without conversion here, and may overwrite them
    // in args.
    const Variant result = m_builtin->function(context, args);
    // byReference is a bit mask with bit i standing for argument i: a mask of 5 (binary 101)
    // writes arguments 0 and 2 back to the caller's expressions.
    if (m_builtin->byReference) {
        for (size_t i = 0; i < m_args.size(); ++i) {
            if (m_builtin->byReference & (1u << i))
                m_args[i]->assign(context, args[qsizetype(i)]);
        }
    }
    return result;
}
