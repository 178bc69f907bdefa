#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// The report module's lists of system reports and its listing datasets.
QList<std::shared_ptr<const ProviderDecl>> ReportListProviders();
