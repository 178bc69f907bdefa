#pragma once

// Lends the concept dialogs to the browsers of the layers below the stock
// library: insert and edit of every group the article dispatch opens, and
// the read-only view of a cash concept.
void RegisterArticleDialogService();
