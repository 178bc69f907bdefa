#pragma once

#include "server/ProviderDecl.h"

#include <QList>

#include <memory>

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// VW_CBTES_CBL: every voucher as the accounting windows see it, with its
// accounting date (FEC_CBL, the issue date the server books entries on),
// whether its definition books entries (RECIBE_ASIENTO_PROP), whether it may
// take one now (GENERA_ASIENTO: it books entries and was not switched off)
// and whether it has one (TIENE_ASIENTO, an entry not annulled).
const TableDecl& VwCbtesCbl();
} // namespace Tables

// Module "accounting-vouchers": the view above, made once every table it
// reads exists.
void AddAccountingVouchersMigrations(Migrations& migrations);

// rdmMDB's voucher lists of the accounting windows: "prCbtesCbl" (the view,
// conditions name "VW_CBTES_CBL.<column>"), "prCbtesCblSelec" (the same
// filtered by CBTE_ID alone when it is positive, else by BZO_ID and
// CBTEDEF_ID when positive and the date column FEC_FIELD names, one of
// FEC_CBL, FEC_EMISION, FEC_VENC, FEC_IMPUT, FEC_ALTA, between FEC_INI and
// FEC_FIN; annulled vouchers only with INC_ANUL "S") and "prCbteCblAsiDet"
// (the lines of the entries booking the voucher CBTE_ID).
QList<std::shared_ptr<const ProviderDecl>> AccountingVoucherProviders();
