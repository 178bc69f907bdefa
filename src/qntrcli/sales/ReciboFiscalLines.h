#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QList>
#include <QString>

#include <functional>

class TClientDataSet;

// How the fiscal receipt turns what it imputes of an owed voucher into
// priced lines with their taxes: each receipt line cancels one line of the
// owed voucher and adds up, with its taxes, to what the client pays of it.
// The fiscal receipt is the one voucher the client prices itself.
namespace ReciboFiscalLines {

// A tax row of a line (or an article's tax, or a tax definition).
struct TLineImpto
{
    int ImptoID = 0;
    QString Impuesto;
    Currency Alicuota;
    Currency BaseImponible;
    Currency ImptoMontoFijo;
    Currency MontoImpto;
};

// The line of the owed voucher being cancelled.
struct TCancelledLine
{
    Currency Cant;
    // The cancelled line's amount and what is owed of it.
    Currency Importe;
    Currency Saldo;
    // Saldo less the discount granted now.
    Currency SaldoFinal;
    bool TieneImptos = false;
    Currency PrNeto, PrFinal, PrNetoDetDr, PrFinalDetDr, PrNetoDr, PrFinalDr;
    Currency PorcDrCancel, ImpDrCancel;
};

// What else pricing the line reads.
struct TPricingInputs
{
    // The book's decimals.
    int CantDec = 2;
    QString Letra;
    // The owed voucher itemises VAT, and its total.
    bool DiscriminaIva = false;
    Currency CbteImporte;
    // Names the owed voucher in a refusal.
    QString CbteDscr;
    QList<TLineImpto> ArtImptos;
    QList<TLineImpto> CancelImptos;
    QList<TLineImpto> NoGravImptos;
};

struct TPricedLine
{
    Currency PrNeto, PrFinal, PorcDtoRgo, ImpDtoRgo, PrNetoDetDr, PrFinalDetDr, PrNetoDr, PrFinalDr;
    Currency TotAlicuota, TotImptosMontoFijo;
    Currency PrNetoTotal, PrFinalTotal, PrNetoDrTotal, PrFinalDrTotal, PrNetoDetDrTotal, PrFinalDetDrTotal;
    Currency Importe;
    QList<TLineImpto> Imptos;
};

// The receipt line that cancels Line. A line without taxes of its own has
// what is owed split into net and the article's taxes (or the non-taxed
// tax); one not paid at all is repeated; one paid in part has the rest
// split with its own tax structure. Amounts to the book's decimals, the
// line's amount to two; the line's totals always make what is owed. A
// quantity of 0, or a partly paid line whose net or voucher total is 0,
// is refused naming the voucher.
TPricedLine PriceCancelledLine(const TCancelledLine& Line, const TPricingInputs& Inputs);

// Where the lines' pricing reads the server (tests answer it themselves).
struct TTaxSources
{
    // The article's taxes of the sale profiles.
    std::function<QList<TLineImpto>(int ArtID)> ArtImptos;
    // The tax rows of a stored voucher line.
    std::function<QList<TLineImpto>(int CbteDetID)> CancelImptos;
    // The rows of the tax definition named by "ImptoNoGravID".
    std::function<QList<TLineImpto>()> NoGravImptos;
};

// The server's answers: the articles and vouchers modules.
TTaxSources ServerTaxSources(int NoGravImptoID);

struct TBuildContext
{
    int CantDec = 2;
    QString Letra;
    // The definition lets the description carry the imputed period.
    bool ArtDscrEdit = false;
    TTaxSources Sources;
};

// The receipt lines (TMDC.tbCbteDet and tbCbteDetImpto) of the current owed
// balance of TMDC.tbCbteSaldos: imputing adds one per line still owed that
// no receipt line cancels yet; releasing deletes those that cancel its lines.
void BuildDetFromImput(bool Imputar, const TBuildContext& Context);

// Det and DetImpto (the receipt's lines or copies of them) follow the
// surcharges imputed on every owed balance: one brought to 0 loses its
// line, one partly waived is priced at what is imputed of it; tax rows of
// lines that are gone go too.
void UpdateDetRgoImput(TClientDataSet& Det, TClientDataSet& DetImpto);

} // namespace ReciboFiscalLines
