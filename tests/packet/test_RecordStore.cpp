/*
 * Exercises RecordStore, which keeps rows of typed cells that can be null. Values go in through
 * setValue or a typed setter, with conversion and range checks on the way, and come back as
 * Variants or through typed accessors. Texts and binary data take up an arena that compact shrinks
 * to what cells still use. Rows also carry a parent and a word for their owner, which must survive
 * while cells are copied and cleared.
 */
#include "packet/RecordStore.h"

#include "common/Exceptions.h"
#include "PacketSamples.h"

#include <gtest/gtest.h>

using PacketSamples::field;

namespace RecordStoreTest {

// Field f of the store has the type of entry f of everyType, so tests can use one index for both.
// Each field is named after its type, which makes the name useful in a failure trace.
RecordStore everyTypeStore()
{
    FieldDescs fields;
    for (const PacketSamples::TypedValues& typed : PacketSamples::everyType())
        fields.append(field(FieldTypeName(typed.type), typed.type, typed.size));
    return RecordStore(fields);
}

// Runs the action and returns the text of the EDatabaseError it raises. An action that raises
// nothing gives "(no error)", so a comparison with an expected message fails instead of passing
// unnoticed; exceptions of other types pass through to gtest.
QString messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EDatabaseError& e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

} // namespace RecordStoreTest

TEST(RecordStore, EveryTypeRoundTripsThroughSetValueAndValue)
{
    RecordStore store = RecordStoreTest::everyTypeStore();
    const auto first = store.appendRow();
    const auto second = store.appendRow();
    const std::vector<PacketSamples::TypedValues> types = PacketSamples::everyType();
    for (int f = 0; f < store.fieldCount(); ++f) {
        store.setValue(first, f, types[size_t(f)].first);
        store.setValue(second, f, types[size_t(f)].second);
    }
    for (int f = 0; f < store.fieldCount(); ++f) {
        SCOPED_TRACE(store.field(f).name.toStdString());
        EXPECT_FALSE(store.isNull(first, f));
        EXPECT_EQ(store.value(first, f), types[size_t(f)].first);
        EXPECT_EQ(store.value(second, f), types[size_t(f)].second);
    }
}

TEST(RecordStore, TypedAccessorsReadWhatSetValueStored)
{
    RecordStore store({field("I", ftInteger), field("B", ftBoolean), field("F", ftFloat), field("C", ftCurrency),
                       field("D", ftDateTime), field("S", ftString, 10), field("L", ftLargeint)});
    const auto row = store.appendRow();
    store.setValue(row, 0, Variant(-7));
    store.setValue(row, 1, Variant(true));
    store.setValue(row, 2, Variant(2.5));
    store.setValue(row, 3, Variant(Currency::fromRaw(123456)));
    // One millisecond past midnight: a loss of precision in the stored date would turn it into the
    // bare day.
    const TDateTime when = TDateTime::encodeDateTime(2023, 10, 8, 0, 0, 0, 1);
    store.setValue(row, 4, Variant(when));
    store.setValue(row, 5, Variant(u"año"));
    store.setValue(row, 6, Variant(qint64(1) << 40));
    EXPECT_EQ(store.intValue(row, 0), -7);
    EXPECT_TRUE(store.boolValue(row, 1));
    EXPECT_EQ(store.floatValue(row, 2), 2.5);
    EXPECT_EQ(store.currencyValue(row, 3), Currency::fromRaw(123456));
    EXPECT_EQ(store.msecsValue(row, 4), when.toMSecs());
    EXPECT_EQ(store.dateTimeValue(row, 4), when);
    // bytesView gives the text as UTF-8, where ñ takes the two bytes C3 B1; stringValue turns the
    // same cell back into a QString.
    EXPECT_EQ(store.bytesView(row, 5), "a\xC3\xB1o");
    EXPECT_EQ(store.stringValue(row, 5), u"año");
    EXPECT_EQ(store.intValue(row, 6), qint64(1) << 40);
    // Conversions on the way in: text to number, number to text.
    store.setValue(row, 0, Variant(u"42"));
    store.setValue(row, 5, Variant(12));
    EXPECT_EQ(store.intValue(row, 0), 42);
    EXPECT_EQ(store.stringValue(row, 5), u"12");
}

TEST(RecordStore, DateAndTimeFieldsKeepOnlyTheirPart)
{
    RecordStore store({field("D", ftDate), field("T", ftTime)});
    const auto row = store.appendRow();
    const TDateTime when = TDateTime::encodeDateTime(2024, 5, 17, 13, 45, 10, 250);
    // The same moment goes into both fields: the date field must drop 13:45:10.250 and the time
    // field must drop 17 May 2024.
    store.setValue(row, 0, Variant(when));
    store.setValue(row, 1, Variant(when));
    EXPECT_EQ(store.value(row, 0), Variant(TDateTime::encodeDate(2024, 5, 17)));
    EXPECT_EQ(store.value(row, 1), Variant(TDateTime::encodeTime(13, 45, 10, 250)));
}

TEST(RecordStore, NewRowsAreNullAndNullOrUnassignedClearACell)
{
    FieldDescs fields;
    for (int i = 0; i < 70; ++i) // a null bitmap of two words
        fields.append(field(QStringLiteral("F%1").arg(i), ftInteger));
    fields.append(field("DET", ftDataSet));
    RecordStore store(fields);
    const auto row = store.appendRow();
    for (int f = 0; f < store.fieldCount(); ++f)
        EXPECT_TRUE(store.isNull(row, f));
    EXPECT_TRUE(store.value(row, 0).isNull());
    EXPECT_TRUE(store.value(row, 70).isUnassigned()) << "a nested dataset cell has no value";
    // With 64-bit words, field 69 is bit 5 of the second word (69 - 64 = 5). Field 68 is its
    // neighbour in that word and field 5 has the same bit in the first word, so a wrong shift or a
    // wrong word index would show up in one of them.
    store.setValue(row, 69, Variant(5));
    EXPECT_FALSE(store.isNull(row, 69));
    EXPECT_TRUE(store.isNull(row, 68));
    EXPECT_TRUE(store.isNull(row, 5));
    store.setValue(row, 69, Variant::null());
    EXPECT_TRUE(store.isNull(row, 69));
    // The cell gets a value again first, since otherwise the unassigned Variant would have nothing
    // to clear.
    store.setValue(row, 69, Variant(0));
    store.setValue(row, 69, Variant());
    EXPECT_TRUE(store.isNull(row, 69));
}

TEST(RecordStore, ValuesThatDoNotFitRaiseNamingTheField)
{
    RecordStore store({field("CHICO", ftSmallint), field("PALABRA", ftWord), field("ENTERO", ftInteger),
                       field("FOTO", ftBlob), field("DETALLE", ftDataSet), field("FECHA", ftDate)});
    const auto row = store.appendRow();
    struct Case
    {
        int field;
        Variant value;
        const char16_t* message;
    };
    // The range cases sit one step outside the limits: a Smallint holds -32768 to 32767, a Word 0
    // to 65535, and an Integer ends at 2147483647. INT_MAX is widened to qint64 before 1 is added,
    // because the sum would overflow in int.
    const Case cases[] = {
        {0, Variant(32768), u"El valor 32768 está fuera del rango del campo 'CHICO'."},
        {0, Variant(-32769), u"El valor -32769 está fuera del rango del campo 'CHICO'."},
        {1, Variant(-1), u"El valor -1 está fuera del rango del campo 'PALABRA'."},
        {1, Variant(65536), u"El valor 65536 está fuera del rango del campo 'PALABRA'."},
        {2, Variant(qint64(INT_MAX) + 1), u"El valor 2147483648 está fuera del rango del campo 'ENTERO'."},
        {3, Variant(12), u"El campo 'FOTO' sólo admite datos binarios."},
        {4, Variant(1), u"El campo 'DETALLE' no admite valores."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RecordStoreTest::messageOf([&] { store.setValue(row, c.field, c.value); }).toStdString(),
                  QString::fromUtf16(c.message).toStdString());
        EXPECT_TRUE(store.isNull(row, c.field)) << "a refused value leaves the cell as it was";
    }
    // A text that is no number: the conversion's own message, prefixed with the field.
    EXPECT_TRUE(RecordStoreTest::messageOf([&] { store.setValue(row, 2, Variant(u"abc")); })
                    .startsWith(u"Valor inválido para el campo 'ENTERO': "));
    EXPECT_TRUE(RecordStoreTest::messageOf([&] { store.setValue(row, 5, Variant(u"no es fecha")); })
                    .startsWith(u"Valor inválido para el campo 'FECHA': "));
}

TEST(RecordStore, CompactKeepsOnlyTheTextsCellsStillUse)
{
    RecordStore store({field("S", ftString, 100), field("B", ftBlob)});
    const auto a = store.appendRow();
    const auto b = store.appendRow();
    for (int i = 0; i < 100; ++i)
        store.setValue(a, 0, Variant(QStringLiteral("versión %1").arg(i)));
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    store.setValue(b, 1, Variant(QByteArray("\x00\x01", 2)));
    store.setValue(b, 0, Variant(u""));
    const qsizetype before = store.arenaSize();
    store.compact();
    EXPECT_LT(store.arenaSize(), before);
    // "versión 99" takes 11 bytes in UTF-8, since ó needs two, and the blob takes 2, so 13 remain.
    // The empty text in the other row adds nothing.
    EXPECT_EQ(store.arenaSize(), qsizetype(QByteArray("versión 99").size() + 2));
    EXPECT_EQ(store.stringValue(a, 0), u"versión 99");
    EXPECT_TRUE(store.isNull(a, 1));
    EXPECT_EQ(store.value(b, 1), Variant(QByteArray("\x00\x01", 2)));
    EXPECT_FALSE(store.isNull(b, 0)) << "an empty text is not null";
    EXPECT_EQ(store.stringValue(b, 0), QString());
}

TEST(RecordStore, LargeCellsSurviveCopiesAndCompaction)
{
    RecordStore store({field("BLOB", ftBlob), field("MEMO", ftMemo)});
    // 17 MiB is 17825792 bytes, while 24 bits reach only 16777215.
    const QByteArray large(17 * 1024 * 1024, 'q'); // beyond the 24-bit length of a slot
    const auto row = store.appendRow();
    store.setValue(row, 0, Variant(large));
    store.setValue(row, 1, Variant(u"corto"));
    // The copy is made before its blob is replaced, so both rows start out with the same large
    // cell. The original must survive that overwrite as well as the compaction.
    const auto copy = store.duplicateRow(row);
    store.setValue(copy, 0, Variant(QByteArray("chico")));
    store.compact();
    EXPECT_EQ(store.bytesView(row, 0).size(), size_t(large.size()));
    EXPECT_EQ(store.value(row, 0), Variant(large));
    EXPECT_EQ(store.value(copy, 0), Variant(QByteArray("chico")));
    EXPECT_EQ(store.stringValue(copy, 1), u"corto");
    EXPECT_TRUE(store.sameValue(row, copy, 1));
    EXPECT_FALSE(store.sameValue(row, copy, 0));
}

TEST(RecordStore, DuplicatedRowsAreIndependentCopiesWithTheSameParent)
{
    RecordStore store({field("N", ftInteger), field("S", ftString, 10)});
    // This is the store's only row so far, so parent 7 is accepted without having to be a row of
    // this store.
    const auto first = store.appendRow(7);
    store.setValue(first, 0, Variant(1));
    store.setValue(first, 1, Variant(u"uno"));
    const auto copy = store.duplicateRow(first);
    EXPECT_NE(copy, first);
    EXPECT_EQ(store.parent(copy), 7u);
    EXPECT_TRUE(store.sameValue(first, copy, 0));
    EXPECT_TRUE(store.sameValue(first, copy, 1));
    store.setValue(copy, 1, Variant(u"dos"));
    store.setValue(copy, 0, Variant::null());
    EXPECT_EQ(store.stringValue(first, 1), u"uno");
    EXPECT_EQ(store.intValue(first, 0), 1);
    EXPECT_FALSE(store.sameValue(first, copy, 0));
    // The first argument is the source and the second the target. Nulls are copied as well, so the
    // 1 that first held in field 0 is gone afterwards.
    store.copyValues(copy, first);
    EXPECT_TRUE(store.isNull(first, 0));
    EXPECT_EQ(store.stringValue(first, 1), u"dos");
}

TEST(RecordStore, ParentsAreKeptOnlyOnceAnyRowHasOne)
{
    RecordStore store({field("N", ftInteger)});
    const auto root = store.appendRow();
    EXPECT_EQ(store.parent(root), RecordStore::NoRow);
    // The first parent arrives when root already exists, so root must go on reporting NoRow.
    const auto child = store.appendRow(3);
    EXPECT_EQ(store.parent(root), RecordStore::NoRow);
    EXPECT_EQ(store.parent(child), 3u);
    store.setParent(root, 9);
    EXPECT_EQ(store.parent(root), 9u);
    RecordStore other({field("N", ftInteger)});
    const auto lone = other.appendRow();
    other.setParent(lone, RecordStore::NoRow);
    other.setParent(lone, 2);
    EXPECT_EQ(other.parent(lone), 2u);
}

TEST(RecordStore, FieldNamesAreFoundWithoutRegardToCase)
{
    RecordStore store({field("CLI_ID", ftInteger), field("Nombre", ftString, 5)});
    EXPECT_EQ(store.indexOf(u"cli_id"), 0);
    EXPECT_EQ(store.indexOf(u"NOMBRE"), 1);
    EXPECT_EQ(store.indexOf(u"OTRO"), -1);
}

// Names outside ASCII fold too, and a folding may make one of them equal to
// an ASCII name (the Kelvin sign folds to "k"); the first of equal names wins.
TEST(RecordStore, FieldNamesOutsideAsciiAreFoundAsTheyFold)
{
    // Fields 2 and 3 fold to the same name, as do 0 and 4. "k" therefore gives 2 although field 3
    // matches it exactly, and "Cli_Id" gives 0. Folding changes case but keeps the tilde, so "ANO"
    // finds nothing, and neither does the prefix "CLI_I".
    RecordStore store({field("CLI_ID", ftInteger), field(QStringLiteral("Año"), ftInteger),
                       field(QStringLiteral("\u212A"), ftInteger), field("k", ftInteger), field("cli_id", ftInteger)});
    const struct
    {
        QString name;
        int index;
    } cases[] = {
        {QStringLiteral("AÑO"), 1}, {QStringLiteral("año"), 1}, {QStringLiteral("ANO"), -1},
        {QStringLiteral("K"), 2},   {QStringLiteral("k"), 2},   {QStringLiteral("\u212A"), 2},
        {QStringLiteral("Cli_Id"), 0}, {QStringLiteral("CLI_I"), -1}, {QString(), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.indexOf(c.name), c.index) << c.name.toStdString();
}

// Null bits, slots and the owner's row word share one record per row: with one
// and with several null words, values copied between rows leave each row's
// word alone and every cell reads back as written.
TEST(RecordStore, RowWordsStayWithTheirRowsWhileValuesMove)
{
    // With 64-bit null words, 1 and 3 fields use part of one word, 64 fill it exactly, 65 need a
    // second one for a single bit, and 130 need three.
    for (const int fieldCount : {1, 3, 64, 65, 130}) {
        SCOPED_TRACE(fieldCount);
        FieldDescs fields;
        for (int f = 0; f < fieldCount; ++f)
            fields.append(field(QStringLiteral("F%1").arg(f), f % 3 == 0 ? ftString : ftInteger));
        RecordStore store(fields);
        // Each value tells its row and field: row 7, field 4 holds 7004. A cell read from the
        // wrong place therefore gives a recognisable number.
        const auto valueOf = [](int row, int f) { return qint64(row) * 1000 + f; };
        for (int r = 0; r < 20; ++r) {
            const auto row = store.appendRow();
            EXPECT_EQ(store.rowWord(row), 0u);
            store.setRowWord(row, 0xABCD0000u + quint64(r));
            for (int f = 0; f < fieldCount; ++f) {
                if ((r + f) % 4 == 0)
                    continue; // stays null
                if (f % 3 == 0)
                    store.setString(row, f, QString::number(valueOf(r, f)));
                else
                    store.setInt(row, f, valueOf(r, f));
            }
        }
        // Checks a row whose cells should equal those first written to row source, while its word
        // must still be its own. A failing ASSERT_EQ leaves only this lambda, so the checks after
        // the call still run.
        const auto expectRow = [&](int row, int source) {
            EXPECT_EQ(store.rowWord(RecordStore::RowId(row)), 0xABCD0000u + quint64(row));
            for (int f = 0; f < fieldCount; ++f) {
                const auto id = RecordStore::RowId(row);
                ASSERT_EQ(store.isNull(id, f), (source + f) % 4 == 0) << "row " << row << " field " << f;
                if (store.isNull(id, f))
                    continue;
                if (f % 3 == 0)
                    EXPECT_EQ(store.stringValue(id, f), QString::number(valueOf(source, f)));
                else
                    EXPECT_EQ(store.intValue(id, f), valueOf(source, f));
            }
        };
        // Given at least three fields, field 2 of row 2 goes from null to 7002 and field 1 from
        // 2001 to null, so the copy has to both set and clear null bits.
        store.copyValues(7, 2);
        store.setNull(5, fieldCount - 1);
        store.setRowWord(5, 0xABCD0005u);
        expectRow(2, 7);
        expectRow(7, 7);
        expectRow(19, 19);
        EXPECT_TRUE(store.isNull(5, fieldCount - 1));
        EXPECT_EQ(store.rowWord(5), 0xABCD0005u);
    }
}
