/*
 * Recognises report template content by its SHA-256 digest, so that a stored demo template can be
 * brought up to date without losing a user's edits. A constant table pairs template file names
 * with the digests of contents they have had. The refresh reads the stored template from the
 * database, compares it with the current file, and overwrites it only if the supplied check
 * accepts the stored bytes as a known version of that file. Nothing here keeps state between
 * calls: what decides the outcome is the table, the database row and the file's current content.
 */
#include "server/reports/DemoTemplateVersions.h"

#include "server/Database.h"
#include "server/reports/VoucherPrintDemo.h"

#include <QCryptographicHash>
#include <QString>

#include <iterator>

namespace DemoTemplateVersionsDetail {

// One known content of one template file. A file has as many rows as it has had contents, so
// neither field is a key alone: rep_cbte.xml has six rows and rep_sys_001.xml has one. Both
// members are plain pointers to string literals, which live as long as the program, so the table
// can be constexpr and owns nothing that needs freeing.
struct ShippedVersion
{
    // The bare file name with its extension and no directory, as callers must pass it. It is a
    // UTF-16 literal so that it can be viewed as a QStringView and compared with a QString without
    // converting or allocating. The comparison is case sensitive, so a name typed here with
    // different capitals would match nothing.
    const char16_t* file;
    // The digest as 64 lowercase hexadecimal digits, two for each of the 32 bytes of a SHA-256
    // result. It is compared as text with what DemoTemplateHash returns, so uppercase digits, a
    // missing digit or a stray space would make the row match nothing, and the content it stands
    // for would then be taken for a user's edit.
    const char* sha256;
};

// Every content each template file has had, the current one included. A
// change to a template file adds its new hash here (a test says which).
constexpr ShippedVersion Shipped[] = {
    {u"rep_cbte.xml", "12595bfac23e8886d13de1bbf3ddb987facdb9b006dfc878b847aa0d6a82043a"},
    {u"rep_cbte.xml", "252478c041783c052a45e94b668291fde4d1e2edaea30866c3c1fa8ccdd09c42"},
    {u"rep_cbte.xml", "437c559f1c752aac74ad7588901eeca5fbf0bcc4c9046ce9ccc12d41be80438d"},
    {u"rep_cbte.xml", "bda58fcbc39ce748ac55aa5c98e60baeba78acbffa7e8a9a02a246899209a7d2"},
    {u"rep_cbte.xml", "e01fc1c7bd187c3fe054401a6d33d6616ab591f143d694446428fcaaec436a74"},
    {u"rep_cbte.xml", "f89178bcd568bd0edd6ba942eaa364843ef602e9fe2d78cc553fec03081a1756"},
    {u"rep_recibo.xml", "65e18155fcd1ff7dc4a75e2ea2280012063f5a98c5f6106039617f69e48509b9"},
    {u"rep_recibo.xml", "7fe753d4fddf09224f8762e0975d2f3dfc0bcd010421c27a3e9aa041eee7d63d"},
    {u"rep_recibo.xml", "937599678f604a36dd29f0da2272332c2d48f95ea3ee62f8e91b2f3ef164c4e1"},
    {u"rep_recibo.xml", "99e910bb95a4807d2ba504ba3da6ef0fade98501f95bb3aaaca52d85fe1f94b1"},
    {u"rep_recibo.xml", "c3cf98a0d4df4807481ddfc0fbb05965e3fe18ecdb46f9decd047f2aaedc621a"},
    {u"rep_recibo.xml", "eff3ea0a9a3ea7b3aad352fc3ad7baf014711d31c869b5a79ae60bccd76a8cb5"},
    {u"rep_sys_001.xml", "134e04cb7a0ad4eabdbe3104e0a6b28f85e57139e9dbec6d5659579c23ddc7d8"},
    {u"rep_sys_002.xml", "fd34244301b6e260eac565abc1c816d8c508bf06e4599e1ec85d003d233b941a"},
    {u"rep_sys_003.xml", "08f4abdee941d0a17e1e615be287588bee324412a4b4dbc6ba6af2c31135cac4"},
    {u"rep_sys_003.xml", "5cd532d1b7f8914213b25448d5f8aab4fe0ca5c1b2f37a3595473abbc14b8b97"},
    {u"rep_sys_004.xml", "a19280ce3d8c1f8176693f4822db3ba9713a747067fbc27966d1cc9247483122"},
    {u"rep_sys_005.xml", "5dc7c2ebfd2e97e3fd61e02d09c4f7f4915f7d224c3dd3d4170c99b485d8800b"},
    {u"rep_sys_006.xml", "60bd506cc200c3091b55a2ae2d2c37043508b9713675ae82a9d18199de61bbae"},
    {u"rep_sys_007.xml", "5393491dbc498fc6ea3b21a0579905f238230b11e9d381b19edc047232c4f7dc"},
    {u"rep_sys_008.xml", "aee31f8c9f36cfdc54f2ed83ef5316b7e85ffcfdce5577b90e8b03ecc91e6f7e"},
    {u"rep_sys_009.xml", "6dde709562342d9a5c092b60e9edb30a6b77cf30c93b15aa2cc8cfda7b5c5251"},
    {u"rep_sys_009.xml", "b28c1199a899a3d404bd3cea364180fd7cd90dce8c5c16e0e05e5529d73d280b"},
    {u"rep_sys_010.xml", "3a7f6fe0b1d3f313af5b2c0b803f6d8949972e34c7d4672a8d30623b2ca722a2"},
    {u"rep_sys_011.xml", "46ba0f3c6a7ffcfa38e754c4a9a4b79571db1a8f7353af71cc2d080a3b6434f0"},
    {u"rep_sys_012.xml", "8b0b06312726809c1818b0970832febe23fcd030929ddf0fea59a2566ef06061"},
    {u"rep_sys_012.xml", "9b9557cada70507e030854609656d6225a2d6d0e3c789c14f1204fbb39286d84"},
    {u"rep_sys_012.xml", "d83e297ca2e088d063d98fe33c4cb8ddd1dbd767c33ef297f467d4654ae5ed0e"},
    {u"rep_sys_012.xml", "f9c45bf1864c6c40bbfcb1d67ee1cf05ceab9dfadd40a919748d68f2d402a396"},
    {u"rep_sys_013.xml", "0c45e947be4dc67474d15f4ecf608308b1e439c040045a6526da668d16814989"},
    {u"rep_sys_013.xml", "30593b76ae2446bb9516e363c1d6240e31da0c573aa06286aa8cbabc7013b8ac"},
    {u"rep_sys_014.xml", "5ca70e7d73bf5689cb819f3893c2f7aa8b18cb965948de194ae08cc3749cdc6b"},
    {u"rep_sys_014.xml", "aabf4d375c0bb0e4416b92b6f92d7bdf838c3356a0d2de5306b6d77ed2eb2f01"},
    {u"rep_sys_014.xml", "bd41c95419cbea47be078a06a583739f692840092176f5a7982a65bf5a8bdaf6"},
    {u"rep_sys_014.xml", "c1aeef530ee0d1ba009c551acdadae5d9f32cffa05684b51492e736308ff5ab1"},
    {u"rep_sys_015.xml", "582499e50c0df723d047c6530f76413482716516c40ce8fd2d8cdcede77f70a8"},
    {u"rep_sys_015.xml", "774243fcc36629d790fe1547f1b4c8379af87b61e9c2bbc1a8077f69d41b85e7"},
    {u"rep_sys_015.xml", "7d4f7b692e15a202187edcffff93ca780ce512d13f5120d8b0df708e9f3c9572"},
    {u"rep_sys_015.xml", "7e852b7c947ecb7e3cc1cec69f69fcca85449b4b8c76d0d2fb46717477b8299e"},
    {u"rep_sys_017.xml", "a103f04ac2cd7134e61c499b442beb453fdee263aa7a95848e934a563c74d74f"},
    {u"rep_sys_017.xml", "f34a5766648650d5183fe74748225518fb2da00d9f0011976d683860355f0d91"},
    {u"rep_sys_018.xml", "6cb50c10be8a3d48f5ecf0baba396f7292d8b7ac7549dcd8b501140fc09a8370"},
    {u"rep_sys_018.xml", "6ed9e470febb4df5b13299be32ae491022cd5d2992fa15649059338ecf910aec"},
    {u"rep_sys_018.xml", "b45eb370c2e77c6a62afb0e7df5ce897d9df3be566bceb1dbd727eeb10c545e8"},
    {u"rep_sys_018.xml", "bd3161f5c7d50a67b73d0718b32f819302e7c770931f4e996a5c0e7124217578"},
    {u"rep_sys_019.xml", "92f876fdf4cb5a791684f3b59e6d78ae9f8240291ac4a6111446eb1acd916221"},
    {u"rep_sys_019.xml", "eddc7566b83d311ffd24f7a518b95373ece96211937af4d8c93d654b479c455d"},
    {u"rep_sys_020.xml", "13f2d5a4f8f110198f82a9c750f796005132a8cf406d350ce20eeb1f9c3cf415"},
    {u"rep_sys_021.xml", "9a3d491e1a401aa3e42aa78328d2a9ba93671476b7636e2c245e15f486d7de32"},
    {u"rep_sys_022.xml", "1e72096a8431eec93a32eb1f2cffb35eb1e0a2e13c30995a529b24ddb60d5e42"},
    {u"rep_sys_022.xml", "f01ff5cfb350e80fc060ef47a58d567ff348bae52cbc0595db7ca80ac1a47445"},
    {u"rep_sys_023.xml", "305fd87b08c1ead5cd6038b06aee4ec02177c55830930516fe92e064e8d52d13"},
    {u"rep_sys_023.xml", "e2f27aed7243398f76488bafe958498bcadce961291f3f5dd68ce7a4182ab668"},
    {u"rep_sys_025.xml", "8eac0ce695f0cdd9475b634d0e695750eb6e3b8eb5cee20c413e9dbd9167d034"},
    {u"rep_sys_025.xml", "e13fc7494eca9e7b2cbb02e39114fe8ea2432ff6d97e5d292a9f1dc28c1ea85c"},
    {u"rep_sys_026.xml", "7b837be1892b6d1d4c8119c36d3c40f0b7e2fb4e805450d55d37dc6770530321"},
    {u"rep_sys_026.xml", "e6738263387431b10ae465379e8acfec4e573eb70e221fa08319d7045385bb7d"},
    {u"rep_sys_027.xml", "097cafdd32b1b42fb1f6e0ebc171e859c440b484577a366915f62a1b9befb035"},
    {u"rep_sys_027.xml", "a72d9879e45427138318c0e6ef712d00bd05ad0903bb549b3aa1f11cacdb5190"},
    {u"rep_sys_028.xml", "86b159c035658789cfcb2a836434173cf35dbd6fa1f8bfb339aa3e9de705e0c4"},
    {u"rep_sys_029.xml", "05708465711278f1d2aaaa5a978f959940a901c900b968384719f4d9ad812a3c"},
    {u"rep_sys_029.xml", "234c332a48b719380f37c581eb68c81ca772e1ca9de201e07561c1d23da92eff"},
    {u"rep_sys_029.xml", "733606de3fba69d31d8905dfc6c51869856165f192974fecf288a1de1c7f0a35"},
    {u"rep_sys_029.xml", "d34b3cb8c91928b3c7be0eba13f5cfe3dc713d17f6c9a8ccd2c23e3de235331e"},
    {u"rep_sys_029.xml", "f4a4bf944a7768d97fa46df47b055bd14301190e75caad226610c3b044ce8927"},
    {u"rep_sys_030.xml", "cf1c7d2e5ffed8e9dc45e3bbd1c454ca56446c87c017a0a28997a9e4628443e4"},
    {u"rep_sys_030.xml", "ee9465ab6a97093100a5b993c2b6525939740ab680c0707045cee61de0ed5dc7"},
    {u"rep_sys_032.xml", "d1abc3b3bf7f81e34232b6947cfccadaf93c027fd869791ec3a952c23970254c"},
    {u"rep_sys_033.xml", "270f03ecf9a7ace45a55b7072f1b7c6e42ec82ca4212f2889addfb7234b82230"},
    {u"rep_sys_033.xml", "808c234e4b94ac21ac7ad9efaa3d8462b7ad47d1aa2fd55a404db304cc0900f8"},
    {u"rep_sys_033.xml", "ee65db72bfb6fba8857ad674bef056d594227b6be4cbb16755850667c6b7ad2b"},
    {u"rep_sys_034.xml", "2a9198afa3cfe035acec3d2e0362d2f25cbbc8cf5d595017e4fcd5db38854767"},
    {u"rep_sys_034.xml", "abed5cebfd5b4a76c4fe0a49bda4c4fc31c7469468a01c1f628a569f987131b9"},
    {u"rep_sys_037.xml", "0565f5efb50134806dd3143061c4916f9e19aa6e0885cfc5207a9d8778aaa6bc"},
    {u"rep_sys_037.xml", "2288f090f17b6ea922836668206ca30da992c9cab0be9379fe606137375534b8"},
    {u"rep_sys_037.xml", "53cfe5f6eb433f5bca5ddc5eaf22bc1e81f5f9f7b5fc123553ef8e263dcc1998"},
    {u"rep_sys_037.xml", "b5a4f90bc6e31066c0dee6995fa185c5eaa2d3f0061e4d8185fbf198eba541eb"},
    {u"rep_sys_038.xml", "2ff316ba71ed4536072380edfff8b433b2c8ad664fbbb6e7dcb899977dee2779"},
    {u"rep_sys_038.xml", "306209ce706b1f40fb0bb3fceec2a44328d055f5b0fb02972f49647815145959"},
    {u"rep_sys_038.xml", "3a5c868eb3d641c2e62022555d2b33094bfa7da549479e674675b692cc77625b"},
    {u"rep_sys_038.xml", "91beecf2d142ede1db8fcff68039176ecca3492374f3394eefd65558a1e4e205"},
    {u"rep_sys_039.xml", "d2ec5a626a5d0f6930037cb37b32d34d7910777d37bed852a74d09fa1e620ec1"},
    {u"rep_sys_040.xml", "50162d6be3dcc278369e83c9b033a3246bab9ecd8e6e0ac0225336352bb95106"},
    {u"rep_sys_040.xml", "b867d00d497009e39c5e7fdc01e4c4fb3365e717e78db881f1c3f9b599859498"},
    {u"rep_sys_040.xml", "d15b93d78b6ec239f9f299fa7ddbc2b5551608c3fdf996c958809a0f85ff2590"},
    {u"rep_sys_041.xml", "5d3a50974cdc78b8d18b6feb33e6491868ec22ff36ee5f6cef104d4a1e6e6cd3"},
    {u"rep_sys_041.xml", "a6d14a723b8af2682319ec099bacc52726e3422efba0bdb503c6f47801eb1a94"},
    {u"rep_sys_042.xml", "21ebf023e1210d11cc1e4be68ccdb254646bcf5b73abaa3fc3dbc6d13bf64803"},
    {u"rep_sys_042.xml", "6d7219dd93cc8daa5f08ad87f1604ea098504e7fd21348a593a495e95d7f91be"},
    {u"rep_sys_043.xml", "4aff800b39ad386961747b013c237e082aa9e7b1298197e574eb3dd169034c03"},
    {u"rep_sys_043.xml", "e5f5a5ea99598fc55318f9ea6bd77434cb49715e99001748455e9e0947ec5b8b"},
    {u"rep_sys_044.xml", "6e644cbb257be86c84ba95cd6a93746a0312fcaf0b9b7bf876af3f5afd4bb46d"},
    {u"rep_sys_044.xml", "8a2cbc7a093353110e4a672806b024dea23e4b2106bf63ec374403b6b34cefcf"},
    {u"rep_sys_044.xml", "9ed82acda6143428a76311ff44cf0500adad588cebc46b5c8993755d1ce2f531"},
    {u"rep_sys_044.xml", "a4efe0034cacdf0abfe9d612e5b585634c4251412c087bd699c32f25caea10de"},
    {u"rep_sys_045.xml", "529f98c88722ab2f90db05f48fb0ce8aad2ff406bcce2fb31d0301288e491937"},
    {u"rep_sys_045.xml", "89aec02c5229453915b868b5f326ee098f1d1b7ac50015bef1e1fa49c49265de"},
    {u"rep_sys_045.xml", "a2f2c206548af8bc05c6f0ab03de1355e05f4c8284bbab28024d735c092ee6d4"},
    {u"rep_sys_045.xml", "fdf5591c32862690771932a386082bf740201bd9e3435b970da883c8a2d2d268"},
    {u"rep_sys_047.xml", "cc176f91f70013e0d19e1bfa892448b6204171b10b5f3479a07c8fc9b81ac028"},
    {u"rep_sys_047.xml", "d6b19bd621075ec701d21deae52f92be23af6603579f3cbe1620b8d03ef362f0"},
    {u"rep_sys_048.xml", "be9e962b8eb26e5acaec2ee632ceebafc946afda77bdff1c7170b3a63c7d1be5"},
    {u"rep_sys_048.xml", "f2433fb5a4ba169bf14b91e85be2e9fa22d94e2b98a447719225310ed072b88f"},
    {u"rep_sys_049.xml", "8fd1e0e773aa02311d19d936abdc47063e3319d7ec595a0a893c4b15b444146c"},
    {u"rep_sys_049.xml", "ac0dcf6da0aecbf399cba56becc3864e675c033a792a1f06585d4127c2540f5e"},
    {u"rep_sys_049.xml", "e5e82cd3e9babca63e68141dc1f515173a604183b67c75a6e241a511be05203d"},
    {u"rep_sys_049.xml", "ee948a3a9ac0edbcf704984b05c0103eb004d5ebe9726f4a439a0d951b1d3415"},
    {u"rep_sys_049.xml", "27f4858aef5464a4e48e7ca5599e6d6ee133a39558ad8a8f19ea6d03e3002dde"},
    {u"rep_sys_050.xml", "4808072b90d0d6bdce09d22975f1badc4412eb64a2c97a49182ee078add17e2d"},
    {u"rep_sys_050.xml", "53238125bb7cc9b74169cc77f356a8c7f1e6a04bc26dc486e1a17b5201ccbf67"},
    {u"rep_sys_051.xml", "223bb0e3d417c940d4e3010d953dd370165a1e712563c91af82d2dbab2ab2f30"},
    {u"rep_sys_051.xml", "c39eb772923712ba9c0ca513724c705a30a15f92593ab93d2a5350c2b8296d41"},
    {u"rep_sys_056.xml", "0a3c384325a14e7c14facfb68256f3eed9023300327c7bfc22fe3278a2a4585d"},
    {u"rep_sys_056.xml", "cc6f9ef814666fa4ff018da56271bfd89ad7cf9d5e1bcca9826dfa09ab3b3fa8"},
    {u"rep_sys_062.xml", "ac1ca0c36b97d3b4db714f77acf51d181b076986047e330b01c8e62c7792c476"},
    {u"rep_sys_062.xml", "d180c2fe8e402c8da74d19c4cad4a35f763d9a548dddfadf4ed14027de735ea8"},
    {u"rep_sys_064.xml", "7bc8b5d873f2b5b8b9c03dd1d141f860faa299525667c7b933ebfc791fd13fe0"},
    {u"rep_sys_064.xml", "b6180dd709032f3f1c3c85e8d0635680d3ac76d38e3df194c1f041cf92d49442"},
    {u"rep_sys_065.xml", "4ea3e980c62dca9c7de06dd0267016ba6ea75c48b57ebf25652d0da5ea875e7a"},
    {u"rep_sys_067.xml", "135a1cee0ccdd0ae53768e2f70aae3b48899943b88da2aea2b1426658eff064a"},
    {u"rep_sys_067.xml", "2f98b4b5fef0575a45b9defbd1241b4fc12e9c63185e6eb07169fa5115775ad5"},
    {u"rep_sys_067.xml", "443ad985a8315a019a7f697a965d8f8846bb7a32f144ec983f611bf5f9f7498b"},
    {u"rep_sys_067.xml", "e47b24f41756f7054f1e2d05b4f3d4427007f5d37cf92b240b3f0542ce69dcb2"},
    {u"rep_sys_068.xml", "04735c8c5b449af06a9d64336f5f8f42a7b81d6d9d1af0d1cce6d2d42916d54e"},
    {u"rep_sys_068.xml", "0c12be49ee6eb20279b4e11dd765bd638939b26101e4e0f4db946b578d1a72ab"},
    {u"rep_sys_068.xml", "ad17d4320ec2ddb50524d39578785bddd18b52f27c7979b5ac9f8f79861b2408"},
    {u"rep_sys_068.xml", "b630855e212a83c8e3840f1cebf91101506fb63a678a00319e1270944dc5c841"},
    {u"rep_sys_069.xml", "38bc78565865ebb56f0b345bc19aaffb43e374720de318a4c62bb5d53a31c3fa"},
    {u"rep_sys_069.xml", "46fa865947bf140a0149c79ca2f4ea8a696f1854754a3cb4d2aac73579f42b33"},
    {u"rep_sys_069.xml", "915fcec2f4462d7664961ce2588e5f5df4a554122602e056aca52878f4c9087e"},
    {u"rep_sys_069.xml", "bcb35e3c2d7b2c026e344d0fc82ed8d9a002c396d3844fcfa8a3f9d9926dec64"},
    {u"rep_sys_075.xml", "6fa45ce5a0585d441f2d91e14f7d97b3f73de6724077d72aabf09e65d534e4c6"},
    {u"rep_sys_076.xml", "4857210cbdd6f6978f4f4a80b8fce36a6e7437c9fca5786e7c72b1814dc08e60"},
    {u"rep_sys_076.xml", "5ab8f9cbbbca9369706acde511b9e5569f7d6926092e1727f20d14d92ac3af76"},
    {u"rep_sys_076.xml", "5cf7cf2bdae7dba990005ea00f1b03486d0f43b8f6e190ed2c9075139bcff325"},
    {u"rep_sys_076.xml", "a733e131a71914ff5974806cc05b5118f1e9fe6dbd255c416c500a182be8aad2"},
    {u"rep_sys_076.xml", "ca948dafaedb697e9e8a74d2a8effb0090573c9e108b93c05e7b52a3b3a5ebf9"},
    {u"rep_sys_076.xml", "ed278b5bdc6446edc2c01c805e188820529fe69ca79137035a587aeec773fd4e"},
    {u"rep_sys_077.xml", "17c4332c608496d0f4e7e07290cf42a818f446a805081d09c5c6bd40fb1d6470"},
    {u"rep_sys_077.xml", "fc3cb749fc02374af6ece5176327337ca29951ebf393552cecc5e230c41878f7"},
    {u"rep_sys_078.xml", "1c65d3608d807e848ee7e7a220dbcb5dd215ec62862701ca577e9e65b4227e4b"},
    {u"rep_sys_078.xml", "30ff07509bd714cfb61fe43b14435c9bbed40be7eaf22c6a482cce748792e701"},
    {u"rep_sys_078.xml", "54a77cef45a58afbacc1c207fdfcc5e3392f6b56bd1ce133f847decb9b41a4fb"},
    {u"rep_sys_078.xml", "ca5a3120248e2866a9a7b73f896d4baefe07d4f4c2da7c370fc481249d50f90d"},
    {u"rep_sys_078.xml", "e85d17f3179eb4f90f8c45ecee46a6f73898d3379ff465c15165659cf2e757ac"},
    {u"rep_sys_081.xml", "2acbaf2e67103c61721069b9055c0379bab6d6efc68a3d6bea44dd9973574f2a"},
    {u"rep_sys_082.xml", "41af73ce5cc5613c00b767e9ead7f439073d79e5ee4fab4febb502d24ed485f4"},
    {u"rep_sys_083.xml", "4e414fe48d6e6d1049cfbb98adc1e901783a83a35aecc12e153083e2da8be4e6"},
    {u"rep_sys_084.xml", "1edb48f76081c8d87cda18daadf039e81edabf9040535e8848b29d7f0fda007b"},
    {u"rep_sys_084.xml", "2d9e48cec48edc62c74e674ab5aeb72eb64a4ab8b2aa85feabaddf165abe4e41"},
    {u"rep_sys_084.xml", "7012632837a07d349e593270d4a9e51c9a8b17aaeb16eb8dc1a370b149365c79"},
    {u"rep_sys_084.xml", "c3dc88fa0c6efaa2ba89b088f305cd9398de535a1a5b73e4f56d6dd12b243380"},
    {u"rep_sys_084.xml", "924f7cd09a82ae9d7063801b1e10a278909032a20652d488566069715afe00ed"},
    {u"rep_sys_084.xml", "656deaddbdc92b84389cbe482f363ff48eca14db406fe5508527613cef152a69"},
    {u"rep_sys_085.xml", "06c3c922a652bdc36623d5098f7825aa4e4b90e61960ed90692afe07f235b056"},
    {u"rep_sys_085.xml", "40508ae58465272f4d66da468e54c0ae476844f688ffdde1eb3b50118aefce0a"},
    {u"rep_sys_085.xml", "9df9ddd1f02c882392d52b98386eabdb45cbd33589fbd216b562a303bbb19e4f"},
    {u"rep_sys_085.xml", "dab409d828b01cb27b1729ec72030e10743d6767e91963b218353f10714f2abc"},
    {u"rep_sys_085.xml", "dcfbbdd9b96e287f168ddc5a7f3235137515b47568939aafbf8702a54fbae7ff"},
    {u"rep_sys_085.xml", "7d96aa90c9cc89663c5a3666d1db7304f2a9f4ae6b0942e97ebc6f786a2bf32f"},
    {u"rep_sys_086.xml", "200746379892d4719be157381fa0bb7f9fe23860fb12ff357a3af8ed0bee85cf"},
    {u"rep_sys_086.xml", "a415b539081babcff597f05202d8ecf1d5ab21eafb2648a78156321a2ccd6cbc"},
    {u"rep_sys_087.xml", "141302c84f9f448520a3b54a3d2f71eecf61d588e646e59d71c4cebf56589b42"},
    {u"rep_sys_087.xml", "27dfda86279d7596797030a391dff3c5ea7fc0bb69488d856b3ff6690adbddc7"},
    {u"rep_sys_087.xml", "7baaa3bac4b4ae694c535a10ab27e3c8be1edb7310304ae7101c555a132f8432"},
    {u"rep_sys_087.xml", "b69a41dd1899f035a4a6c0205dabd7a05071c5d9b6d1491b58a11ee8be120f56"},
    {u"rep_sys_088.xml", "cbac424332a876085e809016a8c9d4d3f97cc2b0043068db188e7d2d0836817e"},
    {u"rep_sys_088.xml", "f626104c20e900158cc2b1a289a6a9a8f58983ee790eb2f1891ec05fa0aceb8a"},
    {u"rep_sys_091.xml", "a6e27dbc0a082cec5424b7d109d74d62859038268945c0147512630985fb58a7"},
    {u"rep_sys_091.xml", "fd5385cd81c81fd23f6e4f15757a69708d9bd18349b4b83988f5a90c6fd8f325"},
    {u"rep_sys_098.xml", "d27ca9f7ad8b21fa8b9dfa4298b013d01d03505afdee7890088eed86d034d22e"},
    {u"rep_sys_099.xml", "74d1a7e41c71d8ff152094f28b62b36761ed8f81658e8f00cb9470c9ffaeec99"},
    {u"rep_sys_102.xml", "38990cda4f8e742f1cd7f49fc150d15246fc07f0262b00fb0f0565a8d7cf114f"},
    {u"rep_sys_102.xml", "8abe7728dd85b5c7fafbad3ebaa44a75432d134bb35b7db1d5ee0da142fdf59e"},
    {u"rep_sys_103.xml", "2c87271f7628daaaf01be9495c29c1713db0799fb753abfc780cecb0b0f1d22d"},
    {u"rep_sys_103.xml", "d364b2e9ce6d38906350a2756fb58622ea2144cf1e995ff955aa4718bdba975c"},
    {u"rep_sys_103.xml", "e16011b65b666612d32600771f0c8ef43dd7e6636c2ec54a453e24c610def354"},
    {u"rep_sys_104.xml", "1c9e855cd5325a630e28d6511d102a19a33800767736ef8a675d86f0d02dfaf7"},
    {u"rep_sys_104.xml", "e809eccbc0557e57e5ff014397abd69c58c2dbab0350b3e89bc9e3e099a72f16"},
    {u"rep_sys_105.xml", "085c137cfd5f5adca7ee09f0920451f70359a1ef2f7d6c0005333aa18bacba1d"},
    {u"rep_sys_105.xml", "2c32067d1d0fa15f4d26b82c3fb866fbd93f7deb85eec08b7d76b0dee767a8ab"},
    {u"rep_sys_105.xml", "bd49badf6a2e4d416d4cbe74e32b27d37377fb7523dd25c82f2b1ab4d7caa316"},
    {u"rep_sys_107.xml", "3fa079b23979fed75fa4d4a1a65dca13f677679a549eef5edbe5c8e57bf98d1a"},
    {u"rep_sys_107.xml", "52990be4dd674546f6ac543bfa4e4582646d169c5a180891184c239e9ed54489"},
    {u"rep_sys_108.xml", "3f2290d3254621031530bd156a608527581579be31c3d20c0a64347146dc387b"},
    {u"rep_sys_108.xml", "4841b29bdf784514aaf13a20958edcd4d5bf494ba3764d315d64d4fdd0730af5"},
    {u"rep_sys_108.xml", "9d68e6818ea6ee1059020b15a11d34ac772663b740b5c3d6f72a55f8b3facb74"},
    {u"rep_sys_108.xml", "d538cbf4eb37431e5d727e1862a9a59d03e2e0d2ec8f975cac5a80ba91ed3912"},
    {u"rep_sys_110.xml", "7cde4fe9ffc5c8632187e75e27903c9da65a7a4ffba982c89236e8c4daee88d8"},
    {u"rep_sys_110.xml", "c11295d64c40e5af8c95841e8c6fbfc7b26ebd30ff3906c2128b0df53aad63b2"},
    {u"rep_sys_110.xml", "cd90c449fb55b4f17d66048f9c4c38b6bd42bd1ac28f317b21e7ae247f941506"},
    {u"rep_sys_110.xml", "d72643e209ceba273cf7066589771b24751be8aaeb2c623e0df29a415b81631d"},
    {u"rep_sys_110.xml", "7b4abc90aae8181f8857a7de28477cb2cc4a6a886cd2026ef008ed7a88c721d2"},
    {u"rep_sys_111.xml", "da88a27bd633915486e66230d3d0aee43788dc6b07dcc4884b5353d12384c530"},
    {u"rep_sys_111.xml", "ffd11eaa6e1aa573d19db01e78d1080e9ba55004e50060798fcb7fa48f3ebb8a"},
    {u"rep_sys_112.xml", "f1665d2eb2019c5b8e9fca999dc4a32f35e7868ee465a83073a1c65b0cc483bb"},
    {u"rep_sys_112.xml", "f2375151ce99a351cd212de814063ecd48c75b33de63943992a46143df2e9f0d"},
    {u"rep_sys_114.xml", "6ff09efe0c8979f58046a7e59a3c0506f3f84aed41e458115427f30b1159647d"},
    {u"rep_sys_116.xml", "17b4d5531d99956f155885c8e5fdbe9ddb8a834abd63fb7d1f4dd60998148c3e"},
    {u"rep_sys_116.xml", "730739e4be8867fb39819a76ee7a82266e70abee60eaa6dffc1ea74939d67960"},
    {u"rep_sys_140.xml", "e1f1c964664f626be0cb5acf59accf594e2c1f28c6b6764abc418b67df910400"},
    {u"rep_sys_141.xml", "d26102f23459085f250804c47579a438c48152eca458200522a88a9f068ee245"},
    {u"rep_sys_142.xml", "73ea976f0c179d709f6678f0184dd1f76744e4c657f41b2acf099fa92b067d59"},
    {u"rep_sys_143.xml", "828d6f102f285e0444dac489d452dec1345e92c286f0a528f23cd7f9d546eeb0"},
};

} // namespace DemoTemplateVersionsDetail

// Gives the text form of a content's digest, the same form the table's rows hold. The lookup
// depends on that match: changing the algorithm or the notation here would invalidate every row at
// once, and no stored template would be recognised until the whole table had been rewritten.
QByteArray DemoTemplateHash(const QByteArray& content)
{
    // The digest covers the raw bytes, with no XML parsing or normalising first. Two templates
    // that print the same but differ in one space, in their line endings or in their encoding
    // therefore have different digests and count as different contents. toHex writes lowercase
    // digits without separators, which is what the rows are typed in.
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// Tells whether the content is one that this very file has had, by looking for a row that holds
// both its name and its digest. A false answer means only that the table does not know the pair:
// the content may have been edited, or the file may have no rows at all. The refresh treats both
// cases alike and leaves the template as it is.
bool IsShippedDemoTemplate(const QString& file, const QByteArray& content)
{
    // Computed once before the loop, because the digest depends only on the content and not on the
    // row being compared. Inside the loop the same bytes would be hashed again for each row.
    const QByteArray hash = DemoTemplateHash(content);
    // Name and digest must match in the same row. The content of rep_sys_003.xml, for example, is
    // not accepted under the name rep_sys_004.xml, although its digest is in the table. The scan
    // looks at rows until one matches and relies on no order, so a new row may go anywhere;
    // keeping a file's rows together only helps the reader. The name is tested first, which skips
    // the digest comparison for the rows of other files.
    for (const auto& version : DemoTemplateVersionsDetail::Shipped)
        if (file == QStringView(version.file) && hash == version.sha256)
            return true;
    // Reached when no row held the pair. Unknown content gets the cautious answer, since a true
    // here is what allows the refresh to overwrite a template.
    return false;
}

// Counts the rows of the table, not the distinct files: the six contents of rep_cbte.xml add six
// to the result. The table is private to this source file, so this is how code elsewhere can learn
// its size, and the number grows by one with each row added.
int ShippedDemoTemplateVersions()
{
    // std::size takes the length from the array's type, so it follows the table without a separate
    // constant to maintain. It yields an unsigned size, and the explicit cast to int keeps the
    // narrowing visible; the table is far too short for it to lose anything.
    return int(std::size(DemoTemplateVersionsDetail::Shipped));
}

// Replaces one stored demo template with its file's current content, provided the stored bytes are
// still a version that was shipped. The row is chosen by templateId, while file selects both the
// known versions and the new content, so the two must refer to the same template. The check comes
// in as a parameter and is called with the file name and the stored bytes, the arguments
// IsShippedDemoTemplate takes. Running this twice is harmless: after an update the stored bytes
// equal the current ones, and the second run writes nothing.
void RefreshUntouchedDemoTemplate(Database& database, const QVariant& templateId, const QString& file,
                                  const ShippedTemplateCheck& shipped)
{
    // The note is part of the condition, so a row with the right id but another note, or with
    // none, is not selected and keeps its content whatever its digest is. The text must match the
    // stored note exactly, accent included. REP_TPL names both the table and the column that holds
    // the template.
    const QVariant stored = database.scalar(
        u"SELECT REP_TPL FROM REP_TPL WHERE REP_TPL_ID = ? AND NOTA = 'Plantilla de demostración'"_qs, {templateId});
    // A null value means there is no content to judge: the row was not selected, or its template
    // column is NULL. Leaving here matters because toByteArray would turn the null into an empty
    // array, which could no longer be told apart from a template that is really empty. It also
    // avoids loading the file for nothing.
    if (stored.isNull())
        return;
    // The bytes must arrive here as they were stored, because the check hashes them. If the column
    // comes back as text instead of binary, QVariant encodes it as UTF-8, and the digest is then
    // that of the UTF-8 form.
    const QByteArray content = stored.toByteArray();
    // The content that the template should have now. It is not looked up in the table, so a file
    // changed without adding its new digest is still written by this refresh. The harm shows at
    // the next change: the stored content is then unknown to the table, passes for a user's edit
    // and is no longer updated.
    const QByteArray current = DemoTemplateFile(file);
    // The cheap comparison goes first, so an up-to-date template is neither hashed nor written.
    // Take rep_sys_003.xml with IsShippedDemoTemplate as the check: if the stored digest begins
    // 08f4 and the current one 5cd5, the contents differ and the stored one has a row, so it is
    // replaced. If a user moved one field, the digest is in no row and the template stays. The
    // update sets only the template column, so the note survives and the next refresh can find the
    // row again. The values bind by position, content first and id second.
    if (content != current && shipped(file, content))
        database.exec(u"UPDATE REP_TPL SET REP_TPL = ? WHERE REP_TPL_ID = ?"_qs, {current, templateId});
}
