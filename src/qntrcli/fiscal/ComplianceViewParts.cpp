/*
 * Shared building blocks for dialogs that show a stored record: binding a data set to its
 * provider, making read-only boxes, adding a print button and footer pages, and laying out a grid
 * of risk levels. The helpers keep no state; they act on the dialog, controls and data sets the
 * caller passes in. Text and DomFull read the current row of a data set.
 */
#include "qntrcli/fiscal/ComplianceViewParts.h"

#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QHeaderView>
#include <QScrollBar>

namespace ComplianceViewParts {

// The parameters are created without values; the caller has to fill them in before the data set is
// opened.
void BindObject(TFBClientDataSet& DataSet, const char* Provider, std::initializer_list<const char*> Params)
{
    DataSet.SetRemoteServer(&TCustomDM::Find<TMDO>()->shcMDO());
    DataSet.SetProviderName(QString::fromLatin1(Provider));
    for (const char* name : Params)
        DataSet.Params().CreateParam(ftInteger, QString::fromLatin1(name), TParamType::Input);
}

TTextEdit* ReadOnlyBox(TBaseDialog& Dialog, const char* Name)
{
    auto* box = Dialog.CreateComponent<TTextEdit>(QString::fromLatin1(Name));
    box->SetReadOnly(true);
    return box;
}

void AddPrintButton(TBaseDialog& Dialog, TAction* Print)
{
    // The bar is found by its object name, so the dialog's bottom panel must already hold a child
    // called pnlButtons; the result is used without a null test.
    auto* buttons = Dialog.pnlBottom()->findChild<QWidget*>(QStringLiteral("pnlButtons"));
    auto* button = Dialog.CreateComponent<TButton>(QStringLiteral("btnPrint"), buttons);
    button->SetAction(Print);
    // Index 0 puts the button ahead of those already in the bar. With a layout that is not a box
    // layout the button is created but not placed.
    if (auto* bar = qobject_cast<QBoxLayout*>(buttons->layout()))
        bar->insertWidget(0, button);
}

void OfferPrintOfReport(TAction& Print, const TClientDataSet& View)
{
    // The handler keeps a reference to the view, so the data set must live as long as the action
    // can be updated. The order of the tests matters: REP_SYS_ID is read only once there is a row.
    // A report id of 0 leaves printing disabled.
    Print.SetOnUpdate([&View](TAction& self) {
        self.SetEnabled(View.Active() && !View.IsEmpty()
                        && View.FieldByName(QStringLiteral("REP_SYS_ID"))->AsInteger() > 0);
    });
}

void AddFooterPages(TPageControl& Pages, TMemo& Nota, TTextEdit& Usuario, TTextEdit& FecHora)
{
    auto* nota = new TTabSheet(&Pages, QStringLiteral("Nota"));
    auto* notaLayout = new QVBoxLayout(nota);
    Nota.setReadOnly(true);
    notaLayout->addWidget(&Nota);
    auto* audit = new TTabSheet(&Pages, QStringLiteral("Auditoría"));
    auto* auditLayout = new QFormLayout(audit);
    auditLayout->addRow(QStringLiteral("Usuario :"), &Usuario);
    auditLayout->addRow(QStringLiteral("Fecha y hora :"), &FecHora);
    Pages.setMaximumHeight(120);
    Pages.setCurrentIndex(0);
}

// A column the row does not have gives an empty string instead of an error, so views whose queries
// differ can share the callers.
QString Text(const TClientDataSet& Row, const char* Name)
{
    const TField* field = Row.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

QString DomFull(const TClientDataSet& Row)
{
    const QString locality = Text(Row, "LOCALIDAD").trimmed();
    // Both texts go in through a single arg call, so a "%2" inside an address is not taken for a
    // placeholder. "Mitre 10" and "Rosario" give "Mitre 10 - Rosario"; a locality of blanks gives
    // "Mitre 10".
    return locality.isEmpty() ? Text(Row, "DOMICILIO")
                              : QStringLiteral("%1 - %2").arg(Text(Row, "DOMICILIO"), Text(Row, "LOCALIDAD"));
}

void ShowRiskLevels(GridTableView& Grid, TDataSource* Levels)
{
    const auto column = [](const char* field, const char* caption, int width) {
        GridColumn result;
        result.fieldName = QString::fromLatin1(field);
        result.caption = QString::fromUtf8(caption);
        result.width = width;
        return result;
    };
    Grid.SetDataSource(Levels);
    Grid.SetColumns({column("NIVEL_RIESGO", "Nivel de Riesgo", 130), column("LIMITE_INF", "Desde", 70),
                     column("LIMITE_SUP", "Hasta", 70)});
    // Room for the frame on both sides and for the vertical scroll bar, counted even while the bar
    // is hidden. With the widths asked for above, the columns add 130 + 70 + 70 = 270.
    int width = 2 * Grid.frameWidth() + Grid.verticalScrollBar()->sizeHint().width();
    if (Grid.verticalHeader()->isVisible())
        width += Grid.verticalHeader()->sizeHint().width();
    // The count must match the columns set above; the widths are read back from the grid, so they
    // are the ones it really uses.
    for (int c = 0; c < 3; ++c)
        width += Grid.columnWidth(c);
    Grid.setMinimumWidth(width);
}

} // namespace ComplianceViewParts
