#pragma once

#include "qntrcli/fiscal/GovernmentReportBrowser.h"

class QWidget;

// "Registro de Ventas": the VAT sales book of a period.
class TwndRegVentas : public TGovernmentReportBrowser
{
    Q_OBJECT

public:
    explicit TwndRegVentas(QWidget* owner = nullptr);
};
