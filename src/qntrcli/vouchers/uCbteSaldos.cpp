/*
 * Loads the owed vouchers of a process, works out surcharges, interests and discounts for each,
 * and spreads payments over them. TCbteSaldos fills tbCbteSaldos from its own fields, which must
 * be set before Execute; Calculate then walks the rows, writing concept lines in the detail and
 * results on the row. The free routines below impute an amount or clear one. All of it shares the
 * MDC datasets and their cursors: the detail routines act on the lines of whichever balance row is
 * current.
 */
#include "qntrcli/vouchers/uCbteSaldos.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/ChequeBackedAidDefinition.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QScopeGuard>

#include <cmath>

namespace CbteSaldosUnit {

constexpr int SurchargeLine = 2;
constexpr int DueDateSurchargeClass = 10;
constexpr int CompensatoryClass = 4;
constexpr int PunitiveClass = 5;
constexpr int DaysPerDiscountBlock = 30;
constexpr int AcceptsOverdueImputationProperty = 29;

TField* field(TClientDataSet& dataSet, const char16_t* name)
{
    return dataSet.FieldByName(QString::fromUtf16(name));
}

Currency amount(TClientDataSet& dataSet, const char16_t* name) { return field(dataSet, name)->AsCurrency(); }

int integer(TClientDataSet& dataSet, const char16_t* name) { return field(dataSet, name)->AsInteger(); }

bool flagOn(TClientDataSet& dataSet, const char16_t* name) { return field(dataSet, name)->AsString() == u"S"; }

TDateTime day(TClientDataSet& dataSet, const char16_t* name) { return field(dataSet, name)->AsDateTime(); }

TClientDataSet& balances() { return *MDC().tbCbteSaldos; }
TClientDataSet& lines() { return *MDC().tbCbteImputDet; }

bool isSurcharge(TClientDataSet& line) { return integer(line, u"ART_DTO_RGO_ID") == SurchargeLine; }

long double asExtended(Currency value) { return static_cast<long double>(value.raw()) / Currency::Scale; }

// Yearly rate over a number of days, kept as a currency (four decimals, ties
// to even).
Currency simpleInterest(Currency base, Currency yearlyPercent, int days)
{
    return Currency::fromDouble(asExtended(base) * (asExtended(yearlyPercent) / 100.0L) / 365.0L * days);
}

// The time of day is dropped, so the result is a whole date.
TDateTime plusDays(TDateTime date, int days) { return TDateTime(std::floor(date.value()) + days); }

// Disables a dataset's controls until the scope ends.
class ControlsOff
{
public:
    explicit ControlsOff(TClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~ControlsOff() { m_dataSet.EnableControls(); }
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    TClientDataSet& m_dataSet;
};

// Brings the dataset back to the row that was current (the first row when
// that row is gone) when the scope ends.
class KeepPosition
{
public:
    explicit KeepPosition(TClientDataSet& dataSet) : m_dataSet(dataSet), m_kept(dataSet.GetBookmark()) {}
    ~KeepPosition()
    {
        if (m_dataSet.BookmarkValid(m_kept))
            m_dataSet.GotoBookmark(m_kept);
        else
            m_dataSet.First();
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    TClientDataSet& m_dataSet;
    TBookmark m_kept;
};

// The amount field summed over the detail lines that pass, the cursor kept.
Currency sumLines(bool (*passes)(TClientDataSet&), const char16_t* amountField)
{
    TClientDataSet& detail = lines();
    if (!detail.Active())
        return Currency();
    const ControlsOff off(detail);
    // Declared after the controls guard and so destroyed before it: the cursor is back in place by
    // the time the controls come on again.
    const KeepPosition keep(detail);
    Currency total;
    for (detail.First(); !detail.Eof(); detail.Next())
        if (passes(detail))
            total = total + amount(detail, amountField);
    return total;
}

// The current detail line takes what it can of Importe; returns the rest.
Currency waterfallLine(TClientDataSet& line, Currency Importe)
{
    const Currency lineBalance = amount(line, u"SaldoFinal");
    const Currency taken = Importe >= lineBalance ? lineBalance : Importe;
    line.Edit();
    field(line, u"IMP_IMPUT")->SetAsCurrency(taken);
    line.Post();
    return Importe - taken;
}

// The process's first concept article of a class, current on tbArtCptos.
bool locateConcept(int articleClass)
{
    TClientDataSet& articles = *MDC().tbArtCptos;
    return articles.Active() && articles.Locate(u"ART_CLASIF_ID"_qs, articleClass);
}

// Writes the surcharge line of the current concept article on the current
// balance row's detail.
void writeSurchargeLine(int articleClass, Currency Importe)
{
    WriteConceptLine(lines(), *MDC().tbArtCptos, articleClass, Importe);
}

} // namespace CbteSaldosUnit

using namespace CbteSaldosUnit;

void WriteConceptLine(TClientDataSet& Lines, TClientDataSet& Articles, int ArticleClass, Currency Importe)
{
    const Variant article = field(Articles, u"ART_ID")->Value();
    // Looking the article up first makes a repeated calculation rewrite its line instead of adding
    // a second one.
    if (Lines.Locate(u"ART_ID"_qs, article))
        Lines.Edit();
    else
        Lines.Append();
    field(Lines, u"ART_DTO_RGO_ID")->SetAsInteger(SurchargeLine);
    field(Lines, u"ART_ID")->SetValue(article);
    field(Lines, u"COD_ART")->SetValue(field(Articles, u"COD_ART")->Value());
    field(Lines, u"DESCRIPCION")->SetValue(field(Articles, u"DESCRIPCION")->Value());
    field(Lines, u"ART_CLASIF_ID")->SetAsInteger(ArticleClass);
    // The same amount goes to IMPORTE, SALDO and IMP_IMPUT, so the line starts out fully imputed,
    // with no discount applied.
    field(Lines, u"IMPORTE")->SetAsCurrency(Importe);
    field(Lines, u"SALDO")->SetAsCurrency(Importe);
    field(Lines, u"IMP_IMPUT")->SetAsCurrency(Importe);
    field(Lines, u"PORC_MAX_DTO")->SetAsCurrency(Currency::fromInt(100));
    field(Lines, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
    field(Lines, u"IMP_DTO_RGO")->SetAsCurrency(Currency());
    Lines.Post();
}

TCbteSaldos::TCbteSaldos(int PrcID) : PrcID(PrcID), Periodo(TDateTime::encodeDate(2050, 1, 1)) {}

void TCbteSaldos::Execute()
{
    Open();
    Calculate();
}

void TCbteSaldos::Open()
{
    TFBClientDataSet& rows = *MDC().tbCbteSaldos;
    // The dataset is shared, so conditions and order left by an earlier use are dropped before
    // this query is set up.
    rows.Close();
    rows.ClearConditions();
    rows.ClearOrderBy();
    TParams& params = rows.Params();
    params.ParamByName(u"PRC_ID"_qs).SetValue(PrcID);
    params.ParamByName(u"BZO_ID"_qs).SetValue(BzoID);
    params.ParamByName(u"ID"_qs).SetValue(ID);
    params.ParamByName(u"FECHA"_qs).SetValue(Fecha);
    params.ParamByName(u"FEC_FIELD"_qs).SetValue(FecField);
    params.ParamByName(u"PERIODO"_qs).SetValue(Periodo);
    params.ParamByName(u"SIGNO"_qs).SetValue(Signo);
    params.ParamByName(u"CALC_RGO_VTO"_qs).SetValue(CalcRgoVto ? 1 : 0);
    params.ParamByName(u"CTA_ID"_qs).SetValue(CtaID);
    params.ParamByName(u"CONV_ID"_qs).SetValue(ConvID);
    params.ParamByName(u"QTN_FILTER_ID"_qs).SetValue(FilterID);
    rows.AddOrderBy(OrderBy, false);
    rows.Open();
}

void TCbteSaldos::Close()
{
    TFBClientDataSet& rows = *MDC().tbCbteSaldos;
    // Removes the filter along with the query settings, so the next user of the dataset does not
    // inherit hidden rows.
    rows.SetFilter(QString());
    rows.SetFiltered(false);
    rows.ClearConditions();
    rows.ClearOrderBy();
    rows.Close();
}

void TCbteSaldos::Calculate()
{
    // Totals start from zero on each run, so calculating again does not add to the earlier
    // figures; with no rows they stay at zero.
    TotVencido = Currency();
    TotNoVencido = Currency();
    TClientDataSet& rows = balances();
    if (!rows.Active() || rows.IsEmpty())
        return;
    rows.First();
    // Either option needs the full calculation and the process's concept articles; with neither,
    // each row just keeps its plain balance.
    const bool full = CalcRgoVto || CalcDtoLinea;
    TMDC& module = MDC();
    if (full)
        module.OpenArtCptosByPrc(PrcID);
    // Closes the articles on every way out, an exception in a row's calculation included.
    const auto closeConcepts = qScopeGuard([&module, full] {
        if (full)
            module.CloseArtCptos();
    });
    while (!rows.Eof()) {
        // Excluded rows leave before any total sees them.
        if (ExcluirPorPrc && IsExcluido()) {
            // Deleting the last row leaves the cursor on the row before it,
            // which was worked out already.
            const bool last = rows.RecNo() == rows.RecordCount();
            // The detail goes first, while its balance row is still current.
            MDC().tbCbteImputDet->DeleteAll();
            // Deleting makes the following row current, so the loop continues without Next, which
            // would skip it.
            rows.Delete();
            if (last)
                break;
            continue;
        }
        if (full)
            calculateFullRow();
        else
            calculateSimpleRow();
        rows.Next();
    }
}

// Sums the balance before surcharges and discounts; GetTotalSaldo brings those in separately.
void TCbteSaldos::addToTotals()
{
    const Currency balance = amount(balances(), u"SALDO");
    if (IsVencido())
        TotVencido = TotVencido + balance;
    else
        TotNoVencido = TotNoVencido + balance;
}

void TCbteSaldos::calculateSimpleRow()
{
    TClientDataSet& row = balances();
    row.Edit();
    addToTotals();
    field(row, u"MONTO_DR_AUTOMATIC")->SetAsCurrency(Currency());
    field(row, u"SALDO_FINAL")->SetAsCurrency(amount(row, u"SALDO"));
    field(row, u"APLIC_DTOS_LINEA")->SetAsString(u"N"_qs);
    field(row, u"FecConsulta")->SetAsDateTime(Fecha);
    row.Post();
}

// Works the row out in three stages: surcharges when overdue, line discounts when early enough,
// then one edit that writes all the results. With a balance of 1000, a due-date surcharge of 50
// and one interest of 36.5 % over 10 days, the interest runs on 1050 and gives 10.5, so the
// surcharge is 60.5 and SALDO_FINAL 1060.5.
void TCbteSaldos::calculateFullRow()
{
    TClientDataSet& row = balances();
    const int decimals = ParamSys().CurrencyDecimals;
    const bool save = flagOn(row, u"SAVE_NEW_VENC");
    const Currency balance = amount(row, u"SALDO");
    const bool overdue = IsVencido();
    Currency base = balance;
    Currency totalSurcharge;
    addToTotals();

    if (CalcRgoVto && overdue) {
        // Without a concept article of this class there is no line to carry the surcharge, so it
        // is not charged at all.
        if (amount(row, u"IMP_RGO_VTO") > Currency() && locateConcept(DueDateSurchargeClass)) {
            const Currency surcharge = RoundDecimals(decimals, amount(row, u"IMP_RGO_VTO"));
            // Tested again because rounding can bring a small amount down to zero, which must not
            // create a line.
            if (surcharge > Currency()) {
                writeSurchargeLine(DueDateSurchargeClass, surcharge);
                if (save) {
                    TClientDataSet& articles = *MDC().tbArtCptos;
                    // The surcharge's stretch begins the day after the due date.
                    const TDateTime from = plusDays(day(row, u"FEC_VENC"), 1);
                    const TDateTime to = day(row, u"CBTE_VENC_FECHA");
                    AddImputVencDet(integer(articles, u"ART_ID"), field(articles, u"DESCRIPCION")->AsString(), from,
                                    to, DaysInPeriod(to, from), balance, PercentOfBalance(surcharge, balance),
                                    surcharge);
                }
            }
            totalSurcharge = totalSurcharge + surcharge;
            // Both interests run on the balance plus this surcharge.
            base = base + surcharge;
        }
        // Counts both end days; when FEC_INI_MORA falls after Fecha the result is 0 and no
        // interest is charged.
        const int days = DaysInPeriod(Fecha, day(row, u"FEC_INI_MORA"));
        if (days > 0) {
            if (flagOn(row, u"APLICA_COMPENSATORIO") && integer(row, u"TASA_INT_ID") > 0)
                totalSurcharge =
                    totalSurcharge + fixedOrVariableInterest(CompensatoryClass, integer(row, u"TASA_INT_ID"),
                                                             flagOn(row, u"TASA_INT_VAR"),
                                                             amount(row, u"PORC_INTERES"), base, days, save);
            if (integer(row, u"PUNIT_TASA_ID") > 0)
                totalSurcharge =
                    totalSurcharge + fixedOrVariableInterest(PunitiveClass, integer(row, u"PUNIT_TASA_ID"),
                                                             flagOn(row, u"PUNIT_TASA_VAR"),
                                                             amount(row, u"PUNIT_TASA_PORC"), base, days, save);
        }
    }

    const double daysAhead = std::floor(day(row, u"FEC_VENC").value()) - std::floor(Fecha.value());
    // The comparison is strict: with CUOTA_DTO at 2 the due date must be more than 60 days ahead,
    // and exactly 60 does not qualify.
    const bool early = daysAhead > integer(row, u"CUOTA_DTO") * DaysPerDiscountBlock;
    const int creditLine = integer(row, u"LN_CRED_ID");
    Currency discount;
    QString applyLineDiscounts = field(row, u"APLIC_DTOS_LINEA")->AsString();
    if (CalcDtoLinea) {
        // The stored mark can only be switched off here. An "S" survives if the voucher has a
        // credit line, is not overdue and is early enough.
        if (creditLine < 1 || overdue || !early)
            applyLineDiscounts = u"N"_qs;
        if (creditLine > 0) {
            const bool apply = applyLineDiscounts == u"S";
            // Must run before the sum below, which reads the lines' discounts; it is called with
            // the mark off as well.
            MDC().SetImputDetMaxDto(creditLine, apply);
            if (apply)
                discount = RoundDecimals(2, MDC().tbCbteImputDet->SumField(u"IMP_DTO_RGO"_qs));
        }
    }

    row.Edit();
    field(row, u"APLIC_DTOS_LINEA")->SetAsString(applyLineDiscounts);
    // Surcharges need an overdue row and discounts one that is not, so only one of the two can
    // differ from zero: net is the surcharge, or the discount with a minus sign.
    const Currency net = totalSurcharge - discount;
    field(row, u"IMP_RGO")->SetAsCurrency(totalSurcharge);
    field(row, u"IMP_DTO")->SetAsCurrency(discount);
    field(row, u"SALDO_FINAL")->SetAsCurrency(balance + net);
    field(row, u"MONTO_DR")->SetAsCurrency(net);
    // Keeps the calculated figure beside MONTO_DR, which the discount dialog overwrites on its
    // own.
    field(row, u"MONTO_DR_AUTOMATIC")->SetAsCurrency(net);
    field(row, u"PORC_DR")->SetAsCurrency(PercentOfBalance(net, balance));
    field(row, u"FecConsulta")->SetAsDateTime(Fecha);
    if (save) {
        const TDateTime due = field(row, u"FEC_VENC")->IsNull() ? day(row, u"FEC_EMISION") : day(row, u"FEC_VENC");
        field(row, u"VENC_FECHA")->SetAsDateTime(Fecha);
        // Counting starts the day after the due date: due on the 10th and consulted on the 15th
        // gives 5 days, and consulted on the 10th gives 0.
        field(row, u"VENC_DIAS")->SetAsInteger(DaysInPeriod(Fecha, plusDays(due, 1)));
        field(row, u"VENC_IMP_NETO")->SetAsCurrency(balance);
        field(row, u"VENC_IMP_TASA")->SetAsCurrency(totalSurcharge);
        field(row, u"VENC_PORC_TASA")->SetAsCurrency(PercentOfBalance(totalSurcharge, balance));
        field(row, u"VENC_IMPORTE")->SetAsCurrency(balance + totalSurcharge);
    }
    row.Post();
}

// One interest of the current row: nothing without a concept article of its
// class; a fixed rate is rounded to the currency decimals, a variable one
// keeps four decimals.
Currency TCbteSaldos::fixedOrVariableInterest(int articleClass, int rateID, bool variable, Currency yearlyPercent,
                                              Currency base, int days, bool save)
{
    if (!locateConcept(articleClass))
        return Currency();
    TClientDataSet& row = balances();
    TClientDataSet& articles = *MDC().tbArtCptos;
    // Id and description are copied now, while the located article is current.
    const int article = integer(articles, u"ART_ID");
    const QString description = field(articles, u"DESCRIPCION")->AsString();
    const TDateTime from = day(row, u"FEC_INI_MORA");
    Currency interest;
    if (variable) {
        // A variable rate ignores yearlyPercent and days, because each rate period brings its own.
        interest = CalcInteres(rateID, article, description, base, from, Fecha, save);
    } else if (yearlyPercent > Currency()) {
        interest = RoundDecimals(ParamSys().CurrencyDecimals, simpleInterest(base, yearlyPercent, days));
        if (save)
            AddImputVencDet(article, description, from, Fecha, days, base, yearlyPercent, interest);
    }
    if (interest > Currency()) {
        // writeSurchargeLine copies from the current article, so the cursor is placed on it again
        // after the interest has been worked out.
        locateConcept(articleClass);
        writeSurchargeLine(articleClass, interest);
    }
    return interest;
}

// Splits the stretch by rate period and adds up each part's interest, each kept to four decimals.
// From 20 January to 10 February with a rate change on 1 February, the parts are 12 and 10 days,
// together the 22 days of the whole stretch.
Currency TCbteSaldos::CalcInteres(int RateID, int ArtID, const QString& Descripcion, Currency Importe,
                                  TDateTime FecDesde, TDateTime FecHasta, bool SaveDetail)
{
    Currency total;
    if (RateID <= 0)
        return total;
    TMDC& module = MDC();
    module.OpenTasasPeriodo(RateID, FecDesde, FecHasta);
    const auto close = qScopeGuard([&module] { module.CloseTasasPeriodo(); });
    TClientDataSet& periods = *module.tbTasasPeriodo;
    TDateTime start = FecDesde;
    // The first period runs from FecDesde, each later one from its own start.
    for (periods.First(); !periods.Eof(); periods.Next()) {
        if (start.value() == 0)
            start = day(periods, u"FEC_INI");
        // The period still in force has no end.
        const TDateTime periodEnd = field(periods, u"FEC_FIN")->IsNull() ? FecHasta : day(periods, u"FEC_FIN");
        // A period that ends after FecHasta is cut there.
        const TDateTime end = periodEnd.value() < FecHasta.value() ? periodEnd : FecHasta;
        const int days = DaysInPeriod(end, start);
        const Currency rate = amount(periods, u"PORC_TASA");
        const Currency interest = simpleInterest(Importe, rate, days);
        if (SaveDetail)
            AddImputVencDet(ArtID, Descripcion, start, end, days, Importe, rate, interest);
        total = total + interest;
        // A zero start tells the next pass to take its period's own FEC_INI.
        start = TDateTime();
    }
    return total;
}

// Records one step of the calculation: the stretch, its days, the base, the rate and the resulting
// interest. It appends without looking for an existing row, unlike WriteConceptLine.
void TCbteSaldos::AddImputVencDet(int ArtID, const QString& Descripcion, TDateTime FecIni, TDateTime FecFin,
                                  int Dias, Currency ImpNeto, Currency PorcTasa, Currency ImpTasa)
{
    TClientDataSet& detail = *MDC().tbCbteImputVencDet;
    detail.Append();
    field(detail, u"ART_ID")->SetAsInteger(ArtID);
    field(detail, u"DESCRIPCION")->SetAsString(Descripcion);
    field(detail, u"FEC_INI")->SetAsDateTime(FecIni);
    field(detail, u"FEC_FIN")->SetAsDateTime(FecFin);
    field(detail, u"DIAS_VENC")->SetAsInteger(Dias);
    field(detail, u"IMP_NETO")->SetAsCurrency(ImpNeto);
    field(detail, u"PORC_TASA")->SetAsCurrency(PorcTasa);
    field(detail, u"IMP_TASA")->SetAsCurrency(ImpTasa);
    detail.Post();
}

bool TCbteSaldos::IsVencido() const
{
    TClientDataSet& rows = balances();
    if (!rows.Active() || rows.IsEmpty())
        return false;
    // Whole days are compared, so a voucher due on Fecha itself is not yet overdue.
    return std::floor(day(rows, u"FEC_VENC").value()) < std::floor(Fecha.value());
}

bool TCbteSaldos::IsExcluido() const
{
    TClientDataSet& row = balances();
    switch (PrcID) {
    case 3:
        // The instalments of a cheque-backed aid are paid by its cheque, not
        // at the counter.
        if (!m_chequeBackedAid)
            m_chequeBackedAid = ChequeBackedAidDefinition();
        return integer(row, u"CBTE_PARENT_DEF_ID") == *m_chequeBackedAid;
    case 54:
        // A row is left out only when both comparisons differ; definition 41 stays whatever its
        // CONV_PROV_ID.
        return integer(row, u"CBTEDEF_ID") != 41 && integer(row, u"CONV_PROV_ID") != ConvProvID;
    default:
        return false;
    }
}

Currency TCbteSaldos::GetTotalRgo() const { return MDC().tbCbteSaldos->SumField(u"IMP_RGO"_qs); }

Currency TCbteSaldos::GetTotalDto() const { return MDC().tbCbteSaldos->SumField(u"IMP_DTO"_qs); }

Currency TCbteSaldos::GetTotalImput() const
{
    TClientDataSet& rows = balances();
    TField* total = rows.FindField(u"TotalImput"_qs);
    if (!total || total->IsNull())
        return Currency();
    return total->AsCurrency();
}

Currency TCbteSaldos::GetTotalSaldo() const
{
    if (!balances().Active())
        return Currency();
    // The surcharges and discounts are summed from the rows as they stand now, while the two
    // balance totals date from the last Calculate.
    return GetTotalRgo() + TotVencido + TotNoVencido - GetTotalDto();
}

// ---------------------------------------------------------------- free routines

int DaysInPeriod(TDateTime FecFin, TDateTime FecIni)
{
    // Both end days count: the same day gives 1, the 1st to the 10th gives 10, and an end before
    // the start gives 0. The end date is the first argument.
    const double days = std::floor(FecFin.value()) - std::floor(FecIni.value());
    return days >= 0 ? static_cast<int>(days) + 1 : 0;
}

Currency PercentOfBalance(Currency Part, Currency Balance)
{
    // Avoids dividing by zero. Otherwise 50 on a balance of 200 gives 25, and a negative part
    // gives a negative percentage.
    if (Balance == Currency())
        return Currency();
    return Currency::fromDouble(asExtended(Part) * 100.0L / asExtended(Balance));
}

void ResetImputDet(bool KeepRgo)
{
    if (!balances().Active())
        return;
    // The voucher module keeps the surcharges whole when it clears a detail.
    if (KeepRgo) {
        MDC().ClearImputDet();
        return;
    }
    TClientDataSet& detail = lines();
    const ControlsOff off(detail);
    // Without KeepRgo every line goes to zero, surcharges too, and the cursor is left at the end
    // of the detail.
    for (detail.First(); !detail.Eof(); detail.Next()) {
        detail.Edit();
        field(detail, u"IMP_IMPUT")->SetAsCurrency(Currency());
        detail.Post();
    }
}

void ClearCbteSaldosImput()
{
    TClientDataSet& rows = balances();
    if (!rows.Active() || rows.IsEmpty())
        return;
    const ControlsOff off(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (amount(rows, u"MONTO_IMPUT") <= Currency())
            continue;
        // Acts on the current row's detail, so it has to run before the loop moves on. Passing
        // true keeps the surcharges imputed.
        ResetImputDet(true);
        rows.Edit();
        field(rows, u"MONTO_IMPUT")->SetAsCurrency(Currency());
        rows.Post();
    }
}

Currency SumImputDetImpRgo() { return CbteSaldosUnit::sumLines(CbteSaldosUnit::isSurcharge, u"IMP_IMPUT"); }

// Only lines accepted by ImputDetGanaDto contribute their discount.
Currency SumImputDetDtoGanado() { return CbteSaldosUnit::sumLines(ImputDetGanaDto, u"IMP_DTO_RGO"); }

// Pays the surcharge lines in order and returns what is left for the articles. It moves the
// detail's cursor and does not bring it back; ImputarDetalle guards the position around the call.
Currency ImputarDetRgo(Currency Importe)
{
    TClientDataSet& detail = lines();
    for (detail.First(); !detail.Eof(); detail.Next())
        if (isSurcharge(detail))
            Importe = waterfallLine(detail, Importe);
    return Importe;
}

void DeleteImputDetRgo()
{
    TClientDataSet& detail = lines();
    detail.First();
    while (!detail.Eof()) {
        if (isSurcharge(detail))
            detail.Delete();
        else
            detail.Next();
    }
}

// Pays in three passes: surcharges, then the credit line's articles in their own order, then
// whatever is still unpaid. With 100 to give, a surcharge of 20 and articles of 50 and 60 receive
// 20, 50 and 30.
void ImputarDetalle(int LnCredID, Currency Importe)
{
    if (Importe <= Currency())
        return;
    TClientDataSet& detail = lines();
    const ControlsOff off(detail);
    const KeepPosition keep(detail);
    Importe = ImputarDetRgo(Importe);
    if (LnCredID > 0) {
        TMDC& module = MDC();
        module.OpenArtLinea(LnCredID, 0);
        const auto close = qScopeGuard([&module] { module.CloseArtLinea(); });
        TClientDataSet& articles = *module.tbArtLinea;
        for (articles.First(); !articles.Eof(); articles.Next())
            if (detail.Locate(u"ART_ID"_qs, field(articles, u"ART_ID")->Value()))
                Importe = waterfallLine(detail, Importe);
    }
    // Reaches lines whose article is not in the credit line. Those with an amount already imputed
    // are passed over, so the earlier passes are not overwritten.
    if (Importe > Currency())
        for (detail.First(); !detail.Eof(); detail.Next())
            if (amount(detail, u"IMP_IMPUT") == Currency())
                Importe = waterfallLine(detail, Importe);
}

// Pays the rows in their current order until the money runs out. With 150 for final balances of
// 100 and 80, the first is paid whole and the second gets 50, provided that covers its surcharges.
void ImputarSaldosAuto(Currency Importe)
{
    TClientDataSet& rows = balances();
    if (!rows.Active() || rows.IsEmpty() || Importe <= Currency())
        return;
    const ControlsOff off(rows);
    TMDC& module = MDC();
    for (rows.First(); !rows.Eof() && Importe > Currency(); rows.Next()) {
        const Currency finalBalance = amount(rows, u"SALDO_FINAL");
        Currency imputed;
        if (Importe >= finalBalance) {
            module.UpdateSaldoFromImputDet();
            imputed = finalBalance;
            Importe = Importe - finalBalance;
        } else {
            // A part payment must cover the row's surcharges.
            if (Importe >= SumImputDetSaldoRgo()) {
                ImputarDetalle(integer(rows, u"LN_CRED_ID"), Importe);
                imputed = Importe;
            }
            // Ends the loop in either case: when the rest does not cover this row's surcharges,
            // the row gets 0 and later rows are not tried.
            Importe = Currency();
            rows.Edit();
            // Summed after the distribution, so the row's discount reflects its lines as they now
            // stand.
            field(rows, u"IMP_DTO")->SetAsCurrency(SumImputDetDtoGanado());
        }
        rows.Edit();
        field(rows, u"MONTO_IMPUT")->SetAsCurrency(imputed);
        rows.Post();
    }
}

bool CbteDefAceptaImputVencido(int CbteDefID)
{
    // Without a definition there is nothing to consult, and overdue imputation is accepted.
    if (CbteDefID < 1)
        return true;
    TMDO* objects = TCustomDM::Find<TMDO>();
    if (!objects)
        throw Exception(QStringLiteral("El módulo de objetos no fue creado"));
    return objects->GetBzoPropValue(6, AcceptsOverdueImputationProperty, CbteDefID, true) == u"S";
}

void CheckImputVencido(int CbteDefID, TDateTime Fecha, TDateTime FecVenc)
{
    // A voucher without a due date cannot be overdue, so it passes before the property is read.
    if (FecVenc.value() <= 0 || CbteDefAceptaImputVencido(CbteDefID))
        return;
    // Whole days again: paying on the due date itself is accepted, whatever the hour.
    if (std::floor(Fecha.value()) > std::floor(FecVenc.value()))
        RaiseCliError(u"Este tipo de comprobante no acepta imputaciones estando vencido."_qs);
}
