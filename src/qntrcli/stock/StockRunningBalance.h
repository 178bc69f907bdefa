#pragma once

class TClientDataSet;

// Writes into SALDO of each movement, in the list's order, the balance after
// it: the previous stock plus its Ingresos less its Egresos. Returns the last
// balance (the previous stock for an empty list); the list keeps its position.
double FillRunningBalance(TClientDataSet& Movements, double PreviousStock);
