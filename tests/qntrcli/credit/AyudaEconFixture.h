#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "qntrcli/credit/uCliCbteAyudaEcon.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/uFrameCliente.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"

#include <QTest>

#include <functional>
#include <memory>

// The economic aid of process 5 on the demo: member A000002, line 2 with its
// rate in force, the session at a computer with the demo's books. The dialog
// is shown without its own modal loop, as the menu opens it.
class AyudaEconFixture : public ClientNeighboursFixture
{
public:
    class OpenAyuda : public TdlgCliCbteAyudaEcon
    {
    public:
        using TdlgCliCbteAyudaEcon::TdlgCliCbteAyudaEcon;

        void open(int solicID = -1)
        {
            SetParams(Variant::arrayOf({int(dmInsert), solicID > 0 ? 0 : 1, 5, solicID}));
            InitForm();
            BeforeShow();
            show();
            activateWindow();
            QTest::qWaitForWindowActive(this);
        }
        void ok()
        {
            acOk()->Execute();
            if (ModalResult() == mrOk)
                done(mrOk);
        }
        void finish()
        {
            hide();
            AfterShow();
        }
    };

    static constexpr int Line = 2;

protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        md->SetSessionOnModules();
        RegisterTreasuryServices();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        member = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000002'"_qs).toInt();
        dialog = CreateUnownedForm<OpenAyuda>();
    }

    void TearDown() override
    {
        dialog.reset();
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

public:
    using ClientNeighboursFixture::exec;
    using ClientNeighboursFixture::scalar;

    // Picks the member, the line and types capital and instalments as the
    // clerk does; Enter in the instalments computes.
    void fill(const QString& capital, const QString& cuotas, int line = Line)
    {
        OpenAyuda& shown = *dialog;
        shown.frmCliente->SetCliID(member);
        pick(shown.cbLineas, line);
        typeInto(shown.edImporte, capital);
        QTest::keyClick(shown.edImporte, Qt::Key_Tab);
        typeInto(shown.edCuotas, cuotas);
        QTest::keyClick(shown.edCuotas, Qt::Key_Return);
    }

    static void pick(TLookupComboBox* box, int key)
    {
        box->SetEditValue(key);
        emit box->activated(box->currentIndex());
    }

    // OK; the refusal's text, or the last box shown, empty when none.
    QString pressOk()
    {
        const qsizetype before = boxes.boxes.size();
        try {
            dialog->ok();
        } catch (const Exception& error) {
            return error.message();
        }
        return boxes.boxes.size() > before ? boxes.boxes.last().text : QString();
    }

    int vouchers() const { return scalar(u"SELECT COUNT(*) FROM CBTES"_qs).toInt(); }
    int savedAid() const { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 33"_qs).toInt(); }

    std::unique_ptr<TMDQ> mdq;
    TFormPtr<OpenAyuda> dialog;
    int member = 0;
};
