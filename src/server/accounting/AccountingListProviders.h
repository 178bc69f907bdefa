#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The accounting windows' lists on rdmMDB: charts, accounts of a chart,
// operations, fiscal years and their sub-periods, entry classes, models and
// the accounts of a model or of a group, and the assignments of business
// objects. Only the assignments of one instance ("prCblBzoAsign") are
// written, from the assignments window.
QList<std::shared_ptr<const ProviderDecl>> AccountingListProviders();
// The accounting lookups of rdmMDL, the drop-down account tree ("prCbl")
// among them.
QList<std::shared_ptr<const ProviderDecl>> AccountingLookupProviders();
// One account by key or code, with its chart's name, for rdmMDO.
std::shared_ptr<const ProviderDecl> AccountSingleObjectProvider();

#include "server/ProviderColumns.h"

// The assignments of business objects (CBL_BZO as b) with the texts the
// grids show of each id; OBJ_DESCRIPCION, the instance's text, is the
// client's to fill.
ProviderBuilder AssignmentsBuilder(QStringView name);
