/*
 * Assembles the report module at construction and answers one small lookup itself. The constructor
 * collects the datasets that other units build, singly or as lists, and hands each to addProvider.
 * It then registers numbered calls whose first argument is the session id, and ties write rights
 * to two of them by number. The handlers for storing, fetching and mailing documents are defined
 * elsewhere; only GetRepSysIDByTpl is implemented here, as one query on REP_SYS_TPL.
 */
#include "server/vouchers/LegalizationProviders.h"
#include "server/vouchers/LiquidationProviders.h"
#include "server/RdmMDR.h"
#include "server/fiscal/WithholdingRowsProviders.h"

#include "server/core/WindowActions.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Session.h"
#include "server/accounting/AccountingReportProviders.h"
#include "server/articles/StockReportProviders.h"
#include "server/articles/StockValuationReportProvider.h"
#include "server/reports/ProviderPaymentReportProviders.h"
#include "server/reports/StatementReportProviders.h"
#include "server/reports/VoucherLinkPrintProviders.h"
#include "server/fiscal/VatBookProviders.h"
#include "server/persons/CompanyReportProvider.h"
#include "server/reports/FiscalPrinterProvider.h"
#include "server/reports/LoanIssueReportCall.h"
#include "server/reports/LoanReportProviders.h"
#include "server/reports/TreasuryReportProviders.h"
#include "server/reports/ValueReportProviders.h"
#include "server/reports/MailOutbox.h"
#include "server/reports/ReportCatalogProviders.h"
#include "server/reports/ReportListProviders.h"
#include "server/reports/VoucherDocuments.h"
#include "server/reports/VoucherPrintProviders.h"
#include "server/treasury/AccountReportProviders.h"

RdmMDR::RdmMDR() : ServerModule(u"rdmMDR"_qs)
{
    // Each list function decides its own members, so a provider added to one of those lists is
    // registered without touching this constructor.
    for (const auto& provider : ReportListProviders())
        addProvider(provider);
    for (const auto& provider : VoucherPrintReportProviders())
        addProvider(provider);
    addProvider(FiscalPrinterProvider());
    for (const auto& provider : CertificateReportProviders())
        addProvider(provider);
    addProvider(CompanyReportProvider());
    addProvider(LegalizationRowProvider(true));
    addProvider(LiquidationPrintRowsProvider());
    addProvider(ProviderLiquidationPrintRowsProvider());
    for (const auto& provider : AccountingReportProviders())
        addProvider(provider);
    for (const auto& provider : StockReportProviders())
        addProvider(provider);
    for (const auto& provider : VatBookProviders())
        addProvider(provider);
    for (const auto& provider : AccountReportProviders())
        addProvider(provider);
    // These names are matched against provider->name below, so renaming a catalogue provider also
    // means renaming it in this list; otherwise it would be registered with no group.
    const QStringList written = ReportCatalogWrittenProviders();
    for (const auto& provider : ReportCatalogProviders())
        addProvider(provider, written.contains(provider->name) ? QList<int>{SysAdminGroup} : QList<int>{});
    const QString sid = u"SessionID"_qs;
    // The names give the order in which a handler reads context.arguments: the session id is at 0,
    // CbteID at 1, FecEmision at 2 and Bytes at 3.
    addCall({2, u"PutCbtePdf"_qs, {sid, u"CbteID"_qs, u"FecEmision"_qs, u"Bytes"_qs}, CallSession::FirstArgument, -1,
             PutCbtePdf});
    addCall({3, u"GetCbtePdf"_qs, {sid, u"CbteID"_qs, u"FecEmision"_qs}, CallSession::FirstArgument, -1, GetCbtePdf});
    addCall({4, u"SendMail"_qs,
             {sid, u"Kind"_qs, u"MailServer"_qs, u"To"_qs, u"CC"_qs, u"BCC"_qs, u"Subject"_qs, u"Body"_qs, u"Attachments"_qs},
             CallSession::FirstArgument, -1, SendMail});
    addCall({5, u"GetRepSysIDByTpl"_qs, {sid, u"REP_TPL_ID"_qs}, CallSession::FirstArgument, -1, GetRepSysIDByTpl});
    // A voucher's PDF is kept, and mailed, from the windows that issue it.
    // The electronic-invoice desk stores and mails documents too.
    const WriteRight vouchers = WriteRight::menu(WindowActions::Vouchers + QStringList{u"acCliCbtesCAE"_qs});
    // Rights are attached by call number, so these keys must follow any renumbering of PutCbtePdf
    // and SendMail above. Both share one right, built from the voucher window actions plus
    // acCliCbtesCAE.
    declareCallRights({{2, vouchers}, {4, vouchers}});
    for (const auto& provider : LoanReportProviders())
        addProvider(provider);
    // Takes the module itself and registers its call on it, which is why number 1 is absent from
    // the calls above.
    AddLoanIssueReportCall(*this);
    for (const auto& provider : TreasuryReportProviders())
        addProvider(provider);
    for (const auto& provider : ValueReportProviders())
        addProvider(provider);
    addProvider(StockValuationReportProvider());
    for (const auto& provider : ProviderPaymentReportProviders())
        addProvider(provider);
    for (const auto& provider : StatementReportProviders())
        addProvider(provider);
    for (const auto& provider : VoucherLinkReportProviders())
        addProvider(provider);
}

Variant RdmMDR::GetRepSysIDByTpl(CallContext& context)
{
    const Variant templateId = context.arguments.value(1);
    // An empty or textual id is answered like a template without a report, before any query runs.
    if (!templateId.isNumeric())
        return -1;
    // The lowest REP_SYS_TPL_ID counts as the first assignment. If template 7 has row 12 pointing
    // to report 3 and row 15 pointing to report 9, the answer is 3.
    const QVariant report = context.database.scalar(
        u"SELECT REP_SYS_ID FROM REP_SYS_TPL WHERE REP_TPL_ID = ? ORDER BY REP_SYS_TPL_ID LIMIT 1"_qs,
        {QVariant::fromValue(templateId.toInt64())});
    // An invalid QVariant means no row was found, a null one that the row holds no report; the
    // caller gets -1 for both.
    return report.isValid() && !report.isNull() ? Variant(report.toInt()) : Variant(-1);
}
