#pragma once

#include "common/Variant.h"
#include "packet/DecodeBudget.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <utility>

// The conversation between the client and the application server. Every
// message is one encoded Variant in frames (Frame.h).
//
// On connect the client sends a hello ["QNTR", version, compress] as message 0;
// the server answers with a reply whose result is its version, or refuses
// (another version, or no room for another connection) and closes.
// Then each request is [module name, method, arguments...] and its reply
// [True, result, [[argument index, new value]...]] or [False, Spanish message].
inline constexpr int ProtocolVersion = 1;
// What decoding a hello may claim; a hello is never larger than a few items.
inline constexpr qint64 MaxHelloDecodedBytes = 4096;

// Method names of the provider requests; a numbered call of a module's
// dispatch interface travels with its number (Integer) as the method.
// Arguments follow the interface's own order, by-reference ones included:
//   AS_GetRecords   provider, count, recsOut, options, commandText, params, ownerData
//   AS_ApplyUpdates provider, delta, maxErrors, errorCount, ownerData
//   AS_GetParams    provider, ownerData
//   AS_DataRequest  provider, data
//   AS_RowRequest   provider, row, requestType, ownerData
namespace ProviderMethod {
inline const QString GetRecords = QStringLiteral("AS_GetRecords");
inline const QString ApplyUpdates = QStringLiteral("AS_ApplyUpdates");
inline const QString GetParams = QStringLiteral("AS_GetParams");
inline const QString DataRequest = QStringLiteral("AS_DataRequest");
inline const QString RowRequest = QStringLiteral("AS_RowRequest");
} // namespace ProviderMethod

struct Hello
{
    int version = ProtocolVersion;
    bool compress = false;
};

struct Request
{
    QString module;
    // A provider method name (String) or a call number (Integer).
    Variant method;
    VariantArray arguments;

    bool isNumberedCall() const;
    // "rdmMDC.AS_GetRecords" or "rdmMDC.3000", for log lines: never the arguments.
    QString describe() const;
};

struct Reply
{
    bool ok = true;
    Variant result;
    QList<std::pair<int, Variant>> changedArguments;
    QString errorMessage;

    static Reply failure(const QString& message);
};

// Each decode raises EPacketError with a Spanish message for a value of the
// wrong shape.
QByteArray encodeHello(const Hello& hello);
Hello decodeHello(QByteArrayView data);
QByteArray encodeRequest(const Request& request);
// A request whose decoded form would not fit in budget is refused.
Request decodeRequest(QByteArrayView data, DecodeBudget& budget);
Request decodeRequest(QByteArrayView data);
QByteArray encodeReply(const Reply& reply);
// encodeReply's bytes in pieces that share a large result's bytes (see
// encodeVariantPieces).
QList<QByteArray> encodeReplyPieces(const Reply& reply);
Reply decodeReply(QByteArrayView data);
// The same for a message nobody else holds: a large result keeps its memory
// instead of a copy (see decodeVariantInPlace).
Reply decodeReply(QByteArray&& data);
