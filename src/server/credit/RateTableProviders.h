#pragma once

#include <QList>
#include <QString>

#include <memory>

struct ProviderDecl;

// rdmMDG's rate table with its periods ("prTasaInt", parameter TASAS_INT_ID,
// nested "qrTasaIntDet"), written by the clerks who reach the menu entry
// RateTableMenuAction. Every save is checked against the stored rows: at
// least one period, only one for a fixed table, no period ending before it
// starts and none sharing a day with another (an empty end is open).
std::shared_ptr<const ProviderDecl> RateTableProvider();
inline const QString RateTableMenuAction = QStringLiteral("acTasasInt");

// rdmMDL's lists of the rate tables: their categories ("prTasasCateg"),
// their types with IS_FIXED ("prTasasTipo") and the periods of a credit
// line's tables ("prLineaTasasIntDet", parameter LN_CRED_ID).
QList<std::shared_ptr<const ProviderDecl>> RateTableLookupProviders();
