/*
 * Builds and runs a concept dialog whose fields and tabs are chosen by a TArtCptoKind. The
 * constructor creates only the controls the kind asks for, so later methods test the optional
 * tabs, boxes and frames for null. Bound controls edit MDA's article, tax and ledger sets
 * directly, but category and family are picked in tree frames and reach the article only in
 * PostData. Those frames are attached in InitForm, positioned in BeforeShow, closed in AfterShow
 * and detached in FormDestroy. StoreGroup adds the article group as the last step before the
 * inherited post.
 */
#include "qntrcli/stock/uCustomArtCpto.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameArtCateg.h"
#include "qntrcli/stock/uFrameArtFlias.h"
#include "qntrcli/stock/uSelectImptos.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/PopupEdit.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QVBoxLayout>

TdlgCustomArtCpto::TdlgCustomArtCpto(QWidget* owner, const TArtCptoKind& Kind)
    : TDataBaseDialog(owner)
    , dsArticulo(BoundControls::SourceOf(*this, QStringLiteral("dsArticulo"), ArticleModules::MDA().tbArticulo))
    , dsArtImp(BoundControls::SourceOf(*this, QStringLiteral("dsArtImp"), ArticleModules::MDA().tbArt_Imp))
    , dsArtCblBzo(BoundControls::SourceOf(*this, QStringLiteral("dsArtCblBzo"), ArticleModules::MDA().tbArt_CblBzo))
    , m_kind(Kind)
{
    // The three actions are created together and only when a tab will use them. They come before
    // the tabs because the tab pages are built with pointers to them.
    if (Kind.Taxes == TArtCptoKind::TaxEntry::Picked || Kind.LedgerTab) {
        acInsert = CreateAction(QStringLiteral("acInsert"), QStringLiteral("Agregar"));
        acEdit = CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar"));
        acDelete = CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar"));
    }
    using namespace BoundControls;
    auto* main = new QVBoxLayout(ClientArea());
    pcConcepto = CreateComponent<TPageControl>(QStringLiteral("pcConcepto"), ClientArea());
    main->addWidget(pcConcepto);
    tsConcepto = CreateComponent<TTabSheet>(QStringLiteral("tsConcepto"), pcConcepto, QStringLiteral("Concepto"));
    auto* form = new QFormLayout(tsConcepto);
    edCodArt = Bound<TDBTextEdit>(*this, QStringLiteral("edCodArt"), tsConcepto, dsArticulo, "COD_ART");
    form->addRow(QStringLiteral("Código :"), edCodArt);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), tsConcepto, dsArticulo, "DESCRIPCION");
    form->addRow(QStringLiteral("Concepto :"), edDescripcion);
    if (Kind.FullDescription) {
        edDscrFull = Bound<TDBMemo>(*this, QStringLiteral("edDscrFull"), tsConcepto, dsArticulo, "DSCR_FULL");
        form->addRow(QStringLiteral("Descripción :"), edDscrFull);
    }
    if (Kind.Classification) {
        cbArtClasif = BoundLookup(*this, QStringLiteral("cbArtClasif"), tsConcepto, dsArticulo, "ART_CLASIF_ID",
                                  SourceOf(*this, QStringLiteral("dsArtClasif"),
                                           ArticleModules::MDL().List(QStringLiteral("tbArtClasif"))),
                                  QStringLiteral("ART_CLASIF_ID"), QStringLiteral("ART_CLASIF"));
        form->addRow(QStringLiteral("Clasificación :"), cbArtClasif);
    }
    cbArtCateg = CreateComponent<TPopupEdit>(QStringLiteral("cbArtCateg"), tsConcepto);
    form->addRow(QStringLiteral("Categoría :"), cbArtCateg);
    frmArtCateg = CreateComponent<TfrmArtCateg>(QStringLiteral("frmArtCateg"), this);
    if (Kind.Family) {
        cbArtFlias = CreateComponent<TPopupEdit>(QStringLiteral("cbArtFlias"), tsConcepto);
        form->addRow(QStringLiteral("Familia :"), cbArtFlias);
        frmArtFlias = CreateComponent<TfrmArtFlias>(QStringLiteral("frmArtFlias"), this);
    }
    edFecBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFecBaja"), tsConcepto, dsArticulo, "FEC_BAJA");
    form->addRow(QStringLiteral("Fec. Baja :"), edFecBaja);
    chkArtDscrEdit = Bound<TDBCheckBox>(*this, QStringLiteral("chkArtDscrEdit"), tsConcepto, dsArticulo, "ART_DSCR_EDIT");
    chkArtDscrEdit->setText(QStringLiteral("Permitir editar texto en emisión de comprobantes"));
    // The field holds the letters S and N, so the box must know both to show and store its state.
    chkArtDscrEdit->SetValueChecked(QStringLiteral("S"));
    chkArtDscrEdit->SetValueUnchecked(QStringLiteral("N"));
    form->addRow(chkArtDscrEdit);

    // Taxes get no edit action here: a tax row is picked whole, so changing one means deleting it
    // and picking another.
    if (Kind.Taxes == TArtCptoKind::TaxEntry::Picked)
        AddTaxesTab({acInsert, acDelete});
    if (Kind.LedgerTab) {
        tsCuentas =
            CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcConcepto, QStringLiteral("Cuentas Contables"));
        // The frame brings its own grid; grdCuentas only points at it.
        frmBzoCbl = ArticleGrids::LedgerFrame(*this, tsCuentas, dsArtCblBzo, {acInsert, acEdit, acDelete});
        grdCuentas = frmBzoCbl->grdData();
    }

    // Testing one action is enough, as the three exist together or not at all.
    if (!acInsert)
        return;
    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acInsert->SetOnExecute([this](TAction&) { insertOnTab(); });
    acEdit->SetOnExecute([this](TAction&) {
        if (tsCuentas && pcConcepto->ActivePage() == tsCuentas)
            ArticleGrids::EditLedger(*frmBzoCbl, false);
    });
    acDelete->SetOnExecute([this](TAction&) { deleteOnTab(); });
    // The page is tested for null before it is compared, because a tab the kind left out is null
    // too and would otherwise match a missing page. The first tab matches neither, so nothing can
    // be inserted there.
    acInsert->SetOnUpdate([this](TAction& action) {
        TTabSheet* page = pcConcepto->ActivePage();
        action.SetEnabled(Mode() != dmView && page && (page == tsImpuestos || page == tsCuentas));
    });
    // Only ledger rows can be edited, so an open and filled tax set does not enable this action.
    acEdit->SetOnUpdate([this](TAction& action) {
        const TFBClientDataSet* rows = tabSet();
        action.SetEnabled(Mode() != dmView && tsCuentas && pcConcepto->ActivePage() == tsCuentas && rows
                          && rows->Active() && !rows->IsEmpty());
    });
    // tabSet answers null on the first tab, which disables deletion there; on the other two the
    // set must be open and hold a row.
    acDelete->SetOnUpdate([this](TAction& action) {
        const TFBClientDataSet* rows = tabSet();
        action.SetEnabled(Mode() != dmView && rows && rows->Active() && !rows->IsEmpty());
    });
}

// Needs pcConcepto and dsArtImp to exist already, since the sheet is placed in one and the grid
// reads the other.
void TdlgCustomArtCpto::AddTaxesTab(std::initializer_list<TAction*> Actions)
{
    tsImpuestos = CreateComponent<TTabSheet>(QStringLiteral("tsImpuestos"), pcConcepto, QStringLiteral("Impuestos"));
    grdImpuestos = ArticleGrids::Grid(*this, QStringLiteral("grdImpuestos"), tsImpuestos, dsArtImp,
                                      {{"IMPUESTO", "Impuesto"}, {"ALICUOTA", "Alícuota"}, {"MONTO_IMPTO", "Monto"}});
    ArticleGrids::GridPage(tsImpuestos, Actions)->addWidget(grdImpuestos);
}

// Works on the current tax row whichever page is active, unlike deleteOnTab, and does nothing when
// the set is closed or empty.
void TdlgCustomArtCpto::DeleteCurrentTax()
{
    TFBClientDataSet& taxes = *ArticleModules::MDA().tbArt_Imp;
    if (taxes.Active() && !taxes.IsEmpty())
        taxes.Delete();
}

void TdlgCustomArtCpto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(m_kind.Caption);
    SetDataSet(ArticleModules::MDA().tbArticulo);
    SetTabCaptionNumbers(pcConcepto, 0);
    // A concept without further tabs shows one page.
    pcConcepto->tabBar()->setVisible(pcConcepto->count() > 1);
}

void TdlgCustomArtCpto::InitForm()
{
    TDataBaseDialog::InitForm();
    frmArtCateg->AttachTo(cbArtCateg, false);
    if (frmArtFlias)
        frmArtFlias->AttachTo(cbArtFlias, false);
}

void TdlgCustomArtCpto::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TFBClientDataSet& article = *DataSet();
    // A new article skips this, so its trees start without a preset. On a stored one a null id is
    // skipped as well, because AsInteger would turn it into a key.
    if (Mode() == dmEdit || Mode() == dmView) {
        const TField* category = ArticleModules::FieldOf(article, "ART_CATEG_ID");
        if (!category->IsNull())
            frmArtCateg->SetKeyValue(category->AsInteger());
        const TField* family = ArticleModules::FieldOf(article, "ART_FLIA_ID");
        if (frmArtFlias && !family->IsNull())
            frmArtFlias->SetKeyValue(family->AsInteger());
    }
    cbArtCateg->setEnabled(Mode() != dmView);
    if (cbArtFlias)
        cbArtFlias->setEnabled(Mode() != dmView);
    // The first page is activated before the focus moves, as edCodArt sits on it.
    pcConcepto->SetActivePage(tsConcepto);
    TrySetFocus(edCodArt);
}

void TdlgCustomArtCpto::AfterShow()
{
    if (frmArtFlias)
        frmArtFlias->CloseData();
    frmArtCateg->CloseData();
    TDataBaseDialog::AfterShow();
}

// Writes the tree's choice under one of two rules. With KeepUnlessPicked, a stored 12 survives a
// pick of 0, and a pick of 12 writes nothing, so the field is not touched without need; a pick of
// 15 replaces it. Under the other rule the box decides as well: if its text was emptied, the
// stored 12 is cleared even when the tree still has a selected id.
void TdlgCustomArtCpto::storeCategory(TfrmArtCateg* Tree, TPopupEdit* Box, const char* FieldName)
{
    TField* stored = ArticleModules::FieldOf(*DataSet(), FieldName);
    const int picked = Tree->SelectedID();
    if (m_kind.CategoryRule == TArtCptoKind::Category::KeepUnlessPicked) {
        if (picked > 0 && (stored->IsNull() || stored->AsInteger() != picked))
            stored->SetAsInteger(picked);
        return;
    }
    // No category is stored as none: a category 0 would name no row.
    if (picked > 0 && !Box->text().isEmpty())
        stored->SetAsInteger(picked);
    else
        stored->Clear();
}

void TdlgCustomArtCpto::PostData()
{
    TFBClientDataSet& article = *DataSet();
    // The field writes below need the article in an editing state, which it may have left if
    // nothing was typed.
    if (!article.IsEditing())
        article.Edit();
    if (ArticleModules::FieldOf(article, "DESCRIPCION")->AsString() == ArticleModules::PlaceholderDescription) {
        // The user may be on another tab, so the page and the focus move to the description before
        // the error is raised.
        pcConcepto->SetActivePage(tsConcepto);
        TrySetFocus(edDescripcion);
        RaiseCliError(m_kind.DescriptionMessage);
    }
    storeCategory(frmArtCateg, cbArtCateg, "ART_CATEG_ID");
    // The family follows the clearing rule whatever CategoryRule says: no pick or an emptied box
    // stores null.
    if (frmArtFlias) {
        TField* family = ArticleModules::FieldOf(article, "ART_FLIA_ID");
        const int picked = frmArtFlias->SelectedID();
        if (picked > 0 && !cbArtFlias->text().isEmpty())
            family->SetAsInteger(picked);
        else
            family->Clear();
    }
    // Comes after the category and family, so the descendant has the last word on the article's
    // fields before they are posted.
    StoreGroup(article);
    TDataBaseDialog::PostData();
}

// Counts a changed tax row as a modification even when the article's own fields are untouched.
bool TdlgCustomArtCpto::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || ArticleModules::MDA().tbArt_Imp->Modified();
}

// Picked holds, in this order, the tax id, its name, ALICUOTA and MONTO_IMPTO. The caller must
// have put Tax in an insert or edit state and posts it afterwards.
void TdlgCustomArtCpto::FillPickedTax(TFBClientDataSet& Tax, const Variant& Picked)
{
    ArticleModules::FieldOf(Tax, "IMPTO_ID")->SetValue(Picked[0]);
    ArticleModules::FieldOf(Tax, "IMPUESTO")->SetValue(Picked[1]);
    ArticleModules::FieldOf(Tax, "ALICUOTA")->SetValue(Picked[2]);
    ArticleModules::FieldOf(Tax, "MONTO_IMPTO")->SetValue(Picked[3]);
}

// Ties the active page to the set its rows live in; the delete action and the update handlers rely
// on it.
TFBClientDataSet* TdlgCustomArtCpto::tabSet() const
{
    TTabSheet* page = pcConcepto->ActivePage();
    if (page && page == tsImpuestos)
        return ArticleModules::MDA().tbArt_Imp;
    if (page && page == tsCuentas)
        return ArticleModules::MDA().tbArt_CblBzo;
    return nullptr;
}

void TdlgCustomArtCpto::insertOnTab()
{
    if (tsCuentas && pcConcepto->ActivePage() == tsCuentas) {
        ArticleGrids::EditLedger(*frmBzoCbl, true);
        return;
    }
    if (!tsImpuestos || pcConcepto->ActivePage() != tsImpuestos)
        return;
    Variant picked;
    // The tax is picked before the row is inserted, so cancelling leaves no blank row behind.
    if (ExecuteWithResult<TdlgSelectImptos>({}, picked) != mrOk)
        return;
    TFBClientDataSet& tax = *ArticleModules::MDA().tbArt_Imp;
    tax.Insert();
    FillPickedTax(tax, picked);
    tax.Post();
}

void TdlgCustomArtCpto::deleteOnTab()
{
    TFBClientDataSet* rows = tabSet();
    // Repeats the conditions of acDelete's update handler, so a call at a moment when the action
    // state is stale does nothing.
    if (rows && rows->Active() && !rows->IsEmpty())
        rows->Delete();
}

// Undoes the AttachTo calls of InitForm while the boxes still exist, before the base tears down
// the form.
void TdlgCustomArtCpto::FormDestroy()
{
    if (frmArtFlias)
        frmArtFlias->Detach();
    frmArtCateg->Detach();
    TDataBaseDialog::FormDestroy();
}

#include "moc_uCustomArtCpto.cpp"
