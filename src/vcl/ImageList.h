#pragma once

#include <QIcon>
#include <QList>
#include <QObject>

// Pictures by index, shared by the actions, menus, tool bars and buttons that
// name a picture by its number (ImageIndex).
class TImageList : public QObject
{
    Q_OBJECT

public:
    explicit TImageList(QObject* owner = nullptr);

    int Count() const { return static_cast<int>(m_icons.size()); }
    // A null icon for an index the list does not hold (-1: no picture).
    QIcon Icon(int index) const;
    // Appends the icon; returns its index.
    int Add(const QIcon& icon);
    void Clear();

signals:
    void Changed();

private:
    QList<QIcon> m_icons;
};
