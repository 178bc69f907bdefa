#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QStringList>

class QLabel;
class TMemo;

// "Notificar CFNA": sends saved legalizations to the notaries' registry, one
// call per voucher, once the window is on screen, writing one log line per
// voucher. It cannot be closed while it sends; a voucher that fails is
// logged with its reason and the others are still sent.
class TdlgNotificarCFNA : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgNotificarCFNA(QWidget* owner = nullptr);

    // The vouchers, and each one's sheet ("AB-101") for the log.
    VariantArray CbteIDs;
    QStringList Sheets;

    TMemo* meLog = nullptr;
    QLabel* lbEstado = nullptr;
    // Whether the batch is running.
    bool Busy() const { return m_busy; }
    // Vouchers the registry did not take in the last batch.
    int Failed() const { return m_failed; }

    void NotificarCbtes();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void setBusy(bool Busy);
    bool m_started = false;
    bool m_busy = false;
    int m_failed = 0;
};
