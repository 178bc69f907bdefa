/*
 * Sends a given list of client ids to the synchronisation queue one by one while a progress bar
 * advances. The ids come in through SetIds; the button's action runs schedule, which marks the
 * dialog busy, makes one server call per id and then reports the end. The busy flag disables the
 * controls and blocks closing for as long as the loop runs.
 */
#include "qntrcli/persons/uClientesSync.h"

#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/StdControls.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QProgressBar>
#include <QVBoxLayout>

namespace ClientesSyncUnit {

// What the synchronisation service expects of a client put in the queue.
const QString SyncTable = u"CLIENTES"_qs;
const QString SyncInsert = u"I"_qs;
constexpr int SyncKind = 6;

} // namespace ClientesSyncUnit

TdlgClientesSync::TdlgClientesSync(QWidget* owner) : TBaseDialog(owner)
{
    m_acAgendarCliSync = CreateAction(u"acAgendarCliSync"_qs, u"Procesar"_qs);
    m_acAgendarCliSync->SetOnExecute([this](TAction&) { schedule(); });
    auto* layout = new QVBoxLayout(ClientArea());
    m_pbProgress = new QProgressBar(ClientArea());
    m_pbProgress->setObjectName(u"pbProgress"_qs);
    m_pbProgress->setValue(0);
    layout->addWidget(m_pbProgress);
    m_btnProcesar = CreateComponent<TButton>(u"btnProcesar"_qs, ClientArea());
    m_btnProcesar->SetAction(m_acAgendarCliSync);
    layout->addWidget(m_btnProcesar);
    resize(380, 140);
}

void TdlgClientesSync::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(u"Agendar clientes a sincronizar"_qs);
    SetViewOnly(true);
}

// The loop in schedule processes events, so a close request can arrive in the middle of it. It is
// refused then, because the loop still uses the dialog.
void TdlgClientesSync::closeEvent(QCloseEvent* event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    TBaseDialog::closeEvent(event);
}

void TdlgClientesSync::setBusy(bool busy)
{
    m_busy = busy;
    ClientArea()->setEnabled(!busy);
    m_acAgendarCliSync->SetEnabled(!busy);
    acCancel()->SetEnabled(!busy);
}

// A failure stops the loop; the clients already scheduled stay scheduled.
void TdlgClientesSync::schedule()
{
    using namespace ClientesSyncUnit;
    if (!m_ids.isEmpty()) {
        // The bar counts clients: with three ids it runs from 0 to 3, one step after each
        // successful call.
        m_pbProgress->setRange(0, int(m_ids.size()));
        m_pbProgress->setValue(0);
        setBusy(true);
        try {
            for (const Variant& id : m_ids) {
                PersonsModules::MDP().AddSyncQueue(SyncTable, id.toInt(), SyncInsert, SyncKind);
                m_pbProgress->setValue(m_pbProgress->value() + 1);
                m_pbProgress->repaint();
                // Keeps the window responding between calls. User input is handled here too, which
                // is why setBusy must come before the loop.
                QCoreApplication::processEvents();
            }
        } catch (...) {
            // Frees the dialog before passing the error on; otherwise it could no longer be
            // closed.
            setBusy(false);
            throw;
        }
        setBusy(false);
    }
    MsgInfo(u"Finalizó la programación de clientes a sincronizar."_qs);
}

#include "moc_uClientesSync.cpp"
