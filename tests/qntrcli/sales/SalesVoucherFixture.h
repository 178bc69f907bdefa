#pragma once

#include "qntrcli/vouchers/VoucherEngineFixture.h"
#include "vcl/WidgetTestSupport.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"

#include <QString>

#include <memory>

// A voucher dialog as the menu opens it, shown without its own modal loop so
// that the dialogs it opens can be driven.
template <class Dialog>
class OpenVoucher : public Dialog
{
public:
    using Dialog::Dialog;

    void open(int prcID) { openWith(Variant::arrayOf({int(dmInsert), 1, prcID})); }
    void openWith(const Variant& params)
    {
        this->SetParams(params);
        this->InitForm();
        this->BeforeShow();
        this->show();
    }
    // OK as the modal loop would end it.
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

// The sales vouchers on the in-process server over a copy of the demo
// database, with the article frame, the values frame and message boxes recorded.
class SalesVoucherFixture : public VoucherEngineFixture
{
protected:
    static constexpr int Mate = 1;
    static constexpr int Celular = 2;
    static constexpr int Yerba = 4;
    static constexpr int DepositoCentral = 1;

    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterArticleFrameServices();
        ParamSys().IIBB_PercepEnabled = false;
        ParamSys().CliGenID = scalar(u"SELECT VALOR FROM PARAM_SYS WHERE PARAM = 'CliGenID'"_qs).toInt();
        shop = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
        consumer = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000002'"_qs).toInt();
    }
    void TearDown() override
    {
        mda.reset();
        VoucherEngineFixture::TearDown();
    }

    // Opens a new voucher of the class for the process and lets act work on it.
    template <class Dialog, class Act>
    void run(int prcID, Act act)
    {
        auto dialog = CreateUnownedForm<OpenVoucher<Dialog>>();
        dialog->open(prcID);
        act(*dialog);
        dialog->finish();
    }

    // OK on the voucher; the text of the refusal or of the last box shown, empty when none.
    template <class Dialog>
    QString pressOk(OpenVoucher<Dialog>& shown)
    {
        const qsizetype before = boxes.boxes.size();
        try {
            shown.ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    template <class Dialog>
    static void chooseCondVta(Dialog& shown, int condVta)
    {
        shown.cbCondVta->SetEditValue(condVta);
        shown.cbCondVtaPropertiesEditValueChanged();
    }

    double stock(int artID, int depID) const
    {
        return scalar(u"SELECT COALESCE(SUM(CANT_MOV), 0) FROM STOCK_MOV WHERE ART_ID = ? AND DEP_ID = ?"_qs,
                      {artID, depID})
            .toDouble();
    }
    int lastCbteID() const { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt(); }

    static Currency money(const char* text) { return Currency::parse(QString::fromLatin1(text)); }
    static Currency amount(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name))->AsCurrency();
    }

    std::unique_ptr<TMDA> mda;
    RecordingMessageBoxes boxes;
    int shop = 0;
    int consumer = 0;
};
