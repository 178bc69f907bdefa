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

int positionIn(const Variant& value)
{
    if (!value.isNumeric())
        malformed();
    const qint64 position = value.toInt64();
    if (position < 0 || position > INT_MAX)
        malformed();
    return int(position);
}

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
    for (const AppliedRowValues& row : changedValues) {
        VariantArray pairs;
        for (const auto& [name, value] : row.values)
            pairs.append(Variant::arrayOf({name, value}));
        changeItems.append(Variant::arrayOf({row.level, row.ordinal, Variant(pairs)}));
    }
    return Variant::arrayOf({rolledBack, Variant(errorItems), Variant(changeItems)});
}

ApplyResult ApplyResult::fromVariant(const Variant& result)
{
    ApplyResult decoded;
    if (result.isEmptyOrNull())
        return decoded;
    const VariantArray& parts = ApplyResultUnit::arrayOf(result);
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
            AppliedRowValues row;
            row.level = ApplyResultUnit::positionIn(fields[0]);
            row.ordinal = ApplyResultUnit::positionIn(fields[1]);
            for (const Variant& pair : ApplyResultUnit::arrayOf(fields[2])) {
                const VariantArray& nameAndValue = ApplyResultUnit::arrayOf(pair);
                if (nameAndValue.size() != 2 || !nameAndValue[0].isString())
                    ApplyResultUnit::malformed();
                row.values.append({nameAndValue[0].toString(), nameAndValue[1]});
            }
            decoded.changedValues.append(row);
        }
    }
    return decoded;
}

EReconcileError::EReconcileError(const ApplyError& error) : EDatabaseError(error.message), m_error(error) {}
