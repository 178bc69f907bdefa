/*
 * Adds the maximised state to the window once the base has loaded, keeping its other state flags.
 */
#include "qntrcli/core/uTreeBrowser.h"

void TTreeBrowser::Loaded()
{
    TCustomTreeBrowser::Loaded();
    setWindowState(windowState() | Qt::WindowMaximized);
}

#include "moc_uTreeBrowser.cpp"
