/*
 * Carries the texts of one language as one plain value, which C++ reads by member, QML by property
 * and other code by key string. The constructor fills the strings, a language table is laid over
 * them, and readers then get raw templates with placeholders and markup still in them. Property
 * lines and fields are a hand-kept pair joined by MEMBER; the tutorial list goes through accessors
 * instead, because its storage also records whether it was given. The properties have no NOTIFY
 * signal, so the holder of the record has to announce a language change itself.
 */
#pragma once
// Every user-visible text of one UI language, one field per text, the field name being the key
// of the language tables (Settings/Texts/<LanguageName>.json). A fresh record holds the Japanese
// texts; JsonRecord::parse<LocalizedText> overrides the keys a table has and keeps the rest.
// Texts may hold "{n}" placeholders, "\r\n" line breaks and <color>/<size>/<b> markup
// (see text/RichText.h). QML reads them as UiText.table.<key> (frame/UiText.h); the few keys that
// start with a capital letter are for C++ only.
//
// The Japanese texts of a fresh record are not written here: tools/textgen.cpp generates the
// constructor from Japanese.json at build time (build/generated/text/LocalizedTextDefaults.cpp)
// and fails the build when the table's keys and the fields below differ. A new text is a new
// field with its Q_PROPERTY line here plus its key in every table.
#include <QMetaType>
#include <QtQmlIntegration/qqmlintegration.h>
#include <QString>
#include <QStringList>

#include <optional>

// A value type: copies are independent, and changing a field in one copy leaves the others as they
// were. Copying costs one reference count per string, not the characters, because QString is
// implicitly shared; with this many fields a const reference is still the better way to pass it.
// Nothing in it locks, so a record reachable from several threads must not be written while
// another thread reads it.
struct LocalizedText {
    // Q_GADGET gives the struct a meta-object without making it a QObject, so it stays copyable
    // but cannot have signals. The macro leaves the access level at private, which is why
    // "public:" is written again before the constructor although this is a struct; without it the
    // constructor and the fields would be private. MEMBER makes moc generate both the read and the
    // write of a property, so each of those names must match a field exactly or the generated code
    // does not compile.
    Q_GADGET
    QML_VALUE_TYPE(localizedText)
    Q_PROPERTY(QString app_name MEMBER app_name)
    Q_PROPERTY(QString app_store_url MEMBER app_store_url)
    Q_PROPERTY(QString apple_id MEMBER apple_id)
    Q_PROPERTY(QString action_settings MEMBER action_settings)
    Q_PROPERTY(QString bonus MEMBER bonus)
    Q_PROPERTY(QString booth_id MEMBER booth_id)
    Q_PROPERTY(QString booth_notice MEMBER booth_notice)
    Q_PROPERTY(QString booth_play_status MEMBER booth_play_status)
    Q_PROPERTY(QString booth_type_name MEMBER booth_type_name)
    Q_PROPERTY(QString cancel MEMBER cancel)
    Q_PROPERTY(QString currency MEMBER currency)
    Q_PROPERTY(QString display MEMBER display)
    Q_PROPERTY(QString eventName MEMBER eventName)
    Q_PROPERTY(QString front MEMBER front)
    Q_PROPERTY(QString fragment_eventdialog MEMBER fragment_eventdialog)
    Q_PROPERTY(QString fragment_loginpointdialog MEMBER fragment_loginpointdialog)
    Q_PROPERTY(QString icp MEMBER icp)
    Q_PROPERTY(QString limit MEMBER limit)
    Q_PROPERTY(QString login MEMBER login)
    Q_PROPERTY(QString machine_id MEMBER machine_id)
    Q_PROPERTY(QString machine_name MEMBER machine_name)
    Q_PROPERTY(QString maintenance MEMBER maintenance)
    Q_PROPERTY(QString navigation_drawer_close MEMBER navigation_drawer_close)
    Q_PROPERTY(QString navigation_drawer_open MEMBER navigation_drawer_open)
    Q_PROPERTY(QString ok MEMBER ok)
    Q_PROPERTY(QString play MEMBER play)
    Q_PROPERTY(QString playtype MEMBER playtype)
    Q_PROPERTY(QString prize_id MEMBER prize_id)
    Q_PROPERTY(QString prize_name MEMBER prize_name)
    Q_PROPERTY(QString prize_play_point MEMBER prize_play_point)
    Q_PROPERTY(QString reserve_count MEMBER reserve_count)
    Q_PROPERTY(QString show MEMBER show)
    Q_PROPERTY(QString side MEMBER side)
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString activity_game_002 MEMBER activity_game_002)
    Q_PROPERTY(QString activity_game_003 MEMBER activity_game_003)
    Q_PROPERTY(QString fragment_dialog_events_close_button MEMBER fragment_dialog_events_close_button)
    Q_PROPERTY(QString app_lang_name MEMBER app_lang_name)
    Q_PROPERTY(QString all MEMBER all)
    Q_PROPERTY(QString category_search MEMBER category_search)
    Q_PROPERTY(QString close MEMBER close)
    Q_PROPERTY(QString information MEMBER information)
    Q_PROPERTY(QString login_point_get MEMBER login_point_get)
    Q_PROPERTY(QString login_point_bonus MEMBER login_point_bonus)
    Q_PROPERTY(QString players MEMBER players)
    Q_PROPERTY(QString playtype_search MEMBER playtype_search)
    Q_PROPERTY(QString possession_point MEMBER possession_point)
    Q_PROPERTY(QString sec MEMBER sec)
    Q_PROPERTY(QString top MEMBER top)
    Q_PROPERTY(QString booth_no MEMBER booth_no)
    Q_PROPERTY(QString st MEMBER st)
    Q_PROPERTY(QString one_play MEMBER one_play)
    Q_PROPERTY(QString reservation MEMBER reservation)
    Q_PROPERTY(QString audience MEMBER audience)
    Q_PROPERTY(QString people MEMBER people)
    Q_PROPERTY(QString claim MEMBER claim)
    Q_PROPERTY(QString remaining MEMBER remaining)
    Q_PROPERTY(QString times MEMBER times)
    Q_PROPERTY(QString alert_game_back_button MEMBER alert_game_back_button)
    Q_PROPERTY(QString alert_game_back_button_nowplaying MEMBER alert_game_back_button_nowplaying)
    Q_PROPERTY(QString alert_game_back_button_nowplaying_caption MEMBER alert_game_back_button_nowplaying_caption)
    Q_PROPERTY(QString alert_game_back_button_nowplaying_ok MEMBER alert_game_back_button_nowplaying_ok)
    Q_PROPERTY(QString alert_game_back_button_nowplaying_cancel MEMBER alert_game_back_button_nowplaying_cancel)
    Q_PROPERTY(QString alert_login_exit MEMBER alert_login_exit)
    Q_PROPERTY(QString alert_login_exit_ok MEMBER alert_login_exit_ok)
    Q_PROPERTY(QString alert_login_exit_cancel MEMBER alert_login_exit_cancel)
    Q_PROPERTY(QString fragment_versiondialog_001 MEMBER fragment_versiondialog_001)
    Q_PROPERTY(QString fragment_versiondialog_002 MEMBER fragment_versiondialog_002)
    Q_PROPERTY(QString fragment_purchase_001 MEMBER fragment_purchase_001)
    Q_PROPERTY(QString fragment_purchase_002 MEMBER fragment_purchase_002)
    Q_PROPERTY(QString fragment_purchase_003_android MEMBER fragment_purchase_003_android)
    Q_PROPERTY(QString fragment_purchase_003_iOS MEMBER fragment_purchase_003_iOS)
    Q_PROPERTY(QString fragment_purchase_004 MEMBER fragment_purchase_004)
    Q_PROPERTY(QString activity_purchase_001 MEMBER activity_purchase_001)
    Q_PROPERTY(QString activity_purchase_002 MEMBER activity_purchase_002)
    Q_PROPERTY(QString activity_purchase_003 MEMBER activity_purchase_003)
    Q_PROPERTY(QString activity_purchase_004 MEMBER activity_purchase_004)
    Q_PROPERTY(QString activity_purchase_005 MEMBER activity_purchase_005)
    Q_PROPERTY(QString activity_purchase_006 MEMBER activity_purchase_006)
    Q_PROPERTY(QString activity_purchase_007 MEMBER activity_purchase_007)
    Q_PROPERTY(QString activity_purchase_cancelled MEMBER activity_purchase_cancelled)
    Q_PROPERTY(QString activity_purchase_user_cancelled MEMBER activity_purchase_user_cancelled)
    Q_PROPERTY(QString activity_purchase_purchasing_unavailable MEMBER activity_purchase_purchasing_unavailable)
    Q_PROPERTY(QString activity_purchase_existing_purchase_pending MEMBER activity_purchase_existing_purchase_pending)
    Q_PROPERTY(QString activity_purchase_product_unavailable MEMBER activity_purchase_product_unavailable)
    Q_PROPERTY(QString activity_purchase_signature_invalid MEMBER activity_purchase_signature_invalid)
    Q_PROPERTY(QString activity_purchase_payment_declined MEMBER activity_purchase_payment_declined)
    Q_PROPERTY(QString activity_purchase_duplicate_transaction MEMBER activity_purchase_duplicate_transaction)
    Q_PROPERTY(QString activity_purchase_unknown MEMBER activity_purchase_unknown)
    Q_PROPERTY(QString purchase_header_text MEMBER purchase_header_text)
    Q_PROPERTY(QString purchase_footer_text MEMBER purchase_footer_text)
    Q_PROPERTY(QString purchase_footer_link MEMBER purchase_footer_link)
    Q_PROPERTY(QString activity_main_001 MEMBER activity_main_001)
    Q_PROPERTY(QString activity_main_002 MEMBER activity_main_002)
    Q_PROPERTY(QString activity_main_003 MEMBER activity_main_003)
    Q_PROPERTY(QString activity_main_004 MEMBER activity_main_004)
    Q_PROPERTY(QString activity_main_005 MEMBER activity_main_005)
    Q_PROPERTY(QString activity_main_006 MEMBER activity_main_006)
    Q_PROPERTY(QString activity_main_009 MEMBER activity_main_009)
    Q_PROPERTY(QString prize_search_01 MEMBER prize_search_01)
    Q_PROPERTY(QString prize_search_02 MEMBER prize_search_02)
    Q_PROPERTY(QString prize_search_03 MEMBER prize_search_03)
    Q_PROPERTY(QString prize_search_04 MEMBER prize_search_04)
    Q_PROPERTY(QString dialog_new_register_IOS MEMBER dialog_new_register_IOS)
    Q_PROPERTY(QString dialog_new_register_Android MEMBER dialog_new_register_Android)
    Q_PROPERTY(QString dialog_new_register_ok MEMBER dialog_new_register_ok)
    Q_PROPERTY(QString dialog_token_error MEMBER dialog_token_error)
    Q_PROPERTY(QString dialog_login_cancel MEMBER dialog_login_cancel)
    Q_PROPERTY(QString dialog_network_error MEMBER dialog_network_error)
    Q_PROPERTY(QString dialog_network_error_caption MEMBER dialog_network_error_caption)
    Q_PROPERTY(QString m_dialog_continue MEMBER m_dialog_continue)
    Q_PROPERTY(QString dialog_close MEMBER dialog_close)
    Q_PROPERTY(QString dialog_cancel MEMBER dialog_cancel)
    Q_PROPERTY(QString please_login MEMBER please_login)
    Q_PROPERTY(QString login_error MEMBER login_error)
    Q_PROPERTY(QString line_login_failed MEMBER line_login_failed)
    Q_PROPERTY(QString tutorial_next MEMBER tutorial_next)
    Q_PROPERTY(QString tutorial_prev MEMBER tutorial_prev)
    Q_PROPERTY(QStringList tutorial_description READ TutorialDescriptionList WRITE SetTutorialDescription)
    Q_PROPERTY(QString dialog_guest_login_error MEMBER dialog_guest_login_error)
    Q_PROPERTY(QString dialog_users_add_login_error MEMBER dialog_users_add_login_error)
    Q_PROPERTY(QString dialog_users_add_login_warning_title MEMBER dialog_users_add_login_warning_title)
    Q_PROPERTY(QString dialog_users_add_login_warning_message MEMBER dialog_users_add_login_warning_message)
    Q_PROPERTY(QString dialog_users_add_login_warning_ok MEMBER dialog_users_add_login_warning_ok)
    Q_PROPERTY(QString apple_login_button_text MEMBER apple_login_button_text)
    Q_PROPERTY(QString line_login_button_text MEMBER line_login_button_text)
    Q_PROPERTY(QString facebook_login_button_text MEMBER facebook_login_button_text)
    Q_PROPERTY(QString sns_login_caption_text MEMBER sns_login_caption_text)
    Q_PROPERTY(QString login_caption_text MEMBER login_caption_text)
    Q_PROPERTY(QString not_login_caption_text MEMBER not_login_caption_text)
    Q_PROPERTY(QString mail_address_login_button_text MEMBER mail_address_login_button_text)
    Q_PROPERTY(QString guest_login_button_text MEMBER guest_login_button_text)
    Q_PROPERTY(QString login_select_title MEMBER login_select_title)
    Q_PROPERTY(QString login_button_title MEMBER login_button_title)
    Q_PROPERTY(QString login_password_forget_title MEMBER login_password_forget_title)
    Q_PROPERTY(QString new_register_title MEMBER new_register_title)
    Q_PROPERTY(QString side_menu_title MEMBER side_menu_title)
    Q_PROPERTY(QString side_menu_mypage MEMBER side_menu_mypage)
    Q_PROPERTY(QString side_menu_sms_check MEMBER side_menu_sms_check)
    Q_PROPERTY(QString side_menu_tickets MEMBER side_menu_tickets)
    Q_PROPERTY(QString side_menu_points MEMBER side_menu_points)
    Q_PROPERTY(QString side_menu_deliver MEMBER side_menu_deliver)
    Q_PROPERTY(QString side_menu_digital_gift MEMBER side_menu_digital_gift)
    Q_PROPERTY(QString side_menu_ranking MEMBER side_menu_ranking)
    Q_PROPERTY(QString side_menu_notices MEMBER side_menu_notices)
    Q_PROPERTY(QString side_menu_userguide MEMBER side_menu_userguide)
    Q_PROPERTY(QString side_menu_inquiry MEMBER side_menu_inquiry)
    Q_PROPERTY(QString side_menu_bgm MEMBER side_menu_bgm)
    Q_PROPERTY(QString side_menu_language MEMBER side_menu_language)
    Q_PROPERTY(QString tapjoy_error_title MEMBER tapjoy_error_title)
    Q_PROPERTY(QString apple_login_error_title MEMBER apple_login_error_title)
    Q_PROPERTY(QString apple_login_error_message MEMBER apple_login_error_message)
    Q_PROPERTY(QString m_game_play_countdown MEMBER m_game_play_countdown)
    Q_PROPERTY(QString m_game_cover_text MEMBER m_game_cover_text)
    Q_PROPERTY(QString m_sign_up_caption MEMBER m_sign_up_caption)
    Q_PROPERTY(QString m_sign_up_description MEMBER m_sign_up_description)
    Q_PROPERTY(QString m_login_caption MEMBER m_login_caption)
    Q_PROPERTY(QString m_login_description MEMBER m_login_description)
    Q_PROPERTY(QString m_do_sign_up_text MEMBER m_do_sign_up_text)
    Q_PROPERTY(QString m_do_login_text MEMBER m_do_login_text)
    Q_PROPERTY(QString show_contact_page_description MEMBER show_contact_page_description)
    Q_PROPERTY(QString show_contact_page_description_one_line MEMBER show_contact_page_description_one_line)
    Q_PROPERTY(QString contact_page_link_word MEMBER contact_page_link_word)
    Q_PROPERTY(QString m_login_notice_description MEMBER m_login_notice_description)
    Q_PROPERTY(QString sign_up_select_title MEMBER sign_up_select_title)
    Q_PROPERTY(QString version_up_dialog_notice MEMBER version_up_dialog_notice)
    Q_PROPERTY(QString version_up_dislog_force MEMBER version_up_dislog_force)
    Q_PROPERTY(QString version_up_dislog_force_ok MEMBER version_up_dislog_force_ok)
    Q_PROPERTY(QString version_up_dislog_not_force MEMBER version_up_dislog_not_force)
    Q_PROPERTY(QString version_up_dislog_not_force_ok MEMBER version_up_dislog_not_force_ok)
    Q_PROPERTY(QString version_up_dislog_not_force_no MEMBER version_up_dislog_not_force_no)
    Q_PROPERTY(QString login_tickets_dialog_title MEMBER login_tickets_dialog_title)
    Q_PROPERTY(QString event_tickets_dialog_title MEMBER event_tickets_dialog_title)
    Q_PROPERTY(QString login_tickets_dialog_new_register MEMBER login_tickets_dialog_new_register)
    Q_PROPERTY(QString login_tickets_dialog_login MEMBER login_tickets_dialog_login)
    Q_PROPERTY(QString login_tickets_dialog_event MEMBER login_tickets_dialog_event)
    Q_PROPERTY(QString login_tickets_dialog_limit_date MEMBER login_tickets_dialog_limit_date)
    Q_PROPERTY(QString play_payment_dialog_caption_text MEMBER play_payment_dialog_caption_text)
    Q_PROPERTY(QString play_payment_countdown MEMBER play_payment_countdown)
    Q_PROPERTY(QString point_play_text MEMBER point_play_text)
    Q_PROPERTY(QString ticket_play_text MEMBER ticket_play_text)
    Q_PROPERTY(QString check_ticket_text MEMBER check_ticket_text)
    Q_PROPERTY(QString play_payment_notice_text MEMBER play_payment_notice_text)
    Q_PROPERTY(QString ticket_list_caption_text MEMBER ticket_list_caption_text)
    Q_PROPERTY(QString ticket_element_limit_date MEMBER ticket_element_limit_date)
    Q_PROPERTY(QString ticket_pop_up_text MEMBER ticket_pop_up_text)
    Q_PROPERTY(QString ticket_unit MEMBER ticket_unit)
    Q_PROPERTY(QString app_tracking_authorization_dialog_caption MEMBER app_tracking_authorization_dialog_caption)
    Q_PROPERTY(QString app_tracking_authorization_dialog_description MEMBER app_tracking_authorization_dialog_description)
    Q_PROPERTY(QString app_tracking_authorization_dialog_ok MEMBER app_tracking_authorization_dialog_ok)
    Q_PROPERTY(QString app_tracking_authorization_dialog_no MEMBER app_tracking_authorization_dialog_no)
    Q_PROPERTY(QString tracking_usage_description MEMBER tracking_usage_description)
    Q_PROPERTY(QString sales_time_announce_text MEMBER sales_time_announce_text)
    Q_PROPERTY(QString select_language_dialog_caption MEMBER select_language_dialog_caption)
    Q_PROPERTY(QString select_language_dialog_description MEMBER select_language_dialog_description)
    Q_PROPERTY(QString select_language_dialog_ok MEMBER select_language_dialog_ok)
    Q_PROPERTY(QString retry_dialog_description MEMBER retry_dialog_description)
    Q_PROPERTY(QString Retry_dialog_ok MEMBER Retry_dialog_ok)
    Q_PROPERTY(QString Retry_dialog_cancel MEMBER Retry_dialog_cancel)
    Q_PROPERTY(QString retry_dialog_countdown MEMBER retry_dialog_countdown)
    Q_PROPERTY(QString register_age_dialog_caption MEMBER register_age_dialog_caption)
    Q_PROPERTY(QString register_age_dialog_description MEMBER register_age_dialog_description)
    Q_PROPERTY(QString register_age_dialog_caution MEMBER register_age_dialog_caution)
    Q_PROPERTY(QString register_age_dialog_error_text MEMBER register_age_dialog_error_text)
    Q_PROPERTY(QString register_age_dialog_select_year MEMBER register_age_dialog_select_year)
    Q_PROPERTY(QString register_age_dialog_select_month MEMBER register_age_dialog_select_month)
    Q_PROPERTY(QString register_age_dialog_ok MEMBER register_age_dialog_ok)
    Q_PROPERTY(QString over_limit_payment_dialog_caption MEMBER over_limit_payment_dialog_caption)
    Q_PROPERTY(QString over_limit_payment_text MEMBER over_limit_payment_text)
    Q_PROPERTY(QString previous_login_method_text MEMBER previous_login_method_text)
    Q_PROPERTY(QString search_tag_show_detail_button_text MEMBER search_tag_show_detail_button_text)
    Q_PROPERTY(QString search_tag_search_button_text MEMBER search_tag_search_button_text)
    Q_PROPERTY(QString search_tag_search_all_button_text MEMBER search_tag_search_all_button_text)
    Q_PROPERTY(QString search_text_placeholder_text MEMBER search_text_placeholder_text)
    Q_PROPERTY(QString search_tag_result_text MEMBER search_tag_result_text)
    Q_PROPERTY(QString search_text_result_text MEMBER search_text_result_text)
    Q_PROPERTY(QString search_text_result_not_match_text MEMBER search_text_result_not_match_text)
    Q_PROPERTY(QString search_text_result_not_match_caution_text MEMBER search_text_result_not_match_caution_text)
    Q_PROPERTY(QString search_text_result_not_match_tips_example_text MEMBER search_text_result_not_match_tips_example_text)
    Q_PROPERTY(QString search_text_result_not_match_tips_ng_text MEMBER search_text_result_not_match_tips_ng_text)
    Q_PROPERTY(QString search_text_result_not_match_tips_ok_text MEMBER search_text_result_not_match_tips_ok_text)
    Q_PROPERTY(QString search_not_match_search_button_text MEMBER search_not_match_search_button_text)
    Q_PROPERTY(QString charge_button_text MEMBER charge_button_text)
    Q_PROPERTY(QString assist_dialog_caption MEMBER assist_dialog_caption)
    Q_PROPERTY(QString assist_dialog_description MEMBER assist_dialog_description)
    Q_PROPERTY(QString assist_dialog_ok MEMBER assist_dialog_ok)
    Q_PROPERTY(QString assist_dialog_cancel MEMBER assist_dialog_cancel)
    Q_PROPERTY(QString assist_send_button MEMBER assist_send_button)
    Q_PROPERTY(QString dialog_retry_close MEMBER dialog_retry_close)
    Q_PROPERTY(QString dialog_inquiry_close MEMBER dialog_inquiry_close)
    Q_PROPERTY(QString dialog_save_failed_caption MEMBER dialog_save_failed_caption)
    Q_PROPERTY(QString dialog_save_failed MEMBER dialog_save_failed)
    Q_PROPERTY(QString dialog_secret_in_file_caption MEMBER dialog_secret_in_file_caption)
    Q_PROPERTY(QString dialog_secret_in_file MEMBER dialog_secret_in_file)
    Q_PROPERTY(QString dialog_network_server_error MEMBER dialog_network_server_error)
    Q_PROPERTY(QString dialog_network_server_error_caption MEMBER dialog_network_server_error_caption)
    Q_PROPERTY(QString booth_keep_dialog_confirm_ok MEMBER booth_keep_dialog_confirm_ok)
    Q_PROPERTY(QString booth_keep_dialog_ok MEMBER booth_keep_dialog_ok)
    Q_PROPERTY(QString Booth_keep_dialog_cancel MEMBER Booth_keep_dialog_cancel)
    Q_PROPERTY(QString booth_keep_dialog_caption MEMBER booth_keep_dialog_caption)
    Q_PROPERTY(QString booth_keep_after_dialog_description_confirm_title MEMBER booth_keep_after_dialog_description_confirm_title)
    Q_PROPERTY(QString booth_keep_after_dialog_description_confirm MEMBER booth_keep_after_dialog_description_confirm)
    Q_PROPERTY(QString booth_keep_after_dialog_description_timer_left MEMBER booth_keep_after_dialog_description_timer_left)
    Q_PROPERTY(QString booth_keep_after_dialog_description_timer_seconds MEMBER booth_keep_after_dialog_description_timer_seconds)
    Q_PROPERTY(QString booth_keep_after_dialog_description_timer MEMBER booth_keep_after_dialog_description_timer)
    Q_PROPERTY(QString booth_keep_after_dialog_description_title MEMBER booth_keep_after_dialog_description_title)
    Q_PROPERTY(QString booth_keep_after_dialog_description MEMBER booth_keep_after_dialog_description)
    Q_PROPERTY(QString booth_keep_after_dialog_description_confirm_message MEMBER booth_keep_after_dialog_description_confirm_message)
    Q_PROPERTY(QString booth_keep_after_dialog_description_message MEMBER booth_keep_after_dialog_description_message)
    // Play covers, the splash and the store-charge button.
    Q_PROPERTY(QString cover_disconnect_word MEMBER cover_disconnect_word)
    Q_PROPERTY(QString cover_disconnect_subtitle MEMBER cover_disconnect_subtitle)
    Q_PROPERTY(QString game_reenter_button MEMBER game_reenter_button)
    Q_PROPERTY(QString game_win_prize_text MEMBER game_win_prize_text)
    Q_PROPERTY(QString play_point_shortage_text MEMBER play_point_shortage_text)
    Q_PROPERTY(QString side_menu_latency MEMBER side_menu_latency)
    Q_PROPERTY(QString latency_overlay_text MEMBER latency_overlay_text)
    Q_PROPERTY(QString cover_lose_word MEMBER cover_lose_word)
    Q_PROPERTY(QString cover_lose_subtitle MEMBER cover_lose_subtitle)
    Q_PROPERTY(QString cover_mainte_word MEMBER cover_mainte_word)
    Q_PROPERTY(QString cover_mainte_subtitle MEMBER cover_mainte_subtitle)
    Q_PROPERTY(QString cover_game_start_word MEMBER cover_game_start_word)
    Q_PROPERTY(QString cover_game_start_subtitle MEMBER cover_game_start_subtitle)
    Q_PROPERTY(QString cover_timer_over_word MEMBER cover_timer_over_word)
    Q_PROPERTY(QString cover_timer_over_subtitle MEMBER cover_timer_over_subtitle)
    Q_PROPERTY(QString cover_win_word MEMBER cover_win_word)
    Q_PROPERTY(QString cover_win_subtitle MEMBER cover_win_subtitle)
    Q_PROPERTY(QString cover_sold_out_word MEMBER cover_sold_out_word)
    Q_PROPERTY(QString cover_replenish_word MEMBER cover_replenish_word)
    Q_PROPERTY(QString cover_replenish_subtitle MEMBER cover_replenish_subtitle)
    Q_PROPERTY(QString splash_tagline MEMBER splash_tagline)
    Q_PROPERTY(QString charge_dialog_store_charge MEMBER charge_dialog_store_charge)
    Q_PROPERTY(QString game_queue MEMBER game_queue)
    Q_PROPERTY(QString game_play_button MEMBER game_play_button)
    Q_PROPERTY(QString game_now_playing MEMBER game_now_playing)
    Q_PROPERTY(QString game_waiting MEMBER game_waiting)
    Q_PROPERTY(QString game_vip_only MEMBER game_vip_only)
    Q_PROPERTY(QString game_camera_error MEMBER game_camera_error)
    Q_PROPERTY(QString game_back MEMBER game_back)
    Q_PROPERTY(QString game_prize_info MEMBER game_prize_info)
    Q_PROPERTY(QString game_clip_save MEMBER game_clip_save)
    Q_PROPERTY(QString game_clip_saving MEMBER game_clip_saving)
    Q_PROPERTY(QString game_clip_saved MEMBER game_clip_saved)
    Q_PROPERTY(QString game_clip_nothing MEMBER game_clip_nothing)
    Q_PROPERTY(QString game_clip_disk_full MEMBER game_clip_disk_full)
    Q_PROPERTY(QString game_clip_unwritable MEMBER game_clip_unwritable)
    Q_PROPERTY(QString game_clip_failed MEMBER game_clip_failed)
    Q_PROPERTY(QString crane_move_right MEMBER crane_move_right)
    Q_PROPERTY(QString crane_move_left MEMBER crane_move_left)
    Q_PROPERTY(QString crane_move_back MEMBER crane_move_back)
    Q_PROPERTY(QString crane_open_left_arm MEMBER crane_open_left_arm)
    Q_PROPERTY(QString crane_open_right_arm MEMBER crane_open_right_arm)
    Q_PROPERTY(QString crane_lever MEMBER crane_lever)
    Q_PROPERTY(QString crane_catch MEMBER crane_catch)
    Q_PROPERTY(QString crane_scoop MEMBER crane_scoop)
    Q_PROPERTY(QString crane_drop MEMBER crane_drop)
    Q_PROPERTY(QString scroll_top_accessible_text MEMBER scroll_top_accessible_text)
    Q_PROPERTY(QString carousel_banner_accessible_text MEMBER carousel_banner_accessible_text)
    Q_PROPERTY(QString screen_back MEMBER screen_back)
    Q_PROPERTY(QString offerwall_title MEMBER offerwall_title)
    Q_PROPERTY(QString offerwall_description MEMBER offerwall_description)
    Q_PROPERTY(QString offerwall_offer_get MEMBER offerwall_offer_get)
    Q_PROPERTY(QString offerwall_offer_done MEMBER offerwall_offer_done)
    Q_PROPERTY(QString offerwall_earned MEMBER offerwall_earned)
    Q_PROPERTY(QString offerwall_failed MEMBER offerwall_failed)
    Q_PROPERTY(QString offerwall_empty MEMBER offerwall_empty)
public:
    // A default-constructed record is not a blank one: comparing with LocalizedText() asks whether
    // the texts are the built-in ones, not whether they are empty. The same goes for a key that a
    // table lacks, which shows up in Japanese on the screen and not as a gap. Keeping the body out
    // of the header means that a changed default text does not recompile the users of this header.
    // Copy and move stay compiler-generated, since declaring this constructor does not suppress
    // them.
    LocalizedText(); // generated

    // The string fields stand in the same order as their property lines above, which makes the two
    // lists easy to compare side by side. A field without its Q_PROPERTY line still compiles and
    // works from C++, but the meta-object does not know it, so QML reads undefined under that
    // name. The fields are public and unchecked: an assignment takes effect at once and tells
    // nobody.
    QString app_name;
    // Held as a QString like its neighbours, not as a QUrl, so nothing here checks that a table's
    // value parses as an address. QML converts a string when it is assigned to a url property; C++
    // code has to build the QUrl itself and deal with an invalid one.
    QString app_store_url;
    QString apple_id;
    QString action_settings;
    QString bonus;
    // There is one value per language, not one per booth, so this field cannot carry the id of a
    // particular booth. The same holds for machine_id and prize_id below.
    QString booth_id;
    QString booth_notice;
    QString booth_play_status;
    QString booth_type_name;
    QString cancel;
    QString currency;
    QString display;
    // Written in camel case while the fields around it use underscores. The spelling is the key,
    // so a table and a QML binding have to write eventName in just this way; event_name would be
    // an unknown key.
    QString eventName;
    QString front;
    QString fragment_eventdialog;
    QString fragment_loginpointdialog;
    QString icp;
    QString limit;
    QString login;
    QString machine_id;
    QString machine_name;
    QString maintenance;
    QString navigation_drawer_close;
    QString navigation_drawer_open;
    QString ok;
    QString play;
    QString playtype;
    QString prize_id;
    QString prize_name;
    QString prize_play_point;
    QString reserve_count;
    QString show;
    QString side;
    QString token;
    // The numbering of this group starts at 002. The number is part of the name and not an index,
    // so code must not count from 1 or work out a key from a position in the list.
    QString activity_game_002;
    QString activity_game_003;
    QString fragment_dialog_events_close_button;
    QString app_lang_name;
    QString all;
    QString category_search;
    // Inside the member functions of this struct the bare name close means this field and hides
    // the POSIX function close(); times below does the same to times(). A member function that
    // needs the system call has to write ::close().
    QString close;
    QString information;
    QString login_point_get;
    QString login_point_bonus;
    QString players;
    QString playtype_search;
    QString possession_point;
    QString sec;
    QString top;
    QString booth_no;
    QString st;
    QString one_play;
    QString reservation;
    QString audience;
    QString people;
    QString claim;
    QString remaining;
    QString times;
    // This is a complete key and also the beginning of the four keys that follow it. Each of the
    // five is a text of its own, so renaming this one by plain search and replace would change the
    // other four as well; match the whole word.
    QString alert_game_back_button;
    QString alert_game_back_button_nowplaying;
    QString alert_game_back_button_nowplaying_caption;
    QString alert_game_back_button_nowplaying_ok;
    QString alert_game_back_button_nowplaying_cancel;
    QString alert_login_exit;
    QString alert_login_exit_ok;
    QString alert_login_exit_cancel;
    QString fragment_versiondialog_001;
    QString fragment_versiondialog_002;
    QString fragment_purchase_001;
    QString fragment_purchase_002;
    // The platform is part of the key, so the two variants sit side by side in the same record and
    // the reader picks one; the record itself does not look at the platform. The endings here are
    // _android and _iOS, with the capitals placed differently from the other platform pair,
    // dialog_new_register_IOS and dialog_new_register_Android. A shared suffix constant would
    // therefore miss one of the pairs.
    QString fragment_purchase_003_android;
    QString fragment_purchase_003_iOS;
    QString fragment_purchase_004;
    QString activity_purchase_001;
    QString activity_purchase_002;
    QString activity_purchase_003;
    QString activity_purchase_004;
    QString activity_purchase_005;
    QString activity_purchase_006;
    QString activity_purchase_007;
    // From here the purchase texts are keyed by a word and no longer by a number. This key and
    // activity_purchase_user_cancelled are separate fields: a table that gives one of them leaves
    // the other at its default, with no fallback between the two.
    QString activity_purchase_cancelled;
    QString activity_purchase_user_cancelled;
    QString activity_purchase_purchasing_unavailable;
    QString activity_purchase_existing_purchase_pending;
    QString activity_purchase_product_unavailable;
    QString activity_purchase_signature_invalid;
    QString activity_purchase_payment_declined;
    QString activity_purchase_duplicate_transaction;
    QString activity_purchase_unknown;
    QString purchase_header_text;
    QString purchase_footer_text;
    // Another plain string without a check of its form. A null or empty value is possible when a
    // table gives one, and a reader that opens it as a link has to handle that itself.
    QString purchase_footer_link;
    QString activity_main_001;
    QString activity_main_002;
    QString activity_main_003;
    QString activity_main_004;
    QString activity_main_005;
    QString activity_main_006;
    // The numbers jump from 006 to 009. A loop that builds the keys from 001 to 009 would get a
    // null string from Text() for 007 and 008, so such code has to list the keys it wants.
    QString activity_main_009;
    // The number has two digits here, against three in activity_main_001 and the purchase keys.
    // For the number 1, the key is prize_search_01; padding it to prize_search_001 gives an
    // unknown key.
    QString prize_search_01;
    QString prize_search_02;
    QString prize_search_03;
    QString prize_search_04;
    // The endings are _IOS and _Android in this pair. Property names are case-sensitive, so
    // dialog_new_register_iOS is not found although fragment_purchase_003_iOS is.
    QString dialog_new_register_IOS;
    QString dialog_new_register_Android;
    QString dialog_new_register_ok;
    QString dialog_token_error;
    QString dialog_login_cancel;
    QString dialog_network_error;
    QString dialog_network_error_caption;
    // The m_ belongs to the key and does not mark a private member: this field is public like the
    // rest, and the table and QML write the prefix too. The same goes for the m_ fields further
    // down. Dropping the prefix here alone would leave the property line and the tables pointing
    // at a name that no longer exists.
    QString m_dialog_continue;
    QString dialog_close;
    QString dialog_cancel;
    QString please_login;
    QString login_error;
    QString line_login_failed;
    QString tutorial_next;
    QString tutorial_prev;
    // Absent (nullopt) unless a table gives it; the tutorial then shows no descriptions.
    std::optional<QStringList> tutorial_description;
    // Plain strings again after the optional list. Unlike that list they have no "absent" state:
    // once the record is built, a reader cannot tell whether a text came from the table or from
    // the defaults.
    QString dialog_guest_login_error;
    QString dialog_users_add_login_error;
    QString dialog_users_add_login_warning_title;
    QString dialog_users_add_login_warning_message;
    QString dialog_users_add_login_warning_ok;
    QString apple_login_button_text;
    QString line_login_button_text;
    QString facebook_login_button_text;
    QString sns_login_caption_text;
    QString login_caption_text;
    QString not_login_caption_text;
    QString mail_address_login_button_text;
    QString guest_login_button_text;
    QString login_select_title;
    QString login_button_title;
    QString login_password_forget_title;
    QString new_register_title;
    QString side_menu_title;
    QString side_menu_mypage;
    QString side_menu_sms_check;
    QString side_menu_tickets;
    QString side_menu_points;
    QString side_menu_deliver;
    QString side_menu_digital_gift;
    QString side_menu_ranking;
    QString side_menu_notices;
    QString side_menu_userguide;
    QString side_menu_inquiry;
    QString side_menu_bgm;
    QString side_menu_language;
    QString tapjoy_error_title;
    QString apple_login_error_title;
    QString apple_login_error_message;
    // The record stores the template and never the finished sentence. For a text with a
    // placeholder, say "{0} left", a reader that counts down has to fill a string of its own on
    // each tick. Writing "9 left" back into the field would lose the placeholder, and the 8 would
    // have nowhere to go. QString::arg() does not help here, since it looks for %1 and leaves {0}
    // as it is.
    QString m_game_play_countdown;
    QString m_game_cover_text;
    QString m_sign_up_caption;
    QString m_sign_up_description;
    QString m_login_caption;
    QString m_login_description;
    QString m_do_sign_up_text;
    QString m_do_login_text;
    // This text and the _one_line variant below are translated separately; neither is derived from
    // the other by removing line breaks. A change of wording therefore has to be made in both keys
    // of every table.
    QString show_contact_page_description;
    QString show_contact_page_description_one_line;
    QString contact_page_link_word;
    QString m_login_notice_description;
    QString sign_up_select_title;
    QString version_up_dialog_notice;
    // The five keys from here on are spelled with "dislog", while version_up_dialog_notice just
    // above has "dialog". The spelling is what the tables and the bindings refer to, so it has to
    // be copied exactly, and a rename means changing the field, its property line, every table and
    // every use together.
    QString version_up_dislog_force;
    QString version_up_dislog_force_ok;
    QString version_up_dislog_not_force;
    QString version_up_dislog_not_force_ok;
    QString version_up_dislog_not_force_no;
    QString login_tickets_dialog_title;
    QString event_tickets_dialog_title;
    // The three keys login_tickets_dialog_new_register, _login and _event differ only in their
    // last part, and all have the type QString. The compiler cannot notice when one is used in
    // place of another; the only sign is the wrong sentence on the screen.
    QString login_tickets_dialog_new_register;
    QString login_tickets_dialog_login;
    QString login_tickets_dialog_event;
    QString login_tickets_dialog_limit_date;
    QString play_payment_dialog_caption_text;
    QString play_payment_countdown;
    QString point_play_text;
    QString ticket_play_text;
    QString check_ticket_text;
    QString play_payment_notice_text;
    QString ticket_list_caption_text;
    QString ticket_element_limit_date;
    QString ticket_pop_up_text;
    QString ticket_unit;
    QString app_tracking_authorization_dialog_caption;
    QString app_tracking_authorization_dialog_description;
    QString app_tracking_authorization_dialog_ok;
    QString app_tracking_authorization_dialog_no;
    QString tracking_usage_description;
    QString sales_time_announce_text;
    QString select_language_dialog_caption;
    QString select_language_dialog_description;
    QString select_language_dialog_ok;
    // This key starts with a small letter, while the two after it, which share the same stem,
    // start with a capital. Keys in record order keep them together, but sorting by character code
    // puts "Retry_" before "retry_" and, with the other keys in between, far away from it.
    QString retry_dialog_description;
    // The capital R is part of the key: a lookup of retry_dialog_ok finds nothing in the
    // meta-object. Of the dialog's texts, this one and the next are meant for C++ code, while the
    // description and the countdown have names that QML can use.
    QString Retry_dialog_ok;
    QString Retry_dialog_cancel;
    QString retry_dialog_countdown;
    QString register_age_dialog_caption;
    QString register_age_dialog_description;
    QString register_age_dialog_caution;
    QString register_age_dialog_error_text;
    QString register_age_dialog_select_year;
    QString register_age_dialog_select_month;
    QString register_age_dialog_ok;
    QString over_limit_payment_dialog_caption;
    QString over_limit_payment_text;
    QString previous_login_method_text;
    QString search_tag_show_detail_button_text;
    QString search_tag_search_button_text;
    QString search_tag_search_all_button_text;
    QString search_text_placeholder_text;
    // The search keys come in two close families, search_tag_ and search_text_, and this field and
    // the next differ by that one word. Check the family when copying a binding: both names exist,
    // so a mix-up raises no error.
    QString search_tag_result_text;
    QString search_text_result_text;
    QString search_text_result_not_match_text;
    QString search_text_result_not_match_caution_text;
    QString search_text_result_not_match_tips_example_text;
    QString search_text_result_not_match_tips_ng_text;
    QString search_text_result_not_match_tips_ok_text;
    QString search_not_match_search_button_text;
    QString charge_button_text;
    QString assist_dialog_caption;
    QString assist_dialog_description;
    QString assist_dialog_ok;
    QString assist_dialog_cancel;
    QString assist_send_button;
    QString dialog_retry_close;
    QString dialog_inquiry_close;
    // The caption comes before the message in this pair, while dialog_network_server_error further
    // down comes before its caption. The order has no effect on lookup by name, but it does show
    // in the list that Keys() returns, so code must not rely on a caption being at a fixed
    // distance from its message.
    QString dialog_save_failed_caption;
    QString dialog_save_failed;
    QString dialog_secret_in_file_caption;
    QString dialog_secret_in_file;
    QString dialog_network_server_error;
    QString dialog_network_server_error_caption;
    QString booth_keep_dialog_confirm_ok;
    QString booth_keep_dialog_ok;
    // Begins with a capital unlike its neighbours, which makes it the third such key after the two
    // Retry_ ones. Changing it to a small letter would make it a different key for the tables and
    // for the C++ code that reads it.
    QString Booth_keep_dialog_cancel;
    QString booth_keep_dialog_caption;
    QString booth_keep_after_dialog_description_confirm_title;
    QString booth_keep_after_dialog_description_confirm;
    QString booth_keep_after_dialog_description_timer_left;
    QString booth_keep_after_dialog_description_timer_seconds;
    QString booth_keep_after_dialog_description_timer;
    QString booth_keep_after_dialog_description_title;
    // The whole name of this field is also the beginning of the other
    // booth_keep_after_dialog_description_ keys, so a text search for it finds all of them. Rename
    // it by whole word only, and do not treat the longer keys as parts of this text: each is
    // stored and translated alone.
    QString booth_keep_after_dialog_description;
    QString booth_keep_after_dialog_description_confirm_message;
    QString booth_keep_after_dialog_description_message;
    // Play covers, the splash and the store-charge button.
    QString cover_disconnect_word;
    // The cover texts are keyed as cover_<name>_word and cover_<name>_subtitle. Both halves are
    // independent fields, so a table may replace one and leave the other at its default, which
    // would show two languages on one cover.
    QString cover_disconnect_subtitle;
    QString game_reenter_button;
    QString game_win_prize_text;
    QString play_point_shortage_text;
    QString side_menu_latency;
    QString latency_overlay_text;
    QString cover_lose_word;
    QString cover_lose_subtitle;
    QString cover_mainte_word;
    QString cover_mainte_subtitle;
    QString cover_game_start_word;
    QString cover_game_start_subtitle;
    QString cover_timer_over_word;
    QString cover_timer_over_subtitle;
    QString cover_win_word;
    QString cover_win_subtitle;
    // This cover has a word and no matching subtitle field, unlike the other covers in the group.
    // Code that builds the key from the cover's name gets a null string for
    // cover_sold_out_subtitle and has to accept a cover without a second line.
    QString cover_sold_out_word;
    QString cover_replenish_word;
    QString cover_replenish_subtitle;
    QString splash_tagline;
    QString charge_dialog_store_charge;
    QString game_queue;
    QString game_play_button;
    QString game_now_playing;
    QString game_waiting;
    QString game_vip_only;
    QString game_camera_error;
    QString game_back;
    QString game_prize_info;
    // This key, game_clip_saving and game_clip_saved are three fields that differ only in the
    // ending. The record holds no state, so choosing the one that fits the moment is up to the
    // reader.
    QString game_clip_save;
    QString game_clip_saving;
    QString game_clip_saved;
    QString game_clip_nothing;
    QString game_clip_disk_full;
    QString game_clip_unwritable;
    QString game_clip_failed;
    // The movement keys cover right, left and back. A key put together from some other direction
    // name is unknown, so Text() answers it with a null string, which shows as an empty label and
    // not as an error.
    QString crane_move_right;
    QString crane_move_left;
    QString crane_move_back;
    QString crane_open_left_arm;
    QString crane_open_right_arm;
    QString crane_lever;
    QString crane_catch;
    QString crane_scoop;
    QString crane_drop;
    QString scroll_top_accessible_text;
    QString carousel_banner_accessible_text;
    QString screen_back;
    QString offerwall_title;
    QString offerwall_description;
    QString offerwall_offer_get;
    QString offerwall_offer_done;
    QString offerwall_earned;
    QString offerwall_failed;
    // A field added here or higher up is copied and compared without further work, because both
    // operations are generated from the member list. Its place does matter for Keys(), which
    // follows the record's order.
    QString offerwall_empty;

    // The text of a string key; a null string for an unknown key or for tutorial_description.
    Q_INVOKABLE QString Text(const QString &key) const;
    // Every key in record order.
    static QStringList Keys();

    // Tells a list that was given from one that was not, which the list itself cannot show. After
    // SetTutorialDescription({}) this returns true although the list is empty; on a record whose
    // optional was never set it returns false. Test this, and not the length, when the question is
    // whether the table had the key.
    bool HasTutorialDescription() const { return tutorial_description.has_value(); }
    // The READ side of the property. It turns nullopt into an empty list, so QML gets a plain
    // QStringList and needs no notion of std::optional. The result is a copy: appending to it does
    // not change the record.
    QStringList TutorialDescriptionList() const { return tutorial_description.value_or(QStringList()); }
    // The WRITE side of the property. It leaves the optional holding a value even for an empty
    // list, so the property cannot bring back the absent state; only assigning std::nullopt to the
    // field does. For that reason copying a record property by property is not exact: reading an
    // absent list gives [], writing [] makes it present, and the copy no longer equals its source.
    // Copy the whole struct instead.
    void SetTutorialDescription(const QStringList &descriptions) { tutorial_description = descriptions; }

    // Compares the members in order of declaration and stops at the first difference; != follows
    // from it. QString treats null and empty as equal, so these two do not make records differ,
    // but an absent tutorial list and an empty one do. Placeholders, markup and line breaks count
    // as ordinary characters. Qt 6 also picks this operator up for QVariant comparisons of the
    // type. A member of a type without == would make this operator deleted, and the error would
    // appear where records are compared.
    bool operator==(const LocalizedText &) const = default;
};
