// Feeds arbitrary bytes to both decoders of src/packet. Our own EPacketError is
// the expected answer to bad input; any other exception, a crash or a
// sanitizer report is a fault.
#include "packet/PacketCodec.h"
#include "packet/VariantCodec.h"

#include <cstdint>
#include <cstdlib>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const DataPacket packet = decodePacket(input);
        // Whatever decodes must encode again and read back the same.
        const QByteArray again = encodePacket(packet);
        if (encodePacket(decodePacket(again)) != again) {
            std::fputs("packet changed on a second round trip\n", stderr);
            std::abort();
        }
    } catch (const EPacketError&) {
    }
    try {
        const Variant value = decodeVariant(input);
        const QByteArray again = encodeVariant(value);
        if (encodeVariant(decodeVariant(again)) != again) {
            std::fputs("variant changed on a second round trip\n", stderr);
            std::abort();
        }
    } catch (const EPacketError&) {
    }
    return 0;
}
