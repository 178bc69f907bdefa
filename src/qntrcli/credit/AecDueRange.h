#pragma once

#include "common/DateTime.h"

#include <QStringList>

#include <utility>

// The items of "Vencimiento :" in the loans query, in their order.
const QStringList& AecDueRangeItems();

// The due dates [from, to] an item stands for at the query date; 2050-01-01
// stands for open. An unknown item is "Todos".
std::pair<TDateTime, TDateTime> AecDueRange(int Index, TDateTime Fecha);
