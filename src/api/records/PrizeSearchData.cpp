/*
 * Turns a tag from the server into a catalogue search: both FromTag overloads pass their fields to
 * one helper, which maps the type word to a search type.
 */
#include "api/records/PrizeSearchData.h"

PrizeSearchData::SearchTypes PrizeSearchData::getSearchTypeFromString(const QString &value)
{
    if (value == QLatin1String("all"))
        return All;
    if (value == QLatin1String("category"))
        return Category;
    if (value == QLatin1String("playType"))
        return PlayType;
    if (value == QLatin1String("event"))
        return Event;
    if (value == QLatin1String("popular"))
        return Popular;
    if (value == QLatin1String("text"))
        return Text;
    return Other;
}

namespace {
PrizeSearchData fromTagFields(const QString &type, int id, const QString &name)
{
    // Keyword is not touched and stays empty, even when type is "text"; an unknown type gives
    // Other but keeps the id and name.
    PrizeSearchData d;
    d.Caption = name;
    d.Id = id;
    d.SearchType = PrizeSearchData::getSearchTypeFromString(type);
    return d;
}
}

PrizeSearchData PrizeSearchData::FromTag(const TopTagResultData &tag)
{
    return fromTagFields(tag.type, tag.id, tag.name);
}

PrizeSearchData PrizeSearchData::FromTag(const TagListData &tag)
{
    return fromTagFields(tag.type, tag.id, tag.name);
}
