/*
 * Typed values for browsing prizes: the entries themselves, the categories and tags used to narrow
 * them, banners, opening hours and dialog texts. Most answers pair a `result` flag with a list of
 * small records, and an absent list simply stays empty. The prize list is the exception: it goes
 * through a setter that also records that the list arrived, so a broken answer and an empty
 * catalogue stay distinct. Tag records feed PrizeSearchData, which turns a tapped tag into a
 * search.
 */
#pragma once
// Answers of the catalogue endpoints: prize lists, tabs, tags, banners, sales hours.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include "api/records/AccountRecords.h"
#include "api/records/RecordField.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One catalogue entry: one prize in one booth.
struct PrizesResultData {
    // Absent numbers become -1 here, whereas BoothResultData uses 0, so a prize_play_point of 0
    // can be told from one the answer left out. Code that adds up or shows these numbers must
    // expect -1.
    Q_GADGET
public:
    // Q_GADGET leaves the access private, so the enum needs the `public:` above it. Value 0 is
    // right, yet an absent side_button yields left, so a zero-initialised SideButtonType is not
    // the same as the default of a record. side_button has no generated accessor because
    // SideButton() returns this enum instead of the text.
    enum SideButtonType { right = 0, left = 1 };
    Q_ENUM(SideButtonType)

    RECORD_FIELD(int, booth_prize_id, BoothPrizeId, -1)
    RECORD_FIELD(QString, booth_type_name, BoothTypeName, QStringLiteral(""))
    RECORD_FIELD(QString, prize_name, PrizeName, QStringLiteral(""))
    RECORD_FIELD(bool, is_new, isNew, false)
    RECORD_FIELD(int, booth_id, BoothId, -1)
    RECORD_FIELD(QString, branch_num, BranchNum, QStringLiteral(""))
    RECORD_FIELD(QString, booth_notice, BoothNotice, QStringLiteral(""))
    RECORD_FIELD(QString, booth_play_status, BoothPlayStatus, QStringLiteral(""))
    RECORD_FIELD(int, machine_id, MachineId, -1)
    RECORD_FIELD(QString, machine_name, MachineName, QStringLiteral(""))
    RECORD_FIELD(int, booth_type_id, BoothTypeId, -1)
    RECORD_FIELD(int, prize_id, PrizeId, -1)
    RECORD_FIELD(int, prize_play_point, PrizePlayPoint, -1)
    RECORD_FIELD(int, prize_play_ticket, PrizePlayTicket, -1)
    RECORD_FIELD(QString, prize_image_path, PrizeImagePath, QStringLiteral(""))
    RECORD_FIELD(int, reserve_count, ReserveCount, -1)
    RECORD_MEMBER(QString, side_button, QStringLiteral(""))
    RECORD_FIELD(QString, prize_badge, PrizeBadge, QStringLiteral(""))

    // Exactly "right" is the right side; anything else, empty and other cases included, is left.
    SideButtonType SideButton() const { return side_button == QLatin1String("right") ? right : left; }

    // "12" or "12-3": the booth number with its branch suffix when there is one.
    QString BoothLabel() const
    {
        // The branch is joined as text, so "03" keeps its zero. An entry without a booth_id is
        // labelled "-1", not "0" as in BoothResultData.
        return branch_num.isEmpty() ? QString::number(booth_id) : QString::number(booth_id) + QLatin1Char('-') + branch_num;
    }

    // Compares the raw side_button text, so "" and "left" make two entries unequal although
    // SideButton() returns left for both.
    bool operator==(const PrizesResultData &) const = default;
};

// The list is declared by hand because RECORD_FIELD would let the reader write the member directly
// and leave hasData false.
struct PrizesResult {
    Q_GADGET
    // Written through setData so that an answer with "data" can be told from one without.
    Q_PROPERTY(QList<PrizesResultData> data MEMBER data WRITE setData)
public:
    // Independent of hasData: `result` may be true while the list is missing, so callers need
    // both.
    RECORD_FIELD(bool, result, Result, false)
    QList<PrizesResultData> data;
    RECORD_FIELD(InvalidTokenError, errors, Errors, {})
    // False when the answer had no (usable) "data": the caller treats that as a failure,
    // while an empty list is a valid, empty catalogue.
    bool hasData = false;

    void setData(const QList<PrizesResultData> &list)
    {
        // An empty list sets the flag too. Assigning `data` directly would skip it, and nothing
        // here sets it back to false, so use a fresh record for each answer.
        data = list;
        hasData = true;
    }

    // Returns a QList by value, which is cheap because Qt shares the contents until one copy is
    // changed. Ask HasPrizeDataList() first, since a missing list also comes back empty.
    QList<PrizesResultData> PrizeDataList() const { return data; }
    bool HasPrizeDataList() const { return hasData; }

    // hasData takes part, so an empty catalogue is not equal to an answer without "data".
    bool operator==(const PrizesResult &) const = default;
};

struct CategoryResultData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, name, Name, QStringLiteral(""))

    bool operator==(const CategoryResultData &) const = default;
};

// The key is "data" although the accessor is PrizeCategoryList(); the other list answers in these
// records follow the same pattern.
struct CategoryResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<CategoryResultData>, data, PrizeCategoryList, {})

    bool operator==(const CategoryResult &) const = default;
};

struct PlayTypeResultData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, name, Name, QStringLiteral(""))

    bool operator==(const PlayTypeResultData &) const = default;
};

struct PlayTypeResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<PlayTypeResultData>, data, PrizePlayTypeList, {})

    bool operator==(const PlayTypeResult &) const = default;
};

// The type is the server's word and id is the number that goes with it. PrizeSearchData matches
// the word exactly, so an empty or unknown type becomes Other.
struct TopTagResultData {
    Q_GADGET
    RECORD_FIELD(QString, type, Type, QStringLiteral(""))
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, name, Name, QStringLiteral(""))

    bool operator==(const TopTagResultData &) const = default;
};

struct TopTagsResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<TopTagResultData>, data, TopTagList, {})

    bool operator==(const TopTagsResult &) const = default;
};

// Same fields as TopTagResultData but a separate type, so PrizeSearchData needs a FromTag overload
// for each; a field added to one is not added to the other.
struct TagListData {
    Q_GADGET
    RECORD_FIELD(QString, type, Type, QStringLiteral(""))
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, name, Name, QStringLiteral(""))

    bool operator==(const TagListData &) const = default;
};

// One captioned group of tags. The key "data" is used at two levels: in SearchWindowTagsResult it
// lists these groups, and here it lists the tags of one group.
struct SearchWindowTagResultData {
    Q_GADGET
    RECORD_FIELD(QString, caption, Caption, QStringLiteral(""))
    RECORD_FIELD(QList<TagListData>, data, TagList, {})

    bool operator==(const SearchWindowTagResultData &) const = default;
};

struct SearchWindowTagsResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<SearchWindowTagResultData>, data, SearchWindowPanelList, {})

    bool operator==(const SearchWindowTagsResult &) const = default;
};

struct EventResultData {
    Q_GADGET
    RECORD_FIELD(QString, image, ImageUrl, QStringLiteral(""))
    // Empty: tapping the banner does nothing.
    RECORD_FIELD(QString, link, Link, QStringLiteral(""))

    bool operator==(const EventResultData &) const = default;
};

// Banners keep the order of the answer.
struct EventResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<EventResultData>, data, EventDataList, {})

    bool operator==(const EventResult &) const = default;
};

struct EventTagResultData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, name, Name, QStringLiteral(""))

    bool operator==(const EventTagResultData &) const = default;
};

struct EventTagResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<EventTagResultData>, data, PrizeEventTagList, {})

    bool operator==(const EventTagResult &) const = default;
};

// The two times are unparsed text. They start null, not empty, so isNull() shows whether the
// answer named them; comparing with an empty string does not, because Qt treats null and empty
// strings as equal. For the same reason operator== cannot see that difference.
struct SalesTimeResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(bool, is_sales_time, isSalesTime, false)
    RECORD_FIELD(QString, sales_start_datetime, SalesStartDatetime, {}) // null until the answer names it
    RECORD_FIELD(QString, sales_end_datetime, SalesEndDatetime, {})   // null until the answer names it

    bool operator==(const SalesTimeResult &) const = default;
};

// Here "data" is a single text, not a list.
struct NotPrizeResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, data, Data, QStringLiteral(""))

    bool operator==(const NotPrizeResult &) const = default;
};

// An absent "prizeInfo" leaves an empty text, so it looks the same as a prize with nothing to say.
struct GetPrizeDialogInfoResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, prizeInfo, PrizeInfo, QStringLiteral(""))

    bool operator==(const GetPrizeDialogInfoResult &) const = default;
};
