#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/core/uTreeBrowser.h"

#include <QString>

#include <functional>

class TDataSource;
class TFBClientDataSet;

// A browser of an article classification tree whose root is the row that is
// its own parent: a new node hangs from the current one; the root itself is
// neither edited nor viewed.
class TwndArtTree : public TTreeBrowser
{
    Q_OBJECT

public:
    TFBClientDataSet* const tbNodes;
    TDataSource* const dsNodes;

protected:
    struct Catalogue
    {
        QString Caption;
        QString Provider;
        QString KeyField;
        QList<std::pair<const char*, const char*>> Columns;
        // New node under the parent; the node edited, or viewed, by its key.
        std::function<int(int ParentID)> Insert;
        std::function<int(int Key, TDataDialogMode Mode)> Edit;
        // The column that shows the tree, its names indented under their
        // parents; empty: the first.
        QString TreeField = {};
    };

    TwndArtTree(QWidget* owner, Catalogue Catalogue);

    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void insertChild();
    void openNode(TDataDialogMode Mode);

    Catalogue m_catalogue;
    TSharedConnection m_shcMDA;
};
