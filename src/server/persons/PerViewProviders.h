#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

// A person's addresses, phones and e-mails as the person views list them
// (parameter PER_ID), each with its classification's name.
QList<std::shared_ptr<const ProviderDecl>> PerViewProviders();
