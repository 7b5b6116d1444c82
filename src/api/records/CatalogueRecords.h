/*
 * Holds decoded catalogue answers as plain value types that the Qt meta-object system can fill by
 * name. Answers with several entries pair an entry type with an outer type whose result flag and
 * data list mirror the JSON; the sales hours and the two text answers are flat. The accessors
 * return copies, and each type compares member by member through a defaulted operator==. A new
 * member joins that comparison at once but is not reachable by name until it has a property.
 * PrizesResult alone also records whether its list was present.
 */
#pragma once
// Answers of the catalogue endpoints: prize lists, tabs, tags, banners, sales hours.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include "api/records/AccountRecords.h"

#include <QList>
#include <QMetaType>
#include <QString>

// One catalogue entry: one prize in one booth.
struct PrizesResultData {
    // Q_GADGET gives the struct a static meta-object without making it a QObject, so it stays
    // copyable and can live in a QList. It has no signals, so changing a field notifies nobody.
    Q_GADGET
    Q_PROPERTY(int booth_prize_id MEMBER booth_prize_id)
    Q_PROPERTY(QString booth_type_name MEMBER booth_type_name)
    Q_PROPERTY(QString prize_name MEMBER prize_name)
    Q_PROPERTY(bool is_new MEMBER is_new)
    Q_PROPERTY(int booth_id MEMBER booth_id)
    Q_PROPERTY(QString branch_num MEMBER branch_num)
    Q_PROPERTY(QString booth_notice MEMBER booth_notice)
    Q_PROPERTY(QString booth_play_status MEMBER booth_play_status)
    Q_PROPERTY(int machine_id MEMBER machine_id)
    Q_PROPERTY(QString machine_name MEMBER machine_name)
    Q_PROPERTY(int booth_type_id MEMBER booth_type_id)
    Q_PROPERTY(int prize_id MEMBER prize_id)
    Q_PROPERTY(int prize_play_point MEMBER prize_play_point)
    Q_PROPERTY(int prize_play_ticket MEMBER prize_play_ticket)
    Q_PROPERTY(QString prize_image_path MEMBER prize_image_path)
    Q_PROPERTY(int reserve_count MEMBER reserve_count)
    Q_PROPERTY(QString side_button MEMBER side_button)
    Q_PROPERTY(QString prize_badge MEMBER prize_badge)
public:
    // right is 0 although SideButton() falls back to left, so a zero-initialised SideButtonType
    // and a default record disagree.
    enum SideButtonType { right = 0, left = 1 };
    Q_ENUM(SideButtonType)

    int booth_prize_id = -1;
    // Strings start as empty rather than null: isEmpty() is true for both, but isNull() is false
    // here.
    QString booth_type_name = QStringLiteral("");
    QString prize_name = QStringLiteral("");
    bool is_new = false;
    int booth_id = -1;
    // Text, not a number: an empty string means no branch, and BoothLabel() relies on that to
    // leave out the dash.
    QString branch_num = QStringLiteral("");
    QString booth_notice = QStringLiteral("");
    QString booth_play_status = QStringLiteral("");
    int machine_id = -1;
    QString machine_name = QStringLiteral("");
    int booth_type_id = -1;
    int prize_id = -1;
    // An absent key leaves -1, so a 0 that was really sent can still be told apart. The other
    // numbers of this struct work the same way.
    int prize_play_point = -1;
    int prize_play_ticket = -1;
    QString prize_image_path = QStringLiteral("");
    int reserve_count = -1;
    // Kept as the raw word from the answer; SideButton() interprets it on each call, so the
    // default "" reads as left.
    QString side_button = QStringLiteral("");
    QString prize_badge = QStringLiteral("");

    int BoothPrizeId() const { return booth_prize_id; }
    QString BoothTypeName() const { return booth_type_name; }
    QString PrizeName() const { return prize_name; }
    bool isNew() const { return is_new; }
    int BoothId() const { return booth_id; }
    QString BranchNum() const { return branch_num; }
    QString BoothNotice() const { return booth_notice; }
    QString BoothPlayStatus() const { return booth_play_status; }
    int MachineId() const { return machine_id; }
    QString MachineName() const { return machine_name; }
    int BoothTypeId() const { return booth_type_id; }
    int PrizeId() const { return prize_id; }
    int PrizePlayPoint() const { return prize_play_point; }
    int PrizePlayTicket() const { return prize_play_ticket; }
    QString PrizeImagePath() const { return prize_image_path; }
    int ReserveCount() const { return reserve_count; }
    // Exactly "right" is the right side; anything else, empty and other cases included, is left.
    SideButtonType SideButton() const { return side_button == QLatin1String("right") ? right : left; }
    QString PrizeBadge() const { return prize_badge; }

    // "12" or "12-3": the booth number with its branch suffix when there is one.
    QString BoothLabel() const
    {
        // With booth_id 12 and branch_num "3" this gives "12-3". The branch is appended as it
        // stands, so "03" gives "12-03". A record whose booth_id was absent yields "-1".
        return branch_num.isEmpty() ? QString::number(booth_id) : QString::number(booth_id) + QLatin1Char('-') + branch_num;
    }

    // Compares all fields, so two entries that differ just in reserve_count are unequal. Compare
    // an id field when identity rather than content matters.
    bool operator==(const PrizesResultData &) const = default;
};

// hasData is not a property and is raised through setData, so assigning data directly in C++
// leaves it false.
struct PrizesResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    // Written through setData so that an answer with "data" can be told from one without.
    Q_PROPERTY(QList<PrizesResultData> data MEMBER data WRITE setData)
    Q_PROPERTY(InvalidTokenError errors MEMBER errors)
public:
    // Starts as false, so an answer without the key counts as failed rather than as a success with
    // default data.
    bool result = false;
    QList<PrizesResultData> data;
    InvalidTokenError errors;
    // False when the answer had no (usable) "data": the caller treats that as a failure,
    // while an empty list is a valid, empty catalogue.
    bool hasData = false;

    // Replaces the whole list and raises hasData even when the list is empty. Nothing lowers the
    // flag again, so use a fresh PrizesResult for each answer.
    void setData(const QList<PrizesResultData> &list)
    {
        data = list;
        hasData = true;
    }

    bool Result() const { return result; }
    // The returned list shares its storage with the record until one side is modified, so editing
    // it leaves the record untouched. It is also empty when data was missing; HasPrizeDataList()
    // tells the two cases apart.
    QList<PrizesResultData> PrizeDataList() const { return data; }
    bool HasPrizeDataList() const { return hasData; }
    InvalidTokenError Errors() const { return errors; }

    // hasData takes part, so an answer with an empty list and one with no list are unequal
    // although both hold no entries.
    bool operator==(const PrizesResult &) const = default;
};

// Here id defaults to 0 rather than -1, so an absent id looks the same as a sent 0.
struct CategoryResultData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    int id = 0;
    QString name = QStringLiteral("");
    int Id() const { return id; }
    QString Name() const { return name; }

    bool operator==(const CategoryResultData &) const = default;
};

// Has no presence flag: a missing data key and an empty array both give an empty list, so check
// result before reading an empty list as "no categories".
struct CategoryResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<CategoryResultData> data MEMBER data)
public:
    bool result = false;
    QList<CategoryResultData> data;
    bool Result() const { return result; }
    QList<CategoryResultData> PrizeCategoryList() const { return data; }

    bool operator==(const CategoryResult &) const = default;
};

// Same shape as CategoryResultData but a separate type, so the compiler keeps play types and
// categories from being mixed up.
struct PlayTypeResultData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    int id = 0;
    QString name = QStringLiteral("");
    int Id() const { return id; }
    QString Name() const { return name; }

    bool operator==(const PlayTypeResultData &) const = default;
};

// PrizePlayTypeList() returns what the JSON calls data. Renaming the property would cut it off
// from that key; renaming the getter would not.
struct PlayTypeResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<PlayTypeResultData> data MEMBER data)
public:
    bool result = false;
    QList<PlayTypeResultData> data;
    bool Result() const { return result; }
    QList<PlayTypeResultData> PrizePlayTypeList() const { return data; }

    bool operator==(const PlayTypeResult &) const = default;
};

// The type word selects the kind of search: PrizeSearchData::FromTag copies id and name and
// translates type, so "category" with id 7 becomes a Category search with id 7.
struct TopTagResultData {
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    // Matched exactly, case included; the default "" matches no known word and ends up as Other.
    QString type = QStringLiteral("");
    int id = 0;
    QString name = QStringLiteral("");
    QString Type() const { return type; }
    int Id() const { return id; }
    QString Name() const { return name; }

    bool operator==(const TopTagResultData &) const = default;
};

struct TopTagsResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<TopTagResultData> data MEMBER data)
public:
    bool result = false;
    QList<TopTagResultData> data;
    bool Result() const { return result; }
    QList<TopTagResultData> TopTagList() const { return data; }

    bool operator==(const TopTagsResult &) const = default;
};

// Holds the same fields as TopTagResultData. FromTag has an overload for each and passes both to
// one helper, so a change to these fields has to fit both types.
struct TagListData {
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    QString type = QStringLiteral("");
    int id = 0;
    QString name = QStringLiteral("");
    QString Type() const { return type; }
    int Id() const { return id; }
    QString Name() const { return name; }

    bool operator==(const TagListData &) const = default;
};

// One captioned group of tags. TagListData is defined before it because comparing the lists
// compares their elements.
struct SearchWindowTagResultData {
    Q_GADGET
    Q_PROPERTY(QString caption MEMBER caption)
    Q_PROPERTY(QList<TagListData> data MEMBER data)
public:
    QString caption = QStringLiteral("");
    QList<TagListData> data;
    QString Caption() const { return caption; }
    QList<TagListData> TagList() const { return data; }

    bool operator==(const SearchWindowTagResultData &) const = default;
};

// Two levels of lists: the outer data holds groups, and each group has its own caption and data.
// Two groups of three tags give data.size() 2 and data[0].data.size() 3.
struct SearchWindowTagsResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<SearchWindowTagResultData> data MEMBER data)
public:
    bool result = false;
    QList<SearchWindowTagResultData> data;
    bool Result() const { return result; }
    QList<SearchWindowTagResultData> SearchWindowPanelList() const { return data; }

    bool operator==(const SearchWindowTagsResult &) const = default;
};

// Both fields stay plain text; nothing here checks that either is a valid URL.
struct EventResultData {
    Q_GADGET
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString link MEMBER link)
public:
    QString image = QStringLiteral("");
    QString link = QStringLiteral("");
    QString ImageUrl() const { return image; }
    // Empty: tapping the banner does nothing.
    QString Link() const { return link; }

    bool operator==(const EventResultData &) const = default;
};

struct EventResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<EventResultData> data MEMBER data)
public:
    bool result = false;
    QList<EventResultData> data;
    bool Result() const { return result; }
    QList<EventResultData> EventDataList() const { return data; }

    bool operator==(const EventResult &) const = default;
};

// Id and name without a type word, so unlike the other tags it has no FromTag overload.
struct EventTagResultData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
public:
    int id = 0;
    QString name = QStringLiteral("");
    int Id() const { return id; }
    QString Name() const { return name; }

    bool operator==(const EventTagResultData &) const = default;
};

struct EventTagResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<EventTagResultData> data MEMBER data)
public:
    bool result = false;
    QList<EventTagResultData> data;
    bool Result() const { return result; }
    QList<EventTagResultData> PrizeEventTagList() const { return data; }

    bool operator==(const EventTagResult &) const = default;
};

// Flat answer without a data object. is_sales_time is taken as sent; it is not worked out from the
// two dates.
struct SalesTimeResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool is_sales_time MEMBER is_sales_time)
    Q_PROPERTY(QString sales_start_datetime MEMBER sales_start_datetime)
    Q_PROPERTY(QString sales_end_datetime MEMBER sales_end_datetime)
public:
    bool result = false;
    bool is_sales_time = false;
    // isEmpty() and operator== treat null and empty alike, so only isNull() shows that the date is
    // still unset.
    QString sales_start_datetime; // null until the answer names it
    QString sales_end_datetime;   // null until the answer names it

    bool Result() const { return result; }
    bool isSalesTime() const { return is_sales_time; }
    QString SalesStartDatetime() const { return sales_start_datetime; }
    QString SalesEndDatetime() const { return sales_end_datetime; }

    bool operator==(const SalesTimeResult &) const = default;
};

// data is a single string here, not a list as in the answers above.
struct NotPrizeResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString data MEMBER data)
public:
    bool result = false;
    QString data = QStringLiteral("");
    bool Result() const { return result; }
    QString Data() const { return data; }

    bool operator==(const NotPrizeResult &) const = default;
};

// The text comes under the key prizeInfo, not data, and is handed on unparsed.
struct GetPrizeDialogInfoResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString prizeInfo MEMBER prizeInfo)
public:
    bool result = false;
    QString prizeInfo = QStringLiteral("");
    bool Result() const { return result; }
    QString PrizeInfo() const { return prizeInfo; }

    bool operator==(const GetPrizeDialogInfoResult &) const = default;
};
