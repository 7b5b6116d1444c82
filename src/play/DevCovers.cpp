/*
 * Puts one play-screen cover up on demand for development: a type name is looked up among the keys
 * of the CoverTypes enum, the preview component is made under the given item, and its CoverImage
 * is told to show the type. Show() does the same in the first Quick window it finds.
 */
#include "play/DevCovers.h"

#include "frame/ComponentLoader.h"
#include "frame/Environment.h"
#include "log/Log.h"
#include "play/CoverImage.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QQuickWindow>

namespace {
// Case does not matter: "win" and "WIN" both give CoverTypes::WIN. Without a match `out` stays as
// it was.
bool parseType(const QString &name, CoverTypes &out)
{
    const QMetaEnum e = QMetaEnum::fromType<CoverTypes>();
    for (int i = 0; i < e.keyCount(); ++i) {
        if (name.compare(QLatin1String(e.key(i)), Qt::CaseInsensitive) == 0) {
            out = CoverTypes(e.value(i));
            return true;
        }
    }
    return false;
}
}

QStringList DevCovers::Names()
{
    QStringList names;
    const QMetaEnum e = QMetaEnum::fromType<CoverTypes>();
    for (int i = 0; i < e.keyCount(); ++i)
        names << QLatin1String(e.key(i));
    return names;
}

QQuickItem *DevCovers::ShowIn(QQuickItem *parent, const QString &type)
{
    CoverTypes t = CoverTypes::None;
    if (!parent || !parseType(type, t))
        return nullptr;
    auto *item = ComponentLoader::create<QQuickItem>(Environment::Instance()->AssetPath(QStringLiteral("Templates/GameCoverPreview.qml")), parent);
    if (!item) {
        qCWarning(lcPlay, "cover preview cannot be made");
        return nullptr;
    }
    auto *cover = item->property("cover").value<CoverImage *>();
    if (!cover)
        return nullptr;
    // autoHide is false, so the cover does not take itself down.
    cover->UpdateCover(t, false, t == CoverTypes::SOLD_OUT);
    return item;
}

bool DevCovers::Show(const QString &type)
{
    for (QWindow *w : QGuiApplication::topLevelWindows())
        if (auto *qw = qobject_cast<QQuickWindow *>(w))
            return ShowIn(qw->contentItem(), type) != nullptr;
    return false;
}
