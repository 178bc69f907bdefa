/*
 * Edits one goods article and its taxes, costs, providers and ledger accounts in a tabbed dialog
 * bound to the datasets of the MDA module. BeforeShow opens the article by its key, and PostData
 * completes the fields no control is bound to before the base posts. One set of insert, edit and
 * delete actions serves all the detail tabs: the active page decides which dataset and which
 * dialog they use. The category and family trees are not data-bound, so their keys are shown on
 * opening and taken back on posting.
 */
#include "qntrcli/stock/uArticulo.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtCostos.h"
#include "qntrcli/stock/uArtImtos.h"
#include "qntrcli/stock/uArtProv.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "qntrcli/stock/uFrameArtFlias.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QVBoxLayout>

namespace ArticuloUnit {

using ArticleModules::FieldOf;

// PostData writes this group at each save, whatever the record held before.
constexpr int GoodsGroup = 2;

// Shows the key in the tree's edit; a Null or non-positive key shows nothing.
void showKey(TfrmArtTree* tree, const TField* key)
{
    if (!key->IsNull() && key->AsInteger() > 0)
        tree->SetKeyValue(key->AsInteger());
}

// The picked key replaces the stored one; no pick keeps it.
void takePickedKey(TfrmArtTree* tree, TField* stored)
{
    const int picked = tree->SelectedID();
    // Writes only a real change: with 5 stored, picking 5 leaves the field untouched and picking 8
    // replaces it; over a Null any positive pick is stored.
    if (picked > 0 && (stored->IsNull() || picked != stored->AsInteger()))
        stored->SetAsInteger(picked);
}

} // namespace ArticuloUnit

// The sources point at datasets of the shared modules, so the dialog edits those records directly
// and holds no copy. The actions are created in the initializer list because the pages built in
// the body already take them.
TdlgArticulo::TdlgArticulo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArticulo(BoundControls::SourceOf(*this, QStringLiteral("dsArticulo"), ArticleModules::MDA().tbArticulo))
    , dsArtImp(BoundControls::SourceOf(*this, QStringLiteral("dsArtImp"), ArticleModules::MDA().tbArt_Imp))
    , dsArtCostos(BoundControls::SourceOf(*this, QStringLiteral("dsArtCostos"), ArticleModules::MDA().tbArt_Costos))
    , dsArtProv(BoundControls::SourceOf(*this, QStringLiteral("dsArtProv"), ArticleModules::MDA().tbArt_Prov))
    , dsArtCblBzo(BoundControls::SourceOf(*this, QStringLiteral("dsArtCblBzo"), ArticleModules::MDA().tbArt_CblBzo))
    , dsPerfiles(BoundControls::SourceOf(*this, QStringLiteral("dsPerfiles"),
                                         ArticleModules::MDL().List(QStringLiteral("tbPerfiles"))))
    , dsUMedidas(BoundControls::SourceOf(*this, QStringLiteral("dsUMedidas"),
                                         ArticleModules::MDL().List(QStringLiteral("tbUMedidas"))))
    , dsAfipArtTipos(BoundControls::SourceOf(*this, QStringLiteral("dsAfipArtTipos"),
                                             ArticleModules::MDL().List(QStringLiteral("tbAfipArtTipos"))))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    using ArticleGrids::Grid;
    auto* main = new QVBoxLayout(ClientArea());
    pcArticulo = CreateComponent<TPageControl>(QStringLiteral("pcArticulo"), ClientArea());
    main->addWidget(pcArticulo);

    tsArticulo = CreateComponent<TTabSheet>(QStringLiteral("tsArticulo"), pcArticulo, QStringLiteral("Artículo"));
    auto* form = new QFormLayout(tsArticulo);
    edCodArt = Bound<TDBTextEdit>(*this, QStringLiteral("edCodArt"), tsArticulo, dsArticulo, "COD_ART");
    form->addRow(QStringLiteral("Código :"), edCodArt);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), tsArticulo, dsArticulo, "DESCRIPCION");
    form->addRow(QStringLiteral("Artículo :"), edDescripcion);
    edDscrFull = Bound<TDBMemo>(*this, QStringLiteral("edDscrFull"), tsArticulo, dsArticulo, "DSCR_FULL");
    form->addRow(QStringLiteral("Descripción :"), edDscrFull);
    // Category and family use popup edits without a data source; InitForm attaches the trees to
    // them, and showKey and takePickedKey carry the keys to and from the record.
    cbArtCateg = CreateComponent<TPopupEdit>(QStringLiteral("cbArtCateg"), tsArticulo);
    form->addRow(QStringLiteral("Categoría :"), cbArtCateg);
    cbArtFlias = CreateComponent<TPopupEdit>(QStringLiteral("cbArtFlias"), tsArticulo);
    form->addRow(QStringLiteral("Familia :"), cbArtFlias);
    cbPerfil = BoundLookup(*this, QStringLiteral("cbPerfil"), tsArticulo, dsArticulo, "PERFIL_ID", dsPerfiles,
                           QStringLiteral("PERFIL_ID"), QStringLiteral("PERFIL"));
    form->addRow(QStringLiteral("Perfil :"), cbPerfil);
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), tsArticulo, dsArticulo, "FEC_BAJA");
    form->addRow(QStringLiteral("Fecha baja :"), edFecBaja);
    cbUMedVta = BoundLookup(*this, QStringLiteral("cbUMedVta"), tsArticulo, dsArticulo, "U_MED_VTA_ID", dsUMedidas,
                            QStringLiteral("U_MED_ID"), QStringLiteral("U_MED_NOMBRE"));
    form->addRow(QStringLiteral("Unid. Medida :"), cbUMedVta);
    cbAfipArtTipo = BoundLookup(*this, QStringLiteral("cbAfipArtTipo"), tsArticulo, dsArticulo, "AFIP_ART_TIPO_ID",
                                dsAfipArtTipos, QStringLiteral("AFIP_ART_TIPO_ID"), QStringLiteral("AFIP_ART_TIPO"));
    form->addRow(QStringLiteral("Tipo concepto :"), cbAfipArtTipo);
    chkArtDscrEdit = Bound<TDBCheckBox>(*this, QStringLiteral("chkArtDscrEdit"), tsArticulo, dsArticulo, "ART_DSCR_EDIT");
    chkArtDscrEdit->setText(QStringLiteral("Permitir editar texto en emisión de comprobantes"));
    // The field holds the letters S and N, not a boolean.
    chkArtDscrEdit->SetValueChecked(QStringLiteral("S"));
    chkArtDscrEdit->SetValueUnchecked(QStringLiteral("N"));
    form->addRow(chkArtDscrEdit);

    tsImpuestos = CreateComponent<TTabSheet>(QStringLiteral("tsImpuestos"), pcArticulo, QStringLiteral("Impuestos"));
    grdImpuestos = Grid(*this, QStringLiteral("grdImpuestos"), tsImpuestos, dsArtImp,
                        {{"IMPUESTO", "Impuesto"}, {"ALICUOTA", "Alícuota"}, {"MONTO_IMPTO", "Monto"}});
    // This page gets no edit action: editOnTab has no case for taxes, and acEdit stays disabled
    // here.
    ArticleGrids::GridPage(tsImpuestos, {acInsert, acDelete})->addWidget(grdImpuestos);

    tsCostos = CreateComponent<TTabSheet>(QStringLiteral("tsCostos"), pcArticulo, QStringLiteral("Costos"));
    grdCostos = Grid(*this, QStringLiteral("grdCostos"), tsCostos, dsArtCostos,
                     {{"COSTO_DSCR", "Concepto"}, {"PORC_CTO", "Porcentaje"}, {"IMP_CTO", "Importe"}});
    ArticleGrids::GridPage(tsCostos, {acInsert, acEdit, acDelete})->addWidget(grdCostos);

    tsProveedores =
        CreateComponent<TTabSheet>(QStringLiteral("tsProveedores"), pcArticulo, QStringLiteral("Proveedores"));
    grdProveedores = Grid(*this, QStringLiteral("grdProveedores"), tsProveedores, dsArtProv,
                          {{"COD_PROV", "Código"},
                           {"RZ_SOC", "Razón Social"},
                           {"NOM_FANTASIA", "Nombre Fantasía"},
                           {"COD_ART_PROV", "Cód. Art."},
                           {"U_MED_NOMBRE", "Medida"},
                           {"MONEDA", "Moneda"},
                           {"PROV_REF", "Referencia", true},
                           {"UPD_PRECIO", "Actualiza Precio", true}});
    ArticleGrids::GridPage(tsProveedores, {acInsert, acEdit, acDelete})->addWidget(grdProveedores);

    tsCuentas =
        CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcArticulo, QStringLiteral("Cuentas Contables"));
    // The ledger accounts come in a frame of their own, which EditLedger needs later; grdCuentas
    // merely points at the grid inside it.
    frmBzoCbl = ArticleGrids::LedgerFrame(*this, tsCuentas, dsArtCblBzo, {acInsert, acEdit, acDelete});
    grdCuentas = frmBzoCbl->grdData();

    frmArtCateg = CreateComponent<TfrmArtCateg>(QStringLiteral("frmArtCateg"), this);
    frmArtFlias = CreateComponent<TfrmArtFlias>(QStringLiteral("frmArtFlias"), this);

    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acInsert->SetOnExecute([this](TAction&) { insertOnTab(); });
    acEdit->SetOnExecute([this](TAction&) { editOnTab(); });
    acDelete->SetOnExecute([this](TAction&) { deleteOnTab(); });
    // Inserting needs no existing row, so the page alone decides; the article's own tab has no
    // rows to add.
    acInsert->SetOnUpdate([this](TAction& action) {
        TTabSheet* page = pcArticulo->ActivePage();
        action.SetEnabled(Mode() != dmView
                          && (page == tsImpuestos || page == tsCostos || page == tsProveedores || page == tsCuentas));
    });
    // Needs a current row besides a page that can be edited, so the action is off on an empty tab.
    acEdit->SetOnUpdate([this](TAction& action) {
        TTabSheet* page = pcArticulo->ActivePage();
        action.SetEnabled(Mode() != dmView && (page == tsCostos || page == tsProveedores || page == tsCuentas)
                          && tabHasRows());
    });
    // No page test is needed: on a tab without a detail dataset tabSet() gives null and
    // tabHasRows() false.
    acDelete->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && tabHasRows()); });
}

int TdlgArticulo::ExecArt(int ArtID, Variant& Result) { return ExecArtOf<TdlgArticulo>(ArtID, Result); }

// The key -1 stands for a new article, as OpenArt inserts for any negative key. The result is
// dropped, so the caller learns only how the dialog ended.
int TdlgArticulo::NewArt()
{
    Variant result;
    return ExecArt(-1, result);
}

int TdlgArticulo::EditArt(int ArtID)
{
    TFBClientDataSet& article = *ArticleModules::MDA().tbArticulo;
    article.Close();
    article.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID);
    article.Open();
    article.Edit();
    Variant result;
    // Hands over the key read back from the opened record, with -1 as the fallback, rather than
    // the argument itself.
    return ExecArt(ArticleModules::IntegerOr(article, "ART_ID", -1), result);
}

void TdlgArticulo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Artículo"));
    // Every tab in sight (the goods add "Mercadería"), and the providers' columns.
    resize(780, 580);
    SetDataSet(ArticleModules::MDA().tbArticulo);
    SetTabCaptionNumbers(pcArticulo, 0);
}

// The article's key is the third parameter, at index 2. When it is missing the key is 0, and
// OpenArt then keeps the dataset as the caller left it.
void TdlgArticulo::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_artID = GetParam(Params, 2, 0).toInt();
}

// Ties each tree to its popup edit; FormDestroy undoes both ties.
void TdlgArticulo::InitForm()
{
    TDataBaseDialog::InitForm();
    frmArtCateg->AttachTo(cbArtCateg, false);
    frmArtFlias->AttachTo(cbArtFlias, false);
}

// Chooses the state by the key. With 0 the dataset is left alone, with 57 article 57 is opened and
// put in edit, and with -3 the parameter becomes -1 and a new record is inserted.
void TdlgArticulo::OpenArt(int ArtID)
{
    if (ArtID == 0)
        return;
    TFBClientDataSet& article = Article();
    // Closed before the parameter changes, so that Open fetches with the new key.
    article.Close();
    article.Params().ParamByName(QStringLiteral("ART_ID")).SetValue(ArtID > 0 ? ArtID : -1);
    article.Open();
    if (ArtID > 0)
        article.Edit();
    else
        article.Insert();
}

void TdlgArticulo::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Must come before the two showKey calls, which read their keys from the record opened here.
    OpenArt(m_artID);
    ArticuloUnit::showKey(frmArtCateg, ArticuloUnit::FieldOf(Article(), "ART_CATEG_ID"));
    ArticuloUnit::showKey(frmArtFlias, ArticuloUnit::FieldOf(Article(), "ART_FLIA_ID"));
    pcArticulo->SetActivePage(tsArticulo);
    TrySetFocus(edCodArt);
}

void TdlgArticulo::AfterShow()
{
    // Closes only the trees' data; they stay attached to their edits until FormDestroy.
    frmArtFlias->CloseData();
    frmArtCateg->CloseData();
    TDataBaseDialog::AfterShow();
}

// Returns an array of one element, the article's key, or -1 when the record has none.
void TdlgArticulo::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({ArticleModules::IntegerOr(Article(), "ART_ID", -1)});
}

// Fills in group, category and family and rejects an article that still has the placeholder
// description. All of it happens before the base posts, so that the values are saved with the
// record.
void TdlgArticulo::PostData()
{
    using ArticuloUnit::FieldOf;
    TFBClientDataSet& article = Article();
    // Fields can be assigned only while the record is in edit or insert state.
    if (!article.IsEditing())
        article.Edit();
    FieldOf(article, "ART_GRP_ID")->SetAsInteger(ArticuloUnit::GoodsGroup);
    if (FieldOf(article, "DESCRIPCION")->AsString() == ArticleModules::PlaceholderDescription) {
        // The page is brought forward before the focus is set, as an edit on a hidden page cannot
        // take it. The error comes last and keeps the base from posting.
        pcArticulo->SetActivePage(tsArticulo);
        TrySetFocus(edDescripcion);
        RaiseCliError(QStringLiteral("Debe modificar la descripción del Artículo."));
    }
    // A tree without a pick leaves the stored key, so an article whose category was not touched
    // keeps it.
    ArticuloUnit::takePickedKey(frmArtCateg, FieldOf(article, "ART_CATEG_ID"));
    ArticuloUnit::takePickedKey(frmArtFlias, FieldOf(article, "ART_FLIA_ID"));
    TDataBaseDialog::PostData();
}

bool TdlgArticulo::IsDataModified()
{
    // The tax rows live in a dataset of their own and are asked separately, so that a change made
    // only there counts too.
    return TDataBaseDialog::IsDataModified() || ArticleModules::MDA().tbArt_Imp->Modified();
}

// Maps the active page to its detail dataset. The article's tab, and any page not named here,
// gives null, so callers test the result or call tabHasRows() first.
TFBClientDataSet* TdlgArticulo::tabSet() const
{
    TMDA& mda = ArticleModules::MDA();
    TTabSheet* page = pcArticulo->ActivePage();
    if (page == tsImpuestos)
        return mda.tbArt_Imp;
    if (page == tsCostos)
        return mda.tbArt_Costos;
    if (page == tsProveedores)
        return mda.tbArt_Prov;
    if (page == tsCuentas)
        return mda.tbArt_CblBzo;
    return nullptr;
}

bool TdlgArticulo::tabHasRows() const
{
    const TFBClientDataSet* rows = tabSet();
    // The order matters: the pointer is tested before it is used, and the set must be open before
    // it is asked for rows.
    return rows && rows->Active() && !rows->IsEmpty();
}

// Runs the insert dialog that belongs to the active page and does nothing on other pages. For
// taxes and costs an accepted dialog is followed by TaxesChanged or CostsChanged; a cancelled one
// is not.
void TdlgArticulo::insertOnTab()
{
    TTabSheet* page = pcArticulo->ActivePage();
    if (page == tsImpuestos) {
        if (ExecuteInsert<TdlgArtImtos>(false) == mrOk)
            TaxesChanged();
    } else if (page == tsCostos) {
        if (ExecuteInsert<TdlgArtCostos>(false) == mrOk)
            CostsChanged();
    } else if (page == tsProveedores) {
        ExecuteInsert<TdlgArtProv>(false);
    } else if (page == tsCuentas) {
        // True asks for a new ledger row; editOnTab passes false for the current one.
        ArticleGrids::EditLedger(*frmBzoCbl, true);
    }
}

void TdlgArticulo::editOnTab()
{
    // Tested again although the action does so too, since its enabled state dates from the last
    // update.
    if (!tabHasRows())
        return;
    TTabSheet* page = pcArticulo->ActivePage();
    if (page == tsCostos) {
        if (ExecuteEdit<TdlgArtCostos>(false) == mrOk)
            CostsChanged();
    } else if (page == tsProveedores) {
        ExecuteEdit<TdlgArtProv>(false);
    } else if (page == tsCuentas) {
        ArticleGrids::EditLedger(*frmBzoCbl, false);
    }
}

// Asks for confirmation only when the reference provider goes while others remain. With two
// providers marked S and N, deleting the first asks and deleting the second does not. A sole
// provider goes without a question, as no other would be left to choose.
void TdlgArticulo::deleteProvider()
{
    TFBClientDataSet& providers = *ArticleModules::MDA().tbArt_Prov;
    const bool reference = ArticuloUnit::FieldOf(providers, "PROV_REF")->AsString() == u"S";
    if (providers.RecordCount() >= 2 && reference
        && AskWarning(QStringLiteral("El proveedor que intenta borrar está marcado como Proveedor de "
                                     "Referencia.\r\r\nSi lo borra, deberá luego elegir otro.\r\r\n¿Desea "
                                     "continuar?"))
               != mrYes)
        return;
    providers.Delete();
}

void TdlgArticulo::deleteOnTab()
{
    if (!tabHasRows())
        return;
    TTabSheet* page = pcArticulo->ActivePage();
    // Providers take their own path because of the question asked there, and they need no
    // recalculation call afterwards.
    if (page == tsProveedores) {
        deleteProvider();
        return;
    }
    // Cannot be null here: tabHasRows() has already found an open dataset with rows for this page.
    tabSet()->Delete();
    // Called after the deletion, so that the row just removed no longer counts.
    if (page == tsImpuestos)
        TaxesChanged();
    else if (page == tsCostos)
        CostsChanged();
}

void TdlgArticulo::FormDestroy()
{
    // The trees are detached before the base tears the form down, in the reverse of the order in
    // which InitForm attached them.
    frmArtFlias->Detach();
    frmArtCateg->Detach();
    TDataBaseDialog::FormDestroy();
}

#include "moc_uArticulo.cpp"
