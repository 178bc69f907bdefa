#pragma once

#include <QElapsedTimer>
#include <QString>

// The text a clerk types into a read-only grid or tree to find a row: keys
// typed within the platform's keyboard interval add up, a pause starts anew.
class GridIncrementalSearch
{
public:
    // The whole text to look for once this key is added.
    QString Typed(const QString& key);

private:
    QElapsedTimer m_typing;
    QString m_text;
};
