#pragma once

class QAbstractItemView;
class QHelpEvent;
class QStyleOptionViewItem;

// A grid's cell hints: a tooltip request over a cell too narrow for its text
// shows the whole text; over a cell whose text fits, or off the cells, it
// shows nothing. option: the view's item option, laid over the cell here.
void ShowCellHint(const QAbstractItemView& view, const QHelpEvent& event, QStyleOptionViewItem option);
