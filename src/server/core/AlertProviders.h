#pragma once

#include <QList>

#include <memory>

struct ProviderDecl;

// The alerts (rdmMDG "prAlerta", kept by system administrators, each
// statement one SELECT), their executions ("prAlertaDet": only the
// execution's user writes, and only its read date and note;
// "prAlertasDetView": a user's own, or everyone's for a system
// administrator).
QList<std::shared_ptr<const ProviderDecl>> AlertProviders();

// rdmMDU "prUsrAlertas": the alerts assigned to the session's user, with
// their priority's colour and the indicator's value at the last evaluation.
std::shared_ptr<const ProviderDecl> UserAlertsProvider();
