#pragma once

#include <QString>

// The server's refusal of a request on a connection that has no session (the
// connection was opened again, or the server started again, since the
// login). The client takes it as a lost session and asks for the login.
inline const QString NoSessionRefusal =
    QStringLiteral("No hay una sesión abierta en esta conexión. Inicie sesión nuevamente.");
