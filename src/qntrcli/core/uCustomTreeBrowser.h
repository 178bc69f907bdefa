#pragma once

#include "qntrcli/core/uCustomBrowser.h"

class GridTreeListView;
class QShowEvent;
class QWidget;
class TPageControl;
class TTabSheet;

// A browser of a hierarchical catalog (ledger accounts, classifications,
// categories): a tree instead of a grid, the whole catalog read at once (no
// search, no paging), and the catalog's root record kept out of editing.
// Descendants bind trlBrowser's key and parent fields and its dataset.
class TCustomTreeBrowser : public TCustomBrowser
{
    Q_OBJECT

public:
    explicit TCustomTreeBrowser(QWidget* owner = nullptr);

    TPageControl* pcData() const { return m_pcData; }
    TTabSheet* tsData() const { return m_tsData; }
    GridTreeListView* trlBrowser() const { return m_trlBrowser; }

    // The current record is the catalog's root: its key is its own parent.
    // Never with a key or parent field unnamed.
    virtual bool IsRootRecord();

protected:
    void Loaded() override;
    void FormCreate() override;
    virtual void FormShow();
    // Edit, Delete, Refresh and View: never on the root record nor on an
    // empty catalog. The other actions keep their own rules.
    void ActionListUpdate(TAction& Action);

    void showEvent(QShowEvent* event) override;

private:
    TPageControl* m_pcData = nullptr;
    TTabSheet* m_tsData = nullptr;
    GridTreeListView* m_trlBrowser = nullptr;
};
