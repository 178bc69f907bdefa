#pragma once

#include "common/Currency.h"

#include <QString>
#include <QtGlobal>

#include <functional>

class Database;
struct ApplyCompanions;
struct ApplyRow;

// What the liquidations to companies (rentals, services) share on the
// server: their lines are written only with a new or draft liquidation, a
// saved liquidation keeps at least one line, and a stored one changes only
// while a draft, into a draft or a final one whose amount its lines make.
struct SettlementKind
{
    int process = 0;          // the liquidation definitions' process
    QString linesTable;       // its lines' table, with CBTE_ID
    QString notSettlement;    // "El comprobante %1 no es una liquidación de ..."
    QString draftOnly;        // the refusal of a change to a liquidation that is not a draft
    // The amount the stored lines of a liquidation make, and their count.
    std::function<Currency(Database&, qint64 settlement, int& lines)> linesTotal;
};

// A line (or a row hanging from one) of the liquidation settlement: refused
// unless it is a liquidation of the kind, new or a draft; a line never moves
// to another liquidation.
void SettlementLineRule(ApplyRow& row, const SettlementKind& kind, qint64 settlement);
// Before and after an apply of lines: a liquidation left without lines is refused.
void ClearTouchedSettlements();
void CheckTouchedSettlements(ApplyCompanions& companions, const SettlementKind& kind);

// A stored voucher's header saved again: when it is a liquidation of the
// kind, only a draft changes, into a draft (11) or final (12) one whose
// amount is its lines'. Other vouchers pass.
void CheckSettlementHeader(ApplyRow& row, const SettlementKind& kind);

// The live liquidations of the kind whose period is the month of date.
int CountSettlements(Database& database, int process, const class TDateTime& date);

// SQLite answers amounts as floating point, PostgreSQL as exact text.
Currency StoredAmount(const class QVariant& value);
