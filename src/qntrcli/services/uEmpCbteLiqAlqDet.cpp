/*
 * Edits the text, amount and note of one rental line through data-bound controls on MDC's
 * tbCbteLiqAlq, so the typed values go into the very dataset the calling dialog shows and not into
 * a copy. The constructor binds the controls, FormCreate gives the dataset to the base dialog and
 * turns off sending to the server, and BeforeShow fills the banner. The caller must make the
 * wanted line current before calling EditConcepto.
 */
#include "qntrcli/services/uEmpCbteLiqAlqDet.h"

#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"

#include <QGridLayout>

TdlgEmpCbteLiqAlqDet::TdlgEmpCbteLiqAlqDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteLiqAlq(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiqAlq"), MDC().tbCbteLiqAlq))
    , lbBanner(CreateComponent<TLabel>(QStringLiteral("lbBanner"), QString(), ClientArea()))
{
    using namespace BoundControls;
    // dsCbteLiqAlq is set in the initializer list, so it already exists when the three controls
    // bind to it.
    edTexto = Bound<TDBTextEdit>(*this, QStringLiteral("edTexto"), ClientArea(), dsCbteLiqAlq, "TEXTO");
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsCbteLiqAlq, "IMPORTE");
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsCbteLiqAlq, "NOTA");
    auto* layout = new QGridLayout(ClientArea());
    layout->addWidget(lbBanner, 0, 0, 1, 2);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Texto : "), edTexto), 1, 0);
    layout->addWidget(edTexto, 1, 1);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Importe : "), edImporte), 2, 0);
    layout->addWidget(edImporte, 2, 1);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Nota :"), mmNota), 3, 0);
    layout->addWidget(mmNota, 3, 1);
    layout->setColumnStretch(1, 1);
    resize(560, 260);
}

int TdlgEmpCbteLiqAlqDet::EditConcepto() { return Execute<TdlgEmpCbteLiqAlqDet>({int(dmEdit), 0}); }

void TdlgEmpCbteLiqAlqDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Editar concepto"));
    // The line goes to the server with its liquidation.
    SetApplyChanges(false);
    SetDataSet(MDC().tbCbteLiqAlq);
}

void TdlgEmpCbteLiqAlqDet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TClientDataSet& line = *MDC().tbCbteLiqAlq;
    // Both values go in one arg call, so a name that happens to contain %2 is not expanded again.
    lbBanner->setText(QStringLiteral(" %1 - %2").arg(line.FieldByName(QStringLiteral("RZ_SOC"))->AsString(),
                                                     line.FieldByName(QStringLiteral("Dom"))->AsString()));
}

#include "moc_uEmpCbteLiqAlqDet.cpp"
