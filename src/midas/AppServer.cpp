#include "AppServer.h"

IAppServer::~IAppServer() = default;
