#pragma once

#include "qntrcli/stock/ArticleTreeFrame.h"

// The system's tree of tax classes ("prImptoClasif").
class TfrmImptoClasif : public TfrmArtTree
{
    Q_OBJECT

public:
    explicit TfrmImptoClasif(QWidget* AOwner = nullptr);
};
