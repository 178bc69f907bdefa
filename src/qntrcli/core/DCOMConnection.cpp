/*
 * Refuses to connect, whatever the deadline, with an error that names the configured computer and
 * tells the user to set ConnType=SOCKET instead.
 */
#include "qntrcli/core/DCOMConnection.h"

#include "midas/ConnectionErrors.h"

TDCOMConnection::TDCOMConnection() = default;

TDCOMConnection::~TDCOMConnection()
{
    dropDevice();
}

std::unique_ptr<QIODevice> TDCOMConnection::connectDevice(QDeadlineTimer)
{
    throw EConnectionError(
        QStringLiteral("La conexión DCOM con \"%1\" no está disponible en esta plataforma. Indique ConnType=SOCKET "
                       "en la sección [SETUP] del archivo de configuración.")
            .arg(m_computerName));
}
