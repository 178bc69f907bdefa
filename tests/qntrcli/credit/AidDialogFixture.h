#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/services/ConvenioFrameServices.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <memory>

// An aid dialog as the menu opens it, shown without its own modal loop:
// insert mode, continued insertion, the process.
template <class Dialog>
class OpenAid : public Dialog
{
public:
    using Dialog::Dialog;

    void open(int prcID, const Variant& extra = Variant())
    {
        openWith(extra.isEmptyOrNull() ? Variant::arrayOf({int(dmInsert), 1, prcID})
                                       : Variant::arrayOf({int(dmInsert), 0, prcID, extra}));
    }
    // The whole parameter list as a caller of the dialog's own opener gives it.
    void openWith(const Variant& params)
    {
        this->SetParams(params);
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
        if (this->ModalResult() == mrOk)
            this->done(mrOk);
    }
    void finish()
    {
        this->hide();
        this->AfterShow();
    }
};

// The aids on the demo: member A000002, the session at a computer with the
// demo's books.
class AidDialogFixture : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        RegisterConvenioFrameServices();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
    }

    void TearDown() override
    {
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

public:
    using ClientNeighboursFixture::exec;
    using ClientNeighboursFixture::scalar;

    static void pick(TLookupComboBox* box, int key)
    {
        box->SetEditValue(key);
        emit box->activated(box->currentIndex());
    }

    // OK on a shown dialog; the refusal's text, or the last box shown, empty
    // when none.
    template <class Dialog>
    QString pressOk(OpenAid<Dialog>& dialog)
    {
        const qsizetype before = boxes.boxes.size();
        try {
            dialog.ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    int vouchers() const { return scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(); }
    int lastOf(int definition) const
    {
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    }
    // A figure of the saved set: Sql over the vouchers related to the saved
    // one by the relation class, as %1 of "SELECT %1 FROM (...) q".
    QVariant setFigure(const QString& figure, int saved, int relation) const
    {
        return scalar(u"SELECT %1 FROM (SELECT c.* FROM CBTES c JOIN CBTE_CBTE r ON r.CBTE_ID = c.CBTE_ID "
                      "WHERE r.CBTE_REL_ID = ? AND r.CBTEREL_CLASIF_ID = ? ORDER BY c.CBTE_NRO) q"_qs.arg(figure),
                      {saved, relation});
    }

    std::unique_ptr<TMDQ> mdq;
    int member = 0;
};
