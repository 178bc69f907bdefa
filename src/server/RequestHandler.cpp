#include "RequestHandler.h"

RequestHandler::~RequestHandler() = default;
