#pragma once
// One tab of the catalogue (all prizes, by category, by play type) and the entries of its menu.
// The tab keeps how it is drawn (selected or not, the chosen entry's caption, whether its menu
// is open); the catalogue decides which tab is selected and what its menu holds.
#include <QList>
#include <QQuickItem>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class PrizesSearchElement : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int entryId READ Id WRITE setId NOTIFY changed)
    Q_PROPERTY(QString caption READ Caption WRITE setCaption NOTIFY changed)
    Q_PROPERTY(bool selected READ IsSelected WRITE UpdateColor NOTIFY changed)
public:
    using QQuickItem::QQuickItem;
    int Id() const { return m_id; }
    QString Caption() const { return m_Caption; }
    bool IsSelected() const { return m_selected; }
    void setId(int id);
    void setCaption(const QString &caption);
    void UpdateColor(bool isSelected);

Q_SIGNALS:
    void changed();

private:
    int m_id = 0;
    QString m_Caption;
    bool m_selected = false;
};

class PrizesSearchType : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int searchType MEMBER m_SearchType NOTIFY changed)
    Q_PROPERTY(QString buttonText READ ButtonText WRITE SetButtonText NOTIFY changed)
    Q_PROPERTY(bool isVisibleSearchTagButton MEMBER IsVisibleSearchTagButton NOTIFY changed)
    Q_PROPERTY(bool selected READ IsSelected NOTIFY changed)
    Q_PROPERTY(bool openerShown READ OpenerShown NOTIFY changed)
    Q_PROPERTY(bool elementsShown READ ElementsShown NOTIFY changed)
    Q_PROPERTY(QString searchTypeText READ SearchTypeText NOTIFY changed)
    Q_PROPERTY(QVariantList elements READ Elements NOTIFY changed)
public:
    enum SearchTypes { All = 0, Category = 1, PlayType = 2 };
    Q_ENUM(SearchTypes)
    struct CaptionAndId {
        QString Caption;
        int Id = 0;
    };

    using QQuickItem::QQuickItem;

    SearchTypes SearchType() const { return SearchTypes(m_SearchType); }
    QString ButtonText() const { return m_ButtonText; }
    void SetButtonText(const QString &text);
    bool IsSelected() const { return m_selected; }
    bool OpenerShown() const { return m_openerShown; }
    bool ElementsShown() const { return m_elementsShown; }
    QString SearchTypeText() const { return m_SearchTypeText; }
    QVariantList Elements() const;
    int CurrentSelectId() const { return m_currentSelectId; }

    void OnSelectSearchButton(bool landscape);
    void OnOtherSelect();
    void HideSearchElements();
    // Only for tabs with a menu: the entries in order, `currentSelectId` marked.
    void UpdateButtons(const QList<CaptionAndId> &captionAndIds, int currentSelectId);
    // A tap on an entry: the chosen caption follows it.
    void OnSelectElement(int id);

public Q_SLOTS:
    void onOpener();

Q_SIGNALS:
    void changed();

private:
    int m_SearchType = All;
    QString m_ButtonText;
    bool IsVisibleSearchTagButton = true;
    bool m_selected = false;
    bool m_openerShown = false;
    bool m_elementsShown = false;
    QString m_SearchTypeText;
    QList<CaptionAndId> m_entries;
    int m_currentSelectId = 0;
};
