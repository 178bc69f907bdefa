/*
 * Asks the cell's own delegate how wide it would like to be and compares that with the rectangle
 * the cell has.
 */
#include "vcl/grid/GridCellHint.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QModelIndex>
#include <QStyleOptionViewItem>
#include <QToolTip>

void ShowCellHint(const QAbstractItemView& view, const QHelpEvent& event, QStyleOptionViewItem option)
{
    const QModelIndex index = view.indexAt(event.pos());
    const QString text = index.isValid() ? index.data(Qt::DisplayRole).toString() : QString();
    QAbstractItemDelegate* delegate = index.isValid() ? view.itemDelegateForIndex(index) : nullptr;
    if (text.isEmpty() || !delegate) {
        QToolTip::hideText();
        return;
    }
    option.rect = view.visualRect(index);
    if (delegate->sizeHint(option, index).width() <= option.rect.width()) {
        QToolTip::hideText();
        return;
    }
    // The rectangle is in viewport coordinates, hence the viewport as widget; Qt hides the tip
    // once the pointer leaves it.
    QToolTip::showText(event.globalPos(), text, view.viewport(), option.rect);
}
