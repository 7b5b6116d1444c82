#pragma once
// What the user asked the catalogue for: one search. Never sent as JSON.
// The members keep their contract names (capitalised); QML reads and assigns them through the
// lower-camel-case properties, since QML cannot bind property names that start with a capital.
#include "api/records/CatalogueRecords.h"

#include <QMetaType>
#include <QString>

struct PrizeSearchData {
    Q_GADGET
    Q_PROPERTY(QString caption MEMBER Caption)
    Q_PROPERTY(int id MEMBER Id)
    Q_PROPERTY(QString keyword MEMBER Keyword)
    Q_PROPERTY(SearchTypes searchType MEMBER SearchType)
public:
    enum SearchTypes { All = 0, Category = 1, PlayType = 2, Event = 3, Popular = 4, Other = 5, Text = 6 };
    Q_ENUM(SearchTypes)

    QString Caption = QStringLiteral("");
    int Id = 0;
    QString Keyword = QStringLiteral("");
    SearchTypes SearchType = Other;

    // Exact, case-sensitive match of a tag's "type"; anything else is Other.
    static SearchTypes getSearchTypeFromString(const QString &value);
    static PrizeSearchData FromTag(const TopTagResultData &tag);
    static PrizeSearchData FromTag(const TagListData &tag);

    bool operator==(const PrizeSearchData &) const = default;
};
Q_DECLARE_METATYPE(PrizeSearchData)
