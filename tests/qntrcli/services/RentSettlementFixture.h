/*
 * Sets up a session at a computer named PC, which receives a copy of the voucher books of
 * PC-CAJA-1, and provides a wrapper that drives a dialog without blocking the test. A test calls
 * open, works on the controls, presses ok and reads the text it returns, then calls finish, which
 * runs the step that follows a modal loop. The data modules live from SetUp to TearDown.
 */
#pragma once

#include "ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <memory>

// The demo's rentals at a computer with the demo's books, on 20 November
// 2026: flat A of Córdoba 1250 rented the whole month, flat B from the 16th.
class RentSettlementFixture : public ClientNeighboursFixture
{
public:
    // A dialog as its opener runs it, without its own modal loop.
    template <class Dialog>
    class Open : public Dialog
    {
    public:
        using Dialog::Dialog;

        void open(const Variant& params)
        {
            // The calls go through this because Dialog is a template parameter, and members of
            // such a base are not found by their plain name.
            this->SetParams(params);
            this->InitForm();
            this->BeforeShow();
            this->show();
            this->activateWindow();
            // A failed ASSERT leaves open but not the test that called it, so the caller goes on
            // unless it checks for a fatal failure.
            ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
                << "the dialog did not become active";
        }
        void finish()
        {
            this->hide();
            this->AfterShow();
        }
        // OK as the clerk presses it: the refusal's text, "(abort)" for a
        // silent stop, empty once saved.
        QString ok()
        {
            auto* boxes = dynamic_cast<RecordingMessageBoxes*>(&MessageBoxes());
            // Boxes shown earlier are not this press's answer. With 2 before and 4 after, the loop
            // below looks at indexes 3 and 2, newest first.
            const qsizetype before = boxes ? boxes->boxes.size() : 0;
            try {
                this->acOk()->Execute();
                if (this->ModalResult() == mrOk)
                    this->done(mrOk);
            } catch (const EAbort&) {
                // Handled ahead of Exception, so that a silent stop is not reported as a refusal
                // with a text.
                return QStringLiteral("(abort)");
            } catch (const Exception& error) {
                return error.message();
            }
            if (boxes)
                for (qsizetype i = boxes->boxes.size() - 1; i >= before; --i)
                    if (boxes->boxes[i].type == TMsgDlgType::mtError)
                        return boxes->boxes[i].text;
            return QString();
        }
    };

protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        // Called once the three modules exist, so that they are there when the session is handed
        // out.
        md->SetSessionOnModules();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        // The new rows are inserted in the order of the originals, so their ids keep the same
        // sequence.
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        UserSession().UsrName = u"admin"_qs;
        setWorkDate(2026, 11, 20);
    }

    void TearDown() override
    {
        // The modules go in the reverse order of their creation, before the base fixture takes
        // down what they were built on.
        mdr.reset();
        mdn.reset();
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

    int count(const QString& sql, const QVariantList& binds = {}) const { return scalar(sql, binds).toInt(); }

    // The rental liquidations saved (process 97).
    int settlements() const { return count(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = 97"_qs); }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDN> mdn;
    std::unique_ptr<TMDR> mdr;
};
