#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "report/uDBReport.h"
#include "vcl/ModalResult.h"

#include <QTest>

#include <memory>

// The member savings vouchers on the demo: member A000001's savings account
// holds 250,000.00 since 1 October 2026 and A000002's runs 15,000.00 into
// overdraft; the session works on 1 December 2026 at a computer with the
// demo's books. Reports shown are recorded instead of previewed.
template <class Dialog>
class SavingsVoucherFixture : public ClientNeighboursFixture
{
public:
    // The dialog as the menu opens it, without its own modal loop.
    class Open : public Dialog
    {
    public:
        using Dialog::Dialog;

        void open(int prcID, int ctaID = -1)
        {
            this->SetParams(Variant::arrayOf({int(dmInsert), 1, prcID, ctaID}));
            this->InitForm();
            this->BeforeShow();
            this->show();
            this->activateWindow();
            QTest::qWaitForWindowActive(this);
        }
        void ok()
        {
            this->acOk()->Execute();
            if (this->ModalResult() == mrOk)
                this->done(mrOk);
        }
        void finish()
        {
            this->hide();
            this->AfterShow();
        }
    };

protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        setWorkDate(2026, 12, 1);
        ParamSys().CA_OperaDescubierto = false;
        ParamSys().MonedaBase = 1;
        mdr->ReportOutput = [this](TDBReport& report) { reports.append(report.ReportID()); };
        account = savings(u"A000001"_qs);
        overdraftAccount = savings(u"A000002"_qs);
    }

    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        ParamSys().CA_OperaDescubierto = false;
        mdr.reset();
        ClientNeighboursFixture::TearDown();
    }

public:
    using ClientNeighboursFixture::exec;
    using ClientNeighboursFixture::scalar;

    int savings(const QString& member) const
    {
        return scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 302 AND CTA_EST_ID = 1 AND ID = "
                      "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?)"_qs,
                      {member})
            .toInt();
    }

    // OK, confirmed; the refusal's text, or the last box shown after the
    // confirmation, empty when none.
    QString pressOk()
    {
        const qsizetype before = boxes.boxes.size();
        try {
            dialog->ok();
        } catch (const EAbort&) {
            return u"(abort)"_qs;
        } catch (const Exception& error) {
            return error.message();
        }
        for (qsizetype i = boxes.boxes.size() - 1; i >= before; --i)
            if (!boxes.boxes[i].text.startsWith(u"Confirma la emisión"_qs))
                return boxes.boxes[i].text;
        return QString();
    }

    // A dialog of its own for the process, opened as the menu or the browser does.
    void reopen(int prcID, int ctaID = -1)
    {
        if (dialog)
            dialog->finish();
        dialog = CreateUnownedForm<Open>();
        dialog->open(prcID, ctaID);
    }

    // The vouchers of the process saved so far.
    int saved(int prcID) const
    {
        return scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                      "WHERE d.PRC_ID = ?"_qs,
                      {prcID})
            .toInt();
    }

    // The account's balance of live movements, as the server stores them.
    Currency balance(int ctaID) const
    {
        const QVariant in = scalar(u"SELECT COALESCE(SUM(IMPORTE), 0) FROM CTASMOV WHERE CTA_ID = ? AND "
                                   "CTAMOV_OPER_ID = 1 AND CTAMOV_EST_ID NOT IN (0, 4)"_qs,
                                   {ctaID});
        const QVariant out = scalar(u"SELECT COALESCE(SUM(IMPORTE), 0) FROM CTASMOV WHERE CTA_ID = ? AND "
                                    "CTAMOV_OPER_ID = 2 AND CTAMOV_EST_ID NOT IN (0, 4)"_qs,
                                    {ctaID});
        return Currency::parse(in.toString()) - Currency::parse(out.toString());
    }

    std::unique_ptr<TMDR> mdr;
    TFormPtr<Open> dialog;
    QList<int> reports;
    int account = 0;
    int overdraftAccount = 0;
};
