#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uTreeBrowser.h"
#include "qntrcli/persons/uCatalogMembers.h"

class TDataSource;
class TFBClientDataSet;

// The client classifications ("Clasificaciones de clientes"), a tree of
// three levels: the classes of the third level are the ones clients carry.
class TwndCliClasif : public TTreeBrowser
{
    Q_OBJECT

public:
    explicit TwndCliClasif(QWidget* owner = nullptr);

    TFBClientDataSet* const tbCliClasif;
    TDataSource* const dsCliClasif;

    // The focused node's level: 0 for a top node; -1 with none focused.
    int FocusedLevel() const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    void acInsertExecute();
    void acEditExecute();
    void acViewExecute();

    TSharedConnection m_shcMDP;
};

// The classification record and its dialog ("Clasificación").
const TCatalogMember& CliClasifMember();

// A new classification under ParentID (0 for a top node).
void InsertCliClasif(int ParentID);
void EditCliClasif(TFBClientDataSet& List);
void ViewCliClasif(TFBClientDataSet& List);
