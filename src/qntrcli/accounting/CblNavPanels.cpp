/*
 * Adds a navigation group to a browser window, with the year picker's controls and the link that
 * runs the query.
 */
#include "qntrcli/accounting/CblNavPanels.h"

#include "qntrcli/accounting/CblYearPicker.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/uCustomBrowser.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QFormLayout>

void AddCblYearNavGroup(TCustomBrowser& Browser, TCblYearPicker& Year, TAction* Query)
{
    TNavBarGroup* entries = Browser.nbNavBar()->AddGroup(QStringLiteral("Asientos"));
    Browser.InsertComponent(entries, QStringLiteral("nbAsientos"));
    QFormLayout* query = Browser.AddNavGroupFields(entries);
    query->addRow(QStringLiteral("Ejercicio :"), Year.cbEjercicio);
    query->addRow(QStringLiteral("Desde :"), Year.edDesde);
    query->addRow(QStringLiteral("Hasta :"), Year.edHasta);
    entries->AddLink(Query);
    // Enter in either date edit runs the same action as the link; the year combo is not among
    // these edits.
    RunQueryOnEnter(*Query, {Year.edDesde, Year.edHasta});
}
