#pragma once

#include "qntrcli/stock/ArticleTreeFrame.h"

// The tax agency's tree of tax classes ("prAfipImptoClasif").
class TfrmAfipImptoClasif : public TfrmArtTree
{
    Q_OBJECT

public:
    explicit TfrmAfipImptoClasif(QWidget* AOwner = nullptr);
};
