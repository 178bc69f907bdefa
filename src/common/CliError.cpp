#include "common/CliError.h"

#include "common/Format.h"

void RaiseCliError(const QString& Msg)
{
    throw ECliError(Msg);
}

void RaiseCliFieldError(const QString& FieldName, const QString& Msg)
{
    throw ECliFieldError(FieldName, Msg);
}

void RaiseCliErrorFmt(const QString& Fmt, const VariantArray& Args)
{
    throw ECliError(Format(Fmt, Args));
}
