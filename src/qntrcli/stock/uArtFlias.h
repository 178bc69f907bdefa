#pragma once

#include "qntrcli/stock/ArticleTreeBrowser.h"

// "Familias de Artículos": the family tree.
class TwndArtFlias : public TwndArtTree
{
    Q_OBJECT

public:
    explicit TwndArtFlias(QWidget* owner = nullptr);

    static int InsertRecord(int ParentID);
    static int EditRecord(int ArtFliaID);
};
