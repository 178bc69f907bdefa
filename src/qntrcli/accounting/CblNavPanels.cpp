#include "qntrcli/accounting/CblNavPanels.h"

#include "qntrcli/accounting/CblYearPicker.h"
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

void AddCblYearNavGroup(TCustomBrowser& Browser, TCblYearPicker& Year, TAction* Query)
{
    TNavBarGroup* entries = Browser.nbNavBar()->AddGroup(QStringLiteral("Asientos"));
    Browser.InsertComponent(entries, QStringLiteral("nbAsientos"));
    QFormLayout* query = AddCblNavPanel(Browser, entries);
    query->addRow(QStringLiteral("Ejercicio :"), Year.cbEjercicio);
    query->addRow(QStringLiteral("Desde :"), Year.edDesde);
    query->addRow(QStringLiteral("Hasta :"), Year.edHasta);
    entries->AddLink(Query);
}
