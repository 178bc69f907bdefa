/*
 * Words and asks the warning about values processed before they are due. A caller collects one
 * line per early value and passes the list on; deciding which values are early is left to that
 * caller.
 */
#include "qntrcli/treasury/uValoresAnticipados.h"

#include "common/Format.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

QString ValorAnticipadoLine(TClientDataSet& Valores, const QString& FechaField, const QString& NroField)
{
    // Describes the dataset's current row, so the caller must be positioned on it.
    return Format(QStringLiteral("%s - %s   %s  -  %m"),
                  {Valores.FieldByName(FechaField)->AsString(),
                   Valores.FieldByName(QStringLiteral("VAL_TIPO"))->AsString(),
                   Valores.FieldByName(NroField)->AsString(),
                   Valores.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency()});
}

bool ConfirmValoresAnticipados(const QStringList& Lines)
{
    if (Lines.isEmpty())
        return true;
    return AskWarning(QStringLiteral("ADVERTENCIA!!!\r\nHay valores procesados antes de la fecha de vencimiento\r\n")
                      + Lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\r\n¿Continúa?"))
           == mrYes;
}
