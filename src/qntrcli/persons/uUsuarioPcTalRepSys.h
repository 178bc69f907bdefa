#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QWidget;
class TDBLookupComboBox;
class TDBSpinEdit;
class TDataSource;

// "Reportes": a report printed, and perhaps mailed, when a voucher of the
// book being edited is issued; posted into the book's report list.
class TdlgUsuarioPcTalRepSys : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgUsuarioPcTalRepSys(QWidget* owner = nullptr);

    TDataSource* const dsRepSys;
    TDataSource* const dsReportes;
    TDataSource* const dsOpcImpr;
    TDataSource* const dsImpresoras;
    TDataSource* const dsMailOpc;
    TDataSource* const dsMailTpl;
    TDBLookupComboBox* cbReporte = nullptr;
    TDBLookupComboBox* cbOpcion = nullptr;
    TDBLookupComboBox* cbImpresora = nullptr;
    TDBLookupComboBox* cbMailOpc = nullptr;
    TDBLookupComboBox* cbMailTpl = nullptr;
    TDBSpinEdit* edCopias = nullptr;

protected:
    void FormCreate() override;
    void BeforeShow() override;
    void PostData() override;
};
