// The checker's rules: code, severity and title of every kind of finding.
// Codes are what scripts and the findings page filter on, so they stay as
// they are once published; a new kind of finding gets a new code.
#include "check/rules.h"

#include <QHash>

namespace check {

namespace {

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;
constexpr Severity I = Severity::Info;

} // namespace

const std::vector<RuleInfo> &AllRules()
{
    static const std::vector<RuleInfo> rules = {
        // Files and their structure.
        {"missing_required_file", E, "必須ファイルがない"},
        {"missing_recommended_file", W, "推奨ファイルがない"},
        {"empty_required_file", E, "必須ファイルにデータ行がない"},
        {"empty_file", W, "空のファイル"},
        {"unknown_file", I, "規格にないファイル"},
        {"unreadable_file", E, "読めないファイル"},
        {"not_utf8", E, "UTF-8でないファイル"},
        {"missing_required_column", E, "必須項目の列がない"},
        {"missing_recommended_column", I, "推奨項目の列がない"},
        {"duplicate_column", E, "項目名の重複"},
        {"empty_column_name", E, "空の項目名"},
        {"unknown_column", I, "規格にない項目"},
        {"too_many_values", E, "項目数より多い値"},
        {"too_few_values", W, "項目数より少ない値"},
        {"unclosed_quote", E, "閉じていない引用符"},
        {"stray_after_quote", E, "引用符の後の余分な文字"},
        {"line_break_in_value", E, "値の中の改行"},
        {"control_character", E, "値の中の制御文字"},
        {"empty_row", W, "空の行"},
        {"more_than_one_row", E, "1行だけのはずのファイルに複数行"},
        // Values.
        {"missing_required_value", E, "必須項目が空"},
        {"missing_either_required_value", E, "どちらか必須の項目が両方空"},
        {"leading_or_trailing_whitespace", W, "値の前後の空白"},
        {"full_width_in_value", E, "数値・コードの全角文字"},
        {"full_width_in_id", W, "IDの全角英数字・空白"},
        {"invalid_integer", E, "整数でない値"},
        {"invalid_number", E, "数値でない値"},
        {"number_out_of_range", E, "範囲外の数値"},
        {"invalid_time", E, "時刻の形式の誤り"},
        {"time_out_of_range", E, "範囲外の時刻"},
        {"invalid_date", E, "日付の誤り"},
        {"invalid_color", E, "色の形式の誤り"},
        {"invalid_url", E, "URLの誤り"},
        {"invalid_email", E, "メールアドレスの誤り"},
        {"invalid_timezone", E, "タイムゾーンの誤り"},
        {"invalid_language_code", E, "言語コードの誤り"},
        {"invalid_currency_code", E, "通貨コードの誤り"},
        {"invalid_enum_value", E, "規定外の区分値"},
        {"invalid_zip_number", E, "郵便番号の形式の誤り"},
        {"fixed_value_differs", W, "固定値と異なる値"},
        {"agency_id_not_corporate_number", I, "法人番号でない事業者ID"},
        {"inconsistent_agency_timezone", E, "事業者間で異なるタイムゾーン"},
        {"low_contrast_route_color", W, "経路色と文字色が見分けにくい"},
        // Identity and references.
        {"duplicate_key", E, "IDの重複"},
        {"unknown_agency_id", E, "存在しない事業者IDの参照"},
        {"unknown_stop_id", E, "存在しない停留所・標柱IDの参照"},
        {"unknown_route_id", E, "存在しない経路IDの参照"},
        {"unknown_trip_id", E, "存在しない便IDの参照"},
        {"unknown_service_id", E, "存在しない運行日IDの参照"},
        {"unknown_shape_id", E, "存在しない描画IDの参照"},
        {"unknown_office_id", E, "存在しない営業所IDの参照"},
        {"unknown_fare_id", E, "存在しない運賃IDの参照"},
        {"unknown_zone_id", E, "存在しない運賃エリアIDの参照"},
        {"unknown_parent_station", E, "存在しない親停留所の参照"},
        {"parent_station_not_station", E, "親駅情報が停留所（location_type=1）でない"},
        {"station_with_parent_station", E, "停留所に親駅情報"},
        {"stop_time_at_station", E, "停留所（location_type=1）に停車時刻"},
        {"missing_zone_id", W, "運賃エリアIDのない標柱"},
        {"missing_min_transfer_time", W, "乗継時間のない乗継タイプ2"},
        {"unused_agency", W, "使われていない事業者"},
        {"unused_stop", W, "使われていない停留所・標柱"},
        {"unused_route", W, "便のない経路"},
        {"unused_service", W, "使われていない運行日ID"},
        {"unused_shape", W, "使われていない描画"},
        {"unused_fare", W, "使われていない運賃"},
        {"unused_office", W, "使われていない営業所"},
        {"unused_translation", I, "どの名称にも当たらない翻訳"},
        // Trips and times.
        {"stop_sequence_not_increasing", W, "通過順位の順でない行"},
        {"arrival_after_departure", E, "到着時刻が出発時刻より後"},
        {"time_goes_backwards", E, "前の停車より早い時刻"},
        {"too_few_stops_in_trip", W, "停車が2つ未満の便"},
        {"decreasing_shape_distance", E, "減っていく通算距離"},
        {"end_before_start", E, "終了が開始より前"},
        {"service_never_active", W, "1日も運行しない運行日ID"},
        {"feed_expired", W, "有効期間が過ぎたデータ"},
        {"feed_expires_soon", W, "まもなく有効期間が終わるデータ"},
        {"feed_not_yet_valid", W, "まだ有効期間に入っていないデータ"},
        {"invalid_headway", E, "運行間隔の誤り"},
        // Places.
        {"stop_outside_japan", W, "日本の範囲外の停留所・標柱"},
        {"stop_lat_lon_swapped", W, "緯度と経度が逆の停留所・標柱"},
        {"stop_far_from_others", W, "他から遠く離れた停留所・標柱"},
        {"same_name_stops_far_apart", W, "同じ名前で遠く離れた停留所・標柱"},
        {"unrealistic_speed", W, "バスでは出せない速さ"},
        // GTFS-JP.
        {"missing_stop_name_reading", W, "停留所名の読み仮名（ja-Hrkt）がない"},
        {"reading_not_kana", W, "読み仮名がかなでない"},
        {"unknown_stop_name", I, "停留所にない名称"},
    };
    return rules;
}

const RuleInfo *FindRule(const QString &code)
{
    static const QHash<QString, const RuleInfo *> byCode = [] {
        QHash<QString, const RuleInfo *> h;
        for (const RuleInfo &r : AllRules())
            h.insert(QString::fromLatin1(r.code), &r);
        return h;
    }();
    return byCode.value(code, nullptr);
}

} // namespace check
