/*
 * Keeps the last accepted link in one process-wide slot, and beside it the copy that the app
 * reads. Deliver fills the slot; the first getter call copies it through UpdateData. A link
 * delivered after that shows up in the getters only once UpdateData is called again.
 */
#include "platform/links/LinkIntent.h"

namespace {
struct Intent {
    QString scheme;
    QString specific;
    bool open = false;
};
Intent &intent()
{
    static Intent i;
    return i;
}

struct Received {
    bool read = false;
    bool open = false;
    QString openUrl;
    QString specificPart;
};
Received &received()
{
    static Received r;
    return r;
}
void ensureRead()
{
    if (!received().read)
        UrlSchemeReceiver::UpdateData();
}
}

bool LinkIntent::Deliver(const QString &url)
{
    if (url.isEmpty() || url.size() > kMaxLinkLength)
        return false;
    const qsizetype colon = url.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    // A scheme is letters, digits, "+", "-" and "."; anything else is not a link.
    const QString scheme = url.left(colon).toLower();
    for (const QChar c : scheme) {
        // isLetterOrNumber accepts letters of every script, so the 0x80 bound narrows it to ASCII.
        // A refusal leaves the earlier link in place.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('+') && c != QLatin1Char('-') && c != QLatin1Char('.'))
            return false;
    }
    intent() = {scheme, url.mid(colon + 1), true};
    return true;
}

QString LinkIntent::GetScheme() { return intent().scheme; }
QString LinkIntent::GetSpecific() { return intent().specific; }
bool LinkIntent::isOpenScheme() { return intent().open; }
void LinkIntent::resetParam() { intent() = {}; }

bool UrlSchemeReceiver::OpenFromUrlScheme()
{
    ensureRead();
    return received().open;
}

QString UrlSchemeReceiver::OpenUrl()
{
    ensureRead();
    return received().openUrl;
}

QString UrlSchemeReceiver::SpecificPart()
{
    ensureRead();
    return received().specificPart;
}

void UrlSchemeReceiver::UpdateData()
{
    Received &r = received();
    r.read = true;
    r.open = LinkIntent::isOpenScheme();
    const QString scheme = LinkIntent::GetScheme();
    const QString specific = LinkIntent::GetSpecific();
    r.openUrl = scheme.isEmpty() && specific.isEmpty() ? QString() : scheme + QLatin1Char(':') + specific;
    const qsizetype slashes = specific.lastIndexOf(QLatin1String("//"));
    r.specificPart = slashes < 0 ? specific : specific.mid(slashes + 2);
}

void UrlSchemeReceiver::ResetStatus()
{
    LinkIntent::resetParam();
    // A copy already read keeps its openUrl and specificPart until the next UpdateData.
    received().open = false;
}

void UrlSchemeReceiver::DeleteData()
{
    LinkIntent::resetParam();
    // Marked as read, so a link delivered later still waits for UpdateData.
    received() = {true, false, {}, {}};
}
