/*
 * Edits the article and description of one stored voucher line in tbCbteDetEditar. FormCreate
 * builds the controls, InitForm limits the picker to the caller's provider, and BeforeShow loads
 * the line's article. From then on a newly picked article rewrites the description, and PostData
 * copies the article's id, class and code to the line.
 */
#include "qntrcli/purchases/uCbteProvEditDet.h"

#include "common/CliError.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QLabel>

namespace CbteProvEditDetUnit {

// The article picker's search among the provider's articles.
constexpr int ProviderArticles = 2;

} // namespace CbteProvEditDetUnit

TdlgCbteProvEditDet::TdlgCbteProvEditDet(QWidget* owner) : TDataBaseDialog(owner) {}

// Defaulted here because destroying the unique_ptr needs the complete IArticleFrame, which the
// header just declares.
TdlgCbteProvEditDet::~TdlgCbteProvEditDet() = default;

void TdlgCbteProvEditDet::FormCreate()
{
    using namespace BoundControls;
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Articulo"));
    // Has to come before SourceOf, which is given DataSet().
    SetDataSet(MDC().tbCbteDetEditar);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), DataSet());
    m_frmArticulo = CreateArticleFrame(ClientArea());
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsCbteDet, "DESCRIPCION");
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(m_frmArticulo->Widget());
    layout->addRow(new QLabel(QStringLiteral("Descr. :"), ClientArea()), edDescripcion);
}

void TdlgCbteProvEditDet::InitForm()
{
    TDataBaseDialog::InitForm();
    m_frmArticulo->SetSearchMode(CbteProvEditDetUnit::ProviderArticles);
    m_frmArticulo->SetProvID(ProvID);
}

void TdlgCbteProvEditDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The handler is off while the frame is cleared and filled. Otherwise loading the article
    // could run articuloChanged and replace the line's stored description with the article's own.
    m_frmArticulo->SetOnChange({});
    m_frmArticulo->Clear();
    m_frmArticulo->SetAllowDscrEdit(false);
    edDescripcion->setEnabled(DscrEditable);
    // With ArtID 0 the picker stays empty, and PostData refuses the line until an article is
    // picked.
    if (ArtID > 0) {
        m_frmArticulo->SetArtID(ArtID);
        m_frmArticulo->SetEditedDscr(DataSet()->FieldByName(QStringLiteral("DESCRIPCION_ORIGINAL"))->AsString());
    }
    m_frmArticulo->SetOnChange([this](bool) { articuloChanged(); });
    m_frmArticulo->Widget()->setFocus();
}

// A new article brings its own description.
void TdlgCbteProvEditDet::articuloChanged()
{
    TFBClientDataSet& line = *DataSet();
    // An emptied picker leaves the line's description as it was.
    if (Mode() != dmEdit || m_frmArticulo->ArtID() <= 0)
        return;
    if (!line.IsEditing())
        line.Edit();
    // Both fields take the article's text, so a description typed for the former article is lost.
    line.FieldByName(QStringLiteral("DESCRIPCION"))->SetAsString(m_frmArticulo->GetArtDscr());
    line.FieldByName(QStringLiteral("DESCRIPCION_ORIGINAL"))->SetAsString(m_frmArticulo->GetArtDscr());
}

void TdlgCbteProvEditDet::PostData()
{
    if (m_frmArticulo->ArtID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un Artículo."));
    TFBClientDataSet& line = *DataSet();
    if (!line.IsEditing())
        line.Edit();
    // The picker is not bound to the dataset, so the article reaches the line through these
    // assignments, made before the base class takes over.
    line.FieldByName(QStringLiteral("ART_ID"))->SetAsInteger(m_frmArticulo->ArtID());
    line.FieldByName(QStringLiteral("ART_CLASIF_ID"))->SetAsInteger(m_frmArticulo->ArtClasifID());
    line.FieldByName(QStringLiteral("COD_ART"))->SetAsString(m_frmArticulo->CodArt());
    TDataBaseDialog::PostData();
}

// The voucher's header edit saves its lines with it.
void TdlgCbteProvEditDet::ApplyData(bool& Handled) { Handled = true; }

#include "moc_uCbteProvEditDet.cpp"
