/*
 * Typed values for buying points, following a payment, and reading point and ticket totals or
 * bonuses. Each top-level answer has a `result` flag that starts false, next to either a plain
 * number or text, a nested record, or a list of small records. The defaults differ on purpose of
 * reading: offers use -1 for an absent number, while totals and amounts use 0. Dates stay as the
 * server's text and are not parsed here.
 */
#pragma once
// Answers of the payment, point and ticket endpoints. Read only: never sent back.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
// Lists default to empty, so a missing list can be iterated like an empty one.
#include "api/records/RecordField.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The service names are kept as received, in order and with unknown ones included, so each caller
// has to do its own filtering.
struct PaymentServicesResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QStringList, data, Items, {}) // "sbps", "google", "apple", "tapjoy"; others are ignored by the callers

    bool operator==(const PaymentServicesResult &) const = default;
};

// With -1 as the default, a tax or bonus of 0 differs from one that was left out. A sum such as
// price plus tax must handle this: 500 with no tax given would come to 499.
struct PaymentNormalPointsResultData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, -1)
    RECORD_FIELD(int, point, Point, -1)
    RECORD_FIELD(int, price, Price, -1)
    RECORD_FIELD(int, tax, Tax, -1)
    RECORD_FIELD(int, bonus, Bonus, -1) // a pack without "bonus" shows "-1": only 0 hides the label

    bool operator==(const PaymentNormalPointsResultData &) const = default;
};

// Adds a limit and a period to the fields of a normal pack. A limit of -1 means the answer gave
// none, and an empty start or end means the same for that date.
struct PaymentDiscountPointsResultData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, -1)
    RECORD_FIELD(int, point, Point, -1)
    RECORD_FIELD(int, price, Price, -1)
    RECORD_FIELD(int, tax, Tax, -1)
    RECORD_FIELD(int, limit, Limit, -1)
    RECORD_FIELD(int, bonus, Bonus, -1)
    RECORD_FIELD(QString, start_datetime, StartDatetime, QStringLiteral(""))
    RECORD_FIELD(QString, end_datetime, EndDatetime, QStringLiteral(""))

    bool operator==(const PaymentDiscountPointsResultData &) const = default;
};

// Either list may be missing on its own; the other is still filled.
struct PaymentPointsResultData {
    Q_GADGET
    RECORD_FIELD(QList<PaymentNormalPointsResultData>, normal, Normal, {})
    RECORD_FIELD(QList<PaymentDiscountPointsResultData>, discount, Discount, {})

    bool operator==(const PaymentPointsResultData &) const = default;
};

// PaymentPoints() is usable even when "data" is absent: it then holds two empty lists, so there
// are no packs to show.
struct PaymentPointsResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(PaymentPointsResultData, data, PaymentPoints, {})

    bool operator==(const PaymentPointsResult &) const = default;
};

// An id of 0 means that the answer carried none, so check it along with Result() before relying on
// it.
struct PaymentPurchaseResultData {
    Q_GADGET
    RECORD_FIELD(int, paymentId, PaymentId, 0)

    bool operator==(const PaymentPurchaseResultData &) const = default;
};

struct PaymentPurchaseResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(PaymentPurchaseResultData, data, Data, {})

    bool operator==(const PaymentPurchaseResult &) const = default;
};

// The defaults together describe a failure: payment is false and the empty status is none of the
// three known codes. The status only matters while payment is false.
struct PaymentResultResultData {
    Q_GADGET
    RECORD_FIELD(bool, payment, Payment, false)
    RECORD_FIELD(QString, status, Status, QStringLiteral("")) // with payment false: "HO", "CL", "PU"; anything else fails
    RECORD_FIELD(int, point, Point, 0)
    RECORD_FIELD(bool, firstPurchase, FirstPurchase, false)

    bool operator==(const PaymentResultResultData &) const = default;
};

// Two flags at two levels: `result` belongs to the answer, `payment` to the payment inside it. A
// true `result` with payment false and status "HO" is therefore not a completed payment.
struct PaymentResultResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(PaymentResultResultData, data, Data, {})

    bool operator==(const PaymentResultResult &) const = default;
};

struct CheckPurchaseAmountResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(int, paymentAmount, PaymentAmount, 0)

    bool operator==(const CheckPurchaseAmountResult &) const = default;
};

// The number sits directly under "data", without a nested record. An absent key gives 0, which
// looks like a real total of 0.
struct PointIndexResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(int, data, UserPoint, 0)

    bool operator==(const PointIndexResult &) const = default;
};

struct PointLoginResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(int, point, Point, 0)

    bool operator==(const PointLoginResult &) const = default;
};

// Unlike PointIndexResult, the number is read from "total", not "data".
struct TicketIndexResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(int, total, UserTicket, 0)

    bool operator==(const TicketIndexResult &) const = default;
};

struct TicketsLoginResultData {
    Q_GADGET
    RECORD_FIELD(int, num, Num, 0)
    RECORD_FIELD(QString, limitDate, LimitDate, QStringLiteral(""))

    bool operator==(const TicketsLoginResultData &) const = default;
};

// Both lists use the same element type, so only the key says whether a ticket came from a login or
// an event.
struct TicketsLoginResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<TicketsLoginResultData>, loginTickets, LoginTicketData, {})
    RECORD_FIELD(QList<TicketsLoginResultData>, eventTickets, EventTicketData, {})

    bool operator==(const TicketsLoginResult &) const = default;
};

// Has the same two fields as TicketsLoginResultData, but is a distinct type, so lists of the two
// cannot be mixed.
struct BonusTicketsResultData {
    Q_GADGET
    RECORD_FIELD(int, num, Num, 0)
    RECORD_FIELD(QString, limitDate, LimitDate, QStringLiteral(""))

    bool operator==(const BonusTicketsResultData &) const = default;
};

struct BonusTicketsResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QList<BonusTicketsResultData>, data, Data, {})

    bool operator==(const BonusTicketsResult &) const = default;
};

// Splitting an empty pointHistory at the commas with Qt's default behaviour gives one empty entry,
// not zero entries, so a caller has to skip empty parts as well as "0". For example "30,0,50"
// carries two amounts.
struct TapjoyHistoryResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, pointHistory, PointHistory, QStringLiteral("")) // comma-separated amounts; "0" carries nothing

    bool operator==(const TapjoyHistoryResult &) const = default;
};
