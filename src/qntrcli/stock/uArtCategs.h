#pragma once

#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Categoría de Artículos": the category tree.
class TwndArtCategs : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndArtCategs(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    static int EditRecord(int ArtCategID);
};
