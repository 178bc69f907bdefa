#pragma once

#include <QString>

#include <functional>

class TClientDataSet;
class TFBClientDataSet;
class Variant;

// How the voucher viewers read the current row of their lists and reload a
// list by one parameter. A missing or Null field reads as empty.
namespace CbteViewFields {

QString text(const TClientDataSet& DataSet, const char* Name);
int integer(const TClientDataSet& DataSet, const char* Name, int Default = 0);
// Closes the list and sets that parameter.
TFBClientDataSet& keyed(TFBClientDataSet& DataSet, const char* Param, const Variant& Value);
// The same, then opens it again.
void reopen(TFBClientDataSet& DataSet, const char* Param, const Variant& Value);
// Amounts shown as money: "#,##0.00;-#,##0.00".
void formatAmounts(TClientDataSet& DataSet);
// The fields of a settlement's vouchers as the server sends them (one row
// per settled voucher: CBTE_CANCEL_ID, its amounts, number, dates and
// counterparty) and the calculated CbteDscr the viewers describe it by.
void addSettledVoucherFields(TClientDataSet& DataSet);
// A voucher's footer rows as the server sends them and the calculated Total
// its footer grid shows: a tax row's MONTO_IMPTO, else BASE_IMPONIBLE when
// ShowBase() says so, else IMPORTE. A perception typed by hand is stored with
// its amount in MONTO_IMPTO alone, so its IMPORTE would read 0,00.
void addFooterFields(TClientDataSet& DataSet, std::function<bool()> ShowBase);
// A movement's IMPORTE as ImpCredito when its CTAMOV_OPER_ID is 1 (money
// in), else as ImpDebito; the other one cleared.
void splitDebitCredit(TClientDataSet& Row);

} // namespace CbteViewFields
