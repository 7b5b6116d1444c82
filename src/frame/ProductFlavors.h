#pragma once
// Per-environment settings asset ("Staging" / "Production").
#include <QMetaType>
#include <QString>

struct ProductFlavors {
    Q_GADGET
    Q_PROPERTY(bool m_EnvDevelopment MEMBER m_EnvDevelopment)
    Q_PROPERTY(bool m_EnvProduction MEMBER m_EnvProduction)
    Q_PROPERTY(bool m_EnvStaging MEMBER m_EnvStaging)
    Q_PROPERTY(QString m_UrlWWW MEMBER m_UrlWWW)
    Q_PROPERTY(QString m_UrlApi MEMBER m_UrlApi)
    Q_PROPERTY(QString m_BaseApiVersion MEMBER m_BaseApiVersion)
    Q_PROPERTY(QString m_UrlWs MEMBER m_UrlWs)
    Q_PROPERTY(QString m_SessionDomain MEMBER m_SessionDomain)
    Q_PROPERTY(QString m_SessionKey MEMBER m_SessionKey)
    // Extra CA certificate (PEM file) that TLS trusts besides the system roots; empty for none.
    Q_PROPERTY(QString ca_file MEMBER ca_file)
public:
    bool m_EnvDevelopment = false;
    bool m_EnvProduction = false;
    bool m_EnvStaging = false;
    QString m_UrlWWW;
    QString m_UrlApi;
    QString m_BaseApiVersion;
    QString m_UrlWs;
    QString m_SessionDomain;
    QString m_SessionKey;
    QString ca_file;
};
Q_DECLARE_METATYPE(ProductFlavors)
