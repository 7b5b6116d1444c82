#include "frame/UiText.h"

namespace {
std::function<QString(const QString &)> &provider()
{
    static std::function<QString(const QString &)> p;
    return p;
}
}

QString UiText::Get(const QString &key, const QString &fallback)
{
    if (provider()) {
        const QString text = provider()(key);
        if (!text.isNull())
            return text;
    }
    return fallback;
}

void UiText::SetProvider(std::function<QString(const QString &)> p)
{
    provider() = std::move(p);
}
