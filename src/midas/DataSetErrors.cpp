/*
 * Builds the message for each kind of dataset failure and throws it, so that control does not
 * return to the caller; where a field is at fault, its name is put into the text.
 */
#include "midas/DataSetErrors.h"

#include "common/Exceptions.h"

void RaiseFieldNotFound(const QString& fieldName)
{
    // With fieldName CODIGO the text ends in el campo 'CODIGO'.
    throw EDatabaseError(QStringLiteral("No se encontró el campo '%1'").arg(fieldName));
}

void RaiseDataSetClosed()
{
    throw EDatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos cerrado"));
}

void RaiseNotEditing()
{
    throw EDatabaseError(QStringLiteral("El conjunto de datos no está en modo de edición o inserción"));
}

void RaiseDataSetReadOnly()
{
    throw EDatabaseError(QStringLiteral("No se puede modificar un conjunto de datos de sólo lectura"));
}

void RaiseFieldReadOnly(const QString& fieldName)
{
    throw EDatabaseError(QStringLiteral("No se puede modificar el campo '%1'").arg(fieldName));
}

void RaiseFieldRequired(const QString& fieldName)
{
    throw EDatabaseError(QStringLiteral("El campo '%1' debe tener un valor").arg(fieldName));
}

void RaiseDataSetEmpty()
{
    throw EDatabaseError(QStringLiteral("No se puede realizar esta operación en un conjunto de datos vacío"));
}

// For a message the caller has composed: it goes out unchanged.
void RaiseDataSetError(const QString& message) { throw EDatabaseError(message); }
