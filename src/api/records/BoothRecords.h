/*
 * Typed values for what the server says about one booth, its cameras, the ways to pay for a play
 * and the play history. A reader fills the fields by key, and callers then use the const accessors
 * plus a few helpers that derive a label, a ticket kind or an id list. Nested records are held by
 * value and so are declared before the record that contains them. Every `result` flag starts
 * false, so an answer without that key never looks like a success. Nothing is shared between
 * records, and no helper changes one.
 */
#pragma once
// Answers of the booth and play endpoints.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include "api/records/AccountRecords.h"
#include "api/records/TicketTypes.h"
#include "api/records/RecordField.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The booth the user enters: machine, prize, price, socket and video addresses.
struct BoothResultData {
    // Numbers default to 0 here, so an absent key cannot be told from a real 0. The member name is
    // the JSON key: renaming a member cuts it off from the answer, while renaming its accessor
    // only affects C++ callers.
    Q_GADGET
    RECORD_FIELD(int, booth_prize_id, BoothPrizeId, 0)
    RECORD_FIELD(int, booth_id, BoothId, 0)
    RECORD_FIELD(QString, branch_num, BranchNum, QStringLiteral(""))
    RECORD_FIELD(int, continue_limit, ContinueLimit, 0)
    RECORD_FIELD(bool, limit_success, LimitSuccess, false)
    RECORD_FIELD(QString, machine_name, MachineName, QStringLiteral(""))
    RECORD_FIELD(int, machine_id, MachineId, 0)
    RECORD_FIELD(QString, booth_type_name, BoothTypeName, QStringLiteral(""))
    RECORD_FIELD(int, prize_id, PrizeId, 0)
    RECORD_FIELD(QString, prize_name, PrizeName, QStringLiteral(""))
    RECORD_FIELD(int, play_point, PlayPoint, 0)
    RECORD_FIELD(int, play_ticket, PlayTicket, 0)
    RECORD_FIELD(QString, prize_image_path, PrizeImagePath, QStringLiteral(""))
    RECORD_FIELD(int, user_point, UserPoint, 0)
    RECORD_FIELD(QString, wss, Wss, QStringLiteral(""))
    RECORD_FIELD(QString, stream, Stream, QStringLiteral(""))
    RECORD_FIELD(QString, token, Token, QStringLiteral(""))
    RECORD_FIELD(bool, is_limited_booth, IsLimitedBooth, false)
    RECORD_FIELD(bool, is_limited_user, IsLimitedUser, false)
    RECORD_FIELD(bool, is_payment_limited_booth, IsPaymentLimitedBooth, false)
    RECORD_FIELD(bool, is_payment_limited_user, IsPaymentLimitedUser, false)
    RECORD_FIELD(bool, is_assist_booth, IsAssistBooth, false)
    RECORD_FIELD(bool, is_assist_user, IsAssistUser, false)
    RECORD_FIELD(int, booth_play_status_id, BoothPlayStatus_id, 0)
    RECORD_FIELD(QString, booth_play_status, BoothPlayStatus, QStringLiteral(""))
    RECORD_FIELD(int, reserve_count, ReserveCount, 0)
    RECORD_FIELD(QString, side_button, SideButton, QStringLiteral(""))
    RECORD_FIELD(QStringList, play_payments, PlayPayments, {}) // absent: neither points nor tickets
    RECORD_FIELD(bool, hide_top_button, HideTopButton, false)
    RECORD_FIELD(int, data_booth, DataBooth, 0)
    RECORD_FIELD(int, data_prize, DataPrize, 0)
    RECORD_FIELD(QString, data_branch, DataBranch, QStringLiteral(""))
    RECORD_FIELD(QString, data_service, DataService, QStringLiteral(""))

    // Payment methods the booth accepts; other entries of play_payments are ignored.
    bool AcceptsPoint() const { return play_payments.contains(QLatin1String("point")); }
    // The match is on the whole entry and is case-sensitive, so "Ticket" does not count. Both
    // methods can be true at once: ["point", "ticket"] accepts either, and an empty list accepts
    // neither.
    bool AcceptsTicket() const { return play_payments.contains(QLatin1String("ticket")); }
    // "12" or "12-3": the booth number with its branch suffix when there is one.
    QString BoothLabel() const
    {
        // The branch is text and is appended unchanged, so booth 12 with branch "03" gives
        // "12-03", and "0" still counts as a branch and gives "12-0". A record whose booth_id was
        // absent is labelled "0".
        return branch_num.isEmpty() ? QString::number(booth_id) : QString::number(booth_id) + QLatin1Char('-') + branch_num;
    }

    // Compares every field, token and user_point included, so two answers for the same booth
    // differ as soon as one of these does.
    bool operator==(const BoothResultData &) const = default;
};

// When "data" is absent, BoothData() still returns a usable record, but one with booth 0 and empty
// addresses. Check Result() before using it. The defaulted comparison also needs InvalidTokenError
// to be comparable.
struct BoothResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(BoothResultData, data, BoothData, {})
    RECORD_FIELD(InvalidTokenError, errors, Errors, {})

    bool operator==(const BoothResult &) const = default;
};

// Both defaults matter together: an entry without "cameraNo" gets number 0, which is outside 1 to
// 3 and is therefore ignored, even though its status reads as working.
struct CameraStatus {
    Q_GADGET
    RECORD_FIELD(int, cameraNo, CameraNo, 0) // 1 front, 2 side, 3 top; others are ignored
    RECORD_FIELD(bool, status, Status, true) // a camera that reports nothing counts as working

    bool operator==(const CameraStatus &) const = default;
};

// There is no `result` flag here, so an answer without "data" looks the same as one that lists no
// cameras.
struct BoothCameraStatusResult {
    Q_GADGET
    RECORD_FIELD(QList<CameraStatus>, data, CameraData, {})

    bool operator==(const BoothCameraStatusResult &) const = default;
};

// The kind stays as the server's text and is translated on each TicketType() call, so it cannot
// drift from the stored field. A ticket without "kind" comes out as EVENT, not as an error.
// limitDate is kept as unparsed text.
struct TicketData {
    Q_GADGET
    RECORD_FIELD(int, id, Id, 0)
    RECORD_FIELD(QString, kind, Kind, QStringLiteral(""))
    RECORD_FIELD(QString, limitDate, LimitDate, QStringLiteral(""))
    TicketTypes TicketType() const { return TicketTypeFromKind(kind); }

    bool operator==(const TicketData &) const = default;
};

// A countdown of -1 means the answer gave none, which keeps it apart from a countdown that has
// reached 0.
struct CheckPlayPaymentResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(bool, ticketPrimary, TicketPrimary, false)
    RECORD_FIELD(int, countdown, CountDown, -1)
    RECORD_FIELD(QList<TicketData>, listData, TicketList, {}) // in offer order; the first is the one spent
    QList<int> getTicketIds() const
    {
        // Ids come out in the order of listData with duplicates kept, so index 0 is still the
        // ticket to be spent: tickets 7, 3, 9 give [7, 3, 9]. Sorting here would break that. An
        // empty list gives an empty result.
        QList<int> ids;
        ids.reserve(listData.size());
        for (const TicketData &t : listData)
            ids.append(t.id);
        return ids;
    }

    bool operator==(const CheckPlayPaymentResult &) const = default;
};

// With "play_method" absent the value is -1, which falls under points or tickets, but both
// is_enough flags are then false unless the answer sets them.
struct CheckPlayPointTicketResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(bool, is_enough_point, IsEnoughPoint, false)
    RECORD_FIELD(bool, is_enough_ticket, isEnoughTicket, false)
    RECORD_FIELD(int, play_method, PlayMethod, -1) // 1: points only; anything else: points or tickets
    RECORD_FIELD(QString, error, Error, QStringLiteral(""))

    bool operator==(const CheckPlayPointTicketResult &) const = default;
};

struct SelectedPlayPaymentResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const SelectedPlayPaymentResult &) const = default;
};

// The "<br>" marks are still in the text that Msg() returns, so whoever displays it has to turn
// them into line breaks.
struct DescriptionData {
    Q_GADGET
    RECORD_FIELD(QString, msg, Msg, QStringLiteral("")) // "<br>" marks a line break

    bool operator==(const DescriptionData &) const = default;
};

struct GetPlayHistoryDialogResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(QString, title, Title, QStringLiteral(""))
    RECORD_FIELD(QList<DescriptionData>, listData, DescriptionList, {})

    bool operator==(const GetPlayHistoryDialogResult &) const = default;
};

// Carries nothing but the flag, so the reason for a refusal cannot be read from it.
struct PlayErrorRetryResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)

    bool operator==(const PlayErrorRetryResult &) const = default;
};

// The endpoint table names the same record without the suffix.
using PlayErrorRetry = PlayErrorRetryResult;

// is_limit starts false, so an answer without it reads as no limit reached; Result() has to be
// looked at first. The amount's key is "payment_amount", unlike the "paymentAmount" of
// CheckPurchaseAmountResult.
struct CheckLimitPaymentResult {
    Q_GADGET
    RECORD_FIELD(bool, result, Result, false)
    RECORD_FIELD(bool, is_limit, IsLimit, false)
    RECORD_FIELD(int, payment_amount, PaymentAmount, 0)

    bool operator==(const CheckLimitPaymentResult &) const = default;
};
