#pragma once

#include "common/Exceptions.h"
#include "common/Variant.h"

#include <QString>

// The business error of the whole system: validations everywhere raise it
// with the Spanish text the clerk reads. Nothing catches it by its class; the
// application's exception handler shows it.
class ECliError : public Exception
{
public:
    using Exception::Exception;
};

// A business error about one field of a record: the dialog editing that
// record puts the clerk back in the field's editor.
class ECliFieldError : public ECliError
{
public:
    ECliFieldError(const QString& FieldName, const QString& Msg)
        : ECliError(Msg)
        , m_fieldName(FieldName)
    {
    }
    const QString& FieldName() const noexcept { return m_fieldName; }

private:
    QString m_fieldName;
};

[[noreturn]] void RaiseCliError(const QString& Msg);
[[noreturn]] void RaiseCliFieldError(const QString& FieldName, const QString& Msg);
// Msg formatted with Format's directives (%s, %d...); a format that does not
// match its arguments raises EConvertError instead.
[[noreturn]] void RaiseCliErrorFmt(const QString& Fmt, const VariantArray& Args);
