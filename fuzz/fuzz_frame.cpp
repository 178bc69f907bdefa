// Feeds arbitrary bytes to the frame decoder, whole and in the small steps a
// socket reader takes, then decodes what comes out as protocol messages. Our
// own EPacketError is the expected answer to bad input; any other exception, a
// crash or a sanitizer report is a fault.
#include "packet/Frame.h"
#include "packet/Protocol.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace FuzzFrame {

// Small limits keep the fuzzer's memory flat while still crossing them.
constexpr qint64 MaxMessage = qint64(1) << 20;

QList<QByteArray> decodeAll(QByteArrayView input, bool stepwise)
{
    QList<QByteArray> messages;
    FrameDecoder decoder(MaxMessage);
    try {
        if (!stepwise) {
            decoder.feed(input);
        } else {
            qint64 offset = 0;
            while (offset < input.size()) {
                const qint64 step = std::min(decoder.bytesWanted(), input.size() - offset);
                decoder.feed(input.sliced(offset, step));
                offset += step;
            }
        }
    } catch (const EFrameError&) {
    }
    while (std::optional<FrameMessage> message = decoder.takeMessage())
        messages << message->data;
    return messages;
}

} // namespace FuzzFrame

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace FuzzFrame;
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> whole = decodeAll(input, false);
    if (decodeAll(input, true) != whole) {
        std::fputs("stepwise feeding decoded other messages\n", stderr);
        std::abort();
    }
    for (const QByteArray& message : whole) {
        if (message.size() > MaxMessage)
            std::abort();
        try {
            decodeRequest(message);
        } catch (const EPacketError&) {
        }
        try {
            decodeReply(message);
        } catch (const EPacketError&) {
        }
    }
    return 0;
}
