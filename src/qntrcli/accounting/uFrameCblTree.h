#pragma once

#include "qntrcli/core/uFrameTreeList.h"

#include <QString>

class TDataSource;
class TFBClientDataSet;

// The accounts of a chart as the drop-down tree of a popup edit, sorted by
// code; parents can be picked. Level-1 accounts hang from no parent.
class TfrmCblTree : public TfrmTreeList
{
    Q_OBJECT

public:
    explicit TfrmCblTree(QWidget* AOwner = nullptr);

    void SetCblPlanID(int CblPlanID);
    int CblPlanID() const { return m_cblPlanID; }
    void OpenData() override;
    void CloseData() override;

    // Puts the tree into the edit as its drop-down and opens the list.
    void AttachTo(TPopupEdit* Edit);
    // Gives the edit back its own drop-down; the form does so before it goes.
    void Detach();
    // The account picked, 0 when none.
    int SelectedID() const;

    // Read from the list without moving the tree: 0 (or empty) for an id of
    // 0 or less or one not in the chart.
    int GetNivel(int CblID) const;
    int GetRootID(int CblID) const;
    QString GetCodCta(int CblID) const;

    TFBClientDataSet* const tbCbl;

private:
    Variant lookup(int CblID, const char* Field) const;

    TDataSource* const dsCbl;
    int m_cblPlanID = -1;
};
