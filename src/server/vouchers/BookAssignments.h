#pragma once

#include <QString>

// The condition that a computer (PCS under Alias) is the one named by the
// value bound to it, in any case.
inline QString ComputerNamed(const QString& Alias)
{
    return QStringLiteral("UPPER(%1.PC_NOMBRE) = UPPER(?)").arg(Alias);
}

// The condition that a book assignment (PC_USR_TAL under Alias) is at the
// computer named by the first value bound to it, in any case. The computer's
// keys come first, so that the assignment's index answers each one instead of
// a walk over every assignment of the installation.
inline QString AssignmentAtComputer(const QString& Alias)
{
    return QStringLiteral("%1.PC_ID IN (SELECT PC_ID FROM PCS WHERE %2)").arg(Alias, ComputerNamed(u"PCS"_qs));
}
