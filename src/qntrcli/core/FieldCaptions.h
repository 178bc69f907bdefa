#pragma once

#include <QString>

// The Spanish caption of one of the program's field names, for the grids'
// headers where neither the window nor the server names the column: the
// dictionary's own caption for a known name (RZ_SOC "Razón Social",
// CbteDscr "Comprobante"), else one put together from the words of the name
// (FEC_EMISION "Fecha emisión", NRO_SERVICIO "Nro. servicio").
QString FieldCaption(const QString& fieldName);
