#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Log de Procesos": the rows batch processes logged in a period, read only;
// a row about a voucher opens the voucher.
class TwndPrcLogs : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndPrcLogs(QWidget* owner = nullptr);

    TFBClientDataSet* const tbPrcLogs;
    TDataSource* const dsPrcLogs;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    TAction* const acConsultar;
    TAction* const acVerCbte;

    // Every row logged from "Desde :" (or 1990-01-01) through the whole of
    // "Hasta :" (or up to 2050-01-01).
    void Consultar();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;
};
