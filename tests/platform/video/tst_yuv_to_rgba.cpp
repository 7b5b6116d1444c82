// The RGBA conversion writes exactly the picture's rows and nothing past them, whatever its
// width: a stream may announce any size, and the buffer it lands in is exactly that big.
#include "platform/video/YuvToRgba.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QTest>

#include <vector>

class TstYuvToRgba : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesNothingPastThePicture_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("format");
        for (int w : {1, 2, 6, 17, 18, 30, 32, 33, 62, 64, 100, 640, 641}) {
            for (int h : {1, 2, 9}) {
                QTest::addRow("%dx%d 4:2:0", w, h) << w << h << int(AV_PIX_FMT_YUV420P);
                QTest::addRow("%dx%d 4:2:0 full range", w, h) << w << h << int(AV_PIX_FMT_YUVJ420P);
                QTest::addRow("%dx%d 4:4:4", w, h) << w << h << int(AV_PIX_FMT_YUV444P);
            }
        }
    }
    void writesNothingPastThePicture()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, format);
        AVFrame *frame = av_frame_alloc();
        frame->width = width;
        frame->height = height;
        frame->format = format;
        QCOMPARE(av_frame_get_buffer(frame, 0), 0);
        for (int p = 0; p < 3; ++p)
            for (int y = 0; y < (p == 0 || format == AV_PIX_FMT_YUV444P ? height : (height + 1) / 2); ++y)
                memset(frame->data[p] + y * frame->linesize[p], 0x80 + 13 * p + y, size_t(frame->linesize[p]));

        // Exactly the rows of the picture, then a guard the conversion must not touch.
        const int stride = width * 4;
        constexpr size_t guard = 256;
        std::vector<uint8_t> out(size_t(stride) * height + guard, 0xA5);
        YuvToRgba converter;
        QVERIFY(converter.convert(frame, out.data(), stride));
        for (size_t i = size_t(stride) * height; i < out.size(); ++i)
            QVERIFY2(out[i] == 0xA5, qPrintable(QStringLiteral("byte %1 past the picture was written").arg(i - size_t(stride) * height)));
        // And the picture itself is opaque RGBA.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                QCOMPARE(out[size_t(y) * stride + size_t(x) * 4 + 3], uint8_t(255));
        av_frame_free(&frame);
    }
};

QTEST_MAIN(TstYuvToRgba)
#include "tst_yuv_to_rgba.moc"
