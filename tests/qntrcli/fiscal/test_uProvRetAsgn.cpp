/*
 * Checks the list of withholdings that apply to one provider's order, held in mdo->tbProvRet. The
 * fixture stores two assignments of the same definition in different years, the list is loaded for
 * a date, and the dialog then edits that same dataset. Comparing the list before and after shows
 * whether Cancel really restored it.
 */
#include "qntrcli/fiscal/uProvRetAsgn.h"
#include "qntrcli/fiscal/uProvRetAsgnDet.h"
#include "qntrcli/fiscal/uFrameRetencion.h"

#include "WithholdingsFixture.h"
#include "common/DateTime.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/Actions.h"
#include "vcl/TextEdits.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace ProvRetAsgnTests {

class ProvRetAsgnTest : public WithholdingsFixture
{
protected:
    void SetUp() override
    {
        WithholdingsFixture::SetUp();
        if (HasFatalFailure())
            return;
        provider = stored(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toInt();
        retention = stored(u"SELECT r.RET_ID FROM RETENCIONES r JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
                           "WHERE a.COD_ART = 'RGAN94'"_qs)
                        .toInt();
        // Both ids are checked before the statements below delete and insert rows with them.
        ASSERT_GT(provider, 0);
        ASSERT_GT(retention, 0);
        // Only the assignments each test makes.
        exec(u"DELETE FROM PROV_RET WHERE PROV_ID = ?"_qs, {provider});
        // Of the two periods, only 2026 contains the date the test asks for, 1 June 2026; the 2020
        // one must be filtered out.
        exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) VALUES (?, ?, 'S', ?, ?)"_qs,
             {provider, retention, u"2026-01-01"_qs, u"2026-12-31"_qs});
        exec(u"INSERT INTO PROV_RET (PROV_ID, RET_ID, ACTIVA, FEC_INI, FEC_FIN) VALUES (?, ?, 'S', ?, ?)"_qs,
             {provider, retention, u"2020-01-01"_qs, u"2020-12-31"_qs});
    }

    QStringList listed() const
    {
        QStringList rows;
        TClientDataSet copy;
        // The rows are walked on a cloned cursor, so listing them doesn't move the current row of
        // tbProvRet, which the test and the dialog rely on.
        copy.CloneCursor(mdo->tbProvRet, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            rows << copy.FieldByName(u"COD_RET"_qs)->AsString() + u'/' + copy.FieldByName(u"IS_AUTO"_qs)->AsString();
        return rows;
    }

    int provider = 0;
    int retention = 0;
};

// The order's list holds the assignments valid at its date with their
// definitions; a definition already in it is refused; Cancel undoes every
// addition and deletion.
TEST_F(ProvRetAsgnTest, TheOrdersListRefusesARepeatAndCancelRestoresIt)
{
    // Loads the list the dialog will work on, so it must come before ShowProvRet. Two assignments
    // are stored, but one entry is expected.
    mdo->OpenProvRetVigentes(provider, TDateTime::encodeDate(2026, 6, 1));
    ASSERT_EQ(listed(), QStringList{u"RGAN94/S"_qs});
    EXPECT_EQ(mdo->tbProvRet->FieldByName(u"PORC_NI"_qs)->AsCurrency(), Currency::parse(u"28"));
    const QStringList before = listed();
    driveModal<TdlgProvRetAsgn>(
        [&] { TdlgProvRetAsgn::ShowProvRet(0, provider, true, TDateTime::encodeDate(2026, 6, 1), u"[P1] Proveedor"_qs); },
        [&](TdlgProvRetAsgn& dialog) {
            EXPECT_EQ(dialog.lbRzSoc->text(), u"[P1] Proveedor"_qs);
            driveModal<TdlgProvRetAsgnDet>([&] { dialog.acInsRet->Execute(); }, [&](TdlgProvRetAsgnDet& det) {
                typeInto(det.frmRet->edCodRet(), u"RGAN94"_qs);
                pressEnter(det.frmRet->edCodRet());
                // Makes sure the code was resolved, so that the refusal below is about the repeat
                // and not about a missing withholding.
                ASSERT_EQ(det.frmRet->RetID(), retention);
                det.acOk()->Execute();
                EXPECT_TRUE(det.isVisible());
                EXPECT_EQ(boxTexts().value(0),
                          u"El código de retención [Retención Ganancias - Locaciones de obra] ya ha sido configurado "
                          "para esta operación."_qs);
                det.acCancel()->Execute();
            });
            // The refused addition left the single original row, so one deletion empties the list.
            dialog.acDelRet->Execute();
            EXPECT_TRUE(listed().isEmpty());
            dialog.acCancel()->Execute();
        });
    // Cancel must bring back the deleted row, even though the list was already seen empty.
    EXPECT_EQ(listed(), before);
}

} // namespace ProvRetAsgnTests
