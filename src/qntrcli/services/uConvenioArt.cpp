/*
 * Edits one discount row of an agreement: an article, a classification, a percentage and a text.
 * The article frame is not bound to the row, so BeforeShow loads it when editing and PostData
 * copies its values back. PostData checks the single values first, completes the derived columns
 * and the text, and then has CheckDescuentos compare the row with the rest of the list. Only a row
 * that passes reaches the base class post.
 */
#include "qntrcli/services/uConvenioArt.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Currency.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QKeySequence>

namespace ConvenioArtUnit {

TField* field(const TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

TFBClientDataSet& classifications() { return *PersonsModules::MDL().List(QStringLiteral("tbConvArtClasif")); }

} // namespace ConvenioArtUnit

TdlgConvenioArt::TdlgConvenioArt(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvArt(BoundControls::SourceOf(*this, QStringLiteral("dsConvArt"), PersonsModules::MDG().tbConvArt))
    , dsConvArtClasif(
          BoundControls::SourceOf(*this, QStringLiteral("dsConvArtClasif"), &ConvenioArtUnit::classifications()))
    , acTextoDefault(BoundControls::ShortcutAction(*this, QStringLiteral("acTextoDefault"),
                                                   QStringLiteral("Generar texto por defecto"),
                                                   QKeySequence(Qt::CTRL | Qt::Key_T)))
{
    using namespace BoundControls;
    QWidget* area = ClientArea();
    auto* layout = new QFormLayout(area);
    m_frmArt = CreateArticleFrame(area);
    // m_frmArt owns the frame; frmArt is a plain pointer to the same object and must not be
    // deleted.
    frmArt = m_frmArt.get();
    frmArt->Widget()->setObjectName(QStringLiteral("frmArt"));
    frmArt->SetCaption(QStringLiteral("Concepto :"));
    layout->addRow(frmArt->Widget());
    cbClasif = BoundLookup(*this, QStringLiteral("cbClasif"), area, dsConvArt, "CONV_ART_CLASIF_ID", dsConvArtClasif,
                           QStringLiteral("CONV_ART_CLASIF_ID"), QStringLiteral("CONV_ART_CLASIFICACION"));
    layout->addRow(QStringLiteral("Clasificación :"), cbClasif);
    edPorc = Bound<TDBTextEdit>(*this, QStringLiteral("edPorc"), area, dsConvArt, "PORC");
    // Five characters are enough for 100 or for two decimals below it, such as 12.50.
    edPorc->setMaxLength(5);
    layout->addRow(QStringLiteral("Porc. :"), edPorc);
    edTexto = Bound<TDBTextEdit>(*this, QStringLiteral("edTexto"), area, dsConvArt, "TEXTO");
    layout->addRow(QStringLiteral("Texto :"), edTexto);
    auto* button = new TButton(area);
    button->SetAction(acTextoDefault);
    layout->addRow(button);
    // The text is built from the article's description, so the action stays disabled until an
    // article is chosen.
    acTextoDefault->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmArt->ArtID() > 0); });
    acTextoDefault->SetOnExecute([this](TAction&) { SetTextoDefault(); });
}

TdlgConvenioArt::~TdlgConvenioArt() = default;

void TdlgConvenioArt::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Descuentos"));
    SetDataSet(PersonsModules::MDG().tbConvArt);
    SetApplyChanges(false);
}

void TdlgConvenioArt::InitForm()
{
    frmArt->SetFilterArtGrpID(Variant(3));
    if (!ConvenioArtUnit::classifications().Active())
        ConvenioArtUnit::classifications().Open();
    TDataBaseDialog::InitForm();
}

void TdlgConvenioArt::BeforeShow()
{
    using namespace ConvenioArtUnit;
    TDataBaseDialog::BeforeShow();
    // Keeps the percentage as it was on opening, so that PostData can tell whether the user
    // changed it.
    m_shownPorc = field(*DataSet(), "PORC")->Value();
    if (Mode() == dmEdit) {
        // The article of an existing row is shown but cannot be exchanged; a different article
        // needs a new row.
        frmArt->SetArtID(field(*DataSet(), "ART_ID")->AsInteger());
        frmArt->SetDisabled(true);
    }
}

// Builds the text from the frame's description and the row's current percentage, replacing what
// was there. It serves both the action and PostData.
void TdlgConvenioArt::SetTextoDefault()
{
    using namespace ConvenioArtUnit;
    TFBClientDataSet& rows = *DataSet();
    // Fields can be written only while the row is being edited or inserted; in other states the
    // call does nothing.
    if (rows.State() != dsEdit && rows.State() != dsInsert)
        return;
    // Passing both values to one arg call fills the places in a single pass, so a percent sign and
    // digit inside the description are not taken for a place.
    field(rows, "TEXTO")->SetAsString(
        QStringLiteral("%1 - %2 % ").arg(frmArt->GetArtDscr(), CurrToStr(field(rows, "PORC")->AsCurrency())));
}

// Checks the pending row against the others: one row per classification, and a total of at most
// 100. It reads the pending values from the row's fields, so PostData must have filled them before
// the call.
void TdlgConvenioArt::CheckDescuentos()
{
    using namespace ConvenioArtUnit;
    TFBClientDataSet& rows = *DataSet();
    const bool inserting = rows.State() == dsInsert;
    const Variant own = field(rows, "CONV_ART_ID")->Value();
    const int classification = field(rows, "CONV_ART_CLASIF_ID")->AsInteger();
    Currency sum = field(rows, "PORC")->AsCurrency();
    int sameClassification = 0;
    // Walking a separate cursor leaves the edited list on its pending row; moving the list itself
    // would disturb the edit.
    TClientDataSet saved;
    saved.CloneCursor(&rows, true);
    for (saved.First(); !saved.Eof(); saved.Next()) {
        // When editing, the stored version of this row is skipped because its new percentage
        // already started the sum. With rows of 60 and 30, changing 30 to 40 gives 40 + 60 = 100
        // and passes, while 41 gives 101 and is refused.
        if (!inserting && field(saved, "CONV_ART_ID")->Value() == own)
            continue;
        if (field(saved, "CONV_ART_CLASIF_ID")->AsInteger() == classification)
            ++sameClassification;
        sum += field(saved, "PORC")->AsCurrency();
    }
    if (sameClassification > 0)
        RaiseCliError(QStringLiteral("Ya ha cargado un descuento con esta clasificación [%1]")
                          .arg(field(rows, "CONV_ART_CLASIFICACION")->AsString()));
    if (sum > Currency::fromInt(100))
        RaiseCliError(QStringLiteral("La suma de los porcentajes de los descuentos no debe ser mayor a 100."));
}

void TdlgConvenioArt::PostData()
{
    using namespace ConvenioArtUnit;
    TFBClientDataSet& rows = *DataSet();
    if (frmArt->ArtID() < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    if (field(rows, "CONV_ART_CLASIF_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar una clasificación."));
    const Currency percent = field(rows, "PORC")->AsCurrency();
    // Zero is refused and exactly 100 is accepted.
    if (field(rows, "PORC")->IsNull() || percent <= Currency() || percent > Currency::fromInt(100))
        RaiseCliError(QStringLiteral("El porcentaje de descuento debe ser mayor a 0 y menor o igual a 100."));
    field(rows, "ART_ID")->SetAsInteger(frmArt->ArtID());
    field(rows, "COD_ART")->SetAsString(frmArt->CodArt());
    field(rows, "DESCRIPCION")->SetAsString(frmArt->GetArtDscr());
    // The classification's name must be in the row before CheckDescuentos runs, since its
    // duplicate message quotes it.
    if (classifications().Locate(QStringLiteral("CONV_ART_CLASIF_ID"), field(rows, "CONV_ART_CLASIF_ID")->Value()))
        field(rows, "CONV_ART_CLASIFICACION")
            ->SetValue(classifications().FieldByName(QStringLiteral("CONV_ART_CLASIFICACION"))->Value());
    // An empty text is filled in any mode. When editing, a changed percentage also rebuilds the
    // text, since the old one may quote the former figure; this replaces a text typed by hand too.
    if (field(rows, "TEXTO")->AsString().isEmpty() || (Mode() == dmEdit && !(field(rows, "PORC")->Value() == m_shownPorc)))
        SetTextoDefault();
    CheckDescuentos();
    TDataBaseDialog::PostData();
}

#include "moc_uConvenioArt.cpp"
