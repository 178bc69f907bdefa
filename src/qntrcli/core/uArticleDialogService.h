#pragma once

#include <functional>

// The concept dialogs of the stock library for the browsers of the layers
// below it: the dialog of the article group ArtGrpID in Mode (1 insert, 2
// edit, 3 view) on the article ArtID (-1 for a new one); true when the clerk
// saved it.
using TArticleDialogRunner = std::function<bool(int Mode, int ArtGrpID, int ArtID)>;

// The stock library sets it once at start.
void SetArticleDialogRunner(TArticleDialogRunner Runner);
// Raises a Spanish error while none is set.
bool RunArticleDialog(int Mode, int ArtGrpID, int ArtID);
