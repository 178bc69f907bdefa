/*
 * Defines the provider interface's virtual destructor out of line.
 */
#include "midas/AppServer.h"

IAppServer::~IAppServer() = default;
