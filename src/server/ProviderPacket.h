#pragma once

#include "packet/DataPacket.h"

#include <QList>

struct ProviderDecl;

// The packet layout of a provider: level 0 its own columns, then one level
// per declared detail, depth first (a parent level always comes before its
// children).
struct ProviderLevel
{
    const ProviderDecl* provider = nullptr;
    int parentLevel = -1;
    int parentField = -1;
    int detailIndex = -1; // in the parent provider's details
};

QList<ProviderLevel> ProviderLevels(const ProviderDecl& provider);
// An empty packet with every level's fields: key, in-update, in-where,
// required and read-only flags and display label and format from the
// declaration; a joined column (of a table other than the one written) is
// read-only and never in the update.
DataPacket EmptyProviderPacket(const QList<ProviderLevel>& levels);
