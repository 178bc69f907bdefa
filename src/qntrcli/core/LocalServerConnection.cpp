#include "LocalServerConnection.h"

#include "AppServerHandler.h"
#include "AppServerModules.h"
#include "ConnectionErrors.h"
#include "Database.h"
#include "ServerModules.h"

#include <QFileInfo>

TLocalServerConnection::TLocalServerConnection(const QString& databaseFile)
    : LocalConnection(AppServerHandlerFactory(MakeAppServerModules(), DatabaseSettings::sqlite(databaseFile)))
    , m_databaseFile(databaseFile)
{
}

std::unique_ptr<QIODevice> TLocalServerConnection::connectDevice(QDeadlineTimer deadline)
{
    if (!QFileInfo(m_databaseFile).isFile())
        throw EConnectionError(
            QStringLiteral("No se encontró la base de datos local \"%1\". Inicie qntrsvr una vez para crearla o "
                           "indique otra en la clave Database de la sección [LOCAL] del archivo de configuración.")
                .arg(m_databaseFile));
    return LocalConnection::connectDevice(deadline);
}
