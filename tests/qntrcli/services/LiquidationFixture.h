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
#include "vcl/WidgetTestSupport.h"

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
            ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
                << "the dialog did not become active";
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
        // The liquidation book prints here as it does at the cash desk.
        exec(u"INSERT INTO PCUSRTAL_REPSYS (REP_SYS_ID, PC_USR_TAL_ID, NRO_ORDEN, OPC_IMP_ID, CANT_COPIAS, MAIL_OPC_ID) "
             "SELECT r.REP_SYS_ID, b.PC_USR_TAL_ID, r.NRO_ORDEN, r.OPC_IMP_ID, r.CANT_COPIAS, r.MAIL_OPC_ID "
             "FROM PC_USR_TAL b JOIN PCS pb ON pb.PC_ID = b.PC_ID AND pb.PC_NOMBRE = 'PC' "
             "JOIN PC_USR_TAL a ON a.USR_ID = b.USR_ID AND a.TAL_ID = b.TAL_ID AND a.CBTEDEF_ID = b.CBTEDEF_ID "
             "JOIN PCS pa ON pa.PC_ID = a.PC_ID AND pa.PC_NOMBRE = 'PC-CAJA-1' "
             "JOIN PCUSRTAL_REPSYS r ON r.PC_USR_TAL_ID = a.PC_USR_TAL_ID WHERE b.CBTEDEF_ID = 48"_qs);
        mdr->TemplateOutput = [this](TDBReport&, int, bool) {
            TClientDataSet& rows = *mdr->DataSetByName(u"tbCliCbteLiqDet"_qs);
            printedRows.append(rows.Active() ? rows.RecordCount() : -1);
        };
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

    // A saved liquidation of the agreement in State, asking each member named
    // for its fees; its CBTE_ID.
    int insertLiquidation(const QStringList& Codes, int State = 11) const
    {
        const int id = scalar(u"SELECT COALESCE(MAX(CBTE_ID), 0) + 1 FROM CBTES"_qs).toInt();
        exec(u"INSERT INTO CBTES (CBTE_ID, CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, CONV_CLI_ID, "
             "USR_ID) SELECT ?, 48, 5, ?, ID, '2024-08-20', 0, CONV_ID, (SELECT MIN(USR_ID) FROM USUARIOS) "
             "FROM CONVENIOS WHERE CONV_ID = ?"_qs,
             {id, State, agreement});
        for (const QString& code : Codes)
            exec(u"INSERT INTO CBTE_LIQ (CBTE_ID, CBTE_CANCEL_ID, SALDO_CBTE, IMPORTE) SELECT ?, C.CBTE_ID, C.SALDO, "
                 "C.SALDO FROM CBTES C JOIN CLIENTES L ON L.CLI_ID = C.ID WHERE L.COD_CLI = ? AND C.CBTEDEF_ID = 9"_qs,
                 {id, code});
        return id;
    }

    // The demo members' bank account keys.
    static QString cbu(const QString& Code)
    {
        return Code == u"A000091"   ? u"0110599520000001234561"_qs
               : Code == u"A000092" ? u"0110599520000001234578"_qs
                                    : u"0720012345000009876543"_qs;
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
    // The liquidation rows of each template printed.
    QList<int> printedRows;
    int agreement = 0;
};
