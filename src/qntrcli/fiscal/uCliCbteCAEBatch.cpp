/*
 * Provides the window, log, progress bar and busy state for dialogs that work through a list of
 * vouchers. A derived dialog names its controls with AddBusyControl, calls StartRun and SetBusy,
 * then logs and calls Step for each voucher, and finally clears the busy state. Outcomes travel as
 * arrays of a done flag and a message.
 */
#include "qntrcli/fiscal/uCliCbteCAEBatch.h"

#include "common/Conversions.h"
#include "common/DateTime.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

TdlgCliCbteCAEBatch::TdlgCliCbteCAEBatch(QWidget* owner) : TBaseDialog(owner)
{
    auto* layout = new QVBoxLayout(ClientArea());
    m_pnlTop = new QWidget(ClientArea());
    m_pnlTop->setObjectName(QStringLiteral("pnlTop"));
    layout->addWidget(m_pnlTop);
    m_meLog = CreateComponent<TMemo>(QStringLiteral("meLog"), ClientArea());
    m_meLog->SetReadOnly(true);
    layout->addWidget(m_meLog, 1);
    m_progress = new QProgressBar(ClientArea());
    layout->addWidget(m_progress);
    resize(640, 480);
}

void TdlgCliCbteCAEBatch::FormCreate()
{
    TBaseDialog::FormCreate();
    SetViewOnly(true);
}

// While a run lasts the request becomes caNone and the base class is not called, because the loop
// still uses this dialog.
void TdlgCliCbteCAEBatch::FormClose(TCloseAction& action)
{
    // The close item of the window's menu is greyed while a run lasts.
    if (m_busy)
        action = TCloseAction::caNone;
    else
        TBaseDialog::FormClose(action);
}

void TdlgCliCbteCAEBatch::SetBusy(bool Busy)
{
    m_busy = Busy;
    for (QWidget* control : m_busyControls)
        control->setEnabled(!Busy);
    acOk()->SetEnabled(!Busy);
    acCancel()->SetEnabled(!Busy);
}

void TdlgCliCbteCAEBatch::StartRun(int Steps)
{
    m_meLog->clear();
    m_progress->setRange(0, Steps);
    m_progress->setValue(0);
}

void TdlgCliCbteCAEBatch::Step()
{
    m_progress->setValue(m_progress->value() + 1);
    // The run occupies the window's thread, so without this the bar and the log would not repaint
    // until the end. It also lets clicks through, which is why SetBusy must disable the controls
    // first.
    QCoreApplication::processEvents();
}

void TdlgCliCbteCAEBatch::Log(int CbteID, const QString& Text)
{
    m_meLog->appendPlainText(QStringLiteral("%1 CID: %2 %3").arg(DateTimeToStr(TDateTime::now())).arg(CbteID).arg(Text));
}

bool TdlgCliCbteCAEBatch::Done(const Variant& Result)
{
    // Anything but a non-empty array counts as not done, including a result the call never filled
    // in.
    return Result.isArray() && Result.count() > 0 && Result[0].toBool();
}

void TdlgCliCbteCAEBatch::LogResult(int CbteID, const Variant& Result)
{
    // An answer without a second item is logged with an empty message: [false] gives " : Error = "
    // and nothing after it.
    const QString message = Result.isArray() && Result.count() > 1 ? Result[1].toString() : QString();
    Log(CbteID, (Done(Result) ? QStringLiteral(" : ") : QStringLiteral(" : Error = ")) + message);
}

Variant TdlgCliCbteCAEBatch::EnsureCbtePdf(int CbteID, bool Local, const std::function<void()>& Making)
{
    TMDR& mdr = MDR();
    Variant result;
    mdr.FindCbtePdf(CbteID, Local, result);
    // The server's answer carries the document itself, not words for the log.
    if (Done(result))
        return Variant::arrayOf({true, QStringLiteral("El PDF ya había sido generado.")});
    // Reached only when no document was found, so a caller that logs from Making writes no line
    // for an existing PDF.
    if (Making)
        Making();
    mdr.PrintCbteByTalonario(CbteID, Local, result);
    // Without a book of this user here nothing was made and nothing said.
    if (!result.isArray())
        result = Variant::arrayOf({false, QStringLiteral("El comprobante no está asociado a un talonario.")});
    return result;
}

#include "moc_uCliCbteCAEBatch.cpp"
