#pragma once

#include "SavingsFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/ModalResult.h"

#include <QTest>

// The demo's fixed-term accounts: member A000002's holds a certificate of
// 100,000.00 matured on 2026-11-02 (its first interest paid) and one of
// 50,000.00 due on 2027-01-15; the session works on 2026-12-01 (a Tuesday).
class FixedTermFixture : public SavingsFixture
{
protected:
    void SetUp() override
    {
        SavingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        md->SetSessionOnModules();
        fixedTerm = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 303 AND ID = "
                           "(SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002')"_qs)
                        .toInt();
    }

    void TearDown() override
    {
        mdl.reset();
        SavingsFixture::TearDown();
    }

public:
    // A voucher dialog opened with its parameters, without its own modal loop.
    template <class Dialog>
    class Open : public Dialog
    {
    public:
        using Dialog::Dialog;

        void open(const VariantArray& params)
        {
            this->SetParams(Variant(params));
            this->InitForm();
            this->BeforeShow();
            this->show();
            this->activateWindow();
            [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(this);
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

    // Runs an action; the refusal's text, or the last box it showed, empty when none.
    QString outcome(const std::function<void()>& action)
    {
        const qsizetype before = boxes.boxes.size();
        try {
            action();
        } catch (const EAbort&) {
        } catch (const Exception& error) {
            return error.message();
        }
        for (qsizetype i = boxes.boxes.size() - 1; i >= before; --i)
            if (!boxes.boxes[i].text.startsWith(u"Confirma la emisión"_qs))
                return boxes.boxes[i].text;
        return QString();
    }

    std::unique_ptr<TMDL> mdl;
    int fixedTerm = 0;
};
