/*
 * Binds a dialog to the query module's tbBzoPropDefEdit dataset and shows it as a grid under a
 * right-aligned voucher description. The constructor builds the grid with its value column open
 * for typing; BeforeShow rebuilds the columns once the mode is known, so a view-only opening locks
 * them. On saving, PostData first posts a row still being edited, then hands over to the base
 * dialog.
 */
#include "qntrcli/vouchers/uBzoPropDefEdit.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBDisplays.h"
#include "vcl/grid/GridTableView.h"

#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

// The data source is declared, and so initialised, before the label, which binds to it; keep that
// order in the class.
TdlgBzoPropDefEdit::TdlgBzoPropDefEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsBzoPropDefEdit(BoundControls::SourceOf(*this, QStringLiteral("dsBzoPropDefEdit"),
                                               TCustomDM::Find<TMDQ>()->tbBzoPropDefEdit))
    , lbCbteDscrFull(BoundControls::Bound<TDBLabel>(*this, QStringLiteral("lbCbteDscrFull"), ClientArea(),
                                                    dsBzoPropDefEdit, "CbteDscrFull"))
    , tvBzoPropDef(CreateComponent<GridTableView>(QStringLiteral("tvBzoPropDef"), ClientArea()))
{
    lbCbteDscrFull->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tvBzoPropDef->SetDataSource(dsBzoPropDefEdit);
    showColumns(true);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(lbCbteDscrFull);
    layout->addWidget(tvBzoPropDef, 1);
    resize(720, 480);
}

void TdlgBzoPropDefEdit::showColumns(bool ValueEditable)
{
    QList<GridColumn> columns;
    for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
             {"BZOPROPDEF_ID", "Id."},
             {"BZOPROP_ID", "PropID."},
             {"PROP_NAME", "Nombre"},
             {"PROP_DSCR", "Descripción"},
             {"PROP_TIPO", "Tipo"},
             {"VALOR", "Valor"},
         }) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.caption = QString::fromUtf8(caption);
        // Only VALOR can ever be typed in, and only when ValueEditable is true; the ids, name,
        // description and type stay read-only in either mode.
        column.editable = ValueEditable && column.fieldName == u"VALOR";
        columns.append(column);
    }
    tvBzoPropDef->SetColumns(columns);
}

void TdlgBzoPropDefEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Propiedades de Comprobante"));
    SetDataSet(TCustomDM::Find<TMDQ>()->tbBzoPropDefEdit);
    SetMultipleRecords(true);
}

void TdlgBzoPropDefEdit::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Replaces the constructor's columns: with dmView the comparison gives false and VALOR is
    // locked as well.
    showColumns(Mode() != dmView);
}

// The value being typed belongs to the changes OK saves.
void TdlgBzoPropDefEdit::PostData()
{
    if (DataSet() && DataSet()->IsEditing())
        DataSet()->Post();
    TDataBaseDialog::PostData();
}

#include "moc_uBzoPropDefEdit.cpp"
