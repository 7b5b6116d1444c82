/*
 * Holds the server's answers around a play: what the booth offers, which cameras work, how the
 * user can pay, which tickets there are, and what to show or retry. Answers with inner objects
 * hold other records by value or in a QList, so one parse yields the whole tree and its owner
 * needs no pointers or clean-up. The few methods that do more than return a field, such as
 * BoothLabel or getTicketIds, work their result out anew at each call and store nothing, so they
 * stay in step with the fields.
 */
#pragma once
// Answers of the booth and play endpoints.
// Property names are the JSON keys; JsonRecord fills them, absent keys keep the defaults below.
#include "api/records/AccountRecords.h"
#include "api/records/TicketTypes.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The booth the user enters: machine, prize, price, socket and video addresses.
struct BoothResultData {
    // The property list and the member list have to be kept in step: a member without its
    // Q_PROPERTY still compiles, but its key is not found through the meta-object and the field
    // keeps its default.
    Q_GADGET
    Q_PROPERTY(int booth_prize_id MEMBER booth_prize_id)
    Q_PROPERTY(int booth_id MEMBER booth_id)
    Q_PROPERTY(QString branch_num MEMBER branch_num)
    Q_PROPERTY(int continue_limit MEMBER continue_limit)
    Q_PROPERTY(bool limit_success MEMBER limit_success)
    Q_PROPERTY(QString machine_name MEMBER machine_name)
    Q_PROPERTY(int machine_id MEMBER machine_id)
    Q_PROPERTY(QString booth_type_name MEMBER booth_type_name)
    Q_PROPERTY(int prize_id MEMBER prize_id)
    Q_PROPERTY(QString prize_name MEMBER prize_name)
    Q_PROPERTY(int play_point MEMBER play_point)
    Q_PROPERTY(int play_ticket MEMBER play_ticket)
    Q_PROPERTY(QString prize_image_path MEMBER prize_image_path)
    Q_PROPERTY(int user_point MEMBER user_point)
    Q_PROPERTY(QString wss MEMBER wss)
    Q_PROPERTY(QString stream MEMBER stream)
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(bool is_limited_booth MEMBER is_limited_booth)
    Q_PROPERTY(bool is_limited_user MEMBER is_limited_user)
    Q_PROPERTY(bool is_payment_limited_booth MEMBER is_payment_limited_booth)
    Q_PROPERTY(bool is_payment_limited_user MEMBER is_payment_limited_user)
    Q_PROPERTY(bool is_assist_booth MEMBER is_assist_booth)
    Q_PROPERTY(bool is_assist_user MEMBER is_assist_user)
    Q_PROPERTY(int booth_play_status_id MEMBER booth_play_status_id)
    Q_PROPERTY(QString booth_play_status MEMBER booth_play_status)
    Q_PROPERTY(int reserve_count MEMBER reserve_count)
    Q_PROPERTY(QString side_button MEMBER side_button)
    Q_PROPERTY(QStringList play_payments MEMBER play_payments)
    Q_PROPERTY(bool hide_top_button MEMBER hide_top_button)
    Q_PROPERTY(int data_booth MEMBER data_booth)
    Q_PROPERTY(int data_prize MEMBER data_prize)
    Q_PROPERTY(QString data_branch MEMBER data_branch)
    Q_PROPERTY(QString data_service MEMBER data_service)
public:
    int booth_prize_id = 0;
    int booth_id = 0;
    QString branch_num = QStringLiteral("");
    int continue_limit = 0;
    bool limit_success = false;
    QString machine_name = QStringLiteral("");
    int machine_id = 0;
    QString booth_type_name = QStringLiteral("");
    int prize_id = 0;
    QString prize_name = QStringLiteral("");
    // 0 is also what an answer without the key gives, so a 0 here does not show that the server
    // sent that price.
    int play_point = 0;
    int play_ticket = 0;
    QString prize_image_path = QStringLiteral("");
    int user_point = 0;
    QString wss = QStringLiteral("");
    QString stream = QStringLiteral("");
    // Belongs to the booth data; the token inside BoothResult::errors is a separate field with its
    // own key.
    QString token = QStringLiteral("");
    // The limit and assist flags come in pairs, one for the booth and one for the user. They are
    // independent, so one being false says nothing of the other, and a missing key reads as not
    // limited or not assisted.
    bool is_limited_booth = false;
    bool is_limited_user = false;
    bool is_payment_limited_booth = false;
    bool is_payment_limited_user = false;
    bool is_assist_booth = false;
    bool is_assist_user = false;
    // The play status comes both as a number and as text under two keys; nothing here checks that
    // they agree.
    int booth_play_status_id = 0;
    QString booth_play_status = QStringLiteral("");
    int reserve_count = 0;
    QString side_button = QStringLiteral("");
    QStringList play_payments; // absent: neither points nor tickets
    bool hide_top_button = false;
    int data_booth = 0;
    int data_prize = 0;
    QString data_branch = QStringLiteral("");
    QString data_service = QStringLiteral("");

    int BoothPrizeId() const { return booth_prize_id; }
    int BoothId() const { return booth_id; }
    QString BranchNum() const { return branch_num; }
    int ContinueLimit() const { return continue_limit; }
    bool LimitSuccess() const { return limit_success; }
    QString MachineName() const { return machine_name; }
    int MachineId() const { return machine_id; }
    QString BoothTypeName() const { return booth_type_name; }
    int PrizeId() const { return prize_id; }
    QString PrizeName() const { return prize_name; }
    int PlayPoint() const { return play_point; }
    int PlayTicket() const { return play_ticket; }
    QString PrizeImagePath() const { return prize_image_path; }
    int UserPoint() const { return user_point; }
    QString Wss() const { return wss; }
    QString Stream() const { return stream; }
    QString Token() const { return token; }
    bool IsLimitedBooth() const { return is_limited_booth; }
    bool IsLimitedUser() const { return is_limited_user; }
    bool IsPaymentLimitedBooth() const { return is_payment_limited_booth; }
    bool IsPaymentLimitedUser() const { return is_payment_limited_user; }
    bool IsAssistBooth() const { return is_assist_booth; }
    bool IsAssistUser() const { return is_assist_user; }
    int BoothPlayStatus_id() const { return booth_play_status_id; }
    QString BoothPlayStatus() const { return booth_play_status; }
    int ReserveCount() const { return reserve_count; }
    QString SideButton() const { return side_button; }
    // Returns the raw list, including entries the app does not know; to decide on a payment method
    // use AcceptsPoint and AcceptsTicket.
    QStringList PlayPayments() const { return play_payments; }
    bool HideTopButton() const { return hide_top_button; }
    int DataBooth() const { return data_booth; }
    int DataPrize() const { return data_prize; }
    QString DataBranch() const { return data_branch; }
    QString DataService() const { return data_service; }

    // Payment methods the booth accepts; other entries of play_payments are ignored.
    bool AcceptsPoint() const { return play_payments.contains(QLatin1String("point")); }
    // Matches a whole entry and its case: ["point","ticket"] makes both checks true, ["ticket"]
    // only this one, while "Ticket" or "tickets" would match neither.
    bool AcceptsTicket() const { return play_payments.contains(QLatin1String("ticket")); }
    // "12" or "12-3": the booth number with its branch suffix when there is one.
    QString BoothLabel() const
    {
        // The test keeps a booth without a branch from ending in a dash: booth_id 12 with no
        // branch gives "12", with branch "3" it gives "12-3". The result is for display, as it is
        // no longer a number.
        return branch_num.isEmpty() ? QString::number(booth_id) : QString::number(booth_id) + QLatin1Char('-') + branch_num;
    }

    bool operator==(const BoothResultData &) const = default;
};

// Carries the booth and the token error side by side; both members exist in every record whichever
// keys came, so result has to be read first.
struct BoothResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(BoothResultData data MEMBER data)
    Q_PROPERTY(InvalidTokenError errors MEMBER errors)
public:
    bool result = false;
    BoothResultData data;
    InvalidTokenError errors;
    bool Result() const { return result; }
    // Copies the whole booth record on each call. A caller that needs several fields does better
    // to keep one copy, and changes to that copy do not reach this record.
    BoothResultData BoothData() const { return data; }
    InvalidTokenError Errors() const { return errors; }

    bool operator==(const BoothResult &) const = default;
};

// With {"cameraNo":2} the status stays true and the side camera counts as working; an entry
// without a number stays at 0 and falls among the ignored ones.
struct CameraStatus {
    Q_GADGET
    Q_PROPERTY(int cameraNo MEMBER cameraNo)
    Q_PROPERTY(bool status MEMBER status)
public:
    int cameraNo = 0; // 1 front, 2 side, 3 top; others are ignored
    bool status = true; // a camera that reports nothing counts as working
    int CameraNo() const { return cameraNo; }
    bool Status() const { return status; }

    bool operator==(const CameraStatus &) const = default;
};

// Has no result flag: an empty list may mean that no camera was reported or that the key was
// missing, and the record cannot tell the two apart.
struct BoothCameraStatusResult {
    Q_GADGET
    Q_PROPERTY(QList<CameraStatus> data MEMBER data)
public:
    QList<CameraStatus> data;
    // Returns a copy that shares its data until written to. Take begin() and end() from one stored
    // copy, since two calls give two lists whose iterators must not be mixed.
    QList<CameraStatus> CameraData() const { return data; }

    bool operator==(const BoothCameraStatusResult &) const = default;
};

struct TicketData {
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString limitDate MEMBER limitDate)
public:
    int id = 0;
    QString kind = QStringLiteral("");
    QString limitDate = QStringLiteral("");
    int Id() const { return id; }
    QString Kind() const { return kind; }
    QString LimitDate() const { return limitDate; }
    // Derived from kind at each call and not stored, so equality depends on the kind text itself
    // rather than on the type it maps to.
    TicketTypes TicketType() const { return TicketTypeFromKind(kind); }

    bool operator==(const TicketData &) const = default;
};

struct CheckPlayPaymentResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool ticketPrimary MEMBER ticketPrimary)
    Q_PROPERTY(int countdown MEMBER countdown)
    Q_PROPERTY(QList<TicketData> listData MEMBER listData)
public:
    bool result = false;
    bool ticketPrimary = false;
    // -1 marks a countdown that was not sent, which keeps it apart from a real 0.
    int countdown = -1;
    QList<TicketData> listData; // in offer order; the first is the one spent
    bool Result() const { return result; }
    bool TicketPrimary() const { return ticketPrimary; }
    int CountDown() const { return countdown; }
    QList<TicketData> TicketList() const { return listData; }
    QList<int> getTicketIds() const
    {
        // Keeps the order and any duplicates of listData, so the first id is that of the ticket to
        // be spent: tickets 7, 3 and 9 give [7, 3, 9]. Sorting here would lose that meaning. No
        // tickets give an empty list, so check before taking the first.
        QList<int> ids;
        ids.reserve(listData.size());
        for (const TicketData &t : listData)
            ids.append(t.id);
        return ids;
    }

    bool operator==(const CheckPlayPaymentResult &) const = default;
};

struct CheckPlayPointTicketResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool is_enough_point MEMBER is_enough_point)
    Q_PROPERTY(bool is_enough_ticket MEMBER is_enough_ticket)
    Q_PROPERTY(int play_method MEMBER play_method)
    Q_PROPERTY(QString error MEMBER error)
public:
    bool result = false;
    // The two checks are answered separately, so both, one or neither may be true; a missing key
    // reads as not enough.
    bool is_enough_point = false;
    bool is_enough_ticket = false;
    // When the key is missing the value stays at -1 and so falls on the points or tickets side.
    int play_method = -1; // 1: points only; anything else: points or tickets
    QString error = QStringLiteral("");
    bool Result() const { return result; }
    bool IsEnoughPoint() const { return is_enough_point; }
    bool isEnoughTicket() const { return is_enough_ticket; }
    int PlayMethod() const { return play_method; }
    QString Error() const { return error; }

    bool operator==(const CheckPlayPointTicketResult &) const = default;
};

struct SelectedPlayPaymentResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const SelectedPlayPaymentResult &) const = default;
};

struct DescriptionData {
    Q_GADGET
    Q_PROPERTY(QString msg MEMBER msg)
public:
    QString msg = QStringLiteral(""); // "<br>" marks a line break
    // Returns the text as it came: "A<br>B" still contains the mark, and turning it into a line
    // break is left to whoever displays it.
    QString Msg() const { return msg; }

    bool operator==(const DescriptionData &) const = default;
};

struct GetPlayHistoryDialogResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QList<DescriptionData> listData MEMBER listData)
public:
    bool result = false;
    QString title = QStringLiteral("");
    QList<DescriptionData> listData;
    bool Result() const { return result; }
    QString Title() const { return title; }
    QList<DescriptionData> DescriptionList() const { return listData; }

    bool operator==(const GetPlayHistoryDialogResult &) const = default;
};

// PlayErrorRetry below is an alias and not a second type, so a call or callback declared with
// either name fits the other.
struct PlayErrorRetryResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
public:
    bool result = false;
    bool Result() const { return result; }

    bool operator==(const PlayErrorRetryResult &) const = default;
};

// The endpoint table names the same record without the suffix.
using PlayErrorRetry = PlayErrorRetryResult;

struct CheckLimitPaymentResult {
    Q_GADGET
    Q_PROPERTY(bool result MEMBER result)
    Q_PROPERTY(bool is_limit MEMBER is_limit)
    Q_PROPERTY(int payment_amount MEMBER payment_amount)
public:
    bool result = false;
    // False also when the key is missing, so it does not by itself show that the limit was
    // checked; read it together with result.
    bool is_limit = false;
    int payment_amount = 0;
    bool Result() const { return result; }
    bool IsLimit() const { return is_limit; }
    int PaymentAmount() const { return payment_amount; }

    bool operator==(const CheckLimitPaymentResult &) const = default;
};
