#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class QProgressBar;
class QWidget;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TLabel;

// "Préstamos a actualizar": the loans of a line that an update at a date and
// from an instalment on would touch; the clerk marks some and updates them.
// Parameters: [LN_CRED_ID, line description, date, first instalment].
class TdlgCreditosUpdView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCreditosUpdView(QWidget* owner = nullptr);

    TDataSource* const dsCreditosForUpd;
    TLabel* const lbLinea;
    GridTableView* const grdCreditos;
    QProgressBar* const pbProgreso;
    TAction* const acSeleccionarTodos;
    TAction* const acDesseleccionarTodos;
    TAction* const acActualizar;

    // Every listed loan marked, or none.
    void Seleccionar(bool Marked);
    void Actualizar();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    TFBClientDataSet& loans() const;
    bool hasLoans() const;
    void openLoans();

    int m_lineaID = -1;
    QString m_linea;
    TDateTime m_fecha;
    int m_cuotaNroIni = 1;
    bool m_running = false;
};
