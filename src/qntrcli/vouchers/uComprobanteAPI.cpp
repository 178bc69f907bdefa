/*
 * Reads voucher definitions, due-date settings and credit lines out of client tables and works out
 * the dates, amounts and rates that follow from them. Each loading constructor opens its table in
 * the shared TMDO module, copies the row into plain members and closes the table again. A column
 * the table lacks reads as zero, empty text, false or null instead of failing. TCbteConfig turns
 * an issue date into a first due date and counts the second from it, remembering the last inputs
 * and result of both. TLineaCredito works out its first instalment date anew on every call.
 */
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "common/VarToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QScopeGuard>

namespace ComprobanteAPIUnit {

TMDO& objectsModule()
{
    // The module is only looked up here, so it must exist before a definition, a configuration or
    // a credit line is constructed.
    TMDO* module = TCustomDM::Find<TMDO>();
    if (!module)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    return *module;
}

// A missing column and a null one both read as 0, which the date rules below take as "not set" in
// their > 0 tests.
int integer(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

QString text(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field ? field->AsString() : QString();
}

// Only an exact capital S is true; a missing column or any other text is false.
bool flag(const TClientDataSet& DataSet, const char* Name) { return text(DataSet, Name) == u"S"; }

TDateTime date(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field && !field->IsNull() ? field->AsDateTime() : TDateTime();
}

// Hands over the raw value, so a null stays distinct from a stored 0.
Variant value(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = DataSet.FindField(QString::fromLatin1(Name));
    return field ? field->Value() : Variant::null();
}

// Day of the month Months after (Year, Month).
TDateTime dueDay(int Year, int Month, int Months, int Day)
{
    // The sum may pass 12: November plus 2 is month 13, which becomes January of the next year.
    return DayOfMonthOrLast(Year, Month + Months, Day);
}

} // namespace ComprobanteAPIUnit

TDateTime DayOfMonthOrLast(int Year, int Month, int Day)
{
    // A month count beyond a year keeps rolling rather than failing.
    while (Month > 12) {
        // Month 26 of 2024 becomes 14 of 2025 and then 2 of 2026.
        Month -= 12;
        ++Year;
    }
    TDateTime result;
    // Day 31 of April cannot be encoded and falls through to April 30; day 30 of February gives
    // the 28th or 29th.
    if (TDateTime::tryEncodeDate(Year, Month, Day, result))
        return result;
    return LastDayOfMonth(TDateTime::encodeDate(Year, Month, 1));
}

// ---------------------------------------------------------------- TCbteDef

TCbteDef::TCbteDef(int CbteDefID)
    : CbteDefID(CbteDefID)
{
    Load();
}

void TCbteDef::Load()
{
    using namespace ComprobanteAPIUnit;
    TMDO& objects = objectsModule();
    // The guard is set before the table is opened, so the table is closed again even when opening
    // or reading raises.
    const auto close = qScopeGuard([&] { objects.CloseCbteDef(); });
    objects.OpenCbteDef(CbteDefID);
    LoadFromDataSet(*objects.tbCbteDef);
}

void TCbteDef::LoadFromDataSet(const TClientDataSet& DataSet)
{
    using namespace ComprobanteAPIUnit;
    m_isEmpty = !DataSet.Active() || DataSet.IsEmpty();
    // Without a row the column reads as 0; keeping the id that was asked for lets a later Reload
    // look for the same definition.
    const int wanted = CbteDefID;
    BzoID = integer(DataSet, "BZO_ID");
    CbteDefID = m_isEmpty ? wanted : integer(DataSet, "CBTEDEF_ID");
    CbteTipoID = integer(DataSet, "CBTETIPO_ID");
    CbteClasifID = integer(DataSet, "CBTECLASIF_ID");
    CbteDscr = text(DataSet, "CBTE_DSCR");
    CbteClasif = text(DataSet, "CBTE_CLASIF");
    // Props gets a blank set and never a null pointer, because readers of a definition use it
    // without a test.
    if (m_isEmpty) {
        Letra.clear();
        Caption.clear();
        Props = std::make_unique<TCbteProp>();
        return;
    }
    Letra = GetCbteService().GetCbteTipoLetra(CbteTipoID);
    Props = std::make_unique<TCbteProp>(CbteDefID);
    Caption = CbteClasifID == 1 ? CbteDscr : QStringLiteral("%1 - %2").arg(CbteDscr, CbteClasif);
}

// ---------------------------------------------------------------- TCbteConfig

TCbteConfig::TCbteConfig(int CbteDefID)
    : CbteDefID(CbteDefID)
    , FecEmision(UserSession().GetWorkDate())
{
    Load();
}

void TCbteConfig::Load()
{
    using namespace ComprobanteAPIUnit;
    TMDO& objects = objectsModule();
    const auto close = qScopeGuard([&] { objects.CloseCbteDefConfig(); });
    objects.OpenCbteDefConfig(CbteDefID);
    LoadFromDataSet(*objects.tbCbteDefConfig);
}

// Runs before each load and also drops DiaVenc and FecVenc1, which callers write: they have to be
// set after a load, not before. CbteDefID, FecEmision and DataSet are kept.
void TCbteConfig::Clear()
{
    Venc1DiaNro = 0;
    Venc1UltDiaMes = false;
    Venc1Mes = 0;
    Venc2NroDias = 0;
    Venc2ImpExtFuncID = 0;
    Venc2ArtID = 0;
    VencDiaHabil = false;
    VencDiaBancHabil = false;
    CodQryID = 0;
    PunitTasaID = 0;
    DiaVenc = 0;
    FecVenc1 = TDateTime();
    // The next GetFecVenc1 asks the calendar again, even for the same issue date.
    m_venc1Inputs.reset();
}

void TCbteConfig::LoadFromDataSet(const TClientDataSet& DataSet)
{
    using namespace ComprobanteAPIUnit;
    // Cleared before the test for a row, so a reload that finds nothing does not leave the
    // previous settings in force.
    Clear();
    m_isEmpty = !DataSet.Active() || DataSet.IsEmpty();
    if (m_isEmpty)
        return;
    Venc1DiaNro = integer(DataSet, "VENC1_DIA_NRO");
    Venc1UltDiaMes = flag(DataSet, "VENC1_ULT_DIA_MES");
    Venc1Mes = integer(DataSet, "VENC1_MES");
    Venc2NroDias = integer(DataSet, "VENC2_NRO_DIAS");
    Venc2ImpExtFuncID = integer(DataSet, "VENC2_IMP_EXT_FUNC_ID");
    Venc2ArtID = integer(DataSet, "VENC2_ART_ID");
    VencDiaHabil = flag(DataSet, "VENC_DIA_HABIL");
    VencDiaBancHabil = flag(DataSet, "VENC_DIA_BANC_HABIL");
    CodQryID = integer(DataSet, "COD_QRY_ID");
    PunitTasaID = integer(DataSet, "PUNIT_TASA_ID");
}

TDateTime TCbteConfig::GetFecVenc1()
{
    using namespace ComprobanteAPIUnit;
    const TDateTime issued = FecEmision.datePart();
    if (issued.value() == 0)
        return TDateTime();
    // Every line of a voucher asks again for the same issue date; the
    // calendar behind a business day does not change meanwhile.
    const Venc1Inputs inputs{issued.value(), DiaVenc, Venc1DiaNro, Venc1UltDiaMes, Venc1Mes, VencDiaHabil,
                             VencDiaBancHabil};
    // FecVenc1 is written again on a hit too, since callers put the date of the voucher's record
    // into it.
    if (m_venc1Inputs == inputs) {
        FecVenc1 = m_venc1;
        return m_venc1;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    issued.decodeDate(year, month, day);
    // A fixed or configured day: the month after when it has already passed.
    const auto onDay = [&](int target) {
        // A configured month count wins over the test for a passed day. Issued on 20 March for day
        // 10, the date is 10 April without a count and 10 May with a count of 2; a day equal to
        // the issue day stays in March.
        const int months = Venc1Mes > 0 ? Venc1Mes : target < day ? 1 : 0;
        return dueDay(year, month, months, target);
    };
    // The caller's day comes first, then the month end, then the configured day; with none of them
    // the issue date itself is the candidate. The month end is asked for as day 31, which shorter
    // months cut to their last day.
    TDateTime candidate = issued;
    if (DiaVenc > 0)
        candidate = onDay(DiaVenc);
    else if (Venc1UltDiaMes)
        candidate = dueDay(year, month, Venc1Mes > 0 ? Venc1Mes : 0, 31);
    else if (Venc1DiaNro > 0)
        candidate = onDay(Venc1DiaNro);

    TCbteService& service = GetCbteService();
    TDateTime result = candidate;
    // A month-end date moves back to the month's last bank business day,
    // unless that falls before the issue date; any other date moves forward.
    const auto monthEnd = [&] {
        // Issued on Saturday 30 with Sunday 31 as month end, the previous business day is Friday
        // 29: that is before the issue, so the 31st stays.
        const TDateTime previous = service.PrevDiaHabilBancario(candidate);
        return previous < issued ? candidate : previous;
    };
    if (VencDiaHabil)
        result = Venc1UltDiaMes ? monthEnd() : service.NextDiaHabil(candidate);
    else if (VencDiaBancHabil)
        result = Venc1UltDiaMes ? monthEnd() : service.AddDiasHabiles(candidate, 0);
    FecVenc1 = result;
    // Stored only once the calendar has answered; a call that raises leaves the former inputs and
    // result matching each other.
    m_venc1Inputs = inputs;
    m_venc1 = result;
    return result;
}

TDateTime TCbteConfig::GetFecVenc2()
{
    if (Venc2NroDias <= 0)
        return TDateTime();
    // A FecVenc1 already set is used as it stands, whatever FecEmision says now, so refresh it
    // first when the issue date changes.
    const TDateTime base = FecVenc1.value() > 0 ? FecVenc1 : GetFecVenc1();
    const auto inputs = std::make_tuple(base.datePart().value(), Venc2NroDias, VencDiaHabil, VencDiaBancHabil);
    if (m_venc2Inputs == inputs)
        return m_venc2;
    // Calendar days are counted first and the business-day rule is applied to the result: 10 April
    // plus 5 gives 15 April, which may then move.
    const TDateTime second = base.datePart().addDays(Venc2NroDias);
    TDateTime result = second;
    if (VencDiaHabil)
        result = GetCbteService().NextDiaHabil(second);
    else if (VencDiaBancHabil)
        result = GetCbteService().AddDiasHabiles(second, 0);
    m_venc2Inputs = inputs;
    m_venc2 = result;
    return result;
}

Currency TCbteConfig::GetImpVenc2()
{
    // Zero also while no voucher is attached through DataSet, since the formula is evaluated over
    // its record.
    if (!HasVenc2() || !DataSet)
        return Currency();
    TMDS* scripts = TCustomDM::Find<TMDS>();
    if (!scripts)
        throw Exception(QStringLiteral("El módulo de scripts no fue creado"));
    // The formula's text is fetched once and again only when the function id changes, as it can
    // after a reload.
    if (!m_venc2Function || m_venc2Function->first != Venc2ImpExtFuncID)
        m_venc2Function.emplace(Venc2ImpExtFuncID, scripts->ExtFunctionText(Venc2ImpExtFuncID));
    // As the due date stores it: in cents, whatever the formula's decimals.
    return RoundDecimals(2, scripts->EvalDataSetFunc(Venc2ImpExtFuncID, m_venc2Function->second, *DataSet));
}

Currency TCbteConfig::GetPunitTasaPorc()
{
    if (PunitTasaID < 1)
        return Currency();
    return GetCbteService().GetTasaPorc(PunitTasaID, FecEmision);
}

// ---------------------------------------------------------------- TLineaCredito

TLineaCredito::TLineaCredito(int LnCredID)
{
    using namespace ComprobanteAPIUnit;
    TMDO& objects = objectsModule();
    const auto close = qScopeGuard([&] { objects.CloseLineaCredito(); });
    objects.OpenLineaCredito(LnCredID);
    // A line that is not found keeps the members' defaults, LnCredID 0 included.
    if (objects.tbLineaCredito->Active() && !objects.tbLineaCredito->IsEmpty())
        LoadFromDataSet(*objects.tbLineaCredito);
}

void TLineaCredito::LoadFromDataSet(const TClientDataSet& DataSet)
{
    using namespace ComprobanteAPIUnit;
    LnCredID = integer(DataSet, "LN_CRED_ID");
    LnDescripcion = text(DataSet, "LN_DESCRIPCION");
    CbteDefID = integer(DataSet, "CBTEDEF_ID");
    TasaClasifID = integer(DataSet, "TASA_CLASIF_ID");
    CuotaMin = integer(DataSet, "CUOTA_MIN");
    CuotaMax = integer(DataSet, "CUOTA_MAX");
    CapMin = VarToCurrDef(value(DataSet, "CAP_MIN"), Currency());
    CapMax = VarToCurrDef(value(DataSet, "CAP_MAX"), Currency());
    FecIni = date(DataSet, "FEC_INI");
    FecFin = date(DataSet, "FEC_FIN");
    CapSistCalcID = integer(DataSet, "CAP_SIST_CALC_ID");
    SisCalculo = text(DataSet, "SIS_CALCULO");
    // These two ids stay Variants to keep a null apart from 0; GetPunitTasaPorc reads a null as no
    // rate table.
    PunitSistCalcID = value(DataSet, "PUNIT_SIST_CALC_ID");
    PunitTasaID = value(DataSet, "PUNIT_TASA_ID");
    DiasPreAprob = integer(DataSet, "DIAS_PRE_APROB");
    CuotasIguales = flag(DataSet, "CUOTAS_IGUALES");
    RedondeoCuota = integer(DataSet, "REDONDEO_CUOTA");
    AplicaCompensatorio = flag(DataSet, "APLICA_COMPENSATORIO");
    DiasMin = integer(DataSet, "DIAS_MIN");
    DiasMax = integer(DataSet, "DIAS_MAX");
    WebEnabled = flag(DataSet, "WEB_ENABLED");
    DiasMinVenc = integer(DataSet, "DIAS_MIN_VENC");
    // The second copy is what DiaPrimerVencChanged and DiaCorteChanged compare with after a caller
    // has set another day.
    DiaPrimerVenc = m_loadedDiaPrimerVenc = integer(DataSet, "DIA_PRIMER_VENC");
    DiaCorte = m_loadedDiaCorte = integer(DataSet, "DIA_CORTE");
}

TDateTime TLineaCredito::GetFecha() const { return Fecha.value() > 0 ? Fecha : MD().GetServerDate(); }

TDateTime TLineaCredito::GetFecPrimerVenc() const
{
    using namespace ComprobanteAPIUnit;
    const TDateTime reference = GetFecha().datePart();
    // A number of days wins over a day of the month; with neither, the instalment falls 30 days
    // after the reference date.
    if (DiasPrimerVenc > 0)
        return reference.addDays(DiasPrimerVenc);
    if (DiaPrimerVenc <= 0)
        return reference.addDays(30);
    int year = 0;
    int month = 0;
    int day = 0;
    reference.decodeDate(year, month, day);
    // After the cut-off day the first instalment skips a month.
    const int months = DiaCorte > 0 ? (DiaCorte >= day ? 1 : 2) : (day > DiaPrimerVenc ? 1 : 0);
    // With cut-off 20 and due day 10, 15 March gives 10 April and 25 March gives 10 May. Without a
    // cut-off, 5 March gives 10 March and 25 March gives 10 April.
    return dueDay(year, month, months, DiaPrimerVenc);
}

Currency TLineaCredito::GetPunitTasaPorc() const
{
    const int table = VarToIntDef(PunitTasaID, 0);
    return table > 0 ? GetCbteService().GetTasaPorc(table, GetFecha()) : Currency();
}
