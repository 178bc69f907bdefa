#pragma once

#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Depósitos": the deposit tree; a new deposit hangs from the focused one and
// the root deposit is neither edited nor viewed.
class TwndDepositos : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndDepositos(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    static int EditRecord(int DepID);
};
