#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uSearchBrowser.h"

class QProgressBar;
class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TSpinEdit;

// "Actualización de préstamos": the credit lines with variable rates, each
// with its variable rate tables below it, and the update of a line's loans
// to the rate in force at a date, from an instalment on: all of them at once
// ("Actualizar") or those the clerk marks ("Ver créditos"). The server
// updates each loan; those it refuses are listed with its reason.
class TwndCreditosUpd : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndCreditosUpd(QWidget* owner = nullptr);

    TFBClientDataSet* const tbLineasUpd;
    TDataSource* const dsLineasUpd;
    TFBClientDataSet* const tbLineasUpdTasas;
    TDataSource* const dsLineasUpdTasas;
    TDateEdit* const edFecha;
    TSpinEdit* const seCuotaNroIni;
    QProgressBar* const pbProgreso;
    TAction* const acVerCreditos;
    TAction* const acActualizar;
    TAction* const acFullExpand;
    TAction* const acFullCollapse;
    QWidget* pnlActualizar = nullptr;

    // The lines of process 129's definitions with variable rates, then their rates.
    void ListarLineas();
    // The variable rate tables of the listed lines.
    void ListarTasas();
    // Every loan of the current line.
    void ActualizarLinea();
    void VerCreditos();

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

private:
    bool dataShown() const;
    int lineaID() const;
    QString lineaDescripcion() const;

    // The server's date when the window opened: lines ended by then show struck out.
    TDateTime m_hoy;
};
