#pragma once

// Opens the dialog of an article's group, for the pickers and browsers.
// Groups: 1 system concepts, 2 articles and goods, 3 social concepts (a
// stored withholding, class 6, keeps its own dialog), 4 cash concepts, 5 bank
// and 6 administration concepts, 8 withholdings (stored as group 3, class 6).
// Any other group opens nothing and answers false.
//
// Group 8 reads two ways: the withholding concepts of the concept dialog are
// stored as group 3, class 6, and group 8 only leads to their dialog; a
// withholding definition's own article is stored as group 8, class 15, and
// opens the definition's dialog, which the fiscal windows lend here.

#include <functional>

namespace ArticuloDispatch {

// Runs the definition dialog of the article ArtID in edit mode; its modal
// result.
using DefinitionEditor = std::function<int(int ArtID)>;
void SetWithholdingDefinitionEditor(DefinitionEditor Editor);

// True when the new article was saved. Goods are created from the goods
// browser: group 2 makes a plain article.
bool InsertArt(int ArtGrpID);
// True when the article was saved. For group 2, MercID is the goods row of
// the article (0: looked up; -1 or less: none, a plain article).
bool EditArt(int ArtGrpID, int ArtID, int MercID = 0);

} // namespace ArticuloDispatch
