/*
 * Edits one tbArt_Prov row, which ties a provider to the article. Bound controls write the code,
 * currency, unit and flags into the row, while the provider picker is unbound: BeforeShow loads it
 * from the row and PostData copies its values back. Once the base class has posted,
 * keepOneReference goes through the other rows to settle PROV_REF.
 */
#include "qntrcli/stock/uArtProv.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFrameProveedor.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QToolButton>

namespace ArtProvUnit {

// The checked value has to stay "S": keepOneReference compares PROV_REF with that letter and would
// find no reference row under another one.
void yesNo(TDBCheckBox* box, const QString& caption)
{
    box->setText(caption);
    box->SetValueChecked(QStringLiteral("S"));
    box->SetValueUnchecked(QStringLiteral("N"));
}

} // namespace ArtProvUnit

TdlgArtProv::TdlgArtProv(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArtProv(BoundControls::SourceOf(*this, QStringLiteral("dsArtProv"), ArticleModules::MDA().tbArt_Prov))
    , dsMonedas(BoundControls::SourceOf(*this, QStringLiteral("dsMonedas"),
                                        ArticleModules::MDL().List(QStringLiteral("tbMonedas"))))
    , dsUMedidas(BoundControls::SourceOf(*this, QStringLiteral("dsUMedidas"),
                                         ArticleModules::MDL().List(QStringLiteral("tbUMedidas"))))
    , acCodArtCopy(CreateAction(QStringLiteral("acCodArtCopy"), QStringLiteral("Copiar")))
{
    using namespace BoundControls;
    auto* form = new QFormLayout(ClientArea());
    frmProveedor = CreateComponent<TfrmProveedor>(QStringLiteral("frmProveedor"), ClientArea());
    form->addRow(frmProveedor);
    edCodArtProv = Bound<TDBTextEdit>(*this, QStringLiteral("edCodArtProv"), ClientArea(), dsArtProv, "COD_ART_PROV");
    auto* code = new QHBoxLayout();
    code->addWidget(edCodArtProv, 1);
    auto* copy = new QToolButton(ClientArea());
    copy->setDefaultAction(acCodArtCopy);
    code->addWidget(copy);
    form->addRow(QStringLiteral("Cód. Artículo :"), code);
    acCodArtCopy->SetHint(QStringLiteral("Copia el mismo código que el artículo"));
    // Replaces whatever provider code the row holds with COD_ART from the current row of
    // tbArticulo. The row goes into edit first, since a browsing dataset doesn't accept field
    // assignments.
    acCodArtCopy->SetOnExecute([this](TAction&) {
        TFBClientDataSet& row = *DataSet();
        if (!row.IsEditing())
            row.Edit();
        ArticleModules::FieldOf(row, "COD_ART_PROV")
            ->SetAsString(ArticleModules::FieldOf(*ArticleModules::MDA().tbArticulo, "COD_ART")->AsString());
    });
    cbMdaCpra = BoundLookup(*this, QStringLiteral("cbMdaCpra"), ClientArea(), dsArtProv, "MDA_CPRA_ID", dsMonedas,
                            QStringLiteral("MDA_ID"), QStringLiteral("MONEDA"));
    form->addRow(QStringLiteral("Moneda Compra :"), cbMdaCpra);
    cbUMedCpra = BoundLookup(*this, QStringLiteral("cbUMedCpra"), ClientArea(), dsArtProv, "U_MED_CPRA_ID",
                             dsUMedidas, QStringLiteral("U_MED_ID"), QStringLiteral("U_MED_NOMBRE"));
    form->addRow(QStringLiteral("Unid. Med. Compra :"), cbUMedCpra);
    chkProvRef = Bound<TDBCheckBox>(*this, QStringLiteral("chkProvRef"), ClientArea(), dsArtProv, "PROV_REF");
    ArtProvUnit::yesNo(chkProvRef, QStringLiteral("Proveedor de referencia"));
    form->addRow(chkProvRef);
    chkUpdPrecio = Bound<TDBCheckBox>(*this, QStringLiteral("chkUpdPrecio"), ClientArea(), dsArtProv, "UPD_PRECIO");
    ArtProvUnit::yesNo(chkUpdPrecio, QStringLiteral("Actualiza precios de costos"));
    chkUpdPrecio->setToolTip(QStringLiteral("Indica si se actualizan precios en remito proveedor"));
    form->addRow(chkUpdPrecio);
}

void TdlgArtProv::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Proveedor"));
    SetDataSet(ArticleModules::MDA().tbArt_Prov);
    SetApplyChanges(false);
}

void TdlgArtProv::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The picker has no data source, so the provider of an edited row is pushed into it here; -1
    // is the fallback for a missing PROV_ID.
    if (Mode() == dmEdit)
        frmProveedor->SetProvID(ArticleModules::IntegerOr(*DataSet(), "PROV_ID", -1));
}

void TdlgArtProv::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // The lookups store the ids. The row carries the names as well, and they have to follow a
    // changed choice before the post.
    ArticleModules::FieldOf(row, "U_MED_NOMBRE")->SetAsString(cbUMedCpra->currentText());
    ArticleModules::FieldOf(row, "MONEDA")->SetAsString(cbMdaCpra->currentText());
    // With an empty picker the provider fields keep what the row already had.
    if (!frmProveedor->IsEmpty()) {
        ArticleModules::FieldOf(row, "PROV_ID")->SetAsInteger(frmProveedor->ProvID());
        ArticleModules::FieldOf(row, "COD_PROV")->SetAsString(frmProveedor->CodProv());
        ArticleModules::FieldOf(row, "RZ_SOC")->SetAsString(frmProveedor->RzSoc());
        ArticleModules::FieldOf(row, "NOM_FANTASIA")->SetAsString(frmProveedor->NomFantasia());
    }
    TDataBaseDialog::PostData();
    // Must follow the post: it reads the saved PROV_REF, then leaves the row to edit and post
    // others.
    keepOneReference();
}

// Say rows 10 and 11 hold S and N and row 12 is saved with S: row 10 turns to N, 11 is left alone
// and 12 is skipped by its key. If 12 is saved with N while no other row has S, it gets S back, so
// clearing the flag on the sole reference doesn't last.
void TdlgArtProv::keepOneReference()
{
    TFBClientDataSet& rows = *DataSet();
    const TBookmark saved = rows.GetBookmark();
    const int savedKey = ArticleModules::FieldOf(rows, "ART_PROV_ID")->AsInteger();
    const bool savedIsReference = ArticleModules::FieldOf(rows, "PROV_REF")->AsString() == u"S";
    bool otherReference = false;
    rows.DisableControls();
    const auto setReference = [&rows](const char* value) {
        TField* flag = ArticleModules::FieldOf(rows, "PROV_REF");
        // Skips rows that already have the value, so they aren't edited and posted for nothing.
        if (flag->AsString() == QLatin1String(value))
            return;
        rows.Edit();
        flag->SetAsString(QString::fromLatin1(value));
        rows.Post();
    };
    try {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            if (ArticleModules::FieldOf(rows, "ART_PROV_ID")->AsInteger() == savedKey)
                continue;
            if (savedIsReference)
                setReference("N");
            else if (ArticleModules::FieldOf(rows, "PROV_REF")->AsString() == u"S")
                otherReference = true;
        }
        // The loop ends past the last row and setReference writes to the current one, so the
        // cursor must be back on the saved row before the next test.
        rows.GotoBookmark(saved);
        if (!savedIsReference && !otherReference)
            setReference("S");
    } catch (...) {
        // Controls are enabled again on the failing path too; otherwise the bound views would stay
        // frozen after the error.
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
}

#include "moc_uArtProv.cpp"
