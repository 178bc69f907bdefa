#include "qntrcli/datamodules/uBizCli.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uExceptMsg.h"
#include "vcl/Memos.h"
#include "vcl/WidgetTestSupport.h"
#include "vcl/grid/GridTableView.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace BizCliTests {

// Account rows as a sub-record list keeps them: a key, an account type and
// the default flag.
class DefaultRows : public testing::Test
{
protected:
    void SetUp() override
    {
        rows.AddField(QStringLiteral("ID"), ftInteger);
        rows.AddField(QStringLiteral("CTA_TIPO_ID"), ftInteger);
        rows.AddField(QStringLiteral("CTA_TIPO"), ftString, 30);
        rows.AddField(QStringLiteral("NRO_CTA"), ftString, 20);
        rows.AddField(QStringLiteral("CUENTA"), ftString, 40);
        rows.AddField(QStringLiteral("DEFECTO"), ftString, 1);
        rows.CreateDataSet();
    }

    void add(int id, const char* defecto, int type = 1)
    {
        rows.Append();
        rows.FieldByName(QStringLiteral("ID"))->SetAsInteger(id);
        rows.FieldByName(QStringLiteral("CTA_TIPO_ID"))->SetAsInteger(type);
        rows.FieldByName(QStringLiteral("CTA_TIPO"))->SetAsString(type == 1 ? u"Caja de ahorro"_qs : u"Corriente"_qs);
        rows.FieldByName(QStringLiteral("NRO_CTA"))->SetAsString(QStringLiteral("00%1").arg(id));
        rows.FieldByName(QStringLiteral("CUENTA"))->SetAsString(QStringLiteral("Cuenta %1").arg(id));
        rows.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QString::fromLatin1(defecto));
        rows.Post();
    }
    // Posts the row of id with the flag, as a sub-record dialog does.
    void post(int id, const char* defecto)
    {
        rows.Locate(QStringLiteral("ID"), Variant(id));
        rows.Edit();
        rows.FieldByName(QStringLiteral("DEFECTO"))->SetAsString(QString::fromLatin1(defecto));
        rows.Post();
    }
    QString flags()
    {
        QStringList values;
        TClientDataSet copy;
        copy.CloneCursor(&rows, true);
        for (copy.First(); !copy.Eof(); copy.Next())
            values.append(copy.FieldByName(QStringLiteral("DEFECTO"))->AsString());
        return values.join(QLatin1Char(','));
    }
    int current() { return rows.FieldByName(QStringLiteral("ID"))->AsInteger(); }
    TField* key() { return rows.FieldByName(QStringLiteral("ID")); }

    TClientDataSet rows;
};

TEST_F(DefaultRows, ExactlyOneRowKeepsTheDefaultAndTheCursorComesBack)
{
    add(1, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"S"_qs) << "the only row is the default whatever the clerk chose";

    add(2, "N");
    add(3, "N");
    post(2, "S");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs);
    EXPECT_EQ(current(), 2);

    post(2, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs) << "a list is never left without a default";

    post(3, "N");
    SetDefectoUnico(key());
    EXPECT_EQ(flags(), u"N,S,N"_qs) << "not the default while another row is";
    EXPECT_EQ(current(), 3);
}

TEST_F(DefaultRows, AFailedEditPassesTheErrorWithTheCursorBack)
{
    add(1, "N");
    add(2, "S");
    add(3, "N");
    post(3, "S");
    rows.BeforePost = [](TClientDataSet& dataSet) {
        if (dataSet.FieldByName(QStringLiteral("ID"))->AsInteger() == 2)
            throw Exception(u"fila bloqueada"_qs);
    };
    EXPECT_THROW(SetDefectoUnico(key()), Exception);
    EXPECT_EQ(current(), 3);
    EXPECT_EQ(rows.State(), dsBrowse);
    EXPECT_EQ(flags(), u"N,S,S"_qs) << "the row that refused keeps its value";
}

TEST_F(DefaultRows, TheAccountTypeVariantLeavesOtherTypesAlone)
{
    add(1, "S", 1);
    add(2, "S", 2);
    add(3, "N", 1);
    add(4, "N", 2);
    post(3, "S");
    SetDefectoUnicoPorCtaTipo(key(), 1);
    EXPECT_EQ(flags(), u"N,S,S,N"_qs);
    EXPECT_EQ(current(), 3);
    EXPECT_FALSE(rows.Filtered());

    post(4, "N");
    SetDefectoUnicoPorCtaTipo(key(), 2);
    EXPECT_EQ(flags(), u"N,S,S,N"_qs);
}

TEST_F(DefaultRows, CountingGivesMinusOneForAClosedOrEmptyList)
{
    EXPECT_EQ(CountPorCtaTipo(&rows, 1), -1) << "open and empty";
    add(1, "S", 1);
    add(2, "N", 2);
    add(3, "N", 2);
    struct Case
    {
        int type;
        int expected;
    };
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 3}, Case{-1, 3}, Case{7, -1}})
        EXPECT_EQ(CountPorCtaTipo(&rows, c.type), c.expected) << c.type;
    rows.Close();
    EXPECT_EQ(CountPorCtaTipo(&rows, 0), -1);
}

TEST_F(DefaultRows, DeletingTheDefaultAccountHandsItToTheFirstOfItsType)
{
    RecordingMessageBoxes boxes;
    add(1, "N", 2);
    add(2, "N", 1);
    add(3, "S", 1);
    add(4, "N", 1);
    add(5, "S", 2);
    rows.Locate(QStringLiteral("ID"), Variant(3));
    DeleteCtaDefecto(&rows, 1);
    EXPECT_EQ(flags(), u"N,S,N,S"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"La cuenta tipo [Caja de ahorro] predeterminada ha sido modificada.\r\r\nAhora la "
                                   "cuenta predeterminada es:\r\r\n002 - Cuenta 2."_qs);

    rows.EmptyDataSet();
    add(6, "S", 2);
    add(7, "N", 1);
    rows.Locate(QStringLiteral("ID"), Variant(6));
    DeleteCtaDefecto(&rows, 2);
    EXPECT_EQ(flags(), u"N"_qs) << "the only account of its type goes without a message";
    EXPECT_EQ(boxes.boxes.size(), 1);
}

TEST_F(DefaultRows, DeletingTheDefaultRowPassesTheFlagOn)
{
    RecordingMessageBoxes boxes;
    add(1, "N");
    add(2, "S");
    add(3, "N");
    rows.Locate(QStringLiteral("ID"), Variant(1));
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_EQ(flags(), u"S,N"_qs) << "a row that is not the default simply goes";
    EXPECT_TRUE(boxes.boxes.isEmpty());

    rows.Locate(QStringLiteral("ID"), Variant(2));
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_EQ(flags(), u"S"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"El valor predeterminado ha cambiado.\r\r\nAhora es: 003."_qs);

    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true);
    EXPECT_TRUE(rows.IsEmpty()) << "the last row goes with nobody to take the flag";
    EXPECT_EQ(boxes.boxes.size(), 1);
    rows.Close();
    DeleteDefectoRow(&rows, u"NRO_CTA"_qs, true); // nothing on a closed list
}

TEST(BizCliTexts, ChequeStatesAuditOperationsAndGroupBits)
{
    for (int state : {2, 3, 4, 5, 6, 20})
        EXPECT_TRUE(IsValEstChqEditable(state)) << state;
    for (int state : {-1, 0, 1, 7, 19, 21})
        EXPECT_FALSE(IsValEstChqEditable(state)) << state;

    const QList<std::pair<int, QString>> operations{
        {0, u"Modificación"_qs}, {1, u"Alta"_qs}, {2, u"Eliminado"_qs}, {3, u"No definido"_qs}, {-1, u"No definido"_qs}};
    for (const auto& [oper, text] : operations)
        EXPECT_EQ(GetAuditOperDescr(oper), text) << oper;

    TGroupSet groups{};
    ActivateBit(1, groups);
    ActivateBit(256, groups);
    EXPECT_TRUE(HasPermisoBit(groups, 1));
    EXPECT_TRUE(HasPermisoBit(groups, 256));
    EXPECT_FALSE(HasPermisoBit(groups, 2));

    TBzoFiscalData data;
    data.ID = 9;
    data.Cuit = u"20123456786"_qs;
    data.ConvMulti = u"S"_qs;
    InitBzoFiscalData(data);
    EXPECT_EQ(data.ID, 0);
    EXPECT_TRUE(data.Cuit.isEmpty());
    EXPECT_EQ(data.ConvMulti, u"N"_qs);
}

// Transfers in a grid: the key and the date they were exported.
class SelectedTransfers : public testing::Test
{
protected:
    void SetUp() override
    {
        transfers.AddField(QStringLiteral("VAL_TRF_ID"), ftInteger);
        transfers.AddField(QStringLiteral("FEC_EXPORT"), ftDate);
        transfers.CreateDataSet();
        for (int id : {10, 20, 30}) {
            transfers.Append();
            transfers.FieldByName(QStringLiteral("VAL_TRF_ID"))->SetAsInteger(id);
            if (id != 20)
                transfers.FieldByName(QStringLiteral("FEC_EXPORT"))->SetAsDateTime(TDateTime::encodeDate(2024, 6, 10));
            transfers.Post();
        }
        source.SetDataSet(&transfers);
        grid.SetDataSource(&source);
        GridColumn column;
        column.fieldName = QStringLiteral("VAL_TRF_ID");
        grid.SetColumns({column});
        grid.SetMultiSelect(true);
    }
    void select(int row)
    {
        grid.selectionModel()->select(grid.DataController()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    TClientDataSet transfers;
    TDataSource source;
    GridTableView grid;
};

TEST_F(SelectedTransfers, OnlyRowsWithTheCheckFieldAreCollected)
{
    select(1);
    select(2);
    Variant values;
    GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values);
    EXPECT_EQ(values, Variant::arrayOf({30}));

    grid.ClearRowSelection();
    select(1);
    GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values);
    EXPECT_TRUE(values.isUnassigned());
}

TEST_F(SelectedTransfers, NothingSelectedWarnsAndAbortsSilently)
{
    RecordingMessageBoxes boxes;
    grid.ClearRowSelection();
    Variant values = Variant(1);
    EXPECT_THROW(GetSelectedGridValues(&grid, u"VAL_TRF_ID"_qs, u"FEC_EXPORT"_qs, values), EAbort);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No ha seleccionado ningún registro."_qs);
    EXPECT_EQ(boxes.boxes[0].caption, u"Advertencia"_qs);
    EXPECT_TRUE(values.isUnassigned());
}

TEST(BizCliDialogs, TheExceptionTextShowsInItsDialog)
{
    for (const auto& show : {std::function<void(const QString&)>(ShowExceptMsg),
                             std::function<void(const QString&)>(ShowExceptText)}) {
        QString shown;
        DriveModal([&] { show(u"Error del servidor:\nsin conexión"_qs); },
                                      [](QWidget* widget) { return qobject_cast<TdlgExceptMsg*>(widget) != nullptr; },
                                      [&](QWidget* widget) {
                                          auto* dialog = static_cast<TdlgExceptMsg*>(widget);
                                          shown = dialog->meMsj()->toPlainText();
                                          EXPECT_TRUE(dialog->meMsj()->isReadOnly());
                                          dialog->close();
                                      });
        EXPECT_EQ(shown, u"Error del servidor:\nsin conexión"_qs);
    }
}

} // namespace BizCliTests
