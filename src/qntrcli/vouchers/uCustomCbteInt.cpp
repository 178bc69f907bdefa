/*
 * Heads a voucher with the system's own company and the voucher's date, and makes that company the
 * voucher's entity. The constructor builds the header row with a data source still without a
 * dataset; InitForm and BeforeShow attach it, and BeforeShow fills in the date and the company.
 * The company's data is read from a dataset of TMDO that is open only during that step.
 */
#include "qntrcli/vouchers/uCustomCbteInt.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>

TdlgCustomCbteInt::TdlgCustomCbteInt(QWidget* owner)
    : TdlgCustomCbte(owner)
{
    using namespace BoundControls;
    pnlCbteHeader = CreateComponent<QWidget>(QStringLiteral("pnlCbteHeader"), ClientArea());
    lyCbteHeader = new QGridLayout(pnlCbteHeader);
    lyCbteHeader->setContentsMargins(0, 0, 0, 0);
    edEmpresa = CreateComponent<TTextEdit>(QStringLiteral("edEmpresa"), pnlCbteHeader);
    edEmpresa->SetReadOnly(true);
    // The company is shown and not chosen, so the box is left out of the tab order.
    edEmpresa->setFocusPolicy(Qt::NoFocus);
    dsCbteHeader = CreateComponent<TDataSource>(QStringLiteral("dsCbteHeader"), this);
    edFecEmision = Bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), pnlCbteHeader, dsCbteHeader, "FEC_EMISION");
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Empresa :"), edEmpresa), 0, 0);
    lyCbteHeader->addWidget(edEmpresa, 0, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fecha :"), edFecEmision), 0, 2);
    lyCbteHeader->addWidget(edFecEmision, 0, 3);
    lyCbteHeader->setColumnStretch(1, 1);
    // The base puts its footer below the header.
    if (!ClientArea()->layout())
        new QVBoxLayout(ClientArea());
    // Position 0 keeps the header above what the base has already laid out. The client area's
    // layout must be a box layout, as the cast is used unchecked.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(0, pnlCbteHeader);
}

void TdlgCustomCbteInt::InitForm()
{
    TdlgCustomCbte::InitForm();
    dsCbteHeader->SetDataSet(DataSet());
}

void TdlgCustomCbteInt::BeforeShow()
{
    TdlgCustomCbte::BeforeShow();
    // Attached again because a descendant may bind its dataset after InitForm; the date box then
    // follows the final one.
    dsCbteHeader->SetDataSet(DataSet());
    TFBClientDataSet& cbte = *DataSet();
    // The row must be in edit or insert state before its date can be set.
    if (!cbte.IsEditing())
        cbte.Edit();
    // Only an empty date is filled, so a voucher that already has one keeps it.
    if (TField* fecha = cbte.FindField(QStringLiteral("FEC_EMISION")); fecha && fecha->IsNull())
        fecha->SetAsDateTime(::UserSession().GetWorkDate());
    TMDO& mdo = RequireModule<TMDO>();
    // Set before the open, so the dataset is closed even if a later step throws. It runs at the
    // end of the method, which leaves the company's row open for FillCbteDatosSistema.
    const auto close = qScopeGuard([&mdo] { mdo.CloseSistema(); });
    mdo.OpenSistema();
    TFBClientDataSet& company = *mdo.tbSistema;
    EntidadID = company.FieldByName(QStringLiteral("SYS_ID"))->AsInteger();
    edEmpresa->setText(company.FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    MDC().FillCbteDatosSistema();
}

#include "moc_uCustomCbteInt.cpp"
