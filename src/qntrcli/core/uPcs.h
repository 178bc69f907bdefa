#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uSearchBrowser.h"

class TClientDataSet;
class TDataSource;
class TFBClientDataSet;

// The workstations known to the system ("Computadoras"), each with its
// fiscal printer.
class TwndPcs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPcs(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPcs;
    TDataSource* const dsPcs;

protected:
    void FormCreate() override;

private:
    void declareFields();
    void pcsCalcFields(TClientDataSet& DataSet);

    TSharedConnection m_shcMDG;
};

// The computer's insert, edit and view routines on the general catalogs
// module's record; an edit confirmed with OK re-reads the list's row.
void InsertPc();
void EditPc(TFBClientDataSet& List);
void ViewPc(TFBClientDataSet& List);
