/*
 * Turns the bytes of a prize list answer into records in one forward pass. Reader keeps a cursor
 * and checks the grammar as it moves; its object() walks the members and hands each key to a
 * callback, which must consume exactly one value. ParsePrizesResult handles the outer keys,
 * readList the array and readEntry one prize, and keys they don't know go to skip(). A false
 * return travels up through every level and ends in an empty optional, so a half-read answer is
 * never handed out.
 */
#include "catalogue/PrizesResultParser.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace {

// A JSON reader over the bytes: every value is checked as the JSON grammar says, and kept only
// where a field wants it.
class Reader
{
public:
    // The bytes are not copied, so the buffer has to outlive the reader and the raw key pointers
    // it gives out.
    Reader(const char *begin, const char *end) : p(begin), e(end) {}

    bool failed = false;

    bool atEnd()
    {
        ws();
        return p == e;
    }

    // Result of reading one value that a field may take.
    enum Kind { Null, Bool, Number, String, Array, Object, Bad };

    // JSON allows just these four blanks; std::isspace would also let vertical tab and form feed
    // through.
    void ws()
    {
        while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    }
    // On a mismatch nothing but blanks is consumed, so a caller can go on to try another
    // character, as with a comma and then a closing bracket.
    bool take(char c)
    {
        ws();
        if (p < e && *p == c) {
            ++p;
            return true;
        }
        return false;
    }
    // Gives a zero character at the end of input. No value starts with it, so skip() passes it on
    // to number(), which fails.
    char peek()
    {
        ws();
        return p < e ? *p : '\0';
    }
    // Returns false so that a caller can flag the error and leave in one statement.
    bool fail()
    {
        failed = true;
        return false;
    }

    bool literal(std::string_view word)
    {
        // The length test comes first so that memcmp stays inside the buffer. What follows the
        // word is not looked at here: in "truex" the x fails at the caller's next comma or
        // bracket.
        if (size_t(e - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0)
            return fail();
        p += word.size();
        return true;
    }

    // A string's raw bytes (between the quotes); `escaped` when it has escapes.
    bool rawString(const char *&start, const char *&stop, bool &escaped)
    {
        if (!take('"'))
            return fail();
        start = p;
        escaped = false;
        // Like the document parser: control characters pass, an unknown escape is its letter.
        while (p < e) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                // stop points at the closing quote, which is not part of the text, and the cursor
                // moves past it.
                stop = p++;
                return true;
            }
            // The character after a backslash is stepped over together with it, so an escaped
            // quote doesn't end the string.
            if (c == '\\') {
                escaped = true;
                if (++p >= e)
                    return fail();
                const char x = *p;
                if (x == 'u') {
                    // Five bytes are needed from here: the u itself and its four hex digits.
                    if (e - p < 5)
                        return fail();
                    for (int i = 1; i <= 4; ++i)
                        if (!std::isxdigit(static_cast<unsigned char>(p[i])))
                            return fail();
                    // Moves to the last hex digit; the common step below then leaves the escape.
                    p += 4;
                }
            }
            ++p;
        }
        return fail();
    }

    // Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at
    // most U+10FFFF (what the document parser refuses).
    static bool validUtf8(const char *s, const char *t)
    {
        // Unsigned bytes are needed, since with a signed char everything from 0x80 up would
        // compare as negative.
        const auto *q = reinterpret_cast<const unsigned char *>(s);
        const auto *end = reinterpret_cast<const unsigned char *>(t);
        while (q < end) {
            const unsigned char c = *q;
            if (c < 0x80) {
                ++q;
                continue;
            }
            int n = 0;
            char32_t cp = 0;
            // The lead byte tells how many continuation bytes follow (n) and gives the top bits of
            // the code point. For C3 A9, n is 1 and cp starts as 3; the second byte adds 0x29, and
            // (3 << 6) | 0x29 is 0xE9.
            if ((c & 0xe0) == 0xc0) {
                n = 1;
                cp = c & 0x1f;
            } else if ((c & 0xf0) == 0xe0) {
                n = 2;
                cp = c & 0x0f;
            } else if ((c & 0xf8) == 0xf0) {
                n = 3;
                cp = c & 0x07;
            } else {
                return false;
            }
            // The sequence takes n + 1 bytes, so exactly n bytes left is already too short.
            if (end - q <= n)
                return false;
            for (int i = 1; i <= n; ++i) {
                if ((q[i] & 0xc0) != 0x80)
                    return false;
                cp = (cp << 6) | (q[i] & 0x3f);
            }
            // Smallest code point that needs n continuation bytes. C0 AF decodes to 0x2F, which is
            // below 0x80 and would fit in one byte, so it is refused as overlong.
            static constexpr char32_t least[] = {0, 0x80, 0x800, 0x10000};
            if (cp < least[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff))
                return false;
            q += n + 1;
        }
        return true;
    }

    // With a null out the string is checked and passed over without building a QString.
    bool string(QString *out)
    {
        const char *s = nullptr;
        const char *t = nullptr;
        bool escaped = false;
        if (!rawString(s, t, escaped))
            return false;
        // Pure ASCII needs no UTF-8 check and can take the cheaper Latin-1 conversion.
        bool ascii = true;
        for (const char *q = s; q < t; ++q)
            if (static_cast<unsigned char>(*q) >= 0x80) {
                ascii = false;
                break;
            }
        // Comes before the test of out, so that bad UTF-8 in a skipped value fails the answer as
        // well.
        if (!ascii && !validUtf8(s, t))
            return fail();
        if (!out)
            return true;
        if (!escaped) {
            *out = ascii ? QString::fromLatin1(s, t - s) : QString::fromUtf8(s, t - s);
            return true;
        }
        QString text;
        // The byte count is enough room, because no escape or UTF-8 sequence gives more UTF-16
        // units than it has bytes.
        text.reserve(t - s);
        const char *run = s;
        // Copies the plain stretch since the last escape in one go. Stretches are cut at
        // backslashes, which are ASCII, so a multi-byte character is never split by the cut.
        const auto flush = [&](const char *upTo) {
            if (upTo > run)
                text += QString::fromUtf8(run, upTo - run);
        };
        for (const char *q = s; q < t; ++q) {
            if (*q != '\\')
                continue;
            flush(q);
            // There is a character to read here, because rawString refuses a backslash with
            // nothing after it.
            const char x = *++q;
            switch (x) {
            case 'b': text += QChar(0x08); break;
            case 'f': text += QChar(0x0c); break;
            case 'n': text += QChar(0x0a); break;
            case 'r': text += QChar(0x0d); break;
            case 't': text += QChar(0x09); break;
            case 'u': {
                char16_t unit = 0;
                std::from_chars(q + 1, q + 5, reinterpret_cast<unsigned short &>(unit), 16);
                // A pair of surrogate escapes is appended as two units, which together make one
                // character in the QString.
                text += QChar(unit);
                // Skips the digits; the loop's own step then passes the last one.
                q += 4;
                break;
            }
            // Covers the quote, the backslash and the slash, which stand for themselves.
            default: text += QLatin1Char(x); break;
            }
            run = q + 1;
        }
        // The text after the last escape has not been copied by the loop.
        flush(t);
        *out = text;
        return true;
    }

    // Walks the number by the JSON grammar first and converts afterwards, since from_chars would
    // take forms that JSON forbids, such as "inf".
    bool number(double *out)
    {
        ws();
        const char *s = p;
        if (p < e && *p == '-')
            ++p;
        if (p >= e)
            return fail();
        // A leading zero stands alone. In "012" the number ends after the 0, and the 1 then fails
        // where the caller expects a comma or a bracket.
        if (*p == '0') {
            ++p;
        } else if (*p >= '1' && *p <= '9') {
            while (p < e && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        } else {
            return fail();
        }
        if (p < e && *p == '.') {
            ++p;
            // At least one digit has to follow the point, so "1." fails.
            if (p >= e || !std::isdigit(static_cast<unsigned char>(*p)))
                return fail();
            while (p < e && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (p < e && (*p == 'e' || *p == 'E')) {
            ++p;
            if (p < e && (*p == '+' || *p == '-'))
                ++p;
            if (p >= e || !std::isdigit(static_cast<unsigned char>(*p)))
                return fail();
            while (p < e && std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (out) {
            double d = 0;
            // from_chars ignores the locale, so the decimal separator is a point everywhere.
            const auto r = std::from_chars(s, p, d);
            if (r.ec == std::errc::result_out_of_range)
                d = (*s == '-') ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
            *out = d;
        }
        return true;
    }

    // Skips any value, checking it.
    bool skip(int depth = 0)
    {
        // Bounds the recursion, as deep nesting would otherwise use up the stack. The count starts
        // at 0 for each value skipped from a field, whatever level it is on.
        if (depth > 512)
            return fail();
        switch (peek()) {
        case '{':
            return object([&](const char *, const char *) { return skip(depth + 1); });
        case '[': {
            take('[');
            // The empty array is handled apart, because after a comma a value is required: in
            // "[1,]" the loop calls skip() on the bracket, which fails as a number.
            if (take(']'))
                return true;
            do {
                if (!skip(depth + 1))
                    return false;
            } while (take(','));
            return take(']') || fail();
        }
        case '"':
            return string(nullptr);
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        // Takes digits and the minus sign; anything else, the end of input included, is refused by
        // number().
        default:
            return number(nullptr);
        }
    }

    // Reads an object, calling `member(keyStart, keyEnd)` with the reader at each value.
    template <class F>
    bool object(F &&member)
    {
        // The callback must consume the value and return false on an error. A value left unread
        // would fail at the test for a comma or closing brace.
        if (!take('{'))
            return fail();
        if (take('}'))
            return true;
        do {
            const char *s = nullptr;
            const char *t = nullptr;
            bool escaped = false;
            ws();
            // Remembered after the blanks, so that a key with escapes can be read a second time
            // from its opening quote.
            const char *keyAt = p;
            if (!rawString(s, t, escaped))
                return false;
            // Declared inside the loop body because s and t may point into it until the callback
            // has returned.
            QByteArray decodedKey;
            if (escaped) {
                // Rare: read the key again, decoded, and match that.
                p = keyAt;
                QString key;
                if (!string(&key))
                    return false;
                decodedKey = key.toUtf8();
                s = decodedKey.constData();
                t = s + decodedKey.size();
            } else if (!validUtf8(s, t)) {
                return fail();
            }
            if (!take(':'))
                return fail();
            if (!member(s, t))
                return false;
        } while (take(','));
        return take('}') || fail();
    }

    // A field value: what kind it is, and the value when it is the wanted kind.
    Kind kind()
    {
        // Only the first character decides and nothing is consumed. Malformed text counts as
        // Number and is refused once it is read.
        switch (peek()) {
        case '{': return Object;
        case '[': return Array;
        case '"': return String;
        case 't':
        case 'f': return Bool;
        case 'n': return Null;
        default: return Number;
        }
    }

    // A key seen again counts alone, as in a parsed document: the field starts from its default.
    bool readString(QString &field)
    {
        field = QString();
        // A null or a value of another type leaves the field empty, yet it is still checked, so
        // broken text inside it fails the whole answer.
        if (kind() != String)
            return skip();
        return string(&field);
    }
    bool readBool(bool &field)
    {
        field = false;
        const char c = peek();
        if (c == 't') {
            if (!literal("true"))
                return false;
            field = true;
            return true;
        }
        if (c == 'f') {
            if (!literal("false"))
                return false;
            field = false;
            return true;
        }
        return skip();
    }
    bool readInt(int &field, int defaultValue = -1)
    {
        field = defaultValue;
        if (kind() != Number)
            return skip();
        double d = 0;
        if (!number(&d))
            return false;
        // Only whole numbers in the int range are kept: 3.0 gives 3 and 1e2 gives 100, while 3.5
        // and 3000000000 leave the default. The range test must come before the cast, which is
        // undefined for a double that doesn't fit.
        if (std::floor(d) == d && d >= double(std::numeric_limits<int>::min()) && d <= double(std::numeric_limits<int>::max()))
            field = int(d);
        return true;
    }

private:
    const char *p;
    const char *e;
};

bool is(const char *s, const char *t, std::string_view name)
{
    // The lengths must be equal, so a key that merely begins with the name doesn't match.
    return s && size_t(t - s) == name.size() && std::memcmp(s, name.data(), name.size()) == 0;
}

bool readEntry(Reader &r, PrizesResultData &d)
{
    return r.object([&](const char *s, const char *t) {
        // Sorting by key length first leaves at most a few comparisons per key. A new field has to
        // go under the case of its exact length, for example 13 for booth_type_id; under another
        // case it would never match and its value would be skipped.
        switch (s ? t - s : 0) {
        case 6:
            if (is(s, t, "is_new")) return r.readBool(d.is_new);
            break;
        case 8:
            if (is(s, t, "booth_id")) return r.readInt(d.booth_id);
            if (is(s, t, "prize_id")) return r.readInt(d.prize_id);
            break;
        case 10:
            if (is(s, t, "prize_name")) return r.readString(d.prize_name);
            if (is(s, t, "branch_num")) return r.readString(d.branch_num);
            if (is(s, t, "machine_id")) return r.readInt(d.machine_id);
            break;
        case 11:
            if (is(s, t, "side_button")) return r.readString(d.side_button);
            if (is(s, t, "prize_badge")) return r.readString(d.prize_badge);
            break;
        case 12:
            if (is(s, t, "booth_notice")) return r.readString(d.booth_notice);
            if (is(s, t, "machine_name")) return r.readString(d.machine_name);
            break;
        case 13:
            if (is(s, t, "booth_type_id")) return r.readInt(d.booth_type_id);
            if (is(s, t, "reserve_count")) return r.readInt(d.reserve_count);
            break;
        case 14:
            if (is(s, t, "booth_prize_id")) return r.readInt(d.booth_prize_id);
            break;
        case 15:
            if (is(s, t, "booth_type_name")) return r.readString(d.booth_type_name);
            break;
        case 16:
            if (is(s, t, "prize_play_point")) return r.readInt(d.prize_play_point);
            if (is(s, t, "prize_image_path")) return r.readString(d.prize_image_path);
            break;
        case 17:
            if (is(s, t, "booth_play_status")) return r.readString(d.booth_play_status);
            if (is(s, t, "prize_play_ticket")) return r.readInt(d.prize_play_ticket);
            break;
        default:
            break;
        }
        // The value of an unknown key still has to be consumed, or object() would stop at it.
        return r.skip();
    });
}

bool readList(Reader &r, QList<PrizesResultData> &list)
{
    // The caller has already seen the bracket through kind(), so the result needs no test.
    r.take('[');
    if (r.take(']'))
        return true;
    do {
        // Made anew for each element, so that a key missing in one prize doesn't inherit the value
        // of the prize before.
        PrizesResultData entry;
        if (r.kind() == Reader::Object) {
            if (!readEntry(r, entry))
                return false;
        } else if (!r.skip()) {
            return false; // anything else keeps its place as a default entry
        }
        list.append(std::move(entry));
    } while (r.take(','));
    return r.take(']') || r.fail();
}
}

std::optional<PrizesResult> ParsePrizesResult(const QByteArray &json)
{
    Reader r(json.constData(), json.constData() + json.size());
    PrizesResult result;
    // Refuses empty input and any top-level value that is not an object.
    if (r.peek() != '{')
        return std::nullopt;
    const bool ok = r.object([&](const char *s, const char *t) {
        if (is(s, t, "result"))
            return r.readBool(result.result);
        if (is(s, t, "data")) {
            // A repeated data key starts over, so the last one counts. If that one is null or not
            // an array, the result is left without data.
            result.data.clear();
            result.hasData = false;
            if (r.kind() != Reader::Array)
                return r.skip();
            QList<PrizesResultData> list;
            if (!readList(r, list))
                return false;
            // Reached for an empty array too, which is thereby told apart from null. The records
            // are set once the whole array has been read.
            result.setData(list);
            return true;
        }
        if (is(s, t, "errors")) {
            result.errors = InvalidTokenError();
            if (r.kind() != Reader::Object)
                return r.skip();
            // Filled apart and copied when the object is complete; inner keys other than token are
            // checked and dropped.
            InvalidTokenError errors;
            if (!r.object([&](const char *ks, const char *kt) {
                    return is(ks, kt, "token") ? r.readString(errors.token) : r.skip();
                }))
                return false;
            result.errors = errors;
            return true;
        }
        return r.skip();
    });
    // Text after the closing brace also makes the answer invalid, which atEnd() finds after
    // passing over trailing blanks.
    if (!ok || r.failed || !r.atEnd())
        return std::nullopt;
    return result;
}
