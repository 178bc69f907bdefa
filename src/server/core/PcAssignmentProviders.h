#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// What the computers window shows beside each computer, read only: the
// voucher books each user issues at each computer ("prPcUsrTal") and the
// accounts each user operates there ("prPcUsrCta").
QList<std::shared_ptr<const ProviderDecl>> PcAssignmentProviders();
