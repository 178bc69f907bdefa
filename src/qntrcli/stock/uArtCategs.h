#pragma once

#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Categoría de Artículos": the category tree.
class TwndArtCategs : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndArtCategs(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    // Opens the node in the dialog to edit it or, in dmView, to look at it.
    static int EditRecord(int ArtCategID, TDataDialogMode Mode = dmEdit);
};
