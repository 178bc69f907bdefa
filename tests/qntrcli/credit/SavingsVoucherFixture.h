#pragma once

#include "SavingsFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

// A savings voucher dialog of the demo, opened as the menu or the browser opens it.
template <class Dialog>
class SavingsVoucherFixture : public SavingsFixture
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
            ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
                << "the dialog did not become active";
        }
        void ok()
        {
            this->acOk()->Execute();
            endLoop();
        }
        // Shown without its own loop, the dialog saves as its loop would end.
        void endLoop()
        {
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
    void TearDown() override
    {
        if (dialog)
            dialog->finish();
        dialog.reset();
        SavingsFixture::TearDown();
    }

public:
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

    TFormPtr<Open> dialog;
};
