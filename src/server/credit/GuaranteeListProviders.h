#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The guarantee browsers' lists on rdmMDP: "prGarantes" (every guarantee,
// narrowed by the browser to guarantors and surety bonds) and "prGarantias"
// (the guarantees of the group FZA_GRP_ID, pledged vehicles or mortgages),
// each row with its member.
QList<std::shared_ptr<const ProviderDecl>> GuaranteeListProviders();
