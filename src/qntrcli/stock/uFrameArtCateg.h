#pragma once

#include "qntrcli/stock/ArticleTreeFrame.h"

// The tree of article categories.
class TfrmArtCateg : public TfrmArtTree
{
    Q_OBJECT

public:
    explicit TfrmArtCateg(QWidget* AOwner = nullptr);

    TFBClientDataSet* tbArtCateg() const { return List(); }
};

// Sets the core's article category tree factory to TfrmArtCateg.
void RegisterArticleCategoryTree();
