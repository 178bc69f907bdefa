/*
 * Edits one menu item through controls bound to tbPerMenu. TwndPerMenus opens that dataset for the
 * chosen PER_MENU_ID before it runs this dialog, and closes it afterwards.
 */
#include "qntrcli/persons/uPerMenu.h"

#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgPerMenu::TdlgPerMenu(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerMenu(BoundControls::SourceOf(*this, QStringLiteral("dsPerMenu"), PersonsModules::MDP().tbPerMenu))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edFrmName = Bound<TDBTextEdit>(*this, QStringLiteral("edFrmName"), ClientArea(), dsPerMenu, "FRM_NAME");
    // Disabled, as FRM_NAME says which form's tree the item belongs to; TwndPerMenus selects its
    // rows by it.
    edFrmName->setEnabled(false);
    layout->addRow(QStringLiteral("Formulario :"), edFrmName);
    edTabName = Bound<TDBTextEdit>(*this, QStringLiteral("edTabName"), ClientArea(), dsPerMenu, "TAB_NAME");
    edTabName->setEnabled(false);
    layout->addRow(QStringLiteral("Pestaña :"), edTabName);
    edCaption = Bound<TDBTextEdit>(*this, QStringLiteral("edCaption"), ClientArea(), dsPerMenu, "CAPTION");
    layout->addRow(QStringLiteral("Caption :"), edCaption);
    edNroOrden = Bound<TDBMaskEdit>(*this, QStringLiteral("edNroOrden"), ClientArea(), dsPerMenu, "NRO_ORDEN");
    // The pattern takes one to four digits: 0 and 9999 match, while 12345, -1 and an empty text do
    // not.
    edNroOrden->SetEditMask(QStringLiteral("^\\d{1,4}$"));
    layout->addRow(QStringLiteral("Nro. orden :"), edNroOrden);
    chkVisible = Bound<TDBCheckBox>(*this, QStringLiteral("chkVisible"), ClientArea(), dsPerMenu, "VISIBLE");
    layout->addRow(QStringLiteral("Visible :"), chkVisible);
}

void TdlgPerMenu::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Opción de menú"));
    // The setting for applying changes is left as the base class has it, unlike in the sub-record
    // dialogs, which turn it off here.
    SetDataSet(PersonsModules::MDP().tbPerMenu);
}

#include "moc_uPerMenu.cpp"
