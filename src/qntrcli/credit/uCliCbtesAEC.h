#pragma once

#include "common/Variables.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uBaseDialog.h"
#include "qntrcli/core/uSearchBrowser.h"
#include "qntrcli/credit/LoanReportsNavGroup.h"

#include <memory>

class GridTableView;
class TAction;
class TCheckBox;
class TComboBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class TTabSheet;

// "Opciones": the conditions of the loans query from a classification, a
// line, the agreements and a period. Parameters: [from, to].
class TdlgCbteAecFiltro : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteAecFiltro(QWidget* owner = nullptr);

    TLookupComboBox* cbCbteClasif = nullptr;
    TLookupComboBox* cbLinea = nullptr;
    TLookupComboBox* cbConvenioCli = nullptr;
    TLookupComboBox* cbConvenioProv = nullptr;
    TDateEdit* edFecDesde = nullptr;
    TDateEdit* edFecHasta = nullptr;

    // The condition list OK gives.
    Variant BuildConditions() const;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;
    void GetResult(Variant& Result) override;

private:
    TDateTime m_from;
    TDateTime m_to;
};

// "Préstamos - Consultas": the members' loans of a period with their
// balances; annulment, reprint, journal entries, the post-edit and the
// viewer of a loan, the loan reports, and for user administrators the
// instalment balances and the loans' arrears states at a date.
class TwndCliCbtesAEC : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCliCbtesAEC(QWidget* owner = nullptr);
    ~TwndCliCbtesAEC() override;

    TFBClientDataSet* const tbCliCbteAEC;
    TDataSource* const dsCliCbteAEC;
    TFBClientDataSet* const tbCuotasAECSaldos;
    TDataSource* const dsCuotasAECSaldos;
    TFBClientDataSet* const tbAEC_Estados;
    TDataSource* const dsAEC_Estados;

    TAction* const acConsulta;
    TAction* const acAnularCbte;
    TAction* const acRePrint;
    TAction* const acCblAsiento;
    TAction* const acDelAsiento;
    TAction* const acCuotasSaldos;
    TAction* const acAEC_Estados;

    TDateEdit* edFecIni = nullptr;
    TDateEdit* edFecFin = nullptr;
    TCheckBox* chkIncAnulados = nullptr;
    TCheckBox* chkAyudasConSaldo = nullptr;
    TTabSheet* tsCuotas = nullptr;
    TTabSheet* tsAEC_Estados = nullptr;
    TDateEdit* edFecConsCuota = nullptr;
    TComboBox* cbFilterVencCuota = nullptr;
    TCheckBox* chkSaldoCero = nullptr;
    GridTableView* tvCuotasAEC = nullptr;
    TDateEdit* edFecConsAEC = nullptr;
    TComboBox* cbFilterVencAEC = nullptr;
    GridTableView* tvAEC_Estados = nullptr;
    // "Listados": the loan reports.
    LoanReportsNavGroup& Listados() const { return *m_listados; }

    void Consulta();
    void CustomSearch();
    void CuotasSaldos();
    void AEC_Estados();
    void AddSaldoConditions();
    // The report variables acPrint sends.
    void ReportVariables(int RepSysID, TVariables& Variables) const;

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
    void BeforeSearch() override;

private:
    void createDataTab();
    void createViews();
    void createNavGroups();
    void wireActions();
    void openLookups();
    bool onData() const;

    TSharedConnection m_shcMDQ;
    std::unique_ptr<LoanReportsNavGroup> m_listados;
};
