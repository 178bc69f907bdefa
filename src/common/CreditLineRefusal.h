#pragma once

#include "common/Variant.h"

#include <QString>

#include <functional>

// A credit line's value that its editor and the server both refuse: the
// field to go back to and the clerk's text; no field when nothing is wrong.
struct CreditLineRefusal
{
    QString field;
    QString message;
};

// The line needs a name, and a lowest instalment count or capital no higher
// than its highest when both are set. Value gives a field of the line by name.
CreditLineRefusal CreditLineRefusalOf(const std::function<Variant(const QString&)>& Value);
