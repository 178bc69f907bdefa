/*
 * Declares a dialog that copies a log row into plain labels and a read-only text box instead of
 * binding controls to the data set.
 */
#pragma once

#include "qntrcli/core/uBaseDialog.h"

class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;
class TAction;
class TDataSource;

// "Detalle de Log": one process-log row in full (TMDQ.tbPrcLog), view only.
// Parameter [PRC_LOG_ID].
class TdlgPrcLog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPrcLog(QWidget* owner = nullptr);

    static void ViewPrcLog(int PRC_LOG_ID);

    QLabel* lbUsuario = nullptr;
    QLabel* lbFecha = nullptr;
    QLabel* lbHora = nullptr;
    QLabel* lbEntidad = nullptr;
    QLabel* lbValor = nullptr;
    QToolButton* btnVerCbte = nullptr;
    QLabel* lbDescripcion = nullptr;
    QPlainTextEdit* mmLogMsg = nullptr;
    // Enabled while the open row is about a voucher; the pointer is fixed in the constructor.
    TAction* const acVerCbte;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void FormDestroy() override;

private:
    // Set from the parameter before the row is fetched; -1 means that no id was given.
    int m_prcLogID = -1;
};
