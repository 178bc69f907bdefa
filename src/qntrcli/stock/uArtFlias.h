#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Familias de Artículos": the family tree.
class TwndArtFlias : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndArtFlias(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    // Opens the node in the dialog to edit it or, in dmView, to look at it.
    static int EditRecord(int ArtFliaID, TDataDialogMode Mode = dmEdit);
};
