#include "server/vouchers/PendingVoucherCalls.h"

#include "common/Exceptions.h"
#include "server/ServerModule.h"
#include "server/vouchers/VoucherCallTable.h"

namespace PendingVoucherCallsDetail {

struct PendingCall
{
    int number;
    const char16_t* name;
};

constexpr PendingCall PendingCalls[] = {
    {1, u"GetChequeraIDByNroChq"},   {5, u"GetCliCuotaCbteID"},       {7, u"ExistsChqNro"},
    {8, u"ConfirmCbteCaja"},         {9, u"GenCbteCtrlFec"},          {11, u"GetCuotaSaldo"},
    {13, u"GetCtaTipoSaldo"},        {30, u"CheckConciliacionRango"}, {32, u"SaveCbteLiqEdit"},
    {33, u"IsCtaFechaConciliada"},   {37, u"ExistsCtaSaldoInicial"},  {38, u"ExistsCtaMovsAnteriores"},
    {44, u"IsConvenioUsado"},        {45, u"CountConvCbtesSinAprobar"}, {48, u"SetCbteNroFiscal"},
    {49, u"IsChqAecConSaldo"},       {54, u"CheckCbteLiqImput"},      {56, u"FindCliCbteEnPeriodo"},
    {57, u"CheckProvCbteNro"},       {58, u"FindCtaCbteEnFecha"},     {65, u"RequestCbteCAE"},
    {66, u"TestWebServConnect"},     {67, u"GetWebServUltCbte"},      {68, u"QueryWebServCbte"},
    {69, u"CountCbteLiqAlqPeriodo"}, {70, u"FindAlqCbteEnPeriodo"},   {71, u"GetUsrPcDepIDs"},
    {73, u"FindCbtesByCampo"},       {74, u"HasCliCreditosVigentes"}, {75, u"ReleaseChq"},
    {76, u"GetProvUltCAI"},          {78, u"GetBzoTitularPerID"},     {84, u"CountCbteLiqSrvPeriodo"},
    {85, u"FindSrvCbteEnPeriodo"},   {88, u"UpdateCreditoTasa"},      {90, u"FindLegalizacionFact"},
    {93, u"NotifyCbteLegCFNA"},      {94, u"GetCbteImputados"},       {95, u"GetCbteImputFecMin"},
    {97, u"ExistsLegalizacion"},     {99, u"GetUsrPcTalIDByRep"},     {100, u"FindCbteByText"},
    {101, u"GetCbteAsocData"},       {102, u"GetCbteIDByNro"},        {104, u"AcceptCbteFCE"},
    {109, u"IsTasasActualizadas"},   {111, u"ScheduleDebitoAut"},     {113, u"SaveDebitoAutResult"},
    {114, u"GetDebitoAutFecha"},     {115, u"CancelDebitoAut"},       {116, u"GetLiqDebitos"},
    {118, u"GetBzoCtaDscr"},         {119, u"GetCbteCtaDscr"},        {120, u"GetCuotaCbteAyudaID"},
    {121, u"IsCbteValConfirmado"},   {122, u"GetStkMinAlert"},        {123, u"GenCbteVEP"},
};

} // namespace PendingVoucherCallsDetail

void AddPendingVoucherCalls(ServerModule& module)
{
    using namespace PendingVoucherCallsDetail;
    for (const PendingCall& pending : PendingCalls) {
        const QString name = QString::fromUtf16(pending.name);
        AddVoucherCall(module, pending.number, pending.name, {}, [name](CallContext&) -> Variant {
            throw Exception(
                u"La llamada %1 de rdmMDC no está disponible: este servidor aún no tiene sus tablas."_qs.arg(name));
        });
    }
}

const QList<int>& PendingVoucherCalls()
{
    static const QList<int> numbers = [] {
        QList<int> result;
        for (const PendingVoucherCallsDetail::PendingCall& pending : PendingVoucherCallsDetail::PendingCalls)
            result.append(pending.number);
        return result;
    }();
    return numbers;
}
