#pragma once

#include "ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/services/uCliCbteLiquidacion.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"

#include <QTest>

#include <memory>

// The demo's agreement of digital payment ("Consejo de Educación"), whose
// members A000091 to A000093 owe the fees of June to August 2024 and the
// first also two loans of three instalments, liquidated for August 2024 at
// a computer with the demo's books. The dialog is shown without its own
// modal loop, as the browser opens it.
class LiquidationFixture : public ClientNeighboursFixture
{
public:
    class OpenLiquidacion : public TdlgCliCbteLiquidacion
    {
    public:
        using TdlgCliCbteLiquidacion::TdlgCliCbteLiquidacion;

        void open()
        {
            SetParams(Variant::arrayOf({int(dmInsert), 0, 53}));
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

protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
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
        setWorkDate(2024, 8, 20);
        agreement = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_DSCR LIKE 'Consejo de Educación%'"_qs).toInt();
        dialog = CreateUnownedForm<OpenLiquidacion>();
    }

    void TearDown() override
    {
        dialog.reset();
        mdr.reset();
        mdq.reset();
        ClientNeighboursFixture::TearDown();
    }

public:
    using ClientNeighboursFixture::exec;
    using ClientNeighboursFixture::scalar;

    static void pick(TLookupComboBox* box, const Variant& key)
    {
        box->SetEditValue(key);
        emit box->activated(box->currentIndex());
    }

    int member(const char* code) const
    {
        return scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = ?"_qs, {QString::fromLatin1(code)}).toInt();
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

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    TFormPtr<OpenLiquidacion> dialog;
    int agreement = 0;
};
