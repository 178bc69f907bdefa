/*
 * Prepares the bank tests: five more data modules on top of the base fixture, a computer named PC,
 * a fixed work date and the account ids the tests use. SetUp builds from base to derived and
 * TearDown goes backwards, restoring the work date of the global user session. OpenDialog then
 * takes a real dialog through its opener's steps without blocking, so a test can fill it in, press
 * OK through ok() and read a refusal as text.
 */
#pragma once

#include "TreasuryFixture.h"
#include "common/Exceptions.h"
#include "common/qnBitsMngr.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/stock/ArticleFrameServices.h"
#include "report/uDBReport.h"
#include "server/CoreSchema.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/WidgetTestSupport.h"

#include <QTest>

#include <memory>

// The bank side of the demo: the company's two accounts at Banco Nación
// ("1234/5", opened 10 January 2024, and "9876/1") with their cheque
// books and the cheques waiting in the bank. The session works on 1 December 2026 at a computer
// with the demo's books; reports are recorded, not shown.
class BankFixture : public TreasuryFixture
{
protected:
    void SetUp() override
    {
        TreasuryFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // here before modules are built on a half-ready base.
        if (HasFatalFailure())
            return;
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mds.reset(CreateDataModule<TMDS>(nullptr));
        mdq.reset(CreateDataModule<TMDQ>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        mdn.reset(CreateDataModule<TMDN>(nullptr));
        // The base SetUp made this call before these five modules existed, so it is repeated for
        // them.
        md->SetSessionOnModules();
        RegisterArticleFrameServices();
        exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) SELECT 'PC', 'Puesto de prueba' "
             "WHERE NOT EXISTS (SELECT 1 FROM PCS WHERE PC_NOMBRE = 'PC')"_qs);
        // Gives PC the same rows as PC-CAJA-1. The PC row must be in place by now, since its PC_ID
        // is looked up by name.
        exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
             "SELECT (SELECT PC_ID FROM PCS WHERE PC_NOMBRE = 'PC'), a.USR_ID, a.TAL_ID, a.CBTEDEF_ID, a.DEFECTO "
             "FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE p.PC_NOMBRE = 'PC-CAJA-1' "
             "ORDER BY a.PC_USR_TAL_ID"_qs);
        UserSession().LoginInfo.ComputerName = u"PC"_qs;
        m_savedWorkDate = UserSession().WorkDate;
        UserSession().WorkDate = TDateTime::encodeDate(2026, 12, 1);
        ParamSys().CurrencyDecimals = 2;
        // The callback holds this fixture's address, so mdr has to go first; TearDown releases it
        // while the fixture still exists.
        mdr->ReportOutput = [this](TDBReport& report) { reports.append(report.ReportID()); };
        bank = bankAccount(u"1234/5"_qs);
        secondBank = bankAccount(u"9876/1"_qs);
        box = cashBox(u"1"_qs);
    }

    void TearDown() override
    {
        UserSession().WorkDate = m_savedWorkDate;
        mdn.reset();
        mdr.reset();
        mdq.reset();
        mds.reset();
        mda.reset();
        TreasuryFixture::TearDown();
    }

public:
    using TreasuryFixture::exec;
    using TreasuryFixture::scalar;

    int bankAccount(const QString& number) const
    {
        return scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 4 AND NRO_CTA = ?"_qs, {number}).toInt();
    }

    // The vouchers of the process saved so far.
    int saved(int prcID) const
    {
        // The process belongs to the voucher's definition, hence the join. No state is filtered
        // and the demo may already have such vouchers, so a test compares with a count taken
        // beforehand.
        return scalar(u"SELECT COUNT(*) FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID WHERE d.PRC_ID = ?"_qs,
                      {prcID})
            .toInt();
    }

    int lastCbte() const { return scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toInt(); }

    static void setField(TFBClientDataSet& rows, const char* name, const Variant& value)
    {
        // The row is left in edit mode; a caller that needs it posted does so afterwards.
        if (!rows.IsEditing())
            rows.Edit();
        rows.FieldByName(QString::fromLatin1(name))->SetValue(value);
    }

    static Variant date(int year, int month, int day) { return TDateTime::encodeDate(year, month, day); }

    // The clerk logged in again with these groups, on the server and in the session.
    void loginWithGroups(std::initializer_list<int> groups)
    {
        exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet(groups)});
        const Variant info = Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC"_qs, u"127.0.0.1"_qs});
        ::UserSession().SID = md->CallLogin(u"admin"_qs, AdminPassword, info)[0].toString();
        ::UserSession().Grupos = TGroupSet();
        // Grupos was emptied first, so {1, 2, 8} leaves just those three bits set.
        for (int group : groups)
            ActivateBit(group, ::UserSession().Grupos);
        // Has to follow the login, because the modules need the new SID.
        md->SetSessionOnModules();
    }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDS> mds;
    std::unique_ptr<TMDQ> mdq;
    std::unique_ptr<TMDR> mdr;
    std::unique_ptr<TMDN> mdn;
    QList<int> reports;
    int bank = 0;
    int secondBank = 0;
    int box = 0;

private:
    TDateTime m_savedWorkDate;
};

// A voucher dialog as its opener runs it, without its own modal loop.
template <class Dialog>
class OpenDialog : public Dialog
{
public:
    using Dialog::Dialog;

    void open(const Variant& params)
    {
        this->SetParams(params);
        this->InitForm();
        this->BeforeShow();
        this->show();
        this->activateWindow();
        // On failure this returns from open() only; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(this, WidgetTestSupport::SafetyLimitMs))
            << "the dialog did not become active";
    }
    void finish()
    {
        this->hide();
        this->AfterShow();
    }
    // OK as the clerk presses it: the refusal's text (shown in an error box
    // or raised), "(abort)" for a silent abort, empty once saved.
    QString ok()
    {
        auto* boxes = dynamic_cast<RecordingMessageBoxes*>(&MessageBoxes());
        // Boxes of earlier calls lie below this index: with 2 already recorded, new ones start at
        // 2 and the backward search stops there.
        const qsizetype before = boxes ? boxes->boxes.size() : 0;
        try {
            this->acOk()->Execute();
            if (this->ModalResult() == mrOk)
                this->done(mrOk);
        } catch (const EAbort&) {
            // Caught ahead of Exception, because in the VCL an EAbort is an Exception too.
            return QStringLiteral("(abort)");
        } catch (const Exception& error) {
            return error.message();
        }
        if (boxes)
            for (qsizetype i = boxes->boxes.size() - 1; i >= before; --i)
                if (boxes->boxes[i].type == TMsgDlgType::mtError)
                    return boxes->boxes[i].text;
        // Also reached when a question was answered No, since only error boxes count; tests check
        // saved() as well to know whether a voucher was stored.
        return QString();
    }
};

template <class Dialog>
using OpenDialogPtr = TFormPtr<OpenDialog<Dialog>>;
