#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The processes of the system, the sections that configure each one and the
// rows their runs logged (rdmMDQ).
//
// Logs of process 49 carry whole transfer files: only system administrators
// list or open them.
QList<std::shared_ptr<const ProviderDecl>> ProcessProviders();

// The process logs keep the run of a process that sent or received a whole
// transfer file.
inline constexpr int TransferFilesProcess = 49;
