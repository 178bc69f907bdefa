#pragma once

#include <QString>
#include <QStringList>

class TClientDataSet;

// A value processed before it is due, one line of the warning: its date
// field, value type, number field and amount.
QString ValorAnticipadoLine(TClientDataSet& Valores, const QString& FechaField, const QString& NroField);

// True when there is nothing to warn of or the clerk goes on.
bool ConfirmValoresAnticipados(const QStringList& Lines);
