#pragma once

#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "vcl/Frame.h"

#include <QList>
#include <QString>

#include <utility>

class GridTableView;
class TDataSource;
class TFBClientDataSet;

// The voucher definitions grouped by entity, each with a mark the clerk
// ticks; hands back the marked ids. Each frame lists its own definitions, so
// several may be open at once.
class TfrmCbteDef : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmCbteDef(QWidget* parent = nullptr);

    TDataSource* const dsCbteDef;
    GridTableView* const tvCbteDef;

    // Before OpenByPrc: list only what the process allows instead of every definition.
    bool OnlyPrcDefs = false;

    // Every definition for PrcID <= 0; else those the process allows, marked.
    virtual void OpenByPrc(int PrcID);
    // The definitions of the business object and type (each when above 0).
    virtual void OpenByBzoTipo(int BzoID, int CbteTipoID);
    virtual void CloseData();

    void LoadByPrc(int PrcID);
    // The marked CBTEDEF_IDs in list order; Unassigned when none is marked.
    Variant GetSelectedIds();
    // Marks ("S") or clears ("N") every row; nothing while read-only.
    void SelectAll(bool Mark);
    void ExpandAll(bool Expand);
    void SetExpanded(bool Expand);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool ReadOnly);

    TFBClientDataSet& List() const { return *m_list; }

private:
    // Reopens the list with the conditions given (none: every definition).
    void openList(const QList<std::pair<QString, Variant>>& Equal, const Variant& InIds);

    TSharedConnection m_shcMDO;
    TFBClientDataSet* const m_list;
    bool m_expanded = false;
    bool m_readOnly = false;
};
