#pragma once
// The full-screen window of the in-app store's point packs, over whatever screen is current.
// It hosts the store purchase and tells the current screen (the purchase-window hooks) when it
// opens and closes.
#include "frame/NavigationHooks.h"
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class StorePurchase;

class PurchaseWindow : public QQuickItem, public IPurchaseWindow
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_LayoutGroup MEMBER m_LayoutGroup)
    Q_PROPERTY(QString headerText READ HeaderText NOTIFY textsChanged)
    Q_PROPERTY(QString storePurchaseText READ HeaderText NOTIFY textsChanged)
    Q_PROPERTY(QString footerNote READ FooterNote NOTIFY textsChanged)
    Q_PROPERTY(QString footerLink READ FooterLink NOTIFY textsChanged)
    Q_PROPERTY(bool legalLinkShown READ LegalLinkShown NOTIFY textsChanged)
    Q_PROPERTY(bool pageShown READ PageShown NOTIFY layoutChanged)
    Q_PROPERTY(bool landscape READ Landscape NOTIFY layoutChanged)
    Q_PROPERTY(int columns READ Columns NOTIFY layoutChanged)
    Q_PROPERTY(bool showMargine MEMBER ShowMargine NOTIFY layoutChanged)
public:
    explicit PurchaseWindow(QQuickItem *parent = nullptr);
    ~PurchaseWindow() override;

    // The one window, made on first use over the screens (hidden until shown); nullptr when
    // there is no UI to put it in.
    static PurchaseWindow *Instance();
    // Forgets the window (tests tear their UI down between cases).
    static void Release();

    void ShowStorePurchase(const QString &platform, int boothId);
    // Answers whether the window closed.
    bool CloseWindow(bool AllClose = false);
    void OnOrientationChanged();

    bool IsOpen() const override { return IsShowWindow; }
    void Close() override { CloseWindow(false); }
    void OnOrientationChanged(DeviceOrientation) override { OnOrientationChanged(); }
    void SetMarginEnabled(bool enabled) override;

    StorePurchase *Purchase() const { return m_StorePurchase; }
    bool IsShowWindow = false;
    bool ShowMargine = true;

    QString HeaderText() const { return m_header; }
    QString FooterNote() const { return m_footerNote; }
    QString FooterLink() const { return m_footerLink; }
    bool LegalLinkShown() const { return m_legalLink; }
    bool PageShown() const { return m_pageShown; }
    bool Landscape() const { return m_landscape; }
    int Columns() const { return m_landscape ? 2 : 1; }

public Q_SLOTS:
    void onClose() { CloseWindow(false); }
    void onLegalNotice();

Q_SIGNALS:
    void textsChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    Routine<> ShowPage(QString platform, int boothId);

    QPointer<QQuickItem> m_LayoutGroup;
    StorePurchase *m_StorePurchase;
    QString m_header;
    QString m_footerNote;
    QString m_footerLink;
    bool m_legalLink = false;
    bool m_pageShown = false;
    bool m_landscape = false;
    RoutineOwner m_page;
};
