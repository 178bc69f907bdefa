/*
 * Gathers typed keys into a search text; the timer restarts at each key.
 */
#include "vcl/grid/GridIncrementalSearch.h"

#include <QApplication>

QString GridIncrementalSearch::Typed(const QString& key)
{
    if (!m_typing.isValid() || m_typing.elapsed() > QApplication::keyboardInputInterval())
        m_text.clear();
    m_typing.start();
    m_text += key;
    return m_text;
}
