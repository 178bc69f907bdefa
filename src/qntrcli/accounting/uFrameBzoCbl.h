#pragma once

#include "qntrcli/core/uFrameData.h"

#include <QString>

class GridTableView;

// The ledger accounts assigned to one instance of a business object (an
// article, a credit line), as the owner's dialog embeds them: the rows are
// the owner's (usually its record's nested assignments), added and edited
// through the assignment dialog and saved with the owner.
class TfrmBzoCbl : public TfrmData
{
    Q_OBJECT

public:
    explicit TfrmBzoCbl(QWidget* parent = nullptr);

    void SetBzoID(int BzoID) { m_bzoID = BzoID; }
    // The owner record's id.
    void SetID(int ID) { m_id = ID; }
    // The owner's description, shown on its rows.
    void SetCaption(const QString& Text) { m_caption = Text; }

    bool InsertData() override;
    bool EditData() override;

private:
    int m_bzoID = -1;
    int m_id = -1;
    QString m_caption;
};

// The columns every list of assignment rows shows.
void AddCblBzoColumns(GridTableView& Grid);
