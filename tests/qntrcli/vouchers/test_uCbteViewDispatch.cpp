/*
 * Tests the tables that choose a window class for a voucher or a value, and the registries that
 * open it. A lookup turns the ids into a class name, and the opening functions then call whatever
 * callback is registered under that name, or do nothing when there is none. The tests register
 * callbacks that append to a list instead of showing windows, so the list tells what was opened
 * and in which order. Registrations are made through free functions and outlive a test, so each
 * must be removed before the fixture it captures is gone.
 */
#include "qntrcli/vouchers/uCbteViewDispatch.h"

#include "qntrcli/accounting/CblCbteLinks.h"
#include "qntrcli/vouchers/VouchersMenuActions.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace CbteViewDispatchTest {

TEST(CbteViewDispatch, TheFirstMatchingRowNamesTheViewer)
{
    // Specific definitions win over the general row of their type: 1/2/72 has a viewer of its own
    // while 1/2/71 gets the common one. The same definition can also differ by type, as 25 does
    // under 9 and 21. An unlisted type such as 40 falls back to a default for 1, 2 and 4, but 5
    // has none and gives an empty name.
    const struct
    {
        int bzo;
        int type;
        int definition;
        const char* viewer;
    } cases[] = {
        {1, 2, 72, "TdlgCliCbteReverView"},     {1, 2, 71, "TdlgCliCbteView"},
        {1, 3, 13, "TdlgCliCbteGestView"},      {1, 3, 65, "TdlgCliCbteGestView"},
        {1, 3, 14, "TdlgCliCbteView"},          {1, 27, 5, "TdlgCliCbteGestView"},
        {1, 7, 93, "TdlgCliRecView"},           {1, 7, 12, "TdlgCliOrdenDePagoView"},
        {1, 9, 24, "TdlgCliBoletaExtraccView"}, {1, 21, 24, "TdlgCliBoletaExtraccView"},
        {1, 9, 25, "TdlgCbteBoletasView"},      {1, 21, 25, "TdlgCliCbteLiqView"},
        {1, 40, 1, "TdlgCliCbteView"},          {2, 40, 1, "TdlgProvCbteView"},
        {4, 40, 1, "TdlgBcoCbteView"},          {5, 40, 1, ""},
        {3, 1, 1, ""},                          {-1, 1, 1, ""},
        {2, 1, 58, "TdlgProvFactComisionView"}, {4, 16, 53, "TdlgBcoCbteResCtaView"},
        {5, 11, 6, "TdlgCajaCbteView"},         {5, 11, 90, "TdlgCajaCbteFFView"},
        // Without a definition: the rows for any other definition.
        {1, 2, -1, "TdlgCliCbteView"},          {1, 5, -1, "TdlgCliCbteView"},
        {1, 7, -1, "TdlgCliOrdenDePagoView"},   {1, 21, -1, "TdlgCliCbteLiqView"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CbteViewClass(c.bzo, c.type, c.definition), QString::fromLatin1(c.viewer))
            << c.bzo << "/" << c.type << "/" << c.definition;
}

// Records what the registered viewers were opened with.
class CbteViewDispatchOpen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The callbacks capture the fixture and a pointer to a string literal; the literal lives
        // for the whole program, the fixture only until TearDown.
        for (const char* viewer : {"TdlgCliCbteView", "TdlgCliRecView"})
            RegisterCbteView(QString::fromLatin1(viewer), [this, viewer](int cbteId) {
                opened.append(QStringLiteral("%1 %2").arg(QString::fromLatin1(viewer)).arg(cbteId));
            });
    }
    void TearDown() override
    {
        UnregisterCbteView(u"TdlgCliCbteView"_qs);
        UnregisterCbteView(u"TdlgCliRecView"_qs);
    }

    // Builds a one-row data set whose values match the fields by position. The fields must be
    // added before CreateDataSet, and after Post the new row is the current one, which the
    // dispatch functions read.
    static void row(TClientDataSet& dataSet, const QStringList& fields, const VariantArray& values)
    {
        for (const QString& field : fields)
            dataSet.AddField(field, ftInteger, 0);
        dataSet.CreateDataSet();
        dataSet.Append();
        for (int i = 0; i < values.size(); ++i)
            dataSet.Fields(i)->SetValue(values[i]);
        dataSet.Post();
    }

    QStringList opened;
};

TEST_F(CbteViewDispatchOpen, OnlyRegisteredViewersOpen)
{
    // The arguments are voucher id, then the same three keys as CbteViewClass takes. Calls 11 and
    // 12 must pass silently, which the list shows by holding only 10 and 13.
    ShowCbte(10, 1, 4, 4);
    ShowCbte(11, 1, 1, 1); // its viewer is not registered
    ShowCbte(12, 3, 1, 1); // no viewer serves it
    ShowCbte(13, 1, 2, 71);
    EXPECT_EQ(opened, (QStringList{u"TdlgCliRecView 10"_qs, u"TdlgCliCbteView 13"_qs}));
}

TEST_F(CbteViewDispatchOpen, ARowWithoutDefinitionDispatchesAsAnyOtherDefinition)
{
    TClientDataSet list;
    // Without a CBTEDEF_ID field the lookup works as with definition -1, so 1/7 leads to the
    // payment order viewer; the second row has definition 93 and leads to the receipt viewer.
    row(list, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs}, {21, 1, 7});
    TClientDataSet receipts;
    row(receipts, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs, u"CBTEDEF_ID"_qs}, {22, 1, 7, 93});
    RegisterCbteView(u"TdlgCliOrdenDePagoView"_qs, [this](int cbteId) { opened.append(QString::number(cbteId)); });
    ShowCbteFromDataSet(list);
    ShowCbteFromDataSet(receipts);
    // TearDown removes only the two viewers of SetUp, so this one is removed by the test that
    // added it.
    UnregisterCbteView(u"TdlgCliOrdenDePagoView"_qs);
    EXPECT_EQ(opened, (QStringList{u"21"_qs, u"TdlgCliRecView 22"_qs}));
}

// The accounting windows reach the viewers once the voucher windows are registered.
TEST_F(CbteViewDispatchOpen, TheAccountingWindowsOpenVouchersThroughTheDispatch)
{
    RegisterVouchersMenuActions();
    SetUp(); // the recording viewers again, over the real ones
    TClientDataSet receipts;
    row(receipts, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs, u"CBTEDEF_ID"_qs}, {23, 1, 7, 93});
    CblCbteLinks().View(receipts);
    EXPECT_EQ(opened, QStringList{u"TdlgCliRecView 23"_qs});
}

TEST_F(CbteViewDispatchOpen, AMissingKindFieldStopsWithItsName)
{
    TClientDataSet list;
    // BZO_ID is left out on purpose: the missing field must raise an error instead of being taken
    // as an unknown kind.
    row(list, {u"CBTE_ID"_qs, u"CBTETIPO_ID"_qs}, {21, 4});
    try {
        ShowCbteFromDataSet(list);
        FAIL() << "no error";
    } catch (const EAssertionFailed& error) {
        EXPECT_EQ(error.message(), u"No se encontró el campo BZO_ID"_qs);
    }
    EXPECT_TRUE(opened.isEmpty());
}

// Values by type, and the header-edit dialogs of provider vouchers only.
TEST(CbteViewDispatch, TheValueAndHeaderEditTablesNameTheirClasses)
{
    // Types without a viewer of their own, including the invalid -1, share the general one, so
    // this lookup is never empty for the types listed.
    const std::pair<int, const char*> values[] = {
        {2, "TdlgValChqView"}, {3, "TdlgValChqView"}, {4, "TdlgValTrjView"}, {6, "TdlgValDepBancView"},
        {7, "TdlgValTrfView"}, {9, "TdlgValRetView"}, {0, "TdlgValGenView"}, {1, "TdlgValGenView"},
        {5, "TdlgValGenView"}, {8, "TdlgValGenView"}, {10, "TdlgValGenView"}, {-1, "TdlgValGenView"},
    };
    for (const auto& [type, viewer] : values)
        EXPECT_EQ(ValorViewClass(type), QString::fromLatin1(viewer)) << type;
    const struct
    {
        int bzo, type;
        const char* dialog;
    } edits[] = {
        {2, 1, "TdlgProvCbteFiscalEdit"}, {2, 2, "TdlgProvCbteFiscalEdit"}, {2, 3, "TdlgProvCbteFiscalEdit"},
        {2, 27, "TdlgProvCbteFiscalEdit"}, {2, 14, "TdlgProvCbteNoFiscalEdit"}, {2, 7, ""}, {1, 1, ""}, {5, 14, ""},
    };
    for (const auto& c : edits)
        EXPECT_EQ(CbteEditClass(c.bzo, c.type), QString::fromLatin1(c.dialog)) << c.bzo << "/" << c.type;
}

// A provider invoice's dialog saves or cancels; a client voucher or a
// payment order opens nothing and answers False.
TEST_F(CbteViewDispatchOpen, EditProvCbteAnswersWhetherTheDialogSaved)
{
    // The callback returns this by reference, so each change sets what the next dialog answers: 1
    // counts as saved, 2 as not saved.
    int answer = 1;
    RegisterCbteEdit(u"TdlgProvCbteFiscalEdit"_qs, [&](int cbteId) {
        opened.append(QString::number(cbteId));
        return answer;
    });
    EXPECT_TRUE(EditProvCbte(30, 2, 1, 7));
    answer = 2;
    EXPECT_FALSE(EditProvCbte(31, 2, 3, 7));
    // From here no dialog opens, for three reasons: 32 is not a provider voucher, type 7 has no
    // edit class, and type 14 has a class nobody registered.
    EXPECT_FALSE(EditProvCbte(32, 1, 1, 1));
    EXPECT_FALSE(EditProvCbte(33, 2, 7, 1));
    EXPECT_FALSE(EditProvCbte(34, 2, 14, 1)); // its dialog is not registered
    TClientDataSet list;
    row(list, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs}, {35, 2, 27});
    // The last answer was 2, so it is set back before the data set variant is expected to return
    // true.
    answer = 1;
    EXPECT_TRUE(EditCbteProvFromDataSet(list));
    UnregisterCbteEdit(u"TdlgProvCbteFiscalEdit"_qs);
    EXPECT_EQ(opened, (QStringList{u"30"_qs, u"31"_qs, u"35"_qs}));
}

TEST_F(CbteViewDispatchOpen, AValueOrStockRowWithoutItsFieldsStopsWithTheirNames)
{
    RegisterValorView(u"TdlgValChqView"_qs, [this](int valId) { opened.append(u"cheque %1"_qs.arg(valId)); });
    RegisterArtStockView([this](int artId, int depId) { opened.append(u"stock %1/%2"_qs.arg(artId).arg(depId)); });
    TClientDataSet cheque;
    // One row carries the fields of both calls: type 3 leads to the cheque viewer with value 40,
    // and article 7 in store 2 to the stock view.
    row(cheque, {u"VAL_ID"_qs, u"VAL_TIPO_ID"_qs, u"ART_ID"_qs, u"DEP_ID"_qs}, {40, 3, 7, 2});
    ShowValorFromDataSet(cheque);
    ShowArtStockFromDataSet(cheque);
    ShowValor(41, 5); // the generic viewer is not registered
    UnregisterValorView(u"TdlgValChqView"_qs);
    // The stock view has a single callback without a name, so passing an empty function is how it
    // is cleared.
    RegisterArtStockView({});
    EXPECT_EQ(opened, (QStringList{u"cheque 40"_qs, u"stock 7/2"_qs}));
    // Each pair holds the one field present and the name expected in the error, so both fields of
    // each function are missed in turn.
    const std::pair<QStringList, const char*> missing[] = {
        {{u"VAL_TIPO_ID"_qs}, "VAL_ID"}, {{u"VAL_ID"_qs}, "VAL_TIPO_ID"},
        {{u"DEP_ID"_qs}, "ART_ID"},      {{u"ART_ID"_qs}, "DEP_ID"},
    };
    for (const auto& [fields, name] : missing) {
        TClientDataSet list;
        row(list, fields, {1});
        try {
            if (QByteArray(name).startsWith("VAL"))
                ShowValorFromDataSet(list);
            else
                ShowArtStockFromDataSet(list);
            // A non-fatal failure, so the remaining pairs are still tried.
            ADD_FAILURE() << name;
        } catch (const EAssertionFailed& error) {
            EXPECT_EQ(error.message(), u"No se encontró el campo %1"_qs.arg(QString::fromLatin1(name)));
        }
    }
}

} // namespace CbteViewDispatchTest
