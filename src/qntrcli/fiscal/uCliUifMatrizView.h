/*
 * Declares the read-only dialog for one stored matrix, which callers open through the static
 * ViewMatriz and which loads everything from that single identifier.
 */
#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TMemo;
class TPageControl;
class TTextEdit;

// "Matriz": one stored risk matrix, read only, with its member, options,
// levels and who stored it; printed by its kind's report. Parameters:
// [CLI_MATRIZ_ID].
class TdlgCliUifMatrizView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliUifMatrizView(QWidget* owner = nullptr);

    static int ViewMatriz(int CliMatrizID);

    // These pointers are const and are set once, in the constructor's initialiser list; members
    // are initialised in the order declared here, so keep both lists in step.
    TFBClientDataSet* const tbCliUifMatrizView;
    TDataSource* const dsCliUifMatrizView;
    TFBClientDataSet* const tbCliUifMatrizDet;
    TDataSource* const dsCliUifMatrizDet;
    TFBClientDataSet* const tbUifMatrizNivelRgo;
    TDataSource* const dsUifMatrizNivelRgo;
    TTextEdit* const edCliente;
    TTextEdit* const edDomicilio;
    TTextEdit* const edMatriz;
    TTextEdit* const edFecha;
    TTextEdit* const edFecVenc;
    TTextEdit* const edPuntajeTot;
    TTextEdit* const edNivelRgo;
    GridTableView* const tvMatriz;
    GridTableView* const tvNivelesRgo;
    TPageControl* const pcPie;
    TMemo* const mmNota;
    TTextEdit* const edUsuario;
    TTextEdit* const edFecHora;
    TAction* const acPrint;

    void Print();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    // Needs the header dataset open, so InitForm calls it after its Open.
    void showHeader();

    // Stays -1 until SetParams runs; InitForm and Print both use it.
    int m_cliMatrizID = -1;
};
