#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "qntrcli/services/LiqEditHeaderDialog.h"

#include <QStringList>

class GridTableView;
class QProgressBar;
class QWidget;
class TButton;
class TCheckBox;
class TClientDataSet;
class TFBClientDataSet;
class TLabel;
class TMemo;
class TPageControl;
class TTabSheet;
class TTextEdit;
struct TFileSection;

// What the two edits of a saved customer liquidation share ("Carga de pagos
// por planilla"): the header with the state box and the payments date, the
// voucher rows of the liquidation (TMDC.tbCbteLiquidacion) in the order of
// member, due date and definition, the footer "Totales", the partial close,
// the checks and the save, and the loading of a payments file through its
// preview. Opened with [2 (edit), 1, CBTE_ID]. Nothing reaches the server
// before OK: a draft or confirmed liquidation is saved with its rows in one
// apply, a final one through the server's call that applies its payments.
class TLiqEditDialog : public TLiqEditHeaderDialog
{
    Q_OBJECT

public:
    explicit TLiqEditDialog(QWidget* owner = nullptr);

    int FCbteID = -1;
    int FCbteEstIni = 0;
    int FConvCliID = 0;
    bool FCierreParcial = false;
    bool FLiqAcumulada = false;
    // The agreement imputes the exact amount of the last payment first.
    bool FMontoExacto = false;
    // The agreement collects by automatic debit.
    bool FPagoDigital = false;

    TCheckBox* const chkAplicar;
    TPageControl* const pcCbteDet;
    TTabSheet* const tsLiquidacion;
    TPageControl* const pcFooter;
    GridTableView* const tvCbtePie;
    TMemo* const meInfo;
    TTextEdit* const edArchivo;
    TButton* const btnArchivo;
    QProgressBar* const ProgressBarImput;
    TLabel* const lbProcess;

    TAction* const acFileOpen;
    TAction* const acImportar;

    TClientDataSet& Vouchers() const;
    TFBClientDataSet& Header() const;

    // The payments date typed, 0 when none; a day that does not exist raises.
    TDateTime FecPagos() const;
    void focusFecPagos() const;
    // Sets the liquidation's amount, documented amount and balance to Total,
    // and its footer row with them.
    void UpdateTotales(Currency Total);
    // Every voucher row marked for a partial close now (with the payments
    // date) or not; an imputation never below what earlier closes applied.
    void ApplyCierreParcial(bool Aplicar);
    void ConfirmarImputaciones();
    // Refuses to remove the current voucher row once a partial close applied some of it.
    void CheckCbteExcluible();

    // Progress of a file read and of its import.
    void InitImportProgress(int Max);
    void StepImportProgress();

    // Reads the file of Path with Section into the preview, shows it and, when
    // accepted, imports its valid rows into the member sheet (Members) or
    // straight into the voucher rows. The lines that could not be read are
    // named by their number, the accepted rows that imputed nothing counted.
    void LoadFile(const QString& Path, const TFileSection& Section, TFBClientDataSet* Members, bool KeepSaved,
                  int Target, bool DebitForm);

    // Lines of the last file read that failed, "Línea %d: ..." each.
    QStringList LineErrors;
    // Accepted rows of the last import that imputed nothing.
    int NoImputadas = 0;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    bool IsDataModified() override;

    // Hooks of the save: a pending member row is posted first, the exact
    // amount's question asked, the total the final state needs.
    virtual void PostPendingRows() {}
    virtual bool ConfirmImputParcial() { return true; }
    virtual Currency TotalImputacion() = 0;
    virtual void AfterFinalSave() {}
    // The rows move while a file is imported; the sheet is restored after.
    virtual void BeforeImportRows() {}
    virtual void AfterImportRows() {}

    // The header row laid out for both dialogs.
    QWidget* HeaderPanel() const { return m_header; }
    QWidget* FilePanel() const { return m_filePanel; }
    void SetInfo(const QString& Text);

private:
    void openAgreement();
    int chosenState() const;
    void showPreviewProgress(int Lines);
    void hidePreviewProgress();

    QWidget* m_header = nullptr;
    QWidget* m_filePanel = nullptr;
    QWidget* m_progressWindow = nullptr;
    QProgressBar* m_progressBar = nullptr;
};
