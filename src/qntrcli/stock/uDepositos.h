#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Depósitos": the deposit tree; a new deposit hangs from the focused one and
// the root deposit is neither edited nor viewed.
class TwndDepositos : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndDepositos(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    // Opens the node in the dialog to edit it or, in dmView, to look at it.
    static int EditRecord(int DepID, TDataDialogMode Mode = dmEdit);
};
