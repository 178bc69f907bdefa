#pragma once

#include <QString>

class GridTreeListView;

// A tree list's nodes as the clerk sees them (visible columns in their order,
// the texts shown), every node as if the whole tree were expanded, parents
// before their children.
void ExportTreeListToText(const QString& fileName, GridTreeListView& tree);
void ExportTreeListToHTML(const QString& fileName, GridTreeListView& tree);
// Numbers go as numbers, everything else as the text shown.
void ExportTreeListToExcel(const QString& fileName, GridTreeListView& tree);
// One of the three by the row menu's tag (ExportSourceAs).
void ExportTreeListAs(int tag, const QString& fileName, GridTreeListView& tree);
// Every node, or the selected ones, tab separated, to the clipboard.
QString TreeListAsText(GridTreeListView& tree, bool selectedOnly);
void CopyTreeList(GridTreeListView& tree, bool selectedOnly);
