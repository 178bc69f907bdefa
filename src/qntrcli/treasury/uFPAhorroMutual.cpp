/*
 * Fills a value row with a movement on a savings account of one person. ShowCta fixes the server
 * date and limits the account picker to the account type and person received by SetParams; each
 * account found then shows its available balance at that date. PostData requires an account and
 * refuses a second withdrawal from it before the inherited posting runs.
 */
#include "qntrcli/treasury/uFPAhorroMutual.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>

TdlgFPAhorroMutual::TdlgFPAhorroMutual(QWidget* owner)
    : TdlgFPEfectivo(owner)
    , lbSaldoConfirm(CreateComponent<TLabel>(QStringLiteral("lbSaldoConfirm"), QString(), ClientArea()))
    , edSaldoConfirm(CreateComponent<TCurrencyEdit>(QStringLiteral("edSaldoConfirm"), ClientArea()))
{
    edSaldoConfirm->setReadOnly(true);
    Rows()->insertRow(1, lbSaldoConfirm, edSaldoConfirm);
    // The balance is read at m_serverDate, so ShowCta has to set that date before it selects an
    // account. Clearing the box when nothing is found keeps the previous account's balance from
    // staying on screen.
    frmCta->OnChange = [this](TfrmPicker&, bool Found) {
        if (Found)
            edSaldoConfirm->setText(
                FormatCurr(QStringLiteral("#,##0.00"), CtasService().GetSaldoDisponible(frmCta->CtaID(), m_serverDate)));
        else
            edSaldoConfirm->clear();
    };
}

void TdlgFPAhorroMutual::SetParams(const Variant& Params)
{
    // Calls TDataBaseDialog directly because the positions differ in this dialog: 4 is the
    // business object and the amount comes in 6.
    TDataBaseDialog::SetParams(Params);
    m_prcID = IntParam(Params, 2, -1);
    m_ctaTipoID = IntParam(Params, 3, -1);
    m_bzoID = IntParam(Params, 4, -1);
    m_id = IntParam(Params, 5, -1);
    m_importe = CurrencyParam(Params, 6);
    m_ctaDstID = 0;
    m_caption = TextParam(Params, 7);
}

void TdlgFPAhorroMutual::ShowCta()
{
    m_serverDate = MD().GetServerDate();
    lbSaldoConfirm->setText(QStringLiteral("Saldo disponible en cuenta al %1 :")
                                .arg(FormatDateTime(formatSettings().shortDateFormat, m_serverDate)));
    frmCta->SetCtaTipoFilter(m_ctaTipoID);
    frmCta->SetEntID(m_id);
    // A member's account is not assigned to the clerk's computer.
    frmCta->SetCheckPerm(false);
    if (Mode() == dmInsert) {
        // A result of 0 or less leaves the picker without a preselected account, and the clerk has
        // to choose one.
        const int account = CtasService().GetCtaEntidadUnica(m_bzoID, m_id, frmCta->CtaTipoFilter(), false);
        if (account > 0)
            frmCta->SetCtaID(account);
    } else if (Mode() == dmEdit) {
        // The account is locked in an edit, so the duplicate check in PostData is only needed on
        // insert.
        frmCta->SetCtaID(DataSet()->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
        frmCta->SetReadOnly(true);
    }
}

void TdlgFPAhorroMutual::BeforeShow()
{
    SetCaption(m_caption.isEmpty() ? QStringLiteral("Ahorro Mutual") : m_caption);
    TdlgFPEfectivo::BeforeShow();
}

void TdlgFPAhorroMutual::PostData()
{
    TFBClientDataSet& value = *DataSet();
    if (frmCta->IsEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta."));
    // The entity comes from the account picked, not from the m_id parameter.
    value.FieldByName(QStringLiteral("ENTIDAD_ID"))->SetAsInteger(frmCta->GetCuentas().ID);
    if (Mode() == dmInsert) {
        // One withdrawal per account and voucher: the posted rows are the others.
        TClientDataSet others;
        // The clone has its own cursor over the same rows, so the walk does not move the dialog's
        // row.
        others.CloneCursor(&value, true);
        for (others.First(); !others.Eof(); others.Next()) {
            // All three columns must match. With a posted row of type 16, operation 2 and account
            // 120, a new row on 120 is refused, while one on 121 goes through.
            if (others.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() == 16
                && others.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->AsInteger() == 2
                && others.FieldByName(QStringLiteral("CTA_ID"))->AsInteger() == frmCta->CtaID())
                RaiseCliError(
                    QStringLiteral("Ya ha cargado un movimiento de egreso en esta cuenta [%1]").arg(frmCta->Cuenta()));
        }
    }
    TdlgFPEfectivo::PostData();
}

#include "moc_uFPAhorroMutual.cpp"
