/*
 * Declares the category dialog and the static call that runs it for a new category.
 */
#pragma once

#include "qntrcli/stock/ArticleTreeDialog.h"

// "Clasificación": an article category.
class TdlgArtCateg : public TdlgArtTreeNode
{
    Q_OBJECT

public:
    explicit TdlgArtCateg(QWidget* owner = nullptr);

    static int InsertCateg(int ParentID);
};
