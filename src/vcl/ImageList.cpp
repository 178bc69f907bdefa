/*
 * Keeps icons in the order added, so an index holds until Clear, and emits Changed once the list
 * has been altered.
 */
#include "vcl/ImageList.h"

TImageList::TImageList(QObject* owner)
    : QObject(owner)
{
}

QIcon TImageList::Icon(int index) const
{
    return index >= 0 && index < m_icons.size() ? m_icons.at(index) : QIcon();
}

int TImageList::Add(const QIcon& icon)
{
    m_icons.append(icon);
    emit Changed();
    return static_cast<int>(m_icons.size()) - 1;
}

void TImageList::Clear()
{
    m_icons.clear();
    emit Changed();
}

#include "moc_ImageList.cpp"
