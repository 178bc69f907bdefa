/*
 * Sends the vouchers of CbteIDs one after another through MDC().NotifyCbteLegCFNA and logs each
 * outcome. The caller fills CbteIDs and Sheets before showing the window; the first show queues
 * NotificarCbtes, which processes pending events before each call. m_busy spans the batch, and
 * both closeEvent and reject consult it.
 */
#include "qntrcli/sales/uNotificarCFNA.h"

#include "common/Exceptions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

TdlgNotificarCFNA::TdlgNotificarCFNA(QWidget* owner)
    : TBaseDialog(owner)
{
    meLog = CreateComponent<TMemo>(QStringLiteral("meLog"), ClientArea());
    meLog->setReadOnly(true);
    lbEstado = new QLabel(ClientArea());
    lbEstado->setObjectName(QStringLiteral("lbEstado"));
    auto* layout = new QVBoxLayout(ClientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(meLog, 1);
    layout->addWidget(lbEstado);
}

void TdlgNotificarCFNA::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Notificar CFNA"));
    SetViewOnly(true);
    // Stays off until setBusy(false) ends the batch.
    btnCancel()->setEnabled(false);
    resize(560, 320);
}

// std::exchange sets m_started and returns its old value, so a window hidden and shown again does
// not send the vouchers twice.
void TdlgNotificarCFNA::showEvent(QShowEvent* event)
{
    TBaseDialog::showEvent(event);
    // Once, after the window is on screen.
    if (!std::exchange(m_started, true))
        QTimer::singleShot(0, this, [this] { NotificarCbtes(); });
}

void TdlgNotificarCFNA::setBusy(bool Busy)
{
    m_busy = Busy;
    btnCancel()->setEnabled(!Busy);
    acCancel()->SetEnabled(!Busy);
}

void TdlgNotificarCFNA::NotificarCbtes()
{
    // Reset here so that Failed() speaks of the latest batch only.
    m_failed = 0;
    setBusy(true);
    {
        const auto hourglass = NewCursorSnapshot();
        for (int i = 0; i < int(CbteIDs.size()); ++i) {
            // A voucher without a sheet is named by its ID: with three IDs and two sheets, the
            // third line shows the ID.
            const QString sheet = Sheets.value(i, CbteIDs[i].toString());
            lbEstado->setText(
                QStringLiteral("Legalización [%1]: enviando datos al CFNA y esperando respuesta...").arg(sheet));
            // Lets the label repaint before the call holds the thread. It also delivers clicks and
            // keys, so m_busy must already be set.
            QApplication::processEvents();
            QString line;
            try {
                const Variant reply = MDC().NotifyCbteLegCFNA(CbteIDs[i].toInt());
                // The reply is read as an array of acceptance and reason; anything else counts as
                // a failure with an empty reason.
                const bool accepted = reply.isArray() && reply[0].toBool();
                const QString reason = reply.isArray() && reply.count() > 1 ? reply[1].toString() : QString();
                if (accepted)
                    line = QStringLiteral("Legalización [%1]: se notificó correctamente al CFNA").arg(sheet);
                else
                    line = QStringLiteral("Legalización [%1]: no se pudo notificar al CFNA. %2").arg(sheet, reason);
                m_failed += accepted ? 0 : 1;
            } catch (...) {
                // One voucher's failure does not keep the others from the registry.
                line = QStringLiteral("Legalización [%1]: no se pudo notificar al CFNA. %2")
                           .arg(sheet, ExceptionMessage(std::current_exception()));
                ++m_failed;
            }
            // Trimming drops the space left at the end when the reason is empty.
            meLog->appendPlainText(line.trimmed());
        }
    }
    lbEstado->setText(m_failed == 0 ? QString()
                                    : QStringLiteral("No se notificaron %1 de %2 legalizaciones.")
                                          .arg(m_failed)
                                          .arg(CbteIDs.size()));
    setBusy(false);
}

void TdlgNotificarCFNA::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    TBaseDialog::closeEvent(event);
}

// The cancel path need not begin with a close event, so it tests m_busy itself.
void TdlgNotificarCFNA::reject()
{
    if (!m_busy)
        TBaseDialog::reject();
}

#include "moc_uNotificarCFNA.cpp"
