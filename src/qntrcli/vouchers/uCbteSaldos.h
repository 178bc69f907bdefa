#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>

#include <optional>

class TClientDataSet;

// The pending balances of one entity: asks the server for them into the one
// shared balance list of the voucher module (TMDC.tbCbteSaldos) and works each
// row out for a query date (surcharge, compensatory and punitive interest,
// the credit line's early-payment discount, the final balance). Each window
// that pays or lists balances owns one and uses the list modally.
class TCbteSaldos
{
public:
    explicit TCbteSaldos(int PrcID);

    int PrcID;
    int BzoID = 0;
    int ID = 0;
    TDateTime Fecha;
    int FecField = 0;
    TDateTime Periodo;
    int CtaID = 0;
    int ConvID = 0;
    QString Signo = QStringLiteral("+");
    QString OrderBy = QStringLiteral("CBTES_SALDOS.CBTE_PARENT_ID, CBTES_SALDOS.CBTE_NRO");
    bool CalcRgoVto = true;
    bool CalcDtoLinea = true;
    bool ExcluirPorPrc = false;
    int ConvProvID = 0;
    int FilterID = 0;

    Currency TotVencido;
    Currency TotNoVencido;

    void Execute();
    void Open();
    void Close();
    void Calculate();
    // Interest of Importe over the periods of a variable rate table.
    Currency CalcInteres(int RateID, int ArtID, const QString& Descripcion, Currency Importe, TDateTime FecDesde,
                         TDateTime FecHasta, bool SaveDetail);
    void AddImputVencDet(int ArtID, const QString& Descripcion, TDateTime FecIni, TDateTime FecFin, int Dias,
                         Currency ImpNeto, Currency PorcTasa, Currency ImpTasa);
    bool IsVencido() const;
    bool IsExcluido() const;
    Currency GetTotalRgo() const;
    Currency GetTotalDto() const;
    Currency GetTotalImput() const;
    Currency GetTotalSaldo() const;

private:
    void calculateSimpleRow();
    void calculateFullRow();
    void addToTotals();
    Currency fixedOrVariableInterest(int articleClass, int rateID, bool variable, Currency yearlyPercent,
                                     Currency base, int days, bool save);

    // Asked of the server once, not for every row the exclusion looks at.
    mutable std::optional<int> m_chequeBackedAid;
};

// Days from FecIni to FecFin, both included; 0 when FecFin is before FecIni.
int DaysInPeriod(TDateTime FecFin, TDateTime FecIni);

// The surcharge line of a concept article (the current row of Articles) in a
// balance row's imputation detail Lines: the line of that article is
// overwritten, otherwise one is appended; all of it is imputed.
void WriteConceptLine(TClientDataSet& Lines, TClientDataSet& Articles, int ArticleClass, Currency Importe);

// The routines below work on the current balance row of TMDC.tbCbteSaldos
// and its imputation detail.
void ResetImputDet(bool KeepRgo);
void ClearCbteSaldosImput();
Currency SumImputDetImpRgo();
// The discounts a payment earns: a line's discount only when the payment
// takes the whole line, so that the balance, the payments and the discounts
// always make the voucher's amount, line by line and in total.
Currency SumImputDetDtoGanado();
// Spreads Importe over the surcharge lines in their order; returns the rest.
Currency ImputarDetRgo(Currency Importe);
void DeleteImputDetRgo();
// Surcharges first, then the credit line's articles in their order, then the rest.
void ImputarDetalle(int LnCredID, Currency Importe);
// Pays the balance rows in their order; a row is paid in part only when it
// is the last one reached and the amount covers its surcharges.
void ImputarSaldosAuto(Currency Importe);
bool CbteDefAceptaImputVencido(int CbteDefID);
void CheckImputVencido(int CbteDefID, TDateTime Fecha, TDateTime FecVenc);

// A Part of an amount as a percentage of a balance, four decimals; 0 for a
// balance of 0.
Currency PercentOfBalance(Currency Part, Currency Balance);
