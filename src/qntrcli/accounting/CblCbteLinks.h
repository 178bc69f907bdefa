#pragma once

#include <QString>

#include <functional>

class TClientDataSet;
class TFBClientDataSet;

// What the accounting windows do with a voucher through the voucher windows,
// which sit above them: open its viewer (reading CBTE_ID, BZO_ID,
// CBTETIPO_ID and CBTEDEF_ID of the row) and annul it after the clerk
// answers Pregunta, reading List again (true when annulled). The voucher
// windows install them; until then each does nothing (annul answers false).
struct TCblCbteLinks
{
    std::function<void(const TClientDataSet& Voucher)> View;
    std::function<bool(int CbteID, const QString& Pregunta, TFBClientDataSet& List)> Annul;
};

void SetCblCbteLinks(TCblCbteLinks Links);
const TCblCbteLinks& CblCbteLinks();
