#pragma once

#include "common/DateTime.h"
#include "common/Variant.h"
#include "midas/SharedConnection.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uReportServices.h"
#include "report/ReportDataLink.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <utility>

class IAppServer;
class TDBReport;
class TFBClientDataSet;
class TVariables;
struct TEmailConfig;
struct TEmailTpl;

// The numbered calls of rdmMDR.
enum TRdmMDRCall : int {
    mrGetRepAECEmision = 1,
    mrPutCbtePdf = 2,
    mrGetCbtePdf = 3,
    mrSendMail = 4,
    mrGetRepSysIDByTpl = 5,
};

// The data module of everything that prints: the report datasets with their
// data links (templates read "dbCbte" for tbCbte), the catalogue of system
// reports and templates, the calculated fields that make rows printable, the
// open and close routines of voucher printing and the system reports run by
// number from a bag of filters.
class TMDR : public TCustomDM, public IReportServices
{
    Q_OBJECT

public:
    // Where a prepared system report goes: the preview, unless a caller that
    // exports it (to a file, to a test) puts its own output here.
    using TReportOutput = std::function<void(TDBReport& Report)>;
    // Fires as RunSysReport starts, before the report's routine runs.
    using TSysReportEvent = std::function<void(int RepSysID, const TVariables& Vars)>;

    explicit TMDR(QObject* owner = nullptr);
    ~TMDR() override;

    void DataModuleCreate() override;

    TSharedConnection& shcMDR() { return m_shcMDR; }
    // The report child module, asked from the parent connection on every call.
    IAppServer& GetServer();

    // The numbered calls, with the session id put first.
    Variant GetRepAECEmision(const VariantArray& Arguments);
    Variant PutCbtePdf(int CbteID, TDateTime FecEmision, const QByteArray& Document);
    Variant GetCbtePdf(int CbteID, TDateTime FecEmision);
    Variant SendMail(const VariantArray& Arguments);
    // The system report the template is assigned to; -1 for none.
    int GetRepSysIDByTpl(int RepTplID);

    // Catalogue and book settings.
    TFBClientDataSet* const tbRepTpl;
    TFBClientDataSet* const tbRepSys;
    TFBClientDataSet* const tbRep_SysTpl;
    TFBClientDataSet* const tbRepSysTpl;
    TFBClientDataSet* const tbTalRep;
    // One voucher.
    TFBClientDataSet* const tbCbte;
    TFBClientDataSet* const tbCbteDet;
    TFBClientDataSet* const tbCbtePie;
    TFBClientDataSet* const tbCbteVal;
    TFBClientDataSet* const tbCbteHeader;
    TFBClientDataSet* const tbCbteDst;
    TFBClientDataSet* const tbCbteRetPrint;
    TFBClientDataSet* const tbAfipCbte;
    TFBClientDataSet* const tbAfipCbtePie;
    // Receipts.
    TFBClientDataSet* const tbRec;
    TFBClientDataSet* const tbRecDet;
    TFBClientDataSet* const tbRecVal;
    // Member and client reports.
    TFBClientDataSet* const tbClientes;
    TFBClientDataSet* const tbCliGrupFam;
    TFBClientDataSet* const tbCli_Ficha;
    TFBClientDataSet* const tbCliServiciosDet;
    TFBClientDataSet* const tbCuotas;
    // Books and accounts the designer offers.
    TFBClientDataSet* const tbRepVentas;
    TFBClientDataSet* const tbCtasMovValTipo;
    TFBClientDataSet* const tbEmpresa;
    TFBClientDataSet* const tbMailServer;
    TFBClientDataSet* const tbMailTpl;

    // Any report dataset by its name; raises for a name the module lacks.
    TFBClientDataSet* DataSetByName(const QString& Name) const;

    // Every data link the templates may read, those on TMDC's datasets too.
    TReportDataLinks& DataLinks() { return m_links; }
    // Null when no link has the user name.
    TReportDataLink* FindDataLink(const QString& UserName) { return m_links.Find(UserName); }

    // Open and close routines: each closes the dataset, sets what it names and opens.
    void OpenCbte(int CbteID);
    void CloseCbte();
    void OpenCbteHeader(int CbteID);
    void CloseCbteHeader();
    void OpenCbteDet(int CbteID);
    void CloseCbteDet();
    void OpenCbtePie(int CbteID);
    void CloseCbtePie();
    void OpenCbteVal(int CbteID);
    void CloseCbteVal();
    void OpenCbteFull(int CbteID);
    void CloseCbteFull();
    // The voucher's origin (relations of class 3).
    void OpenCbteDst(int CbteID);
    void CloseCbteDst();
    // Placeholder: a voucher without retentions still gets one row (CBTE_RETENCION_ID -1).
    void OpenCbteRetPrint(int CbteID, bool Placeholder);
    void CloseCbteRetPrint();
    // The AFIP data of a voucher and its tax footer, each with a placeholder row when empty.
    void OpenAfipCbte(int CbteID);
    void CloseAfipCbte();
    void OpenCtasMovValTipo(int CtaID, TDateTime FecFin);
    void CloseCtasMovValTipo();
    // tbSaldosbyCtasTipo by COD_CLI, each SALDO the account's balance at the date.
    void OpenSaldosByCtaTipo(int CtaTipoID, TDateTime Fecha);
    void CloseSaldosByCtaTipo();
    void RefreshEmpresa();
    void CloseEmpresa();
    void OpenMailServer(int MailSvrID);
    void CloseMailServer();
    void OpenMailTpl(int MailTplID);
    void CloseMailTpl();

    // "0003-00000125" of a note's origin voucher; "0000-00000000" without
    // one; empty for a negative id.
    QString GetCbteOrigNro(int CbteID);

    // The lists of data links the designer offers.
    static bool IsDatasetListEmpty(const QList<TReportDataLink*>* List);
    // The links a template of the system report reads.
    void AddDesignerDatasets(QList<TReportDataLink*>& List, int RepSysID);
    // Every listed link reads the current fields of its dataset again.
    static void RefreshReportDatasets(const QList<TReportDataLink*>& List);

    // The receipt's credit line as tbRec's SaldoAFavor shows it.
    QString SaldoAFavorText;

    // Runs the preparation routine of the report's number with the filters
    // of Vars; a number without a routine does nothing.
    void RunSysReport(int RepSysID, const TVariables& Vars);
    // The cheques of VAL_ID (the chequebook window's selection), printed
    // with the system report's default template.
    void PrintValCheques(int RepSysID, const TVariables& Vars);

    TReportOutput ReportOutput;
    TSysReportEvent OnRunSysReport;

    // The report goes to ReportOutput, else to the preview.
    void ShowReport(TDBReport& Report);

    // --- Fiscal printer -------------------------------------------------
    // The fiscal printer's row ("prImprFiscal"): MARCA, PUERTO, MODELO and
    // the lengths it prints, for the closings and the voucher printing.
    TFBClientDataSet* const tbImprFiscal = CreateImprFiscalDataSet();
    // Opens tbImprFiscal on the printer's row (empty for an unknown id).
    void OpenImprFiscal(int ImprFiscalID);
    void CloseImprFiscal();

private:
    TFBClientDataSet* CreateImprFiscalDataSet();
    // --------------------------------------------------------------------

public:
    // --- Voucher printing by voucher book (uMDRCbtePrint.cpp) ------------
    bool PrintCbteReports(int CbteID, bool AllowFiscal) override;
    // True: print with the alternate receipt template (47).
    bool PrepareCbteReport(int RepSysID, int CbteID, int CbteDefID, TVariables& Variables);
    // The book's template, or the alternate receipt template (47) for the
    // receipt reports 24, 55 and 61 when their preparation asked for it.
    static int CbteReportTemplate(int RepSysID, int RepTplID, bool Alternate);
    void PrintRepTpl(int RepTplID, int OpcImpID, int Copies, const QString& Printer);
    void PrintCbteSysReport(int RepSysID, int CbteID, int CbteDefID, int CbteVencID) override;
    void PrintCbteFiscal(int CbteID, int TalID, int ImprFiscalID);
    void FiscalizeCbte(int CbteID);
    void PrintOrdenPagoRetenciones(int CbteID, bool Ask) override;
    // What the core's voucher print asks of the data modules.
    int GetCbteDefId(int CbteID) override;
    int GetCbteDefRepSysId(int CbteDefID) override;
    int GetCbteImprFiscalId(int TalID) override;
    TCbteVencState GetCbteVencState(int CbteID) override;
    bool IsTasasActualizadas(int CbteID, TDateTime Fecha) override;
    void PrintRepSysByTalonario(int RepSysID, int TalID, const TVariables& Variables);
    void PrintDDJJ(int CtaID, TDateTime Fecha);
    void PrintCliUifMatriz(int RepSysID, const TVariables& Variables);
    void PrintPersonaPerfil(int RepSysID, const TVariables& Variables);
    void PrintCliCuotasMes(const QList<int>& CliIDs, TDateTime Fecha);
    // The default preparation: header, data, lines, footer, values and AFIP
    // data of one voucher, with the placeholder rows.
    void PrepareRepCbte(int CbteID);
    // The loan voucher of the variable "CBTES" with its instalments, member and guarantors.
    void PrepareRepAECCbte(const TVariables& Variables);
    // Closes every voucher dataset of the module.
    void CloseCbteDataSets();
    // One row in the client copy of an empty dataset, its key fields set to
    // Value, so that the template prints its band once; never applied.
    static void AddPlaceholderRow(TFBClientDataSet& DataSet, const QStringList& Keys, int Value);
    // Where a template's report goes instead of the printer or the preview
    // (tests, exports): the template, whether it was a preview, printer and copies.
    using TTemplateOutput = std::function<void(TDBReport& Report, int RepTplID, bool Preview)>;
    TTemplateOutput TemplateOutput;

    // --- Voucher PDFs and e-mail (uMDRCbteMail.cpp) ---------------------
    // The local PDF of a voucher: the PDF setting's folder, the issue date's
    // subfolder and "<CBTE_ID>.pdf"; empty when the setting is blank.
    static QString LocalCbtePdfPath(int CbteID, TDateTime FecEmision);
    void FindCbtePdf(int CbteID, bool Local, Variant& Result);
    void PrintCbteByTalonario(int CbteID, bool Local, Variant& Result);
    void CheckLocalCbtePdf(int CbteID, TDateTime FecEmision, Variant& Result);
    void MakeLocalCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, Variant& Result);
    void MakeServerCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, Variant& Result);
    void MakeCbtePdf(int RepTplID, int CbteID, TDateTime FecEmision, bool Local, Variant& Result);
    void MailCbte(int CbteID, int PrcID, Variant& Result);
    bool AcceptMailOption(int MailOpcID);
    bool SendCbteMail(int Kind, TFBClientDataSet& DataSet, const TEmailConfig& Config, const TEmailTpl& Tpl);
    void GetMailServerConfig(int MailSvrID, TEmailConfig& Config);
    void GetMailTpl(int MailTplID, TEmailTpl& Tpl);
    // --------------------------------------------------------------------

private:
    void createDataSets();
    void createDataLinks();
    void wireEvents();
    void wireCalcFields();
    // One routine per report number.
    using TSysReportRoutine = void (TMDR::*)(int RepSysID, const TVariables& Vars);
    static const QHash<int, TSysReportRoutine>& sysReportRoutines();
    void openClientList(int RepSysID, const TVariables& Vars);
    void openFamilyGroups(int RepSysID, const TVariables& Vars);
    void openSelectedClients(int RepSysID, const TVariables& Vars);
    void openMemberRecords(int RepSysID, const TVariables& Vars);
    void openFees(int RepSysID, const TVariables& Vars);
    void openServiceVouchers(int RepSysID, const TVariables& Vars);
    // 98, 99: the legalization form of the voucher CBTE_ID.
    void openLegalizationForm(int RepSysID, const TVariables& Vars);
    // The CLI_TIPO_ID rule of the client lists.
    void addClientTypeConditions(TFBClientDataSet& DataSet, const TVariables& Vars);
    // Creates the system report, passes the named variables and shows it.
    void showSysReport(int RepSysID, const TVariables& Vars, const QStringList& Names);
    // The same with variables the routine computed.
    void showSysReport(int RepSysID, const QList<std::pair<QString, Variant>>& Values);
    // Loans and settlements (uMDRLoanReports.cpp).
    void openLoansIssued(int RepSysID, const TVariables& Vars);
    void openLoanPayments(int RepSysID, const TVariables& Vars);
    void openLoanInstalments(int RepSysID, const TVariables& Vars);
    void openLoanBalancesAtDate(int RepSysID, const TVariables& Vars);
    void openLoansInForce(int RepSysID, const TVariables& Vars);
    void openPaymentsOnAccount(int RepSysID, const TVariables& Vars);
    void openLoansPaidInFull(int RepSysID, const TVariables& Vars);
    void openLoanSummary(int RepSysID, const TVariables& Vars);
    void openSettlementDetail(int RepSysID, const TVariables& Vars);
    void openSettlementImputations(int RepSysID, const TVariables& Vars);
    void prepareLoanVoucher(int RepSysID, const TVariables& Vars);
    void openPaidInFullProof(int RepSysID, const TVariables& Vars);
    // Accounts and treasury (uMDRTreasuryReports.cpp).
    void openAccountMovements(int RepSysID, const TVariables& Vars);
    void openAccountSummary(int RepSysID, const TVariables& Vars);
    void openAccountsMovements(int RepSysID, const TVariables& Vars);
    void openAccountTypeBalances(int RepSysID, const TVariables& Vars);
    void openAccountTypeVouchers(int RepSysID, const TVariables& Vars);
    void openAccountData(int RepSysID, const TVariables& Vars);
    void openAccountDeposits(int RepSysID, const TVariables& Vars);
    void openServiceCollections(int RepSysID, const TVariables& Vars);
    void openAnnulledDeliveries(int RepSysID, const TVariables& Vars);
    // Values and deposits (uMDRValueReports.cpp).
    void openCertificates(int RepSysID, const TVariables& Vars);
    void openIssuedVouchers(int RepSysID, const TVariables& Vars);
    void openImputations(int RepSysID, const TVariables& Vars);
    void openCheques(int RepSysID, const TVariables& Vars);
    // Stock, purchases, taxes and accounting (uMDRStockBookReports.cpp).
    void openValuedStockMovements(int RepSysID, const TVariables& Vars);
    void openGoodsSold(int RepSysID, const TVariables& Vars);
    void openStockValuation(int RepSysID, const TVariables& Vars);
    void openStockAtDate(int RepSysID, const TVariables& Vars);
    void openPeriodList(int RepSysID, const TVariables& Vars);
    void openVatBook(int RepSysID, const TVariables& Vars);
    void openJournalBook(int RepSysID, const TVariables& Vars);
    void openAccountingBook(int RepSysID, const TVariables& Vars);
    // Member statements (uMDRStatementReports.cpp).
    void openDebtStatement(int RepSysID, const TVariables& Vars);
    void openAccountStatements(int RepSysID, const TVariables& Vars);
    void openAccountSummaries(int RepSysID, const TVariables& Vars);
    // Option 1 prints on the system's default printer; any other previews.
    void outputStatement(TDBReport& Report, int OpcImpID);
    Variant call(int DispID, VariantArray Arguments);

    TSharedConnection m_shcMDR;
    TSharedConnection m_shcMDO;
    TSharedConnection m_shcMDQ;
    TSharedConnection m_shcMDB;
    TReportDataLinks m_links;
};

// The report module, raising when the program has not created it.
TMDR& MDR();
