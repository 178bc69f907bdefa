#pragma once

#include <memory>

class TPopupEdit;

// The tree of article categories of the stock subsystem, for the windows
// below it that file an article under a category: it drops down from a popup
// edit, offers only leaves and keeps the chosen category's id.
class IArticleCategoryTree
{
public:
    virtual ~IArticleCategoryTree() = default;

    virtual void CloseData() = 0;
    // Positions the tree on the category and shows its text in the edit.
    virtual void SetCategID(int CategID) = 0;
    // 0 while none is chosen.
    virtual int CategID() const = 0;
};

// Makes the tree that drops down from Edit, its list open; it must go before
// Edit does.
using ArticleCategoryTreeFactory = std::unique_ptr<IArticleCategoryTree> (*)(TPopupEdit& Edit);

void SetArticleCategoryTreeFactory(ArticleCategoryTreeFactory Factory);
// Raises a Spanish error while the stock subsystem has set none.
std::unique_ptr<IArticleCategoryTree> CreateArticleCategoryTree(TPopupEdit& Edit);
