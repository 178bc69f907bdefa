/*
 * Edits one tax row of the article: a profile bound to the row and a tax chosen in a frame.
 * BeforeShow loads the frame for an edit, and PostData copies the frame's tax, rate and amount
 * into the row. A new row whose tax the article already has is refused before the base dialog
 * posts it.
 */
#include "qntrcli/stock/uArtImtos.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameImpuesto.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgArtImtos::TdlgArtImtos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArtImp(BoundControls::SourceOf(*this, QStringLiteral("dsArtImp"), ArticleModules::MDA().tbArt_Imp))
    , dsPerfiles(BoundControls::SourceOf(*this, QStringLiteral("dsPerfiles"),
                                         ArticleModules::MDL().List(QStringLiteral("tbPerfiles"))))
{
    auto* form = new QFormLayout(ClientArea());
    cbPerfil = BoundControls::BoundLookup(*this, QStringLiteral("cbPerfil"), ClientArea(), dsArtImp, "PERFIL_ID",
                                          dsPerfiles, QStringLiteral("PERFIL_ID"), QStringLiteral("PERFIL"));
    form->addRow(QStringLiteral("Perfil :"), cbPerfil);
    FrmImpuesto = CreateComponent<TFrmImpuesto>(QStringLiteral("FrmImpuesto"), ClientArea());
    form->addRow(FrmImpuesto);
}

void TdlgArtImtos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Impuestos"));
    SetDataSet(ArticleModules::MDA().tbArt_Imp);
    // The row is only posted into the article's taxes, not applied from here.
    SetApplyChanges(false);
}

void TdlgArtImtos::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (Mode() == dmEdit)
        FrmImpuesto->SetImptoID(ArticleModules::IntegerOr(*DataSet(), "IMPTO_ID", -1));
}

// Reads the rows one by one until the tax turns up. A row without a tax counts as -1, which cannot
// match, since PostData asks only for ids above 0.
bool TdlgArtImtos::taxAlreadyAssigned(int ImptoID) const
{
    // A clone reads the posted rows; the row being inserted is not among them.
    TClientDataSet clone;
    // The clone has a cursor of its own over the same data, so the scan does not move the data set
    // off the row being entered.
    clone.CloneCursor(DataSet(), false, false);
    for (clone.First(); !clone.Eof(); clone.Next())
        if (ArticleModules::IntegerOr(clone, "IMPTO_ID", -1) == ImptoID)
            return true;
    return false;
}

void TdlgArtImtos::PostData()
{
    TFBClientDataSet& tax = *DataSet();
    // The combo box is bound to PERFIL_ID alone, so the profile's name is copied beside it by
    // hand.
    ArticleModules::FieldOf(tax, "PERFIL")->SetAsString(cbPerfil->currentText());
    // With no tax chosen the row's tax fields stay as they are and the duplicate check is skipped.
    if (FrmImpuesto->ImptoID() > 0) {
        ArticleModules::FieldOf(tax, "IMPUESTO")->SetAsString(FrmImpuesto->Impuesto());
        ArticleModules::FieldOf(tax, "IMPTO_ID")->SetAsInteger(FrmImpuesto->ImptoID());
        ArticleModules::FieldOf(tax, "ALICUOTA")->SetAsCurrency(FrmImpuesto->Alicuota());
        ArticleModules::FieldOf(tax, "MONTO_IMPTO")->SetAsCurrency(FrmImpuesto->MontoImpto());
        // Only an insert is checked: during an edit the scan would also find the edited row's own
        // tax. Raising here keeps the base from posting the row.
        if (Mode() == dmInsert && taxAlreadyAssigned(FrmImpuesto->ImptoID()))
            RaiseCliErrorFmt(QStringLiteral("El Impuesto [%s] ya ha sido asignado anteriormente."),
                             {FrmImpuesto->Impuesto()});
    }
    TDataBaseDialog::PostData();
}

#include "moc_uArtImtos.cpp"
