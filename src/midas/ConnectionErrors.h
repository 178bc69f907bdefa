#pragma once

#include "common/Exceptions.h"

// The application server cannot be reached, or the connection broke the
// protocol.
class EConnectionError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};

// The connection dropped or the server stopped answering: the session on the
// server is gone and the clerk must log in again.
class EConnectionLost : public EConnectionError
{
public:
    using EConnectionError::EConnectionError;
};

// The server refused a request; the message is the server's own.
class EAppServerError : public EDatabaseError
{
public:
    using EDatabaseError::EDatabaseError;
};
