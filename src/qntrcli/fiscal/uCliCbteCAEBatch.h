#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QList>

#include <functional>

class QProgressBar;
class TMemo;

// What the PDF and the mail dialogs of electronic vouchers share: the list
// of voucher ids they work through one by one, the running log, the
// progress bar and the busy state that keeps a second run or a close out
// while one lasts.
class TdlgCliCbteCAEBatch : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCliCbteCAEBatch(QWidget* owner = nullptr);

    // The vouchers' ids, set by the opener; anything but an array is no list.
    Variant CbteIDs;

    TMemo* meLog() const { return m_meLog; }

protected:
    void FormCreate() override;
    void FormClose(TCloseAction& action) override;

    // Where a dialog puts its own controls above the log.
    QWidget* pnlTop() const { return m_pnlTop; }
    QProgressBar* progressBar() const { return m_progress; }
    // The panels and buttons a run disables, besides OK and Cancel.
    void AddBusyControl(QWidget* Control) { m_busyControls.append(Control); }
    void SetBusy(bool Busy);
    bool Busy() const { return m_busy; }
    // Clears the log and counts Steps on the progress bar.
    void StartRun(int Steps);
    // One voucher done: the bar moves and pending window messages run.
    void Step();

    // "<now> CID: <id> <Text>".
    void Log(int CbteID, const QString& Text);
    // The outcome line of a voucher: " : " and the message when done,
    // " : Error = " and the message when not.
    void LogResult(int CbteID, const Variant& Result);
    // The voucher's document, local or kept by the server: the one there, or
    // the one made now with its book's templates. Before making it, Making
    // runs. A voucher without a book is said so.
    Variant EnsureCbtePdf(int CbteID, bool Local, const std::function<void()>& Making = {});
    static bool Done(const Variant& Result);

private:
    QWidget* m_pnlTop = nullptr;
    TMemo* m_meLog = nullptr;
    QProgressBar* m_progress = nullptr;
    QList<QWidget*> m_busyControls;
    bool m_busy = false;
};
