/*
 * Serves the client from a local SQLite file by handing the server's own modules and database
 * settings to the base connection, so no separate server process is contacted.
 */
#include "qntrcli/core/LocalServerConnection.h"

#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "midas/ConnectionErrors.h"
#include "server/Database.h"
#include "server/ServerModules.h"

#include <QFileInfo>

TLocalServerConnection::TLocalServerConnection(const QString& databaseFile)
    : LocalConnection(AppServerHandlerFactory(MakeAppServerModules(), DatabaseSettings::sqlite(databaseFile)))
    , m_databaseFile(databaseFile)
{
}

std::unique_ptr<QIODevice> TLocalServerConnection::connectDevice(QDeadlineTimer deadline)
{
    // Tested at each connect, not in the constructor, so the file may be created after this
    // object. A folder of that name is refused too.
    if (!QFileInfo(m_databaseFile).isFile())
        throw EConnectionError(
            QStringLiteral("No se encontró la base de datos local \"%1\". Inicie qntrsvr una vez para crearla o "
                           "indique otra en la clave Database de la sección [LOCAL] del archivo de configuración.")
                .arg(m_databaseFile));
    return LocalConnection::connectDevice(deadline);
}
