#include "qntrcli/core/uSearchBrowser.h"

#include "vcl/KeyControl.h"

TSearchBrowser::TSearchBrowser(QWidget* owner)
    : TCustomSearchBrowser(owner)
    , m_keyControl(new TKeyControl(this, false))
{
}

void TSearchBrowser::Loaded()
{
    TCustomSearchBrowser::Loaded();
    setWindowState(windowState() | Qt::WindowMaximized);
}

#include "moc_uSearchBrowser.cpp"
