#pragma once

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TClientDataSet;
class TFBClientDataSet;
class Variant;

// The voucher-definition frame of the voucher windows as the generation
// wizard uses it: the definitions a process allows, all marked, grouped and
// expanded.
class ICblCbteDefs
{
public:
    virtual ~ICblCbteDefs() = default;
    virtual QWidget* Widget() = 0;
    virtual void OpenByPrc(int PrcID) = 0;
    // The marked CBTEDEF_IDs; Unassigned when none is marked.
    virtual Variant SelectedIds() = 0;
    virtual void SelectAll(bool Mark) = 0;
    virtual void ExpandAll(bool Expand) = 0;
    virtual void SetReadOnly(bool ReadOnly) = 0;
    virtual void Close() = 0;
};

// What the accounting windows do with a voucher through the voucher windows,
// which sit above them: open its viewer (reading CBTE_ID, BZO_ID,
// CBTETIPO_ID and CBTEDEF_ID of the row) and annul it after the clerk
// answers Pregunta, reading List again (true when annulled); and make the
// definition frame. The voucher windows install them; until then each does
// nothing (annul answers false, the frame is not made).
struct TCblCbteLinks
{
    std::function<void(const TClientDataSet& Voucher)> View;
    std::function<bool(int CbteID, const QString& Pregunta, TFBClientDataSet& List)> Annul;
    std::function<std::unique_ptr<ICblCbteDefs>(QWidget* Parent)> Definitions;
};

void SetCblCbteLinks(TCblCbteLinks Links);
const TCblCbteLinks& CblCbteLinks();
