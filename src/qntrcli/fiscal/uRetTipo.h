#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBCheckBox;
class TDBComboBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Tipo de retención": a withholding type (TMDA.tbRetTipo), the voucher
// definition of type 29 that issues its certificates and how strictly its
// scales and its provider assignments are checked.
class TdlgRetTipo : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgRetTipo(QWidget* owner = nullptr);

    TFBClientDataSet* const tbEmpCbteDef;
    TDataSource* const dsRetTipo;
    TDataSource* const dsEmpCbteDef;
    TDBTextEdit* edRetAbrev = nullptr;
    TDBTextEdit* edRetTipo = nullptr;
    TDBLookupComboBox* cbEmpCbteDef = nullptr;
    TDBCheckBox* chkEnabled = nullptr;
    TDBCheckBox* chkAutoCalc = nullptr;
    TDBComboBox* cbEscTramosCtrl = nullptr;
    TDBComboBox* cbProvRetCtrl = nullptr;

protected:
    void FormCreate() override;
    void AfterShow() override;
};

// Each closes TMDA.tbRetTipo before and after, also on an error.
int InsertRetTipo();
// On OK the list is read again.
int EditRetTipo(TFBClientDataSet& List);
void ViewRetTipo(TFBClientDataSet& List);

// The voucher definitions of withholding certificates (type 29), with their
// caption "definition - class" in CbteDscr, on rdmMDL's "prCbtesClasif".
void OpenCertificateDefinitions(TFBClientDataSet& List);
