/*
 * Edits one row of the agreement's file list: the file, its role as input or output, and a name.
 * The file and the name are bound to the row, while the role is a plain combo that BeforeShow
 * loads and PostData writes back. PostData also copies descriptive columns from the lookup list
 * before the base class posts the row.
 */
#include "qntrcli/services/uConvenioArch.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgConvenioArch::TdlgConvenioArch(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvArch(BoundControls::SourceOf(*this, QStringLiteral("dsConvArch"), PersonsModules::MDG().tbConvArch))
    , dsArchivos(BoundControls::SourceOf(*this, QStringLiteral("dsArchivos"),
                                         PersonsModules::MDL().List(QStringLiteral("tbArchivos"))))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbArchivo = BoundLookup(*this, QStringLiteral("cbArchivo"), ClientArea(), dsConvArch, "ARCH_ID", dsArchivos,
                            QStringLiteral("ARCH_ID"), QStringLiteral("ARCH_DSCR;COD_TIPO"));
    cbArchivo->SetListColumnCaptions({QStringLiteral("Archivo"), QStringLiteral("Tipo")});
    layout->addRow(QStringLiteral("Archivo :"), cbArchivo);
    cbClasif = CreateComponent<TComboBox>(QStringLiteral("cbClasif"), ClientArea());
    cbClasif->addItems({QStringLiteral("Archivo de Entrada"), QStringLiteral("Archivo de Salida")});
    layout->addRow(QStringLiteral("Clasificación :"), cbClasif);
    edArchName = Bound<TDBTextEdit>(*this, QStringLiteral("edArchName"), ClientArea(), dsConvArch, "ARCH_NAME");
    layout->addRow(QStringLiteral("Nombre Prop. :"), edArchName);
}

void TdlgConvenioArch::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Archivos"));
    SetDataSet(PersonsModules::MDG().tbConvArch);
    // Posting ends in the agreement's list; the agreement dialog saves it together with the other
    // lists.
    SetApplyChanges(false);
}

void TdlgConvenioArch::InitForm()
{
    TFBClientDataSet& files = *PersonsModules::MDL().List(QStringLiteral("tbArchivos"));
    // A list that is already open is used as it stands, without reading it again.
    if (!files.Active())
        files.Open();
    TDataBaseDialog::InitForm();
}

void TdlgConvenioArch::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const int kind = DataSet()->FieldByName(QStringLiteral("ARCH_CLASIF_ID"))->AsInteger();
    // Stored ids start at 1 and combo indexes at 0, so 1 selects the first item and 2 the second.
    // Any other value leaves nothing selected, which PostData refuses.
    cbClasif->setCurrentIndex(kind == 1 || kind == 2 ? kind - 1 : -1);
    cbArchivo->setEnabled(Mode() != dmEdit);
}

void TdlgConvenioArch::PostData()
{
    TFBClientDataSet& rows = *DataSet();
    TFBClientDataSet& files = *PersonsModules::MDL().List(QStringLiteral("tbArchivos"));
    // The row carries its own copies of these columns, so they are taken again from the chosen
    // file on each post. Locate also moves the cursor of the shared lookup list.
    if (files.Locate(QStringLiteral("ARCH_ID"), rows.FieldByName(QStringLiteral("ARCH_ID"))->Value()))
        for (const char* name : {"ARCH_DSCR", "COD_TIPO", "TIPO"})
            rows.FieldByName(QString::fromLatin1(name))->SetValue(files.FieldByName(QString::fromLatin1(name))->Value());
    if (cbClasif->currentIndex() < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una clasificación."));
    rows.FieldByName(QStringLiteral("ARCH_CLASIF_ID"))->SetAsInteger(cbClasif->currentIndex() + 1);
    TDataBaseDialog::PostData();
}

#include "moc_uConvenioArch.cpp"
