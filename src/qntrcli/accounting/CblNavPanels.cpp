#include "qntrcli/accounting/CblNavPanels.h"

#include "qntrcli/core/uCustomBrowser.h"
#include "vcl/NavBar.h"

#include <QBoxLayout>
#include <QFormLayout>

QFormLayout* AddCblNavPanel(TCustomBrowser& Browser, TNavBarGroup* Group)
{
    auto* panel = new QWidget(Browser.nbNavBar());
    auto* fields = new QFormLayout(panel);
    if (auto* bar = qobject_cast<QBoxLayout*>(Browser.nbNavBar()->layout()))
        bar->insertWidget(bar->indexOf(Group) + 1, panel);
    return fields;
}
