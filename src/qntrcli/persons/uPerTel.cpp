/*
 * Edits one phone row of tbPerTel through controls bound to dsPerTel. FormCreate hands the base
 * dialog that same dataset and turns applying off, and PostData adds the classification's text,
 * posts the row and then settles the default flag.
 */
#include "qntrcli/persons/uPerTel.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

// dsPerTel is set up in the initializer list because it is a const member and the controls made in
// the body bind to it.
TdlgPerTel::TdlgPerTel(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerTel(BoundControls::SourceOf(*this, QStringLiteral("dsPerTel"), PersonsModules::MDP().tbPerTel))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    // The box shows TEL_CLASIF but writes the key TEL_CLASIF_ID to the row.
    cbTelClasif = BoundLookup(*this, QStringLiteral("cbTelClasif"), ClientArea(), dsPerTel, "TEL_CLASIF_ID",
                         SourceOf(*this, QStringLiteral("dsTelClasif"), PersonsModules::MDL().List(QStringLiteral("tbTelClasif"))),
                         QStringLiteral("TEL_CLASIF_ID"), QStringLiteral("TEL_CLASIF"));
    layout->addRow(QStringLiteral("Tipo :"), cbTelClasif);
    edCodArea = Bound<TDBTextEdit>(*this, QStringLiteral("edCodArea"), ClientArea(), dsPerTel, "COD_AREA");
    layout->addRow(QStringLiteral("Cód. Área :"), edCodArea);
    edNroTel = Bound<TDBTextEdit>(*this, QStringLiteral("edNroTel"), ClientArea(), dsPerTel, "NRO_TEL");
    layout->addRow(QStringLiteral("Teléfono :"), edNroTel);
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerTel);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsPerTel, "NOTA");
    edNota->setMaximumHeight(60);
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgPerTel::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Teléfono"));
    // Must match the dataset behind dsPerTel, or the controls would edit one row and PostData post
    // another.
    SetDataSet(PersonsModules::MDP().tbPerTel);
    SetApplyChanges(false);
}

void TdlgPerTel::PostData()
{
    // Copied before the post, since the binding carries only the key and a list reading the row
    // would otherwise have an outdated text.
    BoundControls::CopyShownText(*cbTelClasif, *DataSet(), "TEL_CLASIF");
    TDataBaseDialog::PostData();
    // Comes after the post, so the flag is settled with this row already stored; PER_TEL_ID is the
    // field that identifies it.
    SetDefectoUnico(DataSet()->FieldByName(QStringLiteral("PER_TEL_ID")));
}

#include "moc_uPerTel.cpp"
