// Renders the app's desktop icon from its own QML mark (Templates/AppIcon.qml) into the
// hicolor sizes. Usage: icongen OUTDIR NAME SIZE...  (writes OUTDIR/<S>x<S>/apps/NAME.png)
// Runs headless: offscreen platform, software scene graph.
#include "frame/AppEngine.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>
#include <cstdio>

// Renders the icon once at 1024x1024 and scales each requested size down from that one image. Bad
// arguments return 2; a failure to load, render or write returns 1.
int main(int argc, char *argv[])
{
    // Set before the application object exists, because Qt picks its platform plugin while
    // constructing it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: icongen OUTDIR NAME SIZE...\n");
        return 2;
    }
    QQmlEngine engine;
    AppEngine::setEngine(&engine);
    QQmlComponent component(&engine);
    component.setData("import Catchova\nAppIcon { width: 1024; height: 1024 }\n", QUrl(QStringLiteral("qrc:/icongen.qml")));
    auto *icon = qobject_cast<QQuickItem *>(component.create());
    if (!icon) {
        std::fprintf(stderr, "icongen: %s\n", qPrintable(component.errorString()));
        return 1;
    }
    // The offscreen window has no alpha channel: the icon is rendered over black and over
    // white, and the coverage of each pixel follows from the difference.
    QQuickWindow window;
    window.resize(1024, 1024);
    // The created item has no visual parent, and a window draws only what hangs below its content
    // item.
    icon->setParentItem(window.contentItem());
    window.show();
    const auto grabOver = [&window](Qt::GlobalColor background) {
        window.setColor(background);
        // RGB32 stores one QRgb per pixel, which the scan line casts below rely on.
        return window.grabWindow().convertToFormat(QImage::Format_RGB32);
    };
    const QImage overBlack = grabOver(Qt::black);
    const QImage overWhite = grabOver(Qt::white);
    if (overBlack.isNull() || overBlack.size() != QSize(1024, 1024) || overWhite.size() != overBlack.size()) {
        std::fprintf(stderr, "icongen: nothing rendered\n");
        return 1;
    }
    QImage big(overBlack.size(), QImage::Format_ARGB32);
    for (int y = 0; y < big.height(); ++y) {
        const QRgb *b = reinterpret_cast<const QRgb *>(overBlack.constScanLine(y));
        const QRgb *w = reinterpret_cast<const QRgb *>(overWhite.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x) {
            // A channel c at coverage a gives c*a over black and c*a + (255 - a) over white, so
            // the difference is 255 - a. Red 200 at alpha 128 reads 100 and 227: spread 127, alpha
            // 128.
            const int spread = std::max({qRed(w[x]) - qRed(b[x]), qGreen(w[x]) - qGreen(b[x]), qBlue(w[x]) - qBlue(b[x]), 0});
            const int alpha = 255 - std::min(spread, 255);
            // Undoes the blend with black: 100 * 255 / 128 gives 199, one off through rounding.
            // Alpha 0 has no colour to recover and would divide by zero.
            const auto un = [alpha](int c) { return alpha == 0 ? 0 : std::min(255, c * 255 / alpha); };
            out[x] = qRgba(un(qRed(b[x])), un(qGreen(b[x])), un(qBlue(b[x])), alpha);
        }
    }
    // Two sample pixels stop a blank or fully opaque render before any file is written.
    if (qAlpha(big.pixel(0, 0)) != 0 || qAlpha(big.pixel(512, 512)) != 255) {
        std::fprintf(stderr, "icongen: the icon's corners are not clear or its middle not solid\n");
        return 1;
    }
    for (qsizetype i = 3; i < args.size(); ++i) {
        // Text that is not a number converts to 0 and so fails the range check. Sizes already
        // handled keep their files.
        const int size = args[i].toInt();
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "icongen: bad size %s\n", qPrintable(args[i]));
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(size);
        const QImage scaled = big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!QDir().mkpath(dir) || !scaled.save(QStringLiteral("%1/%2.png").arg(dir, args[2]))) {
            std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    // setParentItem sets the visual parent, not the owner, so the item is deleted here while
    // window and engine still exist.
    delete icon;
    return 0;
}
