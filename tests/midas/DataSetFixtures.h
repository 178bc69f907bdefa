#pragma once

#include "packet/DataPacket.h"

#include <QString>

#include <string>

class TClientDataSet;

// Sample data shared by the dataset tests: a master level with a column of
// every storable type, a nested detail and a nested sub-detail.
//   master  CBTE_ID (key) NOMBRE LETRA WIDE CHICO PALABRA GRANDE AUTO ACTIVO
//           COEF IMPORTE TASA FECHA HORA MOMENTO BYTES VARBYTES BLOB MEMO
//           FMTMEMO GRAFICO qrDet
//   detail  DET_ID (key) IMPORTE DESCRIPCION qrSub
//   sub     SUB_ID (key) TEXTO
DataPacket SampleMasterDetailPacket();
// A one-level packet: ID (key) Integer, NOMBRE String(30), IMPORTE Currency.
DataPacket SimplePacket(const QList<QPair<int, QString>>& rows);

// The rows as text, siblings sorted, details under their masters: two
// packets with the same rows give the same text whatever their row order.
QString DescribePacket(const DataPacket& packet);

// The display texts of a column over the dataset's rows, joined by commas.
std::string ColumnValues(TClientDataSet& dataSet, const QString& field);
