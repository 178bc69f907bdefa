/*
 * Anchors the handler interface's virtual destructor in one translation unit.
 */
#include "server/RequestHandler.h"

RequestHandler::~RequestHandler() = default;
