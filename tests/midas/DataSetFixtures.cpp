/*
 * Builds the sample packets used by the dataset tests and turns packets and datasets into text
 * that can be compared. A packet is a list of levels, each with its own row store; a detail level
 * names its parent level and the column it hangs from, and each detail row names its parent row.
 * The builders fill the parent row before its details because the details need its id, and the
 * describer follows the same links downwards.
 */
#include "DataSetFixtures.h"

#include "midas/ClientDataSet.h"

#include <QStringList>

#include <algorithm>

namespace DataSetFixturesUnit {

// BCD columns get a fixed precision of 18 and scale of 4; other types keep the defaults of
// FieldDesc.
FieldDesc column(const QString& name, TFieldType type, int size = 0, bool key = false)
{
    FieldDesc desc;
    desc.name = name;
    desc.type = type;
    desc.size = size;
    if (type == ftBCD) {
        desc.precision = 18;
        desc.scale = 4;
    }
    desc.set(ffKey, key);
    return desc;
}

// Gives the text of the rows of one level under one parent, calling itself for each nested level.
// At level 0 the parent is ignored and each row counts.
QString describeRows(const DataPacket& packet, int level, RecordStore::RowId parent, int depth)
{
    const RecordStore& store = packet.levels[level].store;
    QStringList rows;
    for (int r = 0; r < store.rowCount(); ++r) {
        const auto row = RecordStore::RowId(r);
        if (level > 0 && store.parent(row) != parent)
            continue;
        QStringList cells;
        QString nested;
        for (int f = 0; f < store.fieldCount(); ++f) {
            if (store.field(f).type != ftDataSet) {
                cells << store.field(f).name + u'=' + store.value(row, f).debugText();
                continue;
            }
            // A nested column has no cell of its own. Its rows come from the level whose
            // parentLevel and parentField point back to this level and column.
            for (int child = 0; child < packet.levels.size(); ++child) {
                if (packet.levels[child].parentLevel == level && packet.levels[child].parentField == f)
                    nested += describeRows(packet, child, row, depth + 1);
            }
        }
        // The details are joined to their master's line before sorting, so they move with it. Each
        // depth indents by two spaces, which puts sub-details at four.
        rows << QString(depth * 2, u' ') + cells.join(u' ') + u'\n' + nested;
    }
    // The order is that of text, so an id of 10 may come before 2; that is enough for comparing
    // two packets.
    std::sort(rows.begin(), rows.end());
    return rows.join(QString());
}

} // namespace DataSetFixturesUnit

DataPacket SampleMasterDetailPacket()
{
    using DataSetFixturesUnit::column;
    DataPacket packet;
    FieldDescs master{
        column("CBTE_ID", ftInteger, 0, true), column("NOMBRE", ftString, 30), column("LETRA", ftFixedChar, 1),
        column("WIDE", ftWideString, 20), column("CHICO", ftSmallint), column("PALABRA", ftWord),
        column("GRANDE", ftLargeint), column("AUTO", ftAutoInc), column("ACTIVO", ftBoolean),
        column("COEF", ftFloat), column("IMPORTE", ftCurrency), column("TASA", ftBCD),
        column("FECHA", ftDate), column("HORA", ftTime), column("MOMENTO", ftDateTime),
        column("BYTES", ftBytes, 4), column("VARBYTES", ftVarBytes, 8), column("BLOB", ftBlob),
        column("MEMO", ftMemo), column("FMTMEMO", ftFmtMemo), column("GRAFICO", ftGraphic),
        column("qrDet", ftDataSet)};
    // Both directions must agree: childLevel here is the detail's position in packet.levels, and
    // the detail level below names level 0 and the last column, index 21 of 22, as its parent.
    master.last().childLevel = 1;
    FieldDescs detail{column("DET_ID", ftInteger, 0, true), column("IMPORTE", ftCurrency),
                      column("DESCRIPCION", ftString, 40), column("qrSub", ftDataSet)};
    detail.last().childLevel = 2;
    FieldDescs sub{column("SUB_ID", ftInteger, 0, true), column("TEXTO", ftString, 20)};

    PacketLevel root{RecordStore(master), -1, -1, {}};
    PacketLevel details{RecordStore(detail), 0, int(master.size()) - 1, {}};
    PacketLevel subs{RecordStore(sub), 1, int(detail.size()) - 1, {}};
    // Master i gets i details, 1 + 2 + 3 = 6 in all, and a sub-detail under the first of each:
    // three sub-details.
    for (int i = 1; i <= 3; ++i) {
        RecordStore& s = root.store;
        const auto row = s.appendRow();
        // The order must match the master columns, leaving out the nested last one. Some values
        // need the full width of their type: 60001 does not fit a signed 16-bit integer, and 1 <<
        // 41 does not fit 32 bits.
        const VariantArray values{
            i, QStringLiteral("Cliente %1").arg(i), "A", QStringLiteral("ñandú %1").arg(i), -i, 60000 + i,
            qint64(1) << (40 + i), i, i % 2 == 0, 0.5 * i, Currency::fromRaw(123456 * i),
            Currency::fromRaw(-98765 * i), TDateTime::encodeDate(2026, 3, i), TDateTime::encodeTime(10, 20, i),
            TDateTime::encodeDateTime(2026, 3, i, 23, 59, 58, 7), QByteArray("\x01\x02\x03\x04", 4),
            QByteArray("var\0b", 5), QByteArray(300, char(i)), QStringLiteral("memo\r\nlínea %1").arg(i),
            QStringLiteral("{\\rtf %1}").arg(i), QByteArray("\x89PNG", 4)};
        for (int f = 0; f < values.size(); ++f)
            s.setValue(row, f, values[f]);
        if (i == 2)
            s.setNull(row, 1); // a null text travels too
        for (int d = 1; d <= i; ++d) {
            const auto detailRow = details.store.appendRow(row);
            // Ids show where a row belongs: the second detail of master 3 is 32, and the
            // sub-detail of master 3 is 301.
            details.store.setValue(detailRow, 0, i * 10 + d);
            details.store.setValue(detailRow, 1, Currency::fromInt(d));
            details.store.setValue(detailRow, 2, QStringLiteral("Renglón %1.%2").arg(i).arg(d));
            if (d == 1) {
                const auto subRow = subs.store.appendRow(detailRow);
                subs.store.setValue(subRow, 0, i * 100 + d);
                subs.store.setValue(subRow, 1, QStringLiteral("Sub %1").arg(i));
            }
        }
    }
    packet.levels = {std::move(root), std::move(details), std::move(subs)};
    return packet;
}

// Rows keep the order of the list, and IMPORTE repeats the id as an amount, so id 7 has an amount
// of 7.
DataPacket SimplePacket(const QList<QPair<int, QString>>& rows)
{
    DataPacket packet;
    using DataSetFixturesUnit::column;
    PacketLevel level{
        RecordStore({column("ID", ftInteger, 0, true), column("NOMBRE", ftString, 30), column("IMPORTE", ftCurrency)}),
        -1, -1, {}};
    for (const auto& [id, name] : rows) {
        const auto row = level.store.appendRow();
        level.store.setValue(row, 0, id);
        level.store.setValue(row, 1, name);
        level.store.setValue(row, 2, Currency::fromInt(id));
    }
    packet.levels.append(std::move(level));
    return packet;
}

QString DescribePacket(const DataPacket& packet)
{
    return DataSetFixturesUnit::describeRows(packet, 0, RecordStore::NoRow, 0);
}

// Reads by row position and makes no call to move the cursor. A dataset without rows gives an
// empty text.
std::string ColumnValues(TClientDataSet& dataSet, const QString& field)
{
    QStringList values;
    for (int p = 0; p < dataSet.RecordCount(); ++p)
        values << dataSet.displayText(p, dataSet.FieldByName(field)->Index());
    return values.join(u',').toStdString();
}
