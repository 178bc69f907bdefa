/*
 * Edits one deposit row and lets the user pick its parent from a tree in a popup. The text, class
 * and note boxes are bound to the row, but the tree is not, so its choice has to be carried by
 * hand. m_parentID links the steps: SetParams gives it a first value, BeforeShow replaces it with
 * the row's own parent if there is one and focuses the tree on it, and PostData writes the picked
 * deposit back. InitForm must come before BeforeShow and PostData, since it creates the tree they
 * use.
 */
#include "qntrcli/stock/uDeposito.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDepositTreeServices.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

TdlgDeposito::TdlgDeposito(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDeposito(BoundControls::SourceOf(*this, QStringLiteral("dsDeposito"), ArticleModules::MDA().tbDeposito))
    , dsDepClasif(BoundControls::SourceOf(*this, QStringLiteral("dsDepClasif"),
                                          ArticleModules::MDL().List(QStringLiteral("tbDepClasif"))))
{
    using BoundControls::Bound;
    auto* form = new QFormLayout(ClientArea());
    edDepCod = Bound<TDBTextEdit>(*this, QStringLiteral("edDepCod"), ClientArea(), dsDeposito, "DEP_COD");
    edDepCod->setMaxLength(3);
    form->addRow(QStringLiteral("Código :"), edDepCod);
    edDepDscr = Bound<TDBTextEdit>(*this, QStringLiteral("edDepDscr"), ClientArea(), dsDeposito, "DEP_DSCR");
    edDepDscr->setMaxLength(30);
    form->addRow(QStringLiteral("Descripción :"), edDepDscr);
    cbDepClasif = BoundControls::BoundLookup(*this, QStringLiteral("cbDepClasif"), ClientArea(), dsDeposito,
                                             "DEP_CLASIF_ID", dsDepClasif, QStringLiteral("DEP_CLASIF_ID"),
                                             QStringLiteral("DEP_CLASIF"));
    form->addRow(QStringLiteral("Clasificación :"), cbDepClasif);
    cbDepositos = CreateComponent<TPopupEdit>(QStringLiteral("cbDepositos"), ClientArea());
    form->addRow(QStringLiteral("Depende de :"), cbDepositos);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsDeposito, "NOTA");
    form->addRow(QStringLiteral("Nota :"), edNota);
}

// Defined here, where IDepositTree is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the tree.
TdlgDeposito::~TdlgDeposito() = default;

int TdlgDeposito::NewDeposito(int ParentID) { return Execute<TdlgDeposito>({int(dmInsert), 0, ParentID}); }

void TdlgDeposito::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Depósito"));
    SetDataSet(ArticleModules::MDA().tbDeposito);
}

void TdlgDeposito::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // The default is worked out even when the parameter is given, so FormCreate must already have
    // set the dataset.
    m_parentID = GetParam(Params, 2, ArticleModules::IntegerOr(*DataSet(), "PARENT_ID", 0)).toInt();
}

void TdlgDeposito::InitForm()
{
    TDataBaseDialog::InitForm();
    m_tree = CreateDepositTree(*cbDepositos);
    m_tree->OpenData();
    ArticleModules::MDL().List(QStringLiteral("tbDepClasif"))->Open();
}

void TdlgDeposito::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* parent = ArticleModules::FieldOf(*DataSet(), "PARENT_ID");
    // The row's own parent wins over the parameter. A new row with a null PARENT_ID opened with
    // parent 7 keeps 7, and the tree starts there.
    if (!parent->IsNull())
        m_parentID = parent->AsInteger();
    m_tree->SetDepID(m_parentID);
}

void TdlgDeposito::AfterShow()
{
    // The tree exists only once InitForm has run.
    if (m_tree)
        m_tree->CloseData();
    TDataBaseDialog::AfterShow();
}

void TdlgDeposito::PostData()
{
    TFBClientDataSet& deposit = *DataSet();
    const int picked = m_tree->DepID();
    // Choosing the deposit itself keeps the parent it had.
    if (picked > 0 && picked != ArticleModules::IntegerOr(deposit, "DEP_ID", 0)) {
        if (!deposit.IsEditing())
            deposit.Edit();
        // For deposit 5 under parent 2, picking 3 stores 3, while picking 5 or nothing leaves 2.
        // This must happen before the base class posts the row.
        ArticleModules::FieldOf(deposit, "PARENT_ID")->SetAsInteger(picked);
    }
    m_parentID = ArticleModules::IntegerOr(deposit, "PARENT_ID", m_parentID);
    TDataBaseDialog::PostData();
}

#include "moc_uDeposito.cpp"
