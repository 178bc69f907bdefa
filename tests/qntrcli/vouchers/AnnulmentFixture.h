/*
 * Prepares a logged-in session, the data modules and voucher rows for tests that depend on the
 * user's groups. Login has to come first, then the modules, then the session is handed to them.
 * Vouchers and footer rows are written straight to the tables, so a test starts from exactly the
 * amounts and states it asks for.
 */
#pragma once

#include "VoucherEngineFixture.h"
#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "server/CoreSchema.h"
#include "vcl/WidgetTestSupport.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

// Vouchers of March 2026 on the demo database, the session's user in the
// annulment group (8) on both sides unless a test logs in again.
class AnnulmentFixture : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        loginWithGroups({1, 2, 8});
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        // The journal entries a voucher has are the accounting module's.
        mdb.reset(CreateDataModule<TMDB>(nullptr));
        // Needed although the login already made this call: the three modules above did not exist
        // then.
        md->SetSessionOnModules();
        client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }
    void TearDown() override
    {
        // The modules go in reverse order of creation, and before the base fixture is torn down.
        mdb.reset();
        mdn.reset();
        mdq.reset();
        VoucherEngineFixture::TearDown();
    }

    // Sets the groups in the user's row and in the client's session, which must agree. The row is
    // updated before CallLogin so that the login finds the new groups. The client's set is emptied
    // before its bits are set, so a second login with fewer groups keeps none of the earlier ones.
    void loginWithGroups(std::initializer_list<int> groups)
    {
        exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet(groups)});
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        ::UserSession().Grupos = TGroupSet();
        for (int group : groups)
            ActivateBit(group, ::UserSession().Grupos);
        md->SetSessionOnModules();
    }

    // Adds a voucher of the fixture's client dated 2026-03-10, with its whole 121 still owed, and
    // returns its key. The type is taken from the definition, which is why that key is bound
    // twice.
    int insert(int definition, int number, int state = 1, const QString& discrimina = u"S"_qs)
    {
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, CBTE_PTOVTA, CBTE_NRO, "
             "CBTE_LETRA, IMPORTE, SALDO, USR_ID, DISCRIMINA_IVA) VALUES (?, (SELECT CBTETIPO_ID FROM CBTE_DEF "
             "WHERE CBTEDEF_ID = ?), ?, ?, '2026-03-10', 5, ?, 'A', 121, 121, ?, ?)"_qs,
             {definition, definition, state, client, number, ::UserSession().UsrID, discrimina});
        // The highest key is the new voucher's as long as keys ascend and nothing else inserts in
        // between.
        return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt();
    }

    // A bzo of 0 is stored as NULL, not as zero. For example, footerRow(id, 2, 21, 100) writes
    // "Fila 2" with amount 21, base 100, tax 0 and no BZO_ID.
    void footerRow(int cbteId, int order, double importe, double base, int bzo = 0, double tax = 0)
    {
        exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, BZO_ID, IMPORTE, BASE_IMPONIBLE, MONTO_IMPTO) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
             {cbteId, order, u"Fila %1"_qs.arg(order), bzo == 0 ? QVariant() : QVariant(bzo), importe, base, tax});
    }

    // The keys the list holds, in ascending order.
    static QList<int> listedKeys(TFBClientDataSet& list)
    {
        QList<int> keys;
        for (list.First(); !list.Eof(); list.Next())
            keys.append(list.FieldByName(u"CBTE_ID"_qs)->AsInteger());
        // Sorting frees the comparison from the order in which the list shows its rows.
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // The message of what the action raised, empty when nothing.
    static QString errorOf(const std::function<void()>& action)
    {
        try {
            // Only Exception and its descendants become text; anything else thrown goes on to the
            // test framework.
            action();
        } catch (const Exception& e) {
            return e.message();
        }
        return {};
    }

    // Read from the table, so it shows what was stored and not what an open dataset still holds.
    int state(int cbteId) { return scalar(u"SELECT CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(); }

    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDN> mdn;
    std::unique_ptr<TMDB> mdb;
    RecordingMessageBoxes boxes;
    int client = 0;
};
