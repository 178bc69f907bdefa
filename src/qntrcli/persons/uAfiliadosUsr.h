#pragma once

#include "qntrcli/persons/uClientes.h"

class TDataSource;
class TDateEdit;
class TfrmOrderComboBox;
class TLookupComboBox;
class TVariables;

// "Consulta de Afiliados": the members the logged-in user registered, with
// the members browser's search, filter, date query and listings (process
// 135). Every open of the list keeps to the session user's members.
class TwndAfiliadosUsr : public TwndClientes
{
    Q_OBJECT

public:
    explicit TwndAfiliadosUsr(QWidget* owner = nullptr);

    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TLookupComboBox* const cbReportes;
    TfrmOrderComboBox* const frmOrder;
    TAction* const acPrint;

    // The listing's variables for the chosen report and the selected
    // members; false when the listing stops (an account statement without
    // selected members, or not confirmed).
    bool FillListingVariables(int RepSysID, TVariables& Variables);

protected:
    void FormCreate() override;
    void BeforeSearch() override;

private:
    void addListingControls();
    void print();
};
