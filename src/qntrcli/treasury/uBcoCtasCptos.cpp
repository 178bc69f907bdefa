/*
 * Adds no behaviour to the shared concept list: it only hands the base a list name, group and
 * caption.
 */
#include "qntrcli/treasury/uBcoCtasCptos.h"

namespace BcoCtasCptosUnit {

constexpr int BankConcepts = 5;

} // namespace BcoCtasCptosUnit

TwndBcoCtasCptos::TwndBcoCtasCptos(QWidget* owner)
    : TwndCajaCptos(owner, QStringLiteral("tbArtCptos"), BcoCtasCptosUnit::BankConcepts,
                    QStringLiteral("Conceptos de banco"))
{
}

#include "moc_uBcoCtasCptos.cpp"
