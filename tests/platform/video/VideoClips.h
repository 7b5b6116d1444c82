#pragma once
// Real H.264 test clips made by the ffmpeg CLI, with ffmpeg's own decode as the reference.
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <random>

struct TestClip
{
    int width = 0;
    int height = 0;
    int keyInterval = 0;
    QByteArray stream;           // Annex B, an access unit delimiter before every picture
    QList<QByteArray> units;     // the stream cut at the delimiters: one picture each
    QList<QByteArray> yuvFrames; // ffmpeg's decode, packed yuv420p
    QList<QImage> rgbaFrames;    // ffmpeg's decode, RGBA8888
};

namespace VideoClips {
// Baseline, zero-latency x264 as the arcade sends it; key frames every `keyInterval`.
// Cached per process by its arguments. Empty when ffmpeg fails.
std::optional<TestClip> make(int width, int height, int frames, int keyInterval, const QString &pattern = QStringLiteral("testsrc"));

// The clip's whole stream cut at pseudo-random offsets of 1..maxPiece bytes.
QList<QByteArray> splitAnywhere(const QByteArray &stream, uint32_t seed, int maxPiece);

// Packs a decoded picture's planes into yuv420p bytes.
struct PlaneView { const uint8_t *data[3]; int linesize[3]; int width; int height; };
QByteArray packYuv420(const PlaneView &p);

// Peak signal-to-noise ratio of two same-size RGBA pictures (RGB only), in dB; 99 when equal.
double psnr(const QImage &a, const QImage &b);

// An access unit delimiter on its own: releases a held last picture at the end of a clip.
QByteArray delimiter();
}
