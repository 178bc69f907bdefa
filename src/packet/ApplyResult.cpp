/*
 * Turns the outcome of an apply into the nested Variant array that travels, and back. On the way
 * out, neighbouring changed rows that share a level and field names are folded into runs; on the
 * way in, each run is spread out again into one entry per row. The reading half checks sizes and
 * types through small helpers that end in malformed(), so an answer of another shape raises
 * EDatabaseError and the caller gets no half-filled result.
 */
#include "packet/ApplyResult.h"

namespace ApplyResultUnit {

[[noreturn]] void malformed()
{
    throw EDatabaseError(QStringLiteral("La respuesta del servidor a la grabación no tiene la forma esperada."));
}

const VariantArray& arrayOf(const Variant& value)
{
    if (!value.isArray())
        malformed();
    return value.array();
}

// Accepts 0 to INT_MAX only, so the narrowing to int at the end cannot change the value.
int positionIn(const Variant& value)
{
    if (!value.isNumeric())
        malformed();
    const qint64 position = value.toInt64();
    if (position < 0 || position > INT_MAX)
        malformed();
    return int(position);
}

// Null and Unassigned read as an empty list, which lets a sender leave the element blank; any
// other value that is not an array is still refused.
VariantArray optionalArray(const Variant& value)
{
    if (value.isEmptyOrNull())
        return {};
    return arrayOf(value);
}

} // namespace ApplyResultUnit

Variant ApplyResult::toVariant() const
{
    if (isClean())
        return Variant::null();
    VariantArray errorItems;
    for (const ApplyError& error : errors)
        errorItems.append(Variant::arrayOf({error.level, error.ordinal, error.message, error.errorCode, error.context}));
    VariantArray changeItems;
    for (qsizetype first = 0; first < changedValues.size();) {
        const AppliedRowValues& head = changedValues[first];
        // A row joins the run only with the same names in the same order, since the names are
        // written once and the values are matched to them by position.
        const auto sameRun = [&head](const AppliedRowValues& row) {
            if (row.level != head.level || row.values.size() != head.values.size())
                return false;
            for (qsizetype i = 0; i < row.values.size(); ++i)
                if (row.values[i].first != head.values[i].first)
                    return false;
            return true;
        };
        // The head belongs to its own run, so end is at least first + 1 and the outer loop moves
        // on. Only neighbours are joined: rows naming A, A, B, A give three runs and keep their
        // order.
        qsizetype end = first + 1;
        while (end < changedValues.size() && sameRun(changedValues[end]))
            ++end;
        VariantArray names;
        names.reserve(head.values.size());
        for (const auto& nameAndValue : head.values)
            names.append(nameAndValue.first);
        VariantArray rows;
        // One slot for the ordinal plus one per name: 3 rows of 2 names take 9 elements.
        rows.reserve((end - first) * (head.values.size() + 1));
        for (qsizetype r = first; r < end; ++r) {
            rows.append(changedValues[r].ordinal);
            for (const auto& nameAndValue : changedValues[r].values)
                rows.append(nameAndValue.second);
        }
        changeItems.append(Variant::arrayOf({head.level, Variant(std::move(names)), Variant(std::move(rows))}));
        first = end;
    }
    return Variant::arrayOf({rolledBack, Variant(errorItems), Variant(changeItems)});
}

ApplyResult ApplyResult::fromVariant(const Variant& result)
{
    ApplyResult decoded;
    if (result.isEmptyOrNull())
        return decoded;
    const VariantArray& parts = ApplyResultUnit::arrayOf(result);
    // Two elements are enough, as the changed values may be left out altogether.
    if (parts.size() < 2 || parts.size() > 3 || parts[0].type() != VarType::Boolean)
        ApplyResultUnit::malformed();
    decoded.rolledBack = parts[0].toBool();
    for (const Variant& item : ApplyResultUnit::optionalArray(parts[1])) {
        const VariantArray& fields = ApplyResultUnit::arrayOf(item);
        if (fields.size() != 5)
            ApplyResultUnit::malformed();
        ApplyError error;
        error.level = ApplyResultUnit::positionIn(fields[0]);
        error.ordinal = ApplyResultUnit::positionIn(fields[1]);
        error.message = fields[2].toString();
        error.errorCode = fields[3].isEmptyOrNull() ? 0 : fields[3].toInt();
        error.context = fields[4].toString();
        decoded.errors.append(error);
    }
    if (parts.size() == 3) {
        for (const Variant& item : ApplyResultUnit::optionalArray(parts[2])) {
            const VariantArray& fields = ApplyResultUnit::arrayOf(item);
            if (fields.size() != 3)
                ApplyResultUnit::malformed();
            const int level = ApplyResultUnit::positionIn(fields[0]);
            QList<QString> names;
            for (const Variant& name : ApplyResultUnit::arrayOf(fields[1])) {
                if (!name.isString())
                    ApplyResultUnit::malformed();
                names.append(name.toString());
            }
            const VariantArray& rows = ApplyResultUnit::arrayOf(fields[2]);
            // The width is at least 1 even when a run names no fields, so the modulo and the
            // divisions are defined. With 2 names the width is 3: 6 elements are two rows, 7 are
            // refused.
            const qsizetype width = names.size() + 1;
            if (rows.size() % width != 0)
                ApplyResultUnit::malformed();
            decoded.changedValues.reserve(decoded.changedValues.size() + rows.size() / width);
            for (qsizetype r = 0; r < rows.size(); r += width) {
                AppliedRowValues row;
                row.level = level;
                row.ordinal = ApplyResultUnit::positionIn(rows[r]);
                row.values.reserve(names.size());
                for (qsizetype i = 0; i < names.size(); ++i)
                    row.values.append({names[i], rows[r + 1 + i]});
                decoded.changedValues.append(std::move(row));
            }
        }
    }
    return decoded;
}

// The base class gets the row's message, so a handler that knows only EDatabaseError still shows
// it.
EReconcileError::EReconcileError(const ApplyError& error) : EDatabaseError(error.message), m_error(error) {}
