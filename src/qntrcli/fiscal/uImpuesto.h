#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCurrencyEdit;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TPopupEdit;
class TfrmAfipImptoClasif;
class TfrmImptoClasif;

// "Impuesto": a tax (TMDA.tbImpuesto), a rate or a fixed amount, never both,
// placed in the system's tree of tax classes and in the tax agency's.
class TdlgImpuesto : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgImpuesto(QWidget* owner = nullptr);

    TDataSource* const dsImpuesto;
    TDBTextEdit* edImpuesto = nullptr;
    TDBCurrencyEdit* edAlicuota = nullptr;
    TDBCurrencyEdit* edMonto = nullptr;
    TPopupEdit* cbImptoClasif = nullptr;
    TPopupEdit* cbAfipImptoClasif = nullptr;
    TfrmImptoClasif* frmImptoClasif = nullptr;
    TfrmAfipImptoClasif* frmAfipImptoClasif = nullptr;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
};

// Each closes TMDA.tbImpuesto before and after, also on an error.
int InsertImpuesto();
// On OK the list's current row is read again from the server.
int EditImpuesto(TFBClientDataSet& List);
void ViewImpuesto(TFBClientDataSet& List);
