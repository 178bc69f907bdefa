#pragma once

#include "qntrcli/services/ClientNeighboursFixture.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/treasury/TreasuryServices.h"
#include "report/uDBReport.h"

#include <memory>

// The member savings on the demo: member A000001's savings account holds
// 250,000.00 since 1 October 2026 and A000002's runs 15,000.00 into
// overdraft; the session works on 1 December 2026 at a computer with the
// demo's books. Reports shown are recorded instead of previewed.
class SavingsFixture : public ClientNeighboursFixture
{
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
        setWorkDate(2026, 12, 1);
        ParamSys().CA_OperaDescubierto = false;
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyDecimals = 2;
        mdr->ReportOutput = [this](TDBReport& report) { reports.append(report.ReportID()); };
        account = savings(u"A000001"_qs);
        overdraftAccount = savings(u"A000002"_qs);
    }

    void TearDown() override
    {
        ParamSys().CA_OperaDescubierto = false;
        mdr.reset();
        mdq.reset();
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

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    QList<int> reports;
    int account = 0;
    int overdraftAccount = 0;
};
