// Feeds arbitrary frame sequences to the decoder of both revisions. The input is split into
// frames at each 0xFF 0xFE; a frame's first byte says text (even) or binary (odd).
// Whatever decodes must encode again into something that decodes to the same packet type.
#include "platform/socketio/SioCodec.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

void check(const sio::Incoming &in, const sio::Limits &limits)
{
    if (in.kind == sio::Incoming::Kind::Engine && in.engine.type == sio::EioType::Open)
        (void)sio::parseOpen(in.engine.data);
    if (in.kind != sio::Incoming::Kind::Socket)
        return;
    for (const QJsonValue &v : in.socket.data.toArray())
        (void)sio::resolvePlaceholder(v, in.attachments);
    sio::Limits roomy = limits;
    roomy.maxFrameBytes = limits.maxFrameBytes * 4;
    roomy.maxNamespaceLength = limits.maxNamespaceLength * 2;
    const auto again = sio::decodeSio(sio::encodeSio(in.socket), roomy);
    if (!again || again->type != in.socket.type || again->id != in.socket.id || again->attachments != in.socket.attachments)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    sio::Limits limits;
    limits.maxFrameBytes = 4096;
    limits.maxAttachments = 8;
    limits.maxPendingBinaryBytes = 8192;
    sio::Decoder v3(sio::Revision::V3, limits);
    sio::Decoder v4(sio::Revision::V4, limits);
    qsizetype pos = 0;
    while (pos <= input.size()) {
        qsizetype end = input.indexOf("\xff\xfe", pos);
        if (end < 0)
            end = input.size();
        const QByteArray chunk = input.mid(pos, end - pos);
        pos = end + 2;
        if (chunk.isEmpty())
            continue;
        const bool binary = (uint8_t(chunk.at(0)) & 1) != 0;
        const QByteArray frame = chunk.mid(1);
        check(v3.feed(frame, binary), limits);
        check(v4.feed(frame, binary), limits);
    }
    return 0;
}
