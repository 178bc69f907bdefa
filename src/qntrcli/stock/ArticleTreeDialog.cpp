/*
 * Edits one tree node: its text, an optional note and its parent, which is picked in a drop-down
 * of the same tree. The parent travels through m_parentID: SetParams takes it from the parameters
 * or the record, BeforeShow puts it into the tree, and PostData writes the picked one back.
 * InitForm opens the tree's list and AfterShow closes it.
 */
#include "qntrcli/stock/ArticleTreeDialog.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/ArticleTreeFrame.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PopupEdit.h"

#include <QFormLayout>

TdlgArtTreeNode::TdlgArtTreeNode(QWidget* owner, const TArtTreeKind& Kind, TFBClientDataSet* Record,
                                 TfrmArtTree* Tree)
    : TDataBaseDialog(owner)
    , dsNode(BoundControls::SourceOf(*this, QStringLiteral("dsNode"), Record))
    , m_kind(Kind)
    , m_record(Record)
    , m_tree(Tree)
{
    using BoundControls::Bound;
    // The derived dialogs create the tree with a plain new and no owner, so it gets the dialog as
    // its Qt parent here.
    m_tree->setParent(this);
    auto* form = new QFormLayout(ClientArea());
    edText = Bound<TDBTextEdit>(*this, QStringLiteral("edText"), ClientArea(), dsNode, Kind.TextField);
    form->addRow(Kind.TextCaption, edText);
    if (Kind.NoteField) {
        edNote = Bound<TDBMemo>(*this, QStringLiteral("edNote"), ClientArea(), dsNode, Kind.NoteField);
        form->addRow(QStringLiteral("Nota :"), edNote);
    }
    cbParent = CreateComponent<TPopupEdit>(QStringLiteral("cbParent"), ClientArea());
    form->addRow(Kind.ParentCaption, cbParent);
}

void TdlgArtTreeNode::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(m_kind.Caption);
    SetDataSet(m_record);
}

void TdlgArtTreeNode::FormDestroy()
{
    m_tree->Detach();
    TDataBaseDialog::FormDestroy();
}

void TdlgArtTreeNode::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // An insert passes the parent as the third parameter. An edit passes only two, so the default
    // applies: the record's own PARENT_ID, or 0.
    m_parentID = GetParam(Params, 2, ArticleModules::IntegerOr(*m_record, "PARENT_ID", 0)).toInt();
}

void TdlgArtTreeNode::InitForm()
{
    TDataBaseDialog::InitForm();
    m_tree->AttachTo(cbParent, true);
}

void TdlgArtTreeNode::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* parent = ArticleModules::FieldOf(*m_record, "PARENT_ID");
    // A parent stored in the record wins over the parameter; a null one leaves the parameter's
    // value standing.
    if (!parent->IsNull())
        m_parentID = parent->AsInteger();
    m_tree->SetKeyValue(m_parentID);
}

void TdlgArtTreeNode::AfterShow()
{
    m_tree->CloseData();
    TDataBaseDialog::AfterShow();
}

void TdlgArtTreeNode::PostData()
{
    TFBClientDataSet& node = *m_record;
    const int picked = m_tree->SelectedID();
    // Choosing the node itself keeps the parent it had.
    if (picked > 0 && picked != ArticleModules::IntegerOr(node, m_kind.KeyField, 0)) {
        if (!node.IsEditing())
            node.Edit();
        ArticleModules::FieldOf(node, "PARENT_ID")->SetAsInteger(picked);
    }
    // Read back after the change, so ParentID() gives the parent being posted. For node 7 under 3,
    // picking 12 gives 12, while picking 7 keeps 3.
    m_parentID = ArticleModules::IntegerOr(node, "PARENT_ID", m_parentID);
    TDataBaseDialog::PostData();
}

#include "moc_ArticleTreeDialog.cpp"
