#pragma once

#include "common/DateTime.h"
#include "common/Variables.h"
#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/SharedConnection.h"

#include <QList>

#include <functional>

class TAction;
class TCustomBrowser;
class TClientDataSet;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;

// The "Listados" group the loan windows share: the loan reports of their
// process with a period, an agreement, a state and a group to print them
// for, and "Vista Previa", which prints the chosen report over the vouchers
// the window hands it.
class LoanReportsNavGroup
{
public:
    // Creates the lists, the group in Form's navigation bar and its
    // "Vista Previa" action acPrint.
    explicit LoanReportsNavGroup(TCustomBrowser& Form);

    // Dates := WorkDate; the reports, agreements, groups and states opened.
    void Open(TDateTime WorkDate);
    void Close();

    // The variables the report RepSysID prints with over the vouchers Ids.
    void ReportVariables(int RepSysID, const Variant& Ids, TVariables& Variables) const;
    // Prints the chosen report with the variables Fill gives it; nothing
    // without a report chosen.
    void Preview(const std::function<void(int RepSysID, TVariables& Variables)>& Fill) const;
    // The CBTE_ID of each row of List, in the order of Rows.
    static Variant VoucherIds(TClientDataSet& List, const QList<TBookmark>& Rows);

    TFBClientDataSet* tbReportes = nullptr;
    TDataSource* dsReportes = nullptr;
    TFBClientDataSet* tbConvenioCli = nullptr;
    TDataSource* dsConvenioCli = nullptr;
    TFBClientDataSet* tbCbteEstados = nullptr;
    TDataSource* dsCbteEstados = nullptr;
    TFBClientDataSet* tbCbteGrupos = nullptr;
    TDataSource* dsCbteGrupos = nullptr;
    TAction* acPrint = nullptr;
    TDateEdit* edFecDesde = nullptr;
    TDateEdit* edFecHasta = nullptr;
    TLookupComboBox* cbConvenio = nullptr;
    TLookupComboBox* cbReportes = nullptr;
    TLookupComboBox* cbCbteEstados = nullptr;
    TLookupComboBox* cbCbteGrupos = nullptr;

private:
    TSharedConnection m_shcMDL;
    TSharedConnection m_shcMDR;
};
