/*
 * Gives the answers about point packs, purchases, balances and tickets a fixed C++ shape. The
 * payload sits either in data, as a list, an object or a bare number, or directly beside result,
 * so the nesting of each struct has to match its JSON. Nested objects are gadgets themselves,
 * which lets a reader descend through the properties. Defaults differ by type: the point packs
 * start at -1, the balances and ticket counts at 0. Each type is a value with a member-by-member
 * comparison, and the getters return copies.
 */
#pragma once
// Answers of the payment, point and ticket endpoints. Read only: never sent back.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
// Lists default to empty, so a missing list can be iterated like an empty one.
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// A missing data key leaves Items() empty, the same as an answer that lists no service.
struct PaymentServicesResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QStringList data MEMBER data)
public:
    // False until the answer says otherwise, so a record nobody filled reads as a failure.
    bool result = false;
    QStringList data; // "sbps", "google", "apple", "tapjoy"; others are ignored by the callers
    bool Result() const { return result; }
    QStringList Items() const { return data; }

    bool operator==(const PaymentServicesResult &) const = default;
};

// A missing number stays at -1 instead of turning into a price of 0. Arithmetic on an unfilled
// pack therefore goes negative: price plus tax gives -2.
struct PaymentNormalPointsResultData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(int point MEMBER point)
    Q_PROPERTY(int price MEMBER price)
    Q_PROPERTY(int tax MEMBER tax)
    Q_PROPERTY(int bonus MEMBER bonus)
public:
    int id = -1;
    int point = -1;
    int price = -1;
    int tax = -1;
    int bonus = -1; // a pack without "bonus" shows "-1": only 0 hides the label
    int Id() const { return id; }
    int Point() const { return point; }
    int Price() const { return price; }
    int Tax() const { return tax; }
    int Bonus() const { return bonus; }

    bool operator==(const PaymentNormalPointsResultData &) const = default;
};

// A point pack with a limit and a start and end on top of the normal fields. It repeats those
// fields instead of inheriting them, so the two pack types cannot share one list and a new common
// field has to be added to both.
struct PaymentDiscountPointsResultData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(int point MEMBER point)
    Q_PROPERTY(int price MEMBER price)
    Q_PROPERTY(int tax MEMBER tax)
    Q_PROPERTY(int limit MEMBER limit)
    Q_PROPERTY(int bonus MEMBER bonus)
    Q_PROPERTY(QString start_datetime MEMBER start_datetime)
    Q_PROPERTY(QString end_datetime MEMBER end_datetime)
public:
    int id = -1;
    int point = -1;
    int price = -1;
    int tax = -1;
    // An absent limit stays at -1 and a sent 0 stays 0, so the two can be told apart.
    int limit = -1;
    int bonus = -1;
    // Start and end are kept as text and are neither parsed nor compared here, so an end before
    // the start passes through unnoticed.
    QString start_datetime = QStringLiteral("");
    QString end_datetime = QStringLiteral("");
    int Id() const { return id; }
    int Point() const { return point; }
    int Price() const { return price; }
    int Tax() const { return tax; }
    int Limit() const { return limit; }
    int Bonus() const { return bonus; }
    QString StartDatetime() const { return start_datetime; }
    QString EndDatetime() const { return end_datetime; }

    bool operator==(const PaymentDiscountPointsResultData &) const = default;
};

// The data object of the pack answer. Either list may be empty on its own, so look at both before
// concluding that there are no packs.
struct PaymentPointsResultData {
    Q_GADGET
    Q_PROPERTY(QList<PaymentNormalPointsResultData> normal MEMBER normal)
    Q_PROPERTY(QList<PaymentDiscountPointsResultData> discount MEMBER discount)
public:
    QList<PaymentNormalPointsResultData> normal;
    QList<PaymentDiscountPointsResultData> discount;
    QList<PaymentNormalPointsResultData> Normal() const { return normal; }
    QList<PaymentDiscountPointsResultData> Discount() const { return discount; }

    bool operator==(const PaymentPointsResultData &) const = default;
};

struct PaymentPointsResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(PaymentPointsResultData data MEMBER data)
public:
    bool result = false;
    // Held by value, so PaymentPoints() works even when data is missing and then returns two empty
    // lists; there is no null to test for.
    PaymentPointsResultData data;
    bool Result() const { return result; }
    PaymentPointsResultData PaymentPoints() const { return data; }

    bool operator==(const PaymentPointsResult &) const = default;
};

struct PaymentPurchaseResultData {
    Q_GADGET
    Q_PROPERTY(int paymentId MEMBER paymentId)
public:
    // Stays 0 when the answer has no paymentId, so a 0 here is no proof of a created payment.
    int paymentId = 0;
    int PaymentId() const { return paymentId; }

    bool operator==(const PaymentPurchaseResultData &) const = default;
};

// The id is one level down: {"result": true, "data": {"paymentId": 42}} gives Data().PaymentId()
// 42.
struct PaymentPurchaseResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(PaymentPurchaseResultData data MEMBER data)
public:
    bool result = false;
    PaymentPurchaseResultData data;
    bool Result() const { return result; }
    PaymentPurchaseResultData Data() const { return data; }

    bool operator==(const PaymentPurchaseResult &) const = default;
};

struct PaymentResultResultData {
    Q_GADGET
    Q_PROPERTY(bool payment MEMBER payment)
    Q_PROPERTY(QString status MEMBER status)
    Q_PROPERTY(int point MEMBER point)
    Q_PROPERTY(bool firstPurchase MEMBER firstPurchase)
public:
    // A default record has payment false and status "", which falls under the failing case, so a
    // missing data object cannot pass for a completed payment.
    bool payment = false;
    QString status = QStringLiteral(""); // with payment false: "HO", "CL", "PU"; anything else fails
    int point = 0;
    bool firstPurchase = false;
    bool Payment() const { return payment; }
    QString Status() const { return status; }
    int Point() const { return point; }
    bool FirstPurchase() const { return firstPurchase; }

    bool operator==(const PaymentResultResultData &) const = default;
};

// Two flags at different levels: result belongs to the answer as a whole, data.payment to the
// payment itself. With result true and payment false the status word still has to be read.
struct PaymentResultResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(PaymentResultResultData data MEMBER data)
public:
    bool result = false;
    PaymentResultResultData data;
    bool Result() const { return result; }
    PaymentResultResultData Data() const { return data; }

    bool operator==(const PaymentResultResult &) const = default;
};

// paymentAmount sits beside result, with no data object. An absent key gives 0, the same as a sent
// 0, so check result before using the amount.
struct CheckPurchaseAmountResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(int paymentAmount MEMBER paymentAmount)
public:
    bool result = false;
    int paymentAmount = 0;
    bool Result() const { return result; }
    int PaymentAmount() const { return paymentAmount; }

    bool operator==(const CheckPurchaseAmountResult &) const = default;
};

// data is a bare number in this answer, hence int; UserPoint() returns it.
struct PointIndexResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(int data MEMBER data)
public:
    bool result = false;
    // 0 is both the default and a possible balance; result separates an empty balance from a
    // failed answer.
    int data = 0;
    bool Result() const { return result; }
    int UserPoint() const { return data; }

    bool operator==(const PointIndexResult &) const = default;
};

// Uses the key point where PointIndexResult uses data, so one cannot stand in for the other.
struct PointLoginResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(int point MEMBER point)
public:
    bool result = false;
    int point = 0;
    bool Result() const { return result; }
    int Point() const { return point; }

    bool operator==(const PointLoginResult &) const = default;
};

// The count comes under total; UserTicket() returns it without looking at result, so callers check
// that themselves.
struct TicketIndexResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(int total MEMBER total)
public:
    bool result = false;
    int total = 0;
    bool Result() const { return result; }
    int UserTicket() const { return total; }

    bool operator==(const TicketIndexResult &) const = default;
};

// Both lists of TicketsLoginResult use this entry type. limitDate is left as text and may be
// empty.
struct TicketsLoginResultData {
    Q_GADGET
    Q_PROPERTY(int num MEMBER num)
    Q_PROPERTY(QString limitDate MEMBER limitDate)
public:
    int num = 0;
    QString limitDate = QStringLiteral("");
    int Num() const { return num; }
    QString LimitDate() const { return limitDate; }

    bool operator==(const TicketsLoginResultData &) const = default;
};

// Both lists sit next to result under their own keys and are independent: loginTickets can hold
// entries while eventTickets is empty.
struct TicketsLoginResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<TicketsLoginResultData> loginTickets MEMBER loginTickets)
    Q_PROPERTY(QList<TicketsLoginResultData> eventTickets MEMBER eventTickets)
public:
    bool result = false;
    QList<TicketsLoginResultData> loginTickets;
    QList<TicketsLoginResultData> eventTickets;
    bool Result() const { return result; }
    QList<TicketsLoginResultData> LoginTicketData() const { return loginTickets; }
    QList<TicketsLoginResultData> EventTicketData() const { return eventTickets; }

    bool operator==(const TicketsLoginResult &) const = default;
};

// Same fields as TicketsLoginResultData, yet a type of its own: a list of one cannot be assigned
// to a list of the other.
struct BonusTicketsResultData {
    Q_GADGET
    Q_PROPERTY(int num MEMBER num)
    Q_PROPERTY(QString limitDate MEMBER limitDate)
public:
    int num = 0;
    QString limitDate = QStringLiteral("");
    int Num() const { return num; }
    QString LimitDate() const { return limitDate; }

    bool operator==(const BonusTicketsResultData &) const = default;
};

struct BonusTicketsResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QList<BonusTicketsResultData> data MEMBER data)
public:
    bool result = false;
    QList<BonusTicketsResultData> data;
    bool Result() const { return result; }
    QList<BonusTicketsResultData> Data() const { return data; }

    bool operator==(const BonusTicketsResult &) const = default;
};

struct TapjoyHistoryResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString pointHistory MEMBER pointHistory)
public:
    bool result = false;
    // The amounts are not split here. Splitting the default "" with QString::split gives one empty
    // part, not zero parts.
    QString pointHistory = QStringLiteral(""); // comma-separated amounts; "0" carries nothing
    bool Result() const { return result; }
    QString PointHistory() const { return pointHistory; }

    bool operator==(const TapjoyHistoryResult &) const = default;
};
