// Feeds arbitrary server bytes to the WebSocket reader, whole and cut into pieces (the first
// input byte sets the piece size): both must hand out the same things, no message may be
// larger than the limit, and text must be UTF-8. Also checks the upgrade answer parser.
#include "platform/socketio/WsCodec.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr qsizetype kMax = 4096;

QStringList readAll(const QByteArray &bytes, qsizetype step)
{
    ws::Reader r(kMax);
    QStringList out;
    for (qsizetype at = 0; at < bytes.size(); at += step) {
        const qsizetype n = qMin(step, bytes.size() - at);
        std::memcpy(r.reserve(n), bytes.constData() + at, size_t(n));
        r.commit(n);
        for (ws::Incoming in = r.next(); in.kind != ws::Incoming::Kind::None; in = r.next()) {
            if (in.kind == ws::Incoming::Kind::Message) {
                if (in.data.size() > kMax || (!in.binary && !ws::isValidUtf8(in.data.constData(), in.data.size())))
                    std::abort();
            }
            out.append(QString::number(int(in.kind)) + QLatin1Char(':') + QString::number(in.code) + QLatin1Char(':')
                       + QString::fromLatin1(in.data.toHex()));
            if (in.kind == ws::Incoming::Kind::Fault)
                return out;
        }
    }
    return out;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype step = qsizetype(data[0] % 16) + 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    if (readAll(bytes, bytes.size() + 1) != readAll(bytes, step))
        std::abort();
    const qsizetype end = ws::headEnd(bytes);
    if (end > bytes.size())
        std::abort();
    (void)ws::checkUpgradeAnswer(end < 0 ? bytes : bytes.left(end), "dGhlIHNhbXBsZSBub25jZQ==");
    return 0;
}
