/*
 * Takes bank transfers from entry to storage, viewing and later editing. SetUp leaves the frame
 * open for payment orders with 500 due and type 7 selected, so a test only names the person and
 * works on the dialog through insert. Without a counterparty the destination is typed by hand,
 * while with one its default bank account is proposed and another can be picked. The last test
 * stores the value with a voucher, changes the person's account and reopens the value, to show
 * that a transfer holds its own copy of the bank data.
 */
#include "qntrcli/treasury/uFPTransfBancaria.h"

#include "ValuesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "packet/PacketCodec.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFramePerBanco.h"
#include "qntrcli/treasury/uSelectPerBco.h"
#include "qntrcli/treasury/uValTrfView.h"
#include "server/Database.h"
#include "server/vouchers/VoucherValues.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/TextEdits.h"

#include <QLabel>
#include <QTest>

namespace FPTransfBancariaTest {

// The demo's payment orders (process 134) pay by transfer out of a bank
// account; the demo provider Distribuidora del Sur has two accounts at bank
// 011, the default one with an e-mail.
class FPTransfBancariaTest : public ValuesFixture
{
protected:
    static constexpr int PaymentOrders = 134;

    void SetUp() override
    {
        ValuesFixture::SetUp();
        // ASSERT failures in the base SetUp do not stop this function by themselves, hence the
        // explicit test.
        if (HasFatalFailure())
            return;
        // MIN over no rows yields NULL, which converts to 0, so the assertion below stops the test
        // when the demo has no such account.
        bank = scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE CTA_TIPO_ID = 201"_qs).toInt();
        provider = scalar(u"SELECT PER_ID FROM PERSONAS WHERE RZ_SOC = 'Distribuidora del Sur S.A.'"_qs).toInt();
        ASSERT_GT(bank, 0);
        ASSERT_GT(provider, 0);
        // The clerk pays out of the company's bank account.
        exec(u"INSERT INTO PC_USR_CTA (USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) VALUES (?, ?, 'S', 2)"_qs,
             {UserSession().UsrID, bank});
        // The user's account is granted before this call, and the amount and type are set after
        // it, so each test starts ready to insert.
        frame->OpenData(PaymentOrders);
        frame->ImporteCbte = Currency::fromInt(500);
        selectType(7);
    }

    // Reads the current row of tbFPValores, so it is used after an insertion has left its row
    // current.
    QString value(const char* name) const
    {
        return mdc->tbFPValores->FieldByName(QString::fromLatin1(name))->AsString();
    }

    // Inserts a transfer for the person; drive acts on the dialog.
    void insert(int PerID, const std::function<void(TdlgFPTransfBancaria&)>& drive)
    {
        // The person must be set before InsertValor, because the dialog proposes the
        // counterparty's account as it opens; -1 stands for no counterparty.
        frame->PerID = PerID;
        driveModal<TdlgFPTransfBancaria>([this] { frame->InsertValor(); },
                                         [&](TdlgFPTransfBancaria& dialog) {
                                             EXPECT_EQ(dialog.frmCta->CtaID(), bank);
                                             drive(dialog);
                                         });
    }

    int bank = 0;
    int provider = 0;
};

// Each missing datum is refused alone with its text, the dialog keeping what
// was typed; an empty account type is stored as none, the manual home
// banking tick as export kind 0.
TEST_F(FPTransfBancariaTest, EachMissingDatumIsRefusedAloneAndTheTypedDataAreKept)
{
    // Each spoil function damages one datum of an otherwise complete row. Text made only of blanks
    // counts as missing, which the alias and the reason both try.
    const struct
    {
        const char* what;
        std::function<void(TFBClientDataSet&)> spoil;
        QString refusal;
    } cases[] = {
        {"date", [](TFBClientDataSet& row) { row.FieldByName(u"FECHA"_qs)->Clear(); },
         u"Debe ingresar la fecha de transferencia."_qs},
        {"CBU and alias", [](TFBClientDataSet& row) {
             row.FieldByName(u"CBU_NRO"_qs)->Clear();
             row.FieldByName(u"CBU_ALIAS"_qs)->SetAsString(u"   "_qs);
         },
         u"Debe ingresar un CBU o un Alias CBU."_qs},
        {"reason of blanks", [](TFBClientDataSet& row) { row.FieldByName(u"MOTIVO"_qs)->SetAsString(u"  "_qs); },
         u"Debe ingresar el motivo de la transferencia."_qs},
    };
    insert(-1, [&](TdlgFPTransfBancaria& dialog) {
        EXPECT_EQ(dialog.Caption(), u"Transferencia Bancaria"_qs);
        // No counterparty: the clerk types the destination by hand.
        EXPECT_FALSE(dialog.frmPerBanco->edCodBco()->isEnabled());
        EXPECT_EQ(dialog.frmPerBanco->PerBcoID(), -1);
        TFBClientDataSet& row = *dialog.DataSet();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            boxes.boxes.clear();
            // Every pass rebuilds a complete row before spoiling it, so a datum cleared by the
            // previous case cannot cause a second refusal. The alias stays empty because a CBU
            // alone is enough, and for the same reason the second case has to remove both.
            row.FieldByName(u"FECHA"_qs)->SetAsDateTime(UserSession().GetWorkDate());
            row.FieldByName(u"MOTIVO"_qs)->SetAsString(u"FAC"_qs);
            typeInto(dialog.edCbuNro, u"0110001300000123456784"_qs);
            typeInto(dialog.edCbuAlias, QString());
            c.spoil(row);
            dialog.acOk()->Execute();
            EXPECT_TRUE(dialog.isVisible());
            // The whole list is compared, so a second message in the same attempt would fail too.
            EXPECT_EQ(boxTexts(), QStringList{c.refusal});
        }
        boxes.boxes.clear();
        // The last case spoiled only the reason, while the date and CBU are still good from its
        // pass, so this is all that needs restoring.
        row.FieldByName(u"MOTIVO"_qs)->SetAsString(u"FAC"_qs);
        typeInto(dialog.edCbuAlias, u"MI.ALIAS.BANCO"_qs);
        dialog.cbCtaTipo->setFocus();
        // The emptied account type must be stored as NULL and not as an empty string, which is
        // checked after the dialog closes.
        dialog.cbCtaTipo->setEditText(QString());
        typeInto(dialog.edCtaNro, u"4455"_qs);
        dialog.chkTipoExport->setChecked(true);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(valueRows(), QStringList{u"7 %1 %2"_qs.arg(Currency::fromInt(500).toString()).arg(bank)});
    EXPECT_EQ(value("CBU_ALIAS"), u"MI.ALIAS.BANCO"_qs);
    EXPECT_EQ(value("BCO_CTA_NRO"), u"4455"_qs);
    EXPECT_TRUE(mdc->tbFPValores->FieldByName(u"BCO_CTA_TIPO"_qs)->IsNull());
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"TIPO_EXPORT"_qs)->AsInteger(), 0);
    EXPECT_TRUE(mdc->tbFPValores->FieldByName(u"CTA_DST_ID"_qs)->IsNull());
    // The destination is kept as bank data in the value's own row, with no destination account and
    // so no account rows.
    EXPECT_EQ(mdc->tbFPCtas->RecordCount(), 0);
}

// The counterparty's default account is proposed with its e-mail; picking
// the other account copies its data but keeps the e-mail, which that
// account lacks.
TEST_F(FPTransfBancariaTest, TheDefaultAccountIsProposedAndAnotherIsPickedByTheBanksCode)
{
    // The second account's id is looked up by its alias, so the test does not depend on the
    // numbering of the demo data.
    const int savings = scalar(u"SELECT PER_BCO_ID FROM PER_BANCOS WHERE ALIAS = 'DIST.SUR.AHORRO'"_qs).toInt();
    insert(provider, [&](TdlgFPTransfBancaria& dialog) {
        TfrmPerBanco& account = *dialog.frmPerBanco;
        EXPECT_TRUE(account.edCodBco()->isEnabled());
        EXPECT_EQ(account.edCodBco()->text(), u"011"_qs);
        EXPECT_EQ(dialog.edCbuAlias->text(), u"DIST.SUR.PAGOS"_qs);
        EXPECT_EQ(dialog.edEmail->text(), u"pagos@distsur.com.ar"_qs);
        EXPECT_EQ(dialog.cbCtaTipo->currentText(), u"CC"_qs);
        // The picker opens on top of the transfer dialog, so one driveModal runs inside the
        // callback of another and must finish before the outer dialog is accepted.
        driveModal<TdlgSelectPerBco>(
            [&] { account.edCodBco()->OnButtonClick(*account.edCodBco(), 0); },
            [&](TdlgSelectPerBco& picker) {
                EXPECT_EQ(picker.lbPersona->text(), u"Distribuidora del Sur S.A."_qs);
                // All rows are fetched before counting, so the count covers both accounts and
                // Locate can find either.
                picker.acFetchAll()->Execute();
                EXPECT_EQ(picker.tbPerBancos->RecordCount(), 2);
                ASSERT_TRUE(picker.tbPerBancos->Locate(u"PER_BCO_ID"_qs, savings));
                picker.acSelect()->Execute();
            });
        EXPECT_EQ(account.PerBcoID(), savings);
        EXPECT_EQ(dialog.edCbuNro->text(), u"0110213200000876543216"_qs);
        EXPECT_EQ(dialog.edCbuAlias->text(), u"DIST.SUR.AHORRO"_qs);
        // The picked account has no e-mail, so the default account's address stays instead of
        // being blanked.
        EXPECT_EQ(dialog.edEmail->text(), u"pagos@distsur.com.ar"_qs);
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"PER_BCO_ID"_qs)->AsInteger(), savings);
    EXPECT_EQ(value("BCO_CTA_TIPO"), u"CA"_qs);
    // Neither the reason nor the export tick was touched: the proposed values are VAR and 1, where
    // the manual tick of the first test gives 0.
    EXPECT_EQ(value("MOTIVO"), u"VAR"_qs);
    EXPECT_EQ(mdc->tbFPValores->FieldByName(u"TIPO_EXPORT"_qs)->AsInteger(), 1);
}

// A transfer saved with a voucher keeps its bank data: the viewer shows
// them, and editing it later keeps them though the person's account changed.
TEST_F(FPTransfBancariaTest, ASavedTransferShowsItsBankDataAndKeepsThemWhenEdited)
{
    insert(provider, [&](TdlgFPTransfBancaria& dialog) {
        dialog.DataSet()->FieldByName(u"CONCEPTO"_qs)->SetAsString(u"Factura 0001-00000077"_qs);
        dialog.acOk()->Execute();
    });
    const int voucher = scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
    {
        // What the voucher's save does with the values it is sent.
        Database database(DatabaseSettings::sqlite(databaseFile));
        // The dataset's packet is decoded again for the store, as a save would receive it. The
        // database object lives only in this block, so it is gone before the client reads the
        // values back.
        const QByteArray packet = mdc->tbFPValores->Data().toBytes();
        database.writeTransaction([&] { StoreVoucherValues(database, voucher, decodePacket(packet)); });
    }
    // The account's CBU changes after the save, so finding the old number later proves that it
    // comes from the stored transfer and not from PER_BANCOS.
    exec(u"UPDATE PER_BANCOS SET CBU = '0110001300000999999990' WHERE ALIAS = 'DIST.SUR.PAGOS'"_qs);
    TFBClientDataSet& values = *mdc->tbFPValores;
    values.Close();
    values.Params().ParamByName(u"CBTE_ID"_qs).SetValue(voucher);
    values.Open();
    // The viewer and the edit below both work on the current row, so the transfer has to be
    // located first.
    ASSERT_TRUE(values.Locate(u"VAL_TIPO_ID"_qs, 7));
    const int transfer = values.FieldByName(u"VAL_ID"_qs)->AsInteger();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM VAL_TRANSFERENCIAS WHERE VAL_ID = ?"_qs, {transfer}).toInt(), 1);
    driveModal<TdlgValTrfView>([this] { frame->ViewValor(); },
                               [](TdlgValTrfView& viewer) {
                                   EXPECT_EQ(viewer.HeaderText(u"CBU_NRO"_qs), u"0110001300000123456784"_qs);
                                   EXPECT_EQ(viewer.HeaderText(u"CBU_ALIAS"_qs), u"DIST.SUR.PAGOS"_qs);
                                   // RZ_SOC is the name of the bank here, not that of the provider
                                   // being paid.
                                   EXPECT_EQ(viewer.HeaderText(u"RZ_SOC"_qs), u"Banco de la Nación Argentina"_qs);
                                   EXPECT_EQ(viewer.HeaderText(u"EMAIL"_qs), u"pagos@distsur.com.ar"_qs);
                                   EXPECT_EQ(viewer.HeaderText(u"CONCEPTO"_qs), u"Factura 0001-00000077"_qs);
                                   EXPECT_EQ(viewer.HeaderText(u"MOTIVO"_qs), u"VAR"_qs);
                                   viewer.acCancel()->Execute();
                               });
    // The counterparty is given again for the edit, so its changed account is within reach and the
    // old CBU must still win.
    frame->PerID = provider;
    driveModal<TdlgFPTransfBancaria>([this] { frame->EditValor(); },
                                     [](TdlgFPTransfBancaria& dialog) {
                                         EXPECT_EQ(dialog.edCbuNro->text(), u"0110001300000123456784"_qs);
                                         EXPECT_EQ(dialog.frmPerBanco->edCodBco()->text(), u"011"_qs);
                                         dialog.acCancel()->Execute();
                                     });
}

} // namespace FPTransfBancariaTest
