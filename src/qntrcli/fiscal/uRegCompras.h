#pragma once

#include "qntrcli/fiscal/GovernmentReportBrowser.h"

class QWidget;

// "Registro de Compras": the VAT purchases book of a period.
class TwndRegCompras : public TGovernmentReportBrowser
{
    Q_OBJECT

public:
    explicit TwndRegCompras(QWidget* owner = nullptr);
};
