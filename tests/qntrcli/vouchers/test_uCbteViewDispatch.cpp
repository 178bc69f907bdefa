#include "qntrcli/vouchers/uCbteViewDispatch.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace CbteViewDispatchTest {

TEST(CbteViewDispatch, TheFirstMatchingRowNamesTheViewer)
{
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
    ShowCbte(10, 1, 4, 4);
    ShowCbte(11, 1, 1, 1); // its viewer is not registered
    ShowCbte(12, 3, 1, 1); // no viewer serves it
    ShowCbte(13, 1, 2, 71);
    EXPECT_EQ(opened, (QStringList{u"TdlgCliRecView 10"_qs, u"TdlgCliCbteView 13"_qs}));
}

TEST_F(CbteViewDispatchOpen, ARowWithoutDefinitionDispatchesAsAnyOtherDefinition)
{
    TClientDataSet list;
    row(list, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs}, {21, 1, 7});
    TClientDataSet receipts;
    row(receipts, {u"CBTE_ID"_qs, u"BZO_ID"_qs, u"CBTETIPO_ID"_qs, u"CBTEDEF_ID"_qs}, {22, 1, 7, 93});
    RegisterCbteView(u"TdlgCliOrdenDePagoView"_qs, [this](int cbteId) { opened.append(QString::number(cbteId)); });
    ShowCbteFromDataSet(list);
    ShowCbteFromDataSet(receipts);
    UnregisterCbteView(u"TdlgCliOrdenDePagoView"_qs);
    EXPECT_EQ(opened, (QStringList{u"21"_qs, u"TdlgCliRecView 22"_qs}));
}

TEST_F(CbteViewDispatchOpen, AMissingKindFieldStopsWithItsName)
{
    TClientDataSet list;
    row(list, {u"CBTE_ID"_qs, u"CBTETIPO_ID"_qs}, {21, 4});
    try {
        ShowCbteFromDataSet(list);
        FAIL() << "no error";
    } catch (const EAssertionFailed& error) {
        EXPECT_EQ(error.message(), u"No se encontró el campo BZO_ID"_qs);
    }
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace CbteViewDispatchTest
