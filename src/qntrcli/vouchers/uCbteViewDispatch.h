#pragma once

#include <QString>
#include <QStringList>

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

// Every viewer class the table names, once each, in table order.
QStringList CbteViewClasses();
// A viewer of that class is registered.
bool HasCbteView(const QString& ViewerClass);

// The viewer class the table names for the voucher; empty when none serves it.
QString CbteViewClass(int BzoId, int CbteTipoId, int CbteDefId);

// Opens the registered viewer of that class; nothing when it has none.
void OpenCbteView(const QString& ViewerClass, int CbteId);
void ShowCbte(int CbteId, int BzoId, int CbteTipoId, int CbteDefId);
// CBTE_ID, BZO_ID and CBTETIPO_ID of the current row must exist (Null reads
// as 0); CBTEDEF_ID may be missing (-1) or Null (0).
void ShowCbteFromDataSet(const TClientDataSet& DataSet);

// Values open in their viewer by value type (VAL_TIPO_ID): cheques, cards,
// deposits, transfers, withholdings, and the generic one for any other kind.
// The treasury units register the classes; until then a value opens nothing.
using TValorViewOpener = std::function<void(int ValId)>;
void RegisterValorView(const QString& ViewerClass, TValorViewOpener Opener);
void UnregisterValorView(const QString& ViewerClass);
QString ValorViewClass(int ValTipoId);
void OpenValorView(const QString& ViewerClass, int ValId);
void ShowValor(int ValId, int ValTipoId);
// VAL_ID and VAL_TIPO_ID of the current row must exist.
void ShowValorFromDataSet(const TClientDataSet& DataSet);

// The header-edit dialogs of provider vouchers: the opener runs the dialog in
// edit mode for the voucher (ExecuteCbteEdit) and answers its modal result.
using TCbteEditOpener = std::function<int(int CbteId)>;
void RegisterCbteEdit(const QString& DialogClass, TCbteEditOpener Opener);
void UnregisterCbteEdit(const QString& DialogClass);
// Fiscal types (1, 2, 3, 27) and non-fiscal (14) of business object 2; empty
// for any other voucher.
QString CbteEditClass(int BzoId, int CbteTipoId);
// True when the dialog saved the voucher; False when cancelled or when no
// dialog serves it. The definition is not looked at.
bool EditProvCbte(int CbteId, int BzoId, int CbteTipoId, int CbteDefId);
// The same four fields as ShowCbteFromDataSet, with the same rules.
bool EditCbteProvFromDataSet(const TClientDataSet& DataSet);

// The stock card of an article in a deposit; registered by the stock windows.
using TArtStockOpener = std::function<void(int ArtId, int DepId)>;
void RegisterArtStockView(TArtStockOpener Opener);
// ART_ID and DEP_ID of the current row must exist.
void ShowArtStockFromDataSet(const TClientDataSet& DataSet);
