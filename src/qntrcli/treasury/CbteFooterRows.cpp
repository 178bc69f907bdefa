/*
 * Writes and clears the rows of a voucher's footer dataset, and rearranges a dialog so that
 * another widget sits to the right of its footer pages.
 */
#include "qntrcli/treasury/CbteFooterRows.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/PageControl.h"

#include <QBoxLayout>
#include <QWidget>

void AppendCbtePieRow(TClientDataSet& Pie, int NroOrden, const QString& Texto, Currency Importe)
{
    Pie.Append();
    Pie.FieldByName(QStringLiteral("NRO_ORDEN"))->SetAsInteger(NroOrden);
    Pie.FieldByName(QStringLiteral("TEXTO"))->SetAsString(Texto);
    // An Importe of 250 gives base 250, rate 0, tax 0 and amount 250.
    Pie.FieldByName(QStringLiteral("PORC"))->SetAsCurrency(Currency());
    Pie.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(Importe);
    Pie.FieldByName(QStringLiteral("MONTO_IMPTO"))->SetAsCurrency(Currency());
    Pie.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Importe);
    Pie.Post();
}

void ClearCbtePie(TFBClientDataSet& Pie)
{
    if (Pie.Active() && !Pie.IsEmpty())
        Pie.DeleteAll();
}

void PlaceBesideCbteFooter(QWidget& ClientArea, TPageControl& Footer, QWidget& Beside, int Stretch)
{
    // The client area's layout must be a QBoxLayout, since the new panel is added to it with a
    // stretch.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea.layout());
    auto* panel = new QWidget(&ClientArea);
    panel->setObjectName(QStringLiteral("pnlCbtePie"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    // A widget belongs to one layout at a time, so the footer leaves the area's layout before
    // joining the panel's.
    area->removeWidget(&Footer);
    layout->addWidget(&Footer, 1);
    layout->addWidget(&Beside);
    area->addWidget(panel, Stretch);
}
