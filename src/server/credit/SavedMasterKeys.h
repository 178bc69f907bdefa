#pragma once

#include <QSet>
#include <QStringView>

struct ApplyCompanions;

// The keys of the master rows an apply saved (inserted, modified or carrying
// nested changes), by the key each has now: the database's for a new row.
QSet<int> SavedMasterKeys(const ApplyCompanions& companions, QStringView keyField);
