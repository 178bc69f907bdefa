/*
 * Adds, edits or shows one article row of the price list. Choosing an article in the frame leads
 * to articleChanged, which loads family, cost, brand and taxes and derives the prices. After that,
 * change hooks on PORC_MARGEN and PR_NETO keep the two in step: each recalculates the other from
 * m_cost and then the final price, while m_inRecompute stops them from setting each other off. The
 * hooks sit on fields of a shared data set, so FormCreate, which sets them, and AfterShow, which
 * removes them, must stay a pair.
 */
#include "qntrcli/stock/uLstPrecioArt.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/LstPrArtPrices.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace LstPrecioArtUnit {

constexpr int ArticlesAndGoods = 2;
constexpr int SaleProfile = 1;
constexpr int PurchaseProfile = 2;

TField* field(const TClientDataSet& DataSet, const char* Name)
{
    return DataSet.FieldByName(QString::fromLatin1(Name));
}


// Four decimals with thousands separators: 1234.5 reads 1,234.5000 where the comma is the
// separator.
QString amountText(Currency Value) { return FormatCurr(QStringLiteral(",0.0000"), Value); }

} // namespace LstPrecioArtUnit

TdlgLstPrecioArt::TdlgLstPrecioArt(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLstPrecioArt(
          BoundControls::SourceOf(*this, QStringLiteral("dsLstPrecioArt"), ArticleModules::MDA().tbLstPrecioArt))
    , tbArtImpto(CreateComponent<TFBClientDataSet>(QStringLiteral("tbArtImpto")))
    , dsArtImpto(CreateComponent<TDataSource>(QStringLiteral("dsArtImpto")))
    , m_shcMDO(MD().SharedConnectionParent(), QStringLiteral("rdmMDO"))
{
    using namespace BoundControls;
    using namespace LstPrecioArtUnit;
    tbArtImpto->SetRemoteServer(&m_shcMDO);
    tbArtImpto->SetProviderName(QStringLiteral("prArtImpto"));
    // Created by hand because articleChanged looks the parameter up by name before it opens the
    // set.
    tbArtImpto->Params().CreateParam(ftInteger, QStringLiteral("ART_ID"), TParamType::Input);
    dsArtImpto->SetDataSet(tbArtImpto);

    QWidget* area = ClientArea();
    auto* layout = new QFormLayout(area);
    frmArt = CreateComponent<TfrmArticulo>(QStringLiteral("frmArt"), area);
    frmArt->FilterArtGrpID = ArticlesAndGoods;
    frmArt->OnChange = [this](TfrmArticulo&, bool Valid) { articleChanged(Valid); };
    layout->addRow(frmArt);
    edFamilia = ArticleGrids::ShownText(*this, QStringLiteral("edFamilia"), area);
    layout->addRow(QStringLiteral("Familia :"), edFamilia);
    edMarca = ArticleGrids::ShownText(*this, QStringLiteral("edMarca"), area);
    layout->addRow(QStringLiteral("Marca :"), edMarca);
    edMoneda = ArticleGrids::ShownText(*this, QStringLiteral("edMoneda"), area);
    layout->addRow(QStringLiteral("Moneda :"), edMoneda);
    edCosto = ArticleGrids::ShownText(*this, QStringLiteral("edCosto"), area);
    layout->addRow(QStringLiteral("Precio Costo :"), edCosto);
    edMargen = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edMargen"), area, dsLstPrecioArt, "PORC_MARGEN");
    layout->addRow(QStringLiteral("Porc. Margen :"), edMargen);
    edNeto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edNeto"), area, dsLstPrecioArt, "PR_NETO");
    layout->addRow(QStringLiteral("Precio Neto :"), edNeto);
    edImpuestos = ArticleGrids::ShownText(*this, QStringLiteral("edImpuestos"), area);
    layout->addRow(QStringLiteral("Impuestos :"), edImpuestos);
    edFinal = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edFinal"), area, dsLstPrecioArt, "PR_FINAL");
    // The value is derived by finalPrice, so anything typed here would be lost at the next
    // recalculation.
    edFinal->SetReadOnly(true);
    layout->addRow(QStringLiteral("Precio Final :"), edFinal);
    grdImpuestos = ArticleGrids::Grid(*this, QStringLiteral("grdImpuestos"), area, dsArtImpto,
                                      {{"IMPUESTO", "Impuesto"}, {"ALICUOTA", "Alícuota"}});
    layout->addRow(grdImpuestos);
    // Set at each opening because articleChanged closes and reopens the taxes for every article.
    // Without the column there is nothing to format.
    tbArtImpto->AfterOpen = [](TClientDataSet& taxes) {
        if (TField* alicuota = taxes.FindField(QStringLiteral("ALICUOTA")))
            alicuota->SetDisplayFormat(QStringLiteral("0.0000 %"));
    };
}

void TdlgLstPrecioArt::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Artículos"));
    SetDataSet(ArticleModules::MDA().tbLstPrecioArt);
    SetApplyChanges(false);
    TFBClientDataSet& rows = *DataSet();
    // The hooks are on the fields and not on the edits, so values written by code fire them as
    // well. Code that writes these fields for its own ends has to hold m_inRecompute.
    LstPrecioArtUnit::field(rows, "PORC_MARGEN")->OnChange = [this](TField&) { netFromMargin(); };
    LstPrecioArtUnit::field(rows, "PR_NETO")->OnChange = [this](TField&) { marginFromNet(); };
}

void TdlgLstPrecioArt::BeforeShow()
{
    using namespace LstPrecioArtUnit;
    TDataBaseDialog::BeforeShow();
    // These edits are filled by code and not bound to the row, so they have to be emptied by hand.
    for (TTextEdit* edit : {edFamilia, edMarca, edCosto, edImpuestos})
        edit->clear();
    // A row with a currency id but no name gets the name looked up; with neither, the box stays
    // empty.
    QString currency = field(*DataSet(), "MONEDA")->AsString();
    if (currency.isEmpty() && !field(*DataSet(), "MDA_ID")->IsNull())
        currency = ArticleModules::MDL().GetMonedaName(field(*DataSet(), "MDA_ID")->AsInteger());
    edMoneda->setText(currency);
    edNeto->setEnabled(true);
    // Reset before the frame receives its article, because articleChanged sets the cost and may
    // disable edNeto again.
    m_cost = Currency();
    frmArt->Clear();
    if (Mode() == dmInsert) {
        frmArt->FocusCodArt();
        return;
    }
    const TField* article = field(*DataSet(), "ART_ID");
    if (!article->IsNull())
        frmArt->SetArtID(article->AsInteger());
    // Outside insert mode the article cannot be exchanged. PostData relies on this when it looks
    // for duplicates on insert only.
    frmArt->edArtDscr->SetButtonsVisible(false);
    frmArt->SetDisabled(true);
}

void TdlgLstPrecioArt::AfterShow()
{
    // The field hooks belong to this dialog only.
    TFBClientDataSet& rows = *ArticleModules::MDA().tbLstPrecioArt;
    // Left in place, the hooks would fire when the bulk load writes margin and net price to these
    // same rows, and would call a dialog no longer in use.
    LstPrecioArtUnit::field(rows, "PORC_MARGEN")->OnChange = nullptr;
    LstPrecioArtUnit::field(rows, "PR_NETO")->OnChange = nullptr;
    tbArtImpto->Close();
    TDataBaseDialog::AfterShow();
}

// Tells the hooks to do nothing, which covers more than a running calculation: it is also true
// without a data set, when the row is not being edited, and while no article is chosen.
bool TdlgLstPrecioArt::recomputing() const
{
    return m_inRecompute || !DataSet() || !DataSet()->IsEditing() || frmArt->ArtID <= 0;
}

void TdlgLstPrecioArt::articleChanged(bool Valid)
{
    using namespace LstPrecioArtUnit;
    if (!Valid || frmArt->ArtID <= 0)
        return;
    const int artId = frmArt->ArtID;
    TMDO& mdo = ArticleModules::MDO();
    try {
        edFamilia->setText(frmArt->Familia);
        const TField* cost = mdo.tbArticulo->FindField(QStringLiteral("PR_CTO"));
        // A missing or null cost counts as zero, which leads to the branch without a net price.
        m_cost = cost && !cost->IsNull() ? cost->AsCurrency() : Currency();
        edCosto->setText(amountText(m_cost));
        if (m_cost > Currency()) {
            edNeto->setEnabled(true);
            netFromMargin();
        } else if (DataSet()->IsEditing()) {
            // With no cost there is no base for a margin, so net and final price become zero and
            // the net edit is locked. The guard keeps the write to PR_NETO from changing the
            // margin through its hook.
            const QScopedValueRollback guard(m_inRecompute, true);
            field(*DataSet(), "PR_NETO")->SetAsCurrency(Currency());
            field(*DataSet(), "PR_FINAL")->SetAsCurrency(Currency());
            edNeto->setEnabled(false);
        } else {
            edNeto->setEnabled(false);
        }
    } catch (...) {
        // The prices stay as they are; the clerk still sees the article.
    }
    {
        // The goods set belongs to the shared module and is needed only for the brand, so it is
        // closed again even if reading it fails.
        const auto close = qScopeGuard([&mdo] { mdo.tbMercaderia->Close(); });
        mdo.OpenMercaderia(artId);
        const TField* brand = mdo.tbMercaderia->FindField(QStringLiteral("MARCA"));
        edMarca->setText(brand && !mdo.tbMercaderia->IsEmpty() ? brand->AsString() : QString());
    }
    tbArtImpto->Close();
    // Without this, each article chosen would add the profile condition once more.
    tbArtImpto->ClearConditions();
    tbArtImpto->Params().ParamByName(QStringLiteral("ART_ID")).SetValue(artId);
    // Leaves out the taxes of the purchase profile, as the list is about sale prices.
    tbArtImpto->AddCondition(QStringLiteral("PERFIL_ID"), PurchaseProfile, coNotEqual, false);
    tbArtImpto->Open();
}

// Takes margin and cost as given and writes the net price. A negative margin is first put back to
// zero in the row itself: -5 becomes 0, and the net price is worked out from 0. The guard comes
// before that write, since it would otherwise call this method again.
void TdlgLstPrecioArt::netFromMargin()
{
    using namespace LstPrecioArtUnit;
    if (recomputing())
        return;
    const QScopedValueRollback guard(m_inRecompute, true);
    TField* margin = field(*DataSet(), "PORC_MARGEN");
    if (!margin->IsNull() && margin->AsCurrency() < Currency())
        margin->SetAsCurrency(Currency());
    field(*DataSet(), "PR_NETO")->SetAsCurrency(LstPrArtPrices::NetFromMargin(m_cost, margin->AsCurrency()));
    finalPrice();
}

// The way back: a typed net price gives the margin over the cost. A negative result is not
// corrected here; PostData refuses it.
void TdlgLstPrecioArt::marginFromNet()
{
    using namespace LstPrecioArtUnit;
    if (recomputing())
        return;
    const QScopedValueRollback guard(m_inRecompute, true);
    field(*DataSet(), "PORC_MARGEN")
        ->SetAsCurrency(LstPrArtPrices::MarginFromNet(m_cost, field(*DataSet(), "PR_NETO")->AsCurrency()));
    finalPrice();
}

// Expects PR_NETO to be up to date, so both callers write it or read it first. The tax amount is
// the difference: net 100 and final 121 show 21.0000.
void TdlgLstPrecioArt::finalPrice()
{
    using namespace LstPrecioArtUnit;
    const Currency net = field(*DataSet(), "PR_NETO")->AsCurrency();
    const Currency final_ = PrecioConImpuestos(ArticleModules::MDO(), frmArt->ArtID, SaleProfile, net);
    field(*DataSet(), "PR_FINAL")->SetAsCurrency(final_);
    edImpuestos->setText(amountText(final_ - net));
}

// The checks on article and margin come before the first write to the row. An empty margin is
// refused like a negative one, while 0 is accepted.
void TdlgLstPrecioArt::PostData()
{
    using namespace LstPrecioArtUnit;
    TFBClientDataSet& row = *DataSet();
    if (frmArt->ArtID <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un Artículo."));
    const TField* margin = field(row, "PORC_MARGEN");
    if (margin->IsNull() || margin->AsCurrency() < Currency())
        RaiseCliError(QStringLiteral("El Porc. de margen debe ser mayor o igual a 0"));
    if (!row.IsEditing())
        row.Edit();
    // Keeps the price hooks quiet while the row is filled, so the prices are stored as the clerk
    // saw them.
    const QScopedValueRollback guard(m_inRecompute, true);
    field(row, "ART_ID")->SetAsInteger(frmArt->ArtID);
    field(row, "COD_ART")->SetAsString(frmArt->CodArt);
    field(row, "DESCRIPCION")->SetAsString(frmArt->GetArtDscr());
    // The clone walks the rows already posted, and the new one is not among them yet, so it cannot
    // match itself. In edit mode the row would find its own article, hence the test on insert
    // only.
    if (Mode() == dmInsert) {
        TClientDataSet others;
        others.CloneCursor(&row, true);
        for (others.First(); !others.Eof(); others.Next())
            if (field(others, "ART_ID")->AsInteger() == frmArt->ArtID)
                RaiseCliError(QStringLiteral("El Artículo [%1] ya fue asignado a la Lista de Precios.")
                                  .arg(frmArt->GetArtDscr()));
    }
    field(row, "MONEDA")->SetAsString(edMoneda->text());
    field(row, "MARCA")->SetAsString(edMarca->text());
    field(row, "FAMILIA")->SetAsString(edFamilia->text());
    field(row, "PR_CTO")->SetAsCurrency(m_cost);
    TDataBaseDialog::PostData();
}

#include "moc_uLstPrecioArt.cpp"
