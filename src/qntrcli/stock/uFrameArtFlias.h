#pragma once

#include "qntrcli/stock/ArticleTreeFrame.h"

// The tree of article families.
class TfrmArtFlias : public TfrmArtTree
{
    Q_OBJECT

public:
    explicit TfrmArtFlias(QWidget* AOwner = nullptr);

    TFBClientDataSet* tbArtFlias() const { return List(); }
};
