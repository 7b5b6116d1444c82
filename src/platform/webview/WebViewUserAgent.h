#pragma once
// The agent the desktop web view reports to pages (navigator.userAgent), known without starting
// the browser engine: Chromium's desktop agent with the QtWebEngine token.
#include <QString>

namespace WebViewUserAgent {
QString Desktop();
}
