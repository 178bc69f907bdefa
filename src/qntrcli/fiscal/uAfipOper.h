#pragma once

#include "qntrcli/fiscal/GovernmentReportBrowser.h"

class QWidget;

// "AFIP Consulta de operaciones": each client's operations per month of a year.
class TwndAfipOper : public TGovernmentReportBrowser
{
    Q_OBJECT

public:
    explicit TwndAfipOper(QWidget* owner = nullptr);
};
