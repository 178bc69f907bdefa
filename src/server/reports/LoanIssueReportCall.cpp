/*
 * Registers a module call that checks its kind argument, pairs the positional arguments with the
 * provider's parameter names and returns the record packet.
 */
#include "server/reports/LoanIssueReportCall.h"

#include "common/Exceptions.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/reports/LoanReportProviders.h"

namespace LoanIssueReportCallDetail {

constexpr int Loans = 6;
constexpr int Instalments = 31;

// Kept in call order after SessionID, because issuedLoans pairs name i with argument i + 1:
// FEC_DESDE takes argument 1, KIND argument 3.
const QStringList Arguments{u"FEC_DESDE"_qs, u"FEC_HASTA"_qs, u"KIND"_qs,  u"CBTE_EST_ID"_qs,
                            u"CBTEGRP_ID"_qs, u"SALDOS"_qs,   u"CONV_CLI_ID"_qs};

Variant issuedLoans(CallContext& context)
{
    const VariantArray& arguments = context.arguments;
    const Variant kind = arguments.value(3);
    // Another kind would satisfy neither branch of the provider's filter and come back as an empty
    // report.
    if (!kind.isNumeric() || (kind.toInt() != Loans && kind.toInt() != Instalments))
        throw Exception(u"El reporte de ayudas emitidas se pide para ayudas (6) o para cuotas (31)."_qs);
    VariantArray params;
    for (int i = 0; i < Arguments.size(); ++i)
        params.append(Variant::arrayOf({Arguments[i], arguments.value(i + 1)}));
    ProviderEngine engine(context.database, nullptr, context.user);
    return Variant(engine.getRecords(*LoanIssueReportProvider(), -1, Variant(params), Variant()).packet);
}

} // namespace LoanIssueReportCallDetail

void AddLoanIssueReportCall(ServerModule& module)
{
    using namespace LoanIssueReportCallDetail;
    module.addCall({1, u"GetRepAECEmision"_qs,
                    QStringList{u"SessionID"_qs} + Arguments, CallSession::FirstArgument, -1, issuedLoans});
}
