#pragma once
// PKCE (RFC 7636) values for the authorization-code flow of a public client.
#include <QByteArray>

namespace Pkce {
// `bytes` random bytes from the operating system's CSPRNG, base64url without padding.
// Empty when no random bytes could be had (the flow then refuses to start).
QByteArray RandomUrlSafe(int bytes);
// A code_verifier of 43 characters (32 random bytes).
QByteArray NewVerifier();
// The S256 code_challenge: base64url(SHA-256(verifier)), no padding.
QByteArray ChallengeS256(const QByteArray &verifier);
}
