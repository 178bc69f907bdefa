/*
 * Thin helpers over Variant: the parsers that take no default go through the variant's text, and
 * the array helpers rely on Variant to check that the target is an array and to keep shared copies
 * apart.
 */
#include "common/VarToolBox.h"

#include "common/Conversions.h"
#include "common/Exceptions.h"

#include <QIODevice>

bool VarIsEmptyOrNull(const Variant& V) { return V.isEmptyOrNull(); }

int VarToInt(const Variant& V) { return StrToInt(V.toString()); }

int VarToIntDef(const Variant& V, int Default)
{
    int value = 0;
    // Default covers text that does not parse; Bytes, Array and Object variants still raise inside
    // toString().
    return TryStrToInt(V.toString(), value) ? value : Default;
}

Currency VarToCurr(const Variant& V) { return StrToCurr(V.toString()); }

Currency VarToCurrDef(const Variant& V, Currency Default)
{
    return V.isEmptyOrNull() ? Default : V.toCurrency();
}

void VarArrayAppend(Variant& A, const Variant& Item)
{
    if (!A.isArray()) {
        // Whatever A held before, even a plain value, is dropped.
        A = Variant(VariantArray{Item});
        return;
    }
    A.mutableArray().append(Item);
}

Variant VarArrayItemDef(const Variant& A, int Index, const Variant& Default)
{
    // array() raises when A is not an array, so Default answers only a bad index.
    if (Index < 0 || Index >= A.array().size())
        return Default;
    return A[Index];
}

Variant StrToVarOrNull(const QString& S) { return S.isEmpty() ? Variant::null() : Variant(S); }

void StreamToVarBytes(QIODevice& Stream, Variant& V)
{
    if (!Stream.seek(0))
        throw Exception(QStringLiteral("No se pudo leer el contenido desde el comienzo."));
    V = Variant(Stream.readAll());
}

void StrToVarBytes(const QByteArray& S, Variant& V) { V = S.isEmpty() ? Variant::null() : Variant(S); }
