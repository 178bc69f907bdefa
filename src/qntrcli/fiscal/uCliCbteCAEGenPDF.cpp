/*
 * Makes the PDFs of a list of vouchers, one copy here and one on the server for each.
 * ShowCliCbteCAEGenPDF passes the ids to a modal dialog, whose button runs GenPDF; the base class
 * supplies the document lookup, log, progress and busy state.
 */
#include "qntrcli/fiscal/uCliCbteCAEGenPDF.h"

#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/StdControls.h"

#include <QHBoxLayout>
#include <QScopeGuard>

TdlgCliCbteCAEGenPDF::TdlgCliCbteCAEGenPDF(QWidget* owner)
    : TdlgCliCbteCAEBatch(owner)
    , acGenPDF(CreateAction(QStringLiteral("acGenPDF"), QStringLiteral("Generar")))
    , pnlGenerar(CreateComponent<QWidget>(QStringLiteral("pnlGenerar"), pnlTop()))
    , btnGenerar(CreateComponent<TButton>(QStringLiteral("btnGenerar"), pnlGenerar))
{
    auto* top = new QHBoxLayout(pnlTop());
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(pnlGenerar);
    top->addStretch();
    auto* panel = new QHBoxLayout(pnlGenerar);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(btnGenerar);
    btnGenerar->SetAction(acGenPDF);
    acGenPDF->SetOnExecute([this](TAction&) { GenPDF(); });
    // Disabling the panel also disables the button inside it, so no second run starts while Step
    // lets events through.
    AddBusyControl(pnlGenerar);
}

void TdlgCliCbteCAEGenPDF::FormCreate()
{
    TdlgCliCbteCAEBatch::FormCreate();
    SetCaption(QStringLiteral("Generación de comprobantes en PDF"));
    // The clerk opened it to generate: Enter does.
    btnGenerar->setFocus();
}

void TdlgCliCbteCAEGenPDF::GenPDF()
{
    if (CbteIDs.isArray()) {
        StartRun(CbteIDs.count());
        SetBusy(true);
        // Frees the dialog even if a voucher throws; otherwise it would refuse to close. The guard
        // ends with this block, so the controls are enabled again before the final message.
        const auto idle = qScopeGuard([this] { SetBusy(false); });
        for (const Variant& item : CbteIDs.array()) {
            const int id = item.toInt();
            // The result of the local copy is not kept; the line logged below speaks of the
            // server's copy.
            EnsureCbtePdf(id, true);
            Variant server =
                EnsureCbtePdf(id, false, [&] { Log(id, QStringLiteral("= Generando comprobante en PDF.")); });
            // The server keeps the copy without a word: the log still says what happened.
            if (Done(server) && (server.count() < 2 || server[1].toString().isEmpty()))
                server = Variant::arrayOf({true, QStringLiteral("El PDF se generó.")});
            LogResult(id, server);
            Step();
        }
    }
    MsgInfo(QStringLiteral("Finalizó la generación de PDF."));
}

void ShowCliCbteCAEGenPDF(const Variant& CbteIDs)
{
    // The dialog has no owner and is destroyed when this function returns. The ids must be set
    // before ShowModal, since GenPDF reads them during it.
    auto dialog = CreateUnownedForm<TdlgCliCbteCAEGenPDF>();
    dialog->CbteIDs = CbteIDs;
    dialog->ShowModal();
}

#include "moc_uCliCbteCAEGenPDF.cpp"
