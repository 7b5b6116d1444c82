// FFmpeg's parts are modules loaded at first use: the decoder (and the app's start) must not
// link them, a module that is missing or wrong is refused with a reason, and the process maps
// libavcodec only once a decoder is opened.
#include "platform/video/H264Decoding.h"
#include "platform/video/LoadableModule.h"

#include <QFile>
#include <QTest>

namespace {
bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}
}

class TstLoadableModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // First: the other cases load the MP4 module, which maps libavcodec too.
    void decoderLoadsAtFirstOpen()
    {
        QVERIFY2(!mapped("libavcodec"), "libavcodec is mapped before any decoder");
        std::string error;
        const std::unique_ptr<H264Decoding> decoding = H264Decoding::open(1, &error);
        QVERIFY2(decoding, error.c_str());
        QVERIFY(mapped("libavcodec"));
        VideoDecoderStats stats;
        decoding->counters(stats);
        QCOMPARE(stats.framesDecoded, 0u);
    }

    void refusesWithAReason_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("buildPath");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<QString>("reasonHas");
        QTest::newRow("nowhere") << QByteArray("libcatchova_none.so") << QByteArray("/nonexistent/libcatchova_none.so")
                                 << QByteArray("catchova_h264_open") << QStringLiteral("libcatchova_none.so");
        QTest::newRow("not a library") << QByteArray("tst_loadable_module.cpp") << QByteArray(SOURCE_FILE)
                                       << QByteArray("catchova_h264_open") << QStringLiteral("tst_loadable_module.cpp");
        QTest::newRow("another module") << QByteArray("libcatchova_mp4.so") << QByteArray(MP4_MODULE)
                                        << QByteArray("catchova_h264_open") << QStringLiteral("catchova_h264_open");
    }
    void refusesWithAReason()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, buildPath);
        QFETCH(QByteArray, symbol);
        QFETCH(QString, reasonHas);
        QString error;
        QVERIFY(!LoadableModule::resolve(fileName.constData(), buildPath.constData(), symbol.constData(), &error));
        QVERIFY2(error.contains(reasonHas), qPrintable(error));
    }

};

QTEST_GUILESS_MAIN(TstLoadableModule)
#include "tst_loadable_module.moc"
