#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <QString>

class TDataSource;
class TDBMemo;
class TDBTextEdit;
class TPopupEdit;
class TfrmArtTree;

// What sets the category dialog apart from the family dialog.
struct TArtTreeKind
{
    QString Caption;
    const char* KeyField;
    const char* TextField;
    QString TextCaption;
    const char* NoteField; // nullptr: none
    QString ParentCaption;
};

// A node of an article classification tree: its name and the node it hangs
// from, chosen in the same tree (parents allowed; the node itself is not
// taken as its own parent). Parameters: [0] mode, [1] 0, [2] the parent of
// a new node. Saved by itself.
class TdlgArtTreeNode : public TDataBaseDialog
{
    Q_OBJECT

public:
    int ParentID() const { return m_parentID; }

    TDataSource* const dsNode;
    TDBTextEdit* edText = nullptr;
    TDBMemo* edNote = nullptr;
    TPopupEdit* cbParent = nullptr;

protected:
    TdlgArtTreeNode(QWidget* owner, const TArtTreeKind& Kind, TFBClientDataSet* Record, TfrmArtTree* Tree);

    void FormCreate() override;
    void FormDestroy() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    const TArtTreeKind& m_kind;
    TFBClientDataSet* m_record;
    TfrmArtTree* m_tree;
    int m_parentID = 0;
};
