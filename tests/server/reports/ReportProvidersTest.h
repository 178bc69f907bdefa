/*
 * Lets a test run a server report provider and compare what comes back as plain text. A test calls
 * read, which hands the named parameters, conditions and orders to a new engine and decodes the
 * reply, and the other helpers then look at the first level of that packet. The module set belongs
 * to the fixture, so one set serves all the reads of a test. A derived fixture that stores its own
 * rows in SetUp calls this SetUp first, because the migration runs there.
 */
#pragma once

#include "AppServerTestSupport.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"

#include <initializer_list>
#include <utility>

// A report provider of a server module read on the migrated demo database,
// with its parameters by name and the conditions and orders a report
// routine sends.
class ReportProvidersTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        AppServerTestSupport::MigrateCore(db());
    }

    DataPacket read(const QString& module, const QString& provider,
                    std::initializer_list<std::pair<const char*, Variant>> params,
                    const VariantArray& conditions = {}, const VariantArray& orders = {},
                    const SessionUser* reader = nullptr)
    {
        // Each parameter goes in as a pair of name and value, so {{"CBTE_ID", 5}} is sent as
        // [["CBTE_ID", 5]], and no parameters as an empty array.
        VariantArray named;
        for (const auto& [name, value] : params)
            named.append(Variant::arrayOf({QString::fromLatin1(name), value}));
        ProviderEngine engine(db(), nullptr, reader);
        return decodePacket(engine
                                .getRecords(m_modules->find(module).providers().find(provider), -1, Variant(named),
                                            RequestEnvelope(Variant(), Variant(conditions), Variant(orders)))
                                .packet);
    }

    static QStringList fieldNames(const DataPacket& packet)
    {
        QStringList names;
        for (const auto& field : packet.fields())
            names.append(field.name);
        return names;
    }

    static int rows(const DataPacket& packet) { return packet.levels[0].store.rowCount(); }

    // The field's amounts over the rows as text with two decimals ("-" for none).
    static QStringList amounts(const DataPacket& packet, const QString& field)
    {
        const RecordStore& store = packet.levels[0].store;
        const int index = store.indexOf(field);
        QStringList texts;
        for (int row = 0; row < store.rowCount(); ++row) {
            const Variant value = store.value(RecordStore::RowId(row), index);
            // An amount of 1031 reads "1031.00" and a missing one "-", so a test can tell no
            // amount from a stored zero, "0.00".
            texts.append(value.isEmptyOrNull() ? u"-"_qs : QString::number(value.toCurrency().toDouble(), 'f', 2));
        }
        return texts;
    }

    static Variant date(int year, int month, int day) { return Variant(TDateTime::encodeDate(year, month, day)); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
};
