/*
 * Guards the layout of what the providers put on the wire by comparing SHA-256 digests with a
 * fixed table. For each row of the table the test finds the module and then the provider, hashes
 * an empty packet together with the fetch-params reply, and compares the hex text. No database is
 * opened, because only declarations go into the hash. A mismatch names the module and provider but
 * not the field that changed.
 */
#include "server/AppServerModules.h"

#include "packet/PacketCodec.h"
#include "server/ProviderEngine.h"
#include "server/ProviderPacket.h"
#include "server/ServerModules.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

// The clients' datasets are built for the packets the providers send: a
// field's name, type, size, precision, flags and labels, and the
// fetch-params reply. These digests hold them as the clients know them; any
// change to what a provider's packets declare shows here.
namespace AppServerModulesTests {

// One expected result: where to find a provider and the digest its declaration must give.
struct KnownPacket
{
    const char* module;
    const char* provider;
    const char* layout; // the empty packet and the fetch-params reply
};

// The test walks this table and not the modules, so a provider without a row here goes unchecked.
// A deliberate change of layout needs its digest replaced here.
const KnownPacket KnownPackets[] = {
    {"rdmMDU", "prMenu",
     "1a04f9ac2e0f71984e8724fd42014ccb198e1f63483f77eece1668859204a7ba"},
    {"rdmMDU", "prBzoPermMenu",
     "750f8454835284f9a0c7d3f257189bcacfcec801a3ce44f9dd86e0d17832f297"},
    {"rdmMDU", "prBzoPermiso",
     "6140851368bf2aa73316dc57de895a8d41fbc86afc9a8da499180e2cc4d5cca6"},
    {"rdmMDU", "prUsuario",
     "bbbc2f5afedf562fbca6fd619b873c5264b560535ac763bbae159446ce9af3ed"},
    {"rdmMDU", "prUsuarios",
     "640ccf69f9b2e017ca884d7673d2a07a3a55b84a42cc73bc95af75ce60159513"},
    {"rdmMDU", "prForm",
     "ff9b82f0f0419a8c13bb444de58c34ac226f43d4c93bbfd5a36cb40b9dd01fcc"},
    {"rdmMDU", "prGrupos",
     "b93f7d3e68b5d79d942354ea6e99119566afbf21abfbd2c2cf8bfe126a1df358"},
    {"rdmMDU", "prFrmObjs",
     "810880018b2aa485de5fecb5aa8bb7e73bb4b3c2bca4f70d7d386b61d3949895"},
    {"rdmMDU", "prParamSys",
     "0f7638654adc5a453640251993dac80ad847245f5c27b977803210d3a0f15e18"},
    {"rdmMDU", "prUsrPrm",
     "8ccafc706095f677c3b0cb5fd0f7ab9331a75d7dd4858cefabe2c9a5abd80b0e"},
    {"rdmMDU", "prParam",
     "94054c425b7820f140c87d6638e7c360373f520e7c2f0909996f72b4251345ea"},
    {"rdmMDS", "prExtFunction",
     "2e121f1970e9e9402528bbfc01102216013ee9c2b20fd722693541ec2d54806a"},
    {"rdmMDS", "prObjPublished",
     "83a112e0633574faeba6395bc0255021b68e609a467794f3a83786af963856dc"},
    {"rdmMDS", "prObjFunctions",
     "77a0bd3d9a904b26f0c995a734e664a69572f7a45b088fdb4913dcbadd5e1073"},
    {"rdmMDS", "prQuery",
     "b609f071cc7ae57efa5b3860da9d41a34148d509391a2eb63e42a710356ff949"},
    {"rdmMDS", "prArchivo",
     "4033be22bedb7531cc8ad99c3bec525a9571c822d6d27ae77cc062ea40769c4a"},
    {"rdmMDS", "prArch_Sec",
     "9a8a88d59cdfee1aa92e1ffe13dd66ac83bea398e42bc01db9dc3bcc393b7610"},
    {"rdmMDS", "prConv_Arch",
     "5d3f288146cb6066d21636053e815e29fab263a5254751f62320cc81c48655d3"},
    {"rdmMDS", "prCtaConvArch",
     "27e63d73a11395f85d66d7f500b6b0be6d3231ce1297ca54a97ea1f2d20c94d7"},
    {"rdmMDS", "prLineaArt",
     "db64b1fa712b7aea5f64af34270c9068bdf72485e62f8ce8bf84cd85298a76e0"},
    {"rdmMDS", "prCliServPreview",
     "951ff462cc4d9284e9da91e1599031b853166b12148870e3413dd10f9bad1393"},
};

// Gives lowercase hex, the form the table is written in: 32 hash bytes become 64 characters.
QString digest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Both parts go into one hash, the encoded packet first and the UTF-8 text of the parameters after
// it. Their order is part of the expected value, and so is the wording of debugText(): a change to
// that text alters the digests even if the layout stays the same.
QString layoutDigest(const ProviderDecl& provider)
{
    return digest(encodePacket(EmptyProviderPacket(ProviderLevels(provider)))
                  + ProviderEngine::getParams(provider).debugText().toUtf8());
}

TEST(AppServerModules, ProvidersSendThePacketsTheClientsKnow)
{
    const std::unique_ptr<ServerModules> modules = MakeAppServerModules();
    for (const KnownPacket& known : KnownPackets) {
        const ServerModule* module = modules->tryFind(QString::fromLatin1(known.module));
        // Stops the test here when the module is missing, since the next lines dereference the
        // pointer.
        ASSERT_NE(module, nullptr) << known.module;
        const QString name = QString::fromLatin1(known.provider);
        ASSERT_TRUE(module->providers().contains(name)) << known.provider;
        // As a std::string the digest is compared with the table's char pointer by content, and a
        // failure prints both texts.
        EXPECT_EQ(layoutDigest(module->providers().find(name)).toStdString(), known.layout)
            << known.module << '.' << known.provider;
    }
}

} // namespace AppServerModulesTests
