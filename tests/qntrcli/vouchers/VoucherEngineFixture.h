#pragma once

#include "qntrcli/datamodules/InProcessServerFixture.h"

#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"

#include <memory>

// The voucher engine on the in-process server's demo database: the lookup,
// objects and voucher modules, the session at a computer that has the demo
// computer's books, and Good Friday 2024 and the holidays of 1 and 2 April
// 2024 among the holidays.
class VoucherEngineFixture : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        for (const QString& holiday : {u"2024-03-29"_qs, u"2024-04-01"_qs, u"2024-04-02"_qs})
            exec(u"INSERT INTO FERIADOS (FECHA, DESCRIPCION) SELECT ?, 'Feriado' "
                 "WHERE NOT EXISTS (SELECT 1 FROM FERIADOS WHERE FECHA = ?)"_qs,
                 {holiday, holiday});
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        // Stored formulas (a due date's amount) run in the script module, as in the program.
        mds.reset(CreateDataModule<TMDS>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mds.reset();
        mdo.reset();
        mdc.reset();
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    // A property of a definition as the administrator would set it.
    void setProp(int cbteDefID, const QString& name, const QString& value)
    {
        exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
             "SELECT (SELECT MAX(BZOPROP_ID) + 1 FROM BZO_PROPS), BZO_ID, ?, ?, 'S/N', 'N' FROM BZO_PROPS "
             "WHERE PROP_NAME = 'USA_TALONARIO' AND NOT EXISTS (SELECT 1 FROM BZO_PROPS WHERE PROP_NAME = ?)"_qs,
             {name, name, name});
        exec(u"DELETE FROM BZO_PROP_DEF WHERE ID = ? AND BZOPROP_ID = (SELECT BZOPROP_ID FROM BZO_PROPS "
             "WHERE PROP_NAME = ?)"_qs,
             {cbteDefID, name});
        exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, ?, ? "
             "FROM BZO_PROPS WHERE PROP_NAME = ?"_qs,
             {cbteDefID, value, name});
    }

    static TDateTime date(int year, int month, int day) { return TDateTime::encodeDate(year, month, day); }

    std::unique_ptr<TMDL> mdl;
    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDO> mdo;
    std::unique_ptr<TMDS> mds;
};
