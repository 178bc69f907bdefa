#pragma once

#include <QString>

// The article classes by which the credit rules tell a loan voucher's stored
// lines apart: capital, and the service rate and a fixed-term deposit's
// stimulus, both interest. Every other class is an expense.
namespace LoanArticleClasses {
inline constexpr int Capital = 1;
inline constexpr int ServiceRate = 2;
inline constexpr int FixedTermStimulus = 8;
// The service rate and the stimulus.
bool IsInterest(qint64 articleClass);
} // namespace LoanArticleClasses

enum class InstalmentPart { Capital, Interest, Expenses, Taxes };

// SQL naming the part a stored line (alias line) of a loan voucher is:
// 'CAPITAL', 'INTERES' or 'GASTOS', by its article class.
QString InstalmentPartOfLine(const QString& line);

// SQL that holds for a stored line (alias line) of that part: capital,
// interest or expenses.
QString LineIsPart(const QString& line, InstalmentPart part);

// Whether capital, interest and expenses carry their lines' taxes: apart,
// the four parts add up to the voucher's amount; included, the first three
// do, as a payment splits over them.
enum class PartTaxes { Apart, Included };

// Where the share of a financed concept (one its line charges with the
// capital) goes: to the expenses, as the credit rules split a payment, or to
// the capital, as the loan's plan showed the member each instalment.
enum class FinancedShare { Expenses, Capital };

// SQL for one part of the stored lines of the voucher whose CBTE_ID is the
// expression voucher (an alias other than l, t, fv and fa). Null for a
// voucher without lines: it has no breakdown to show.
QString InstalmentPartAmount(const QString& voucher, InstalmentPart part, PartTaxes taxes = PartTaxes::Apart,
                             FinancedShare financed = FinancedShare::Expenses);

// The part as the loan's plan showed it: what the schedules and the
// instalments' viewer show of an instalment.
QString PlannedInstalmentPartAmount(const QString& voucher, InstalmentPart part);

// The SQL amount, taxes included and 0 without lines, of a deposit's capital
// or interest (its stimulus). voucher: the expression of its CBTE_ID.
QString VoucherLinesAmount(const QString& voucher, InstalmentPart part);
