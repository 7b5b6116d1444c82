#pragma once
// The one TLS trust setting of the app: the system roots plus, when the environment's
// settings name one, a single extra CA (the local arcade's). Verification is never off.
#include <QSslConfiguration>
#include <QString>

namespace TlsTrust {
// For every HTTPS request and secure WebSocket.
QSslConfiguration configuration();
// Replaces the extra CA (a PEM file); empty for none. Returns false when the file has no
// certificate, in which case only the system roots are trusted.
bool setExtraCaFile(const QString &pemPath);
// Reads the CA named by the current environment's settings ("ca_file").
void applyEnvironment();
}
