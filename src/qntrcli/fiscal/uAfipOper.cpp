/*
 * Sets up the shared government report browser for the AFIP operations query, which needs only its
 * caption, dataset and provider names.
 */
#include "qntrcli/fiscal/uAfipOper.h"

TwndAfipOper::TwndAfipOper(QWidget* owner)
    : TGovernmentReportBrowser(OperationsReport(QStringLiteral("AFIP Consulta de operaciones"),
                                                QStringLiteral("tbAfipOper"), QStringLiteral("prAfipOper"), 89),
                               owner)
{
}

#include "moc_uAfipOper.cpp"
