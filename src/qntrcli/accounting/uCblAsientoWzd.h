#pragma once

#include <QWizard>

#include <memory>

class GridTableView;
class ICblCbteDefs;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class TAction;
class TBaseCblAsiProceso;
class TCblAsiAgrupProceso;
class TCblAsiProceso;
class TCblYearPicker;
class TFBClientDataSet;

// "Generación de Asientos Automáticos": for a fiscal year and period, the
// journal entries of the vouchers that lack them (process 63) or the grouping
// entries of voucher definitions by day or month (process 74), with a
// progress bar and a live log of failures, applied to the server after each
// run; from the log a voucher's entry is generated again or deleted.
class TdlgCblAsientoWzd : public QWizard
{
    Q_OBJECT

public:
    enum Page { pgBienvenida, pgComprobantes, pgOpciones, pgGenerar };

    explicit TdlgCblAsientoWzd(QWidget* parent = nullptr);
    ~TdlgCblAsientoWzd() override;

    // Runs the wizard modally.
    static void Execute();

    // "&Generar": runs the chosen process; the summary follows a run that
    // ends without an error.
    void Generar();
    bool Running() const;

    TCblYearPicker* const frEjercicio;
    QLineEdit* edCID = nullptr;
    QCheckBox* chkAgrupador = nullptr;
    QComboBox* cbTipoAgrupador = nullptr;
    QCheckBox* chkDetener = nullptr;
    QCheckBox* chkMostrarErrores = nullptr;
    QCheckBox* chkForzar = nullptr;
    QLabel* lbProgreso = nullptr;
    QProgressBar* pbProgreso = nullptr;
    GridTableView* grdLog = nullptr;
    TFBClientDataSet* const tbCbtes;
    TFBClientDataSet* const tbCblAsiAgrup;
    TAction* const acGenCblAsi;
    TAction* const acDelCblAsi;
    std::unique_ptr<TCblAsiProceso> const prcCbtes;
    std::unique_ptr<TCblAsiAgrupProceso> const prcAgrup;

protected:
    // Double clicks: "Desde :" the current month's first day, "Hasta :" its
    // last, the year's label the year's dates.
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // While a process runs it stops after the row in hand; idle, it closes.
    void reject() override;

private:
    void buildPages();
    void groupingChanged();
    void beforeVouchers();
    void beforeGrouping();
    void startRun(int Candidates);
    void afterRun();
    void progress();
    // The log row's voucher when it names one (BZO_ID 15); 0 otherwise.
    int logVoucher() const;
    void updateLogActions();
    void viewLogVoucher();

    std::unique_ptr<ICblCbteDefs> m_definitions;
    TBaseCblAsiProceso* m_running = nullptr;
    QWidget* m_yearLabel = nullptr;
};
