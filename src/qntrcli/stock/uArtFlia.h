#pragma once

#include "qntrcli/stock/ArticleTreeDialog.h"

// "Familia de Artículos": an article family.
class TdlgArtFlia : public TdlgArtTreeNode
{
    Q_OBJECT

public:
    explicit TdlgArtFlia(QWidget* owner = nullptr);

    static int InsertFlia(int ParentID);
};
