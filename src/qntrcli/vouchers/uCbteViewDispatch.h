#pragma once

#include <QString>

#include <functional>

class TClientDataSet;

// Opens a stored voucher in the read-only viewer its business object, type
// and definition call for. The viewer units register their classes here as
// they are built (RegisterCbteView); a kind whose viewer is not registered
// yet opens nothing, as a kind no viewer serves.

// Runs the viewer modally on [CBTE_ID] and returns when it closes.
using TCbteViewOpener = std::function<void(int CbteId)>;

void RegisterCbteView(const QString& ViewerClass, TCbteViewOpener Opener);
// Forgets a registration (tests restore the table they changed).
void UnregisterCbteView(const QString& ViewerClass);

// The viewer class the table names for the voucher; empty when none serves it.
QString CbteViewClass(int BzoId, int CbteTipoId, int CbteDefId);

// Opens the registered viewer of that class; nothing when it has none.
void OpenCbteView(const QString& ViewerClass, int CbteId);
void ShowCbte(int CbteId, int BzoId, int CbteTipoId, int CbteDefId);
// CBTE_ID, BZO_ID and CBTETIPO_ID of the current row must exist (Null reads
// as 0); CBTEDEF_ID may be missing (-1) or Null (0).
void ShowCbteFromDataSet(const TClientDataSet& DataSet);
