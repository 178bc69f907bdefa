#pragma once

#include <memory>

class ServerModules;

// rdmMain and every child module the client reaches, each with what it
// declares so far. Tests add modules of their own before sharing the set.
std::unique_ptr<ServerModules> MakeAppServerModules();
