#include "play/controls/DevControls.h"

#include "frame/CanvasScaler.h"
#include "frame/ComponentLoader.h"
#include "frame/Environment.h"
#include "play/controls/CraneControllers.h"

#include <QGuiApplication>
#include <QJsonObject>
#include <QQuickWindow>

namespace {
struct Named {
    const char *name;
    CraneGameType type;
};
// Searches depth first, testing the item itself before its children; null when the tree holds no
// canvas.
CanvasScaler *canvasIn(QQuickItem *item)
{
    if (auto *c = qobject_cast<CanvasScaler *>(item))
        return c;
    for (QQuickItem *child : item->childItems())
        if (CanvasScaler *c = canvasIn(child))
            return c;
    return nullptr;
}

// One model stands for each set; TwinGemini would select the same lever set as TripleCatcher.
constexpr Named SETS[] = {
    {"normal", CraneGameType::Ufo7},
    {"triple", CraneGameType::ClenaWide},
    {"lever", CraneGameType::TripleCatcher},
    {"sweetland", CraneGameType::SweetLand},
};
}

QStringList DevControls::Names()
{
    QStringList names;
    for (const Named &n : SETS)
        names << QLatin1String(n.name);
    return names;
}

QQuickItem *DevControls::ShowIn(QQuickItem *parent, const QString &name)
{
    const Named *chosen = nullptr;
    for (const Named &n : SETS)
        if (name.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            chosen = &n;
    if (!parent || !chosen)
        return nullptr;
    const Environment *env = Environment::Instance();
    auto *preview = ComponentLoader::create<QQuickItem>(env->AssetPath(QStringLiteral("Templates/GameCoverPreview.qml")), parent);
    if (!preview)
        return nullptr;
    auto *sets = ComponentLoader::create<CraneControllers>(env->AssetPath(QStringLiteral("Templates/CraneControls.qml")), preview);
    if (!sets) {
        // The preview is already under the parent, so it has to be removed when its controls fail
        // to load.
        delete preview;
        return nullptr;
    }
    sets->setSize(preview->size());
    // Setting the size copies it once; these connections keep the controls matched to the preview,
    // and they end with the controls.
    QObject::connect(preview, &QQuickItem::widthChanged, sets, [sets, preview] { sets->setWidth(preview->width()); });
    QObject::connect(preview, &QQuickItem::heightChanged, sets, [sets, preview] { sets->setHeight(preview->height()); });
    CraneController *set = sets->GetControllerFromGameType(chosen->type);
    // Initialize leaves the buttons disabled, so GameStart has to follow it.
    set->Initialize(nullptr);
    set->GameStart();
    // Gives the lever and SweetLand sets 30 seconds for their countdown; the normal and triple
    // sets ignore this event.
    set->ReceiveEventData({{QStringLiteral("event"), QStringLiteral("time")}, {QStringLiteral("value"), 30}});
    return preview;
}

bool DevControls::Show(const QString &name)
{
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        if (auto *qw = qobject_cast<QQuickWindow *>(w)) {
            // In canvas units, as the play screen lays the controls out.
            CanvasScaler *canvas = canvasIn(qw->contentItem());
            if (canvas)
                canvas->UpdateFor(qw->width() > qw->height());
            return ShowIn(canvas ? static_cast<QQuickItem *>(canvas) : qw->contentItem(), name) != nullptr;
        }
    }
    return false;
}
