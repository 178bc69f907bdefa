#pragma once

#include "qntrcli/treasury/uCustomValores.h"

class TAction;
class TCheckBox;
class TComboBox;
class TDateEdit;
class TLookupComboBox;

// "Vista de Cheques": every cheque between two dates of the date chosen,
// annulled ones left out unless asked; a cheque's data edited while it is
// held, deposited, delivered or credited; the cheque reports of process 36
// by due dates and state.
class TwndValores : public TwndCustomValores
{
    Q_OBJECT

public:
    explicit TwndValores(QWidget* owner = nullptr);

    TFBClientDataSet* const tbReportes;
    TDataSource* const dsReportes;
    TFBClientDataSet* const tbValEstados;
    TDataSource* const dsValEstados;
    TAction* const acConsultar;
    TAction* const acEditCheque;
    TAction* const acPrintPreview;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TDateEdit* const edRepDesde;
    TDateEdit* const edRepHasta;
    TComboBox* cbBuscarPor = nullptr;
    TCheckBox* chkAnulados = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TLookupComboBox* cbEstados = nullptr;

    void Consultar();
    bool CanEditCheque() const;
    void EditCheque();
    void PrintPreview();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};
