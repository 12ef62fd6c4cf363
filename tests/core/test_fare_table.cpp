// The operator's fare table made rows of the feed: prices as written, fare
// ids by the feed's scheme, a flat fare for the feed or a route in each
// edition's layout, a zone board pasted as the fares page prints it (the
// lower triangle or a full matrix, UTF-8 tabs or a Shift_JIS CSV), zones
// made where the feed has none and taken where it has, every unreadable cell
// named with nothing written, a table written again replacing only its own
// rows, no ride left without a fare by the check, and --import-fares's output
// and exit codes.
#include "app/commands/import_fares_command.h"
#include "check_fixture.h"
#include "command_capture.h"
#include "feed/fare_import.h"
#include "feed/fare_table.h"
#include "feed/fare_table_write.h"
#include "timetable_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

namespace {

using timetabletest::Write;

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kStops = "\xEF\xBB\xBF"
                          "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station\r\n"
                          "ST,駅前,35.0,135.0,1,\r\n"
                          "ST_1,駅前,35.0001,135.0,0,ST\r\n"
                          "ST_2,駅前,35.0002,135.0,0,ST\r\n"
                          "A,てんまや,35.01,135.0,0,\r\n"
                          "\r\n"
                          "C,\"市役所\",35.03,135.0,0\r\n"   // quoted, and short of its last field
                          "H,病院,35.0,135.03,0,\r\n";

// Station ST (駅前) with poles ST_1 (out) and ST_2 (back); R1 runs ST_1 → A →
// C and back to ST_2, R2 from ST_2 to the hospital H. No zones, no fares.
void WriteFareFeed(const QString &folder)
{
    Write(folder + "/agency.txt", "agency_id,agency_name,agency_url,agency_timezone\n"
                                  "X,みなと交通,https://bus.example.jp/,Asia/Tokyo\n");
    Write(folder + "/stops.txt", kStops);
    Write(folder + "/routes.txt", "route_id,agency_id,route_short_name,route_long_name,route_type\n"
                                  "R1,X,1,市役所線,3\nR2,X,2,病院線,3\n");
    Write(folder + "/calendar.txt",
          "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,start_date,end_date\n"
          "平日,1,1,1,1,1,0,0,20260401,20270331\n");
    Write(folder + "/trips.txt", "route_id,service_id,trip_id,direction_id\n"
                                 "R1,平日,T1,0\nR1,平日,T2,1\nR2,平日,T3,0\n");
    Write(folder + "/stop_times.txt", "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
                                      "T1,07:00:00,07:00:00,ST_1,1\nT1,07:05:00,07:05:00,A,2\nT1,07:10:00,07:10:00,C,3\n"
                                      "T2,08:00:00,08:00:00,C,1\nT2,08:05:00,08:05:00,A,2\nT2,08:10:00,08:10:00,ST_2,3\n"
                                      "T3,09:00:00,09:00:00,ST_2,1\nT3,09:10:00,09:10:00,H,2\n");
}

// The findings of the check of a rule, on the feed as the user has it.
std::vector<check::Finding> Findings(const QString &folder, const char *code, int edition = 3)
{
    std::vector<check::Finding> found;
    for (const check::Finding &f : checktest::CheckFolder(folder, checktest::Today(), edition).findings) {
        if (f.code == QLatin1String(code))
            found.push_back(f);
    }
    return found;
}

commandtest::CommandRun ImportFares(const QString &sheet, const QString &feed, const QString &route,
                                    const QString &flat = QString(), int edition = 3)
{
    return commandtest::Capture([&](std::FILE *out, std::FILE *err) {
        return RunImportFaresCommand(sheet, feed, route, flat, edition, out, err);
    });
}

struct FareTable : ::testing::Test
{
    void SetUp() override { WriteFareFeed(feedDir); }
    feed::Reading Reading() const
    {
        feed::Reading reading;
        QString error;
        EXPECT_TRUE(feed::ReadFeed(feedDir, {}, reading, error)) << error.toStdString();
        return reading;
    }
    QTemporaryDir dir;
    QString feedDir = dir.path() + "/feed";
    QString changed = dir.path() + "/feed(変更)";
};

TEST(FarePrice, AsOperatorsWriteIt)
{
    struct Case
    {
        const char *cell;
        const char *price;   // null: unreadable
        const char *why;
    };
    const Case cases[] = {
        {"210", "210", ""},          {" ２１０ ", "210", ""},       {"210円", "210", ""},
        {"¥1,200", "1200", ""},      {"￥250", "250", ""},          {"0", "0", ""},
        {"", nullptr, "運賃がありません。"},
        {"※210/180", nullptr, "運賃が一つに決まっていません。"},
        {"2l0", nullptr, "運賃（円）として読めません。"},
        {"1,20", nullptr, "運賃（円）として読めません。"},
        {"-100", nullptr, "運賃（円）として読めません。"},
        {"99999999", nullptr, "運賃が大きすぎます。"},
    };
    for (const Case &c : cases) {
        QString price, why;
        const bool ok = feed::ReadFarePrice(QString::fromUtf8(c.cell), price, why);
        EXPECT_EQ(ok, c.price != nullptr) << c.cell;
        if (c.price)
            EXPECT_EQ(price, QString::fromUtf8(c.price)) << c.cell;
        else
            EXPECT_EQ(why, QString::fromUtf8(c.why)) << c.cell;
    }
}

TEST(FareIds, ByTheFeedsScheme)
{
    struct Case
    {
        std::vector<std::pair<const char *, const char *>> fares;   // id, price
        QStringList taken;
        const char *next;   // the id of a new fare of 180
    };
    const Case cases[] = {
        {{}, {}, "F_180"},
        {{{"F_210", "210"}, {"F_300", "300"}}, {}, "F_180"},
        {{{"fare210", "210"}}, {}, "fare180"},
        {{{"F1", "210"}, {"F2", "300"}}, {}, "F3"},
        {{{"F01", "210"}, {"F09", "300"}}, {"F10"}, "F11"},
        {{{"adult", "210"}}, {}, "F_180"},
        {{{"adult", "210"}, {"F_180", "200"}}, {}, "F_180_2"},   // the id taken by another price
    };
    for (const Case &c : cases) {
        feed::Reading reading;
        for (const auto &[id, price] : c.fares)
            reading.fares.push_back({QString::fromUtf8(id), QString::fromUtf8(price), "JPY", 1});
        EXPECT_EQ(feed::NewFareId(reading, "180", c.taken), QString::fromUtf8(c.next)) << c.next;
    }
}

TEST_F(FareTable, FlatFareForTheFeedOrARouteInEachEditionsLayout)
{
    struct Case
    {
        const char *route;
        int edition;
        const char *rules;   // fare_rules.txt as written
    };
    const Case cases[] = {
        {"", 3, "\xEF\xBB\xBF" "fare_id,route_id,origin_id,destination_id\r\nF_200,,,\r\n"},
        // The 1st edition asks every rule for its route.
        {"", 1, "\xEF\xBB\xBF" "fare_id,route_id,origin_id,destination_id\r\nF_200,R1,,\r\nF_200,R2,,\r\n"},
        {"R1", 2, "\xEF\xBB\xBF" "fare_id,route_id,origin_id,destination_id\r\nF_200,R1,,\r\n"},
    };
    for (const Case &c : cases) {
        QDir(changed).removeRecursively();
        const commandtest::CommandRun run = ImportFares(QString(), feedDir, c.route, QStringLiteral("２００円"), c.edition);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, QStringLiteral("F_200\t200\t%1\n").arg(c.edition == 1 ? 2 : 1));
        EXPECT_TRUE(run.err.startsWith(u'◎')) << run.err.toStdString();
        EXPECT_EQ(ReadAll(changed + "/fare_attributes.txt"),
                  "\xEF\xBB\xBF" "fare_id,price,currency_type,payment_method,transfers,transfer_duration\r\nF_200,200,JPY,0,0,\r\n");
        EXPECT_EQ(ReadAll(changed + "/fare_rules.txt"), QByteArray(c.rules)) << c.route << c.edition;
        EXPECT_FALSE(QFileInfo::exists(changed + "/stops.txt"));
        // R1's rides have their fare; R2's too when the fare is the whole feed's.
        QStringList gaps;
        for (const check::Finding &f : Findings(feedDir, "ride_without_fare", c.edition))
            gaps << QString::number(f.line);
        EXPECT_EQ(gaps, *c.route ? QStringList{"3"} : QStringList{}) << c.route << c.edition;
    }
    // The 4th edition's agency_id, the route's agency.
    QDir(changed).removeRecursively();
    ASSERT_EQ(ImportFares(QString(), feedDir, "R2", "150", 4).status, 0);
    EXPECT_EQ(ReadAll(changed + "/fare_attributes.txt"),
              "\xEF\xBB\xBF" "fare_id,price,currency_type,payment_method,transfers,transfer_duration,agency_id\r\n"
              "F_150,150,JPY,0,0,,X\r\n");
}

// The board as the fares page exports it, stops in R1's order.
const char *const kLowerTriangle = "駅前\n"
                                   "150\tテンマヤ\n"
                                   "200\t150\t市役所\n";

TEST_F(FareTable, LowerTriangleMakesZonesPerStopAndPricesBothWays)
{
    Write(dir.path() + "/board.tsv", kLowerTriangle);
    const commandtest::CommandRun run = ImportFares(dir.path() + "/board.tsv", feedDir, "R1");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "F_150\t150\t4\nF_200\t200\t2\n");
    // One zone a stop: the station's id for its poles, the pole's own else;
    // the column added, every other byte kept (the mark, CR LF, the quotes,
    // the blank line, the short row made whole).
    EXPECT_EQ(ReadAll(changed + "/stops.txt"),
              "\xEF\xBB\xBF"
              "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station,zone_id\r\n"
              "ST,駅前,35.0,135.0,1,,\r\n"
              "ST_1,駅前,35.0001,135.0,0,ST,ST\r\n"
              "ST_2,駅前,35.0002,135.0,0,ST,ST\r\n"
              "A,てんまや,35.01,135.0,0,,A\r\n"
              "\r\n"
              "C,\"市役所\",35.03,135.0,0,,C\r\n"
              "H,病院,35.0,135.03,0,,\r\n");
    EXPECT_EQ(ReadAll(changed + "/fare_rules.txt"), "\xEF\xBB\xBF"
                                                    "fare_id,route_id,origin_id,destination_id\r\n"
                                                    "F_150,R1,ST,A\r\nF_150,R1,A,ST\r\nF_200,R1,ST,C\r\nF_200,R1,C,ST\r\n"
                                                    "F_150,R1,A,C\r\nF_150,R1,C,A\r\n");
    EXPECT_EQ(ReadAll(feedDir + "/stops.txt"), kStops);
    EXPECT_TRUE(Findings(feedDir, "ride_without_fare").size() == 1) << "R2 alone has no fare";
    EXPECT_EQ(Findings(feedDir, "ride_without_fare").front().line, 3);
}

TEST_F(FareTable, FullMatrixInAShiftJisCsvPricesTheWayBackAboveTheDiagonal)
{
    // As a Japanese spreadsheet saves it, with the page's title and foot.
    const QString csv = QStringLiteral("市役所線　運賃表,,\r\n"
                                       "駅前,160,210\r\n"
                                       "150,てんまや,160\r\n"
                                       "200,150,市役所\r\n"
                                       "みなと交通　有効期間 2026年4月1日から,,\r\n");
    QStringEncoder encoder("Shift_JIS");
    const QByteArray bytes = encoder.encode(csv);
    ASSERT_FALSE(encoder.hasError());
    Write(dir.path() + "/運賃.csv", bytes);
    const commandtest::CommandRun run = ImportFares(dir.path() + "/運賃.csv", feedDir, "R1");
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "F_160\t160\t2\nF_210\t210\t1\nF_150\t150\t2\nF_200\t200\t1\n");
    EXPECT_EQ(ReadAll(changed + "/fare_rules.txt"), "\xEF\xBB\xBF"
                                                    "fare_id,route_id,origin_id,destination_id\r\n"
                                                    "F_160,R1,A,ST\r\nF_210,R1,C,ST\r\nF_150,R1,ST,A\r\n"
                                                    "F_160,R1,C,A\r\nF_200,R1,ST,C\r\nF_150,R1,A,C\r\n");
    // The whole feed's board, R2's stop too, leaves no ride without a fare.
    const QString whole = QStringLiteral("駅前\n150\tてんまや\n200\t150\t市役所\n300\t350\t400\t病院\n");
    Write(dir.path() + "/all.tsv", whole.toUtf8());
    ASSERT_EQ(ImportFares(dir.path() + "/all.tsv", feedDir, "").status, 0);
    EXPECT_TRUE(Findings(feedDir, "ride_without_fare").empty());
    EXPECT_TRUE(Findings(feedDir, "fare_coverage_cut_short").empty());
}

TEST_F(FareTable, ZonesTheFeedHasAreTakenAndGivenToItsPolesWithout)
{
    // ST_1 and A share zone Z1; ST_2 has none (it takes ST_1's), nor C.
    Write(feedDir + "/stops.txt", "stop_id,stop_name,stop_lat,stop_lon,location_type,parent_station,zone_id\n"
                                  "ST,駅前,35.0,135.0,1,,\n"
                                  "ST_1,駅前,35.0001,135.0,0,ST,Z1\n"
                                  "ST_2,駅前,35.0002,135.0,0,ST,\n"
                                  "A,てんまや,35.01,135.0,0,,Z1\n"
                                  "C,市役所,35.03,135.0,0,,\n"
                                  "H,病院,35.0,135.03,0,,Z3\n");
    const feed::Reading reading = Reading();
    feed::FareTableOptions options;
    options.route = reading.RouteIndex("R1");
    const feed::FareTable table = feed::ReadZoneFareSheet(
        reading, feed::SheetCellsOfText("駅前\n100\tてんまや\n200\t200\t市役所\n"), options);
    ASSERT_TRUE(table.Ok()) << table.Messages().join('\n').toStdString();
    std::vector<std::pair<QString, QString>> zones;
    for (const auto &[stop, zone] : table.zones)
        zones.emplace_back(reading.stops[size_t(stop)].id, zone);
    EXPECT_EQ(zones, (std::vector<std::pair<QString, QString>>{{"ST_2", "Z1"}, {"C", "C"}}));
    QStringList rules;
    for (const feed::TableRule &r : table.rules)
        rules << table.fares[size_t(r.fare)].id + ":" + r.origin + ">" + r.destination;
    EXPECT_EQ(rules, (QStringList{"F_100:Z1>Z1", "F_200:Z1>C", "F_200:C>Z1"}));

    // Rides whose zones are the same must cost the same.
    const feed::FareTable clash = feed::ReadZoneFareSheet(
        reading, feed::SheetCellsOfText("駅前\n100\tてんまや\n200\t180\t市役所\n"), options);
    EXPECT_EQ(clash.Messages(), QStringList{QStringLiteral("×3行目・B列「180」：ゾーン「Z1」から「C」までの運賃が3行目・A列（200円）と違います。")});
    EXPECT_TRUE(clash.rules.empty() && clash.zones.empty());
}

TEST_F(FareTable, EveryUnreadableCellNamedAndNothingWritten)
{
    Write(dir.path() + "/bad.tsv", "駅前\n15O\tてんまや\n\t150\t市役所\t\t120\n300\t300\t300\t病院\n");
    const commandtest::CommandRun run = ImportFares(dir.path() + "/bad.tsv", feedDir, "R1");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(run.err, QStringLiteral("×2行目・A列「15O」：運賃（円）として読めません。\n"
                                      "×3行目・A列：運賃がありません。\n"
                                      "×3行目・E列「120」：運賃表の外にあります。\n"
                                      "×4行目・D列「病院」：この系統の停留所にありません。\n"
                                      "×読めないところがあるため、何も書き込みませんでした。\n"));
    EXPECT_FALSE(QFileInfo::exists(changed));

    // A stop of the route left off the board, a board of one stop, no such route or file.
    Write(dir.path() + "/short.tsv", "駅前\n150\tてんまや\n");
    Write(dir.path() + "/one.tsv", "駅前\n");
    Write(dir.path() + "/good.tsv", kLowerTriangle);
    struct Case
    {
        QString sheet, route, flat;
        const char *says;
    };
    const Case cases[] = {
        {dir.path() + "/short.tsv", "R1", "", "運賃表にない停留所があります：市役所（C）"},
        {dir.path() + "/one.tsv", "R1", "", "二つ以上ありません"},
        {dir.path() + "/good.tsv", "R9", "", "R9"},
        {dir.path() + "/none.tsv", "R1", "", "運賃表のファイル"},
        {"", "R1", "2百円", "2百円"},
    };
    for (const Case &c : cases) {
        const commandtest::CommandRun bad = ImportFares(c.sheet, feedDir, c.route, c.flat);
        EXPECT_EQ(bad.status, 2) << c.says;
        EXPECT_TRUE(bad.err.startsWith(u'×') && bad.err.contains(QString::fromUtf8(c.says))) << bad.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(changed)) << c.says;
    }
}

TEST_F(FareTable, WrittenAgainReplacesOnlyItsOwnRows)
{
    // R2's flat fare, then R1's board twice: R2's rows stay byte for byte,
    // R1's first fares go where no other rule names them.
    Write(feedDir + "/fare_attributes.txt", "fare_id,price,currency_type,payment_method,transfers,transfer_duration\n"
                                            "F_300,300,JPY,1,0,\n");
    Write(feedDir + "/fare_rules.txt", "fare_id,route_id,origin_id,destination_id,contains_id\n"
                                       "F_300,R2,,,\n");
    Write(dir.path() + "/board.tsv", kLowerTriangle);
    ASSERT_EQ(ImportFares(dir.path() + "/board.tsv", feedDir, "R1").status, 0);
    EXPECT_EQ(ReadAll(changed + "/fare_attributes.txt"), "fare_id,price,currency_type,payment_method,transfers,transfer_duration\n"
                                                         "F_300,300,JPY,1,0,\nF_150,150,JPY,1,0,\nF_200,200,JPY,1,0,\n");
    Write(dir.path() + "/again.tsv", "駅前\n150\tてんまや\n300\t150\t市役所\n");
    const commandtest::CommandRun again = ImportFares(dir.path() + "/again.tsv", feedDir, "R1");
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(again.out, "F_150\t150\t4\nF_300\t300\t2\n");   // the feed's fares of those prices
    EXPECT_EQ(ReadAll(changed + "/fare_attributes.txt"), "fare_id,price,currency_type,payment_method,transfers,transfer_duration\n"
                                                         "F_300,300,JPY,1,0,\nF_150,150,JPY,1,0,\n");
    EXPECT_EQ(ReadAll(changed + "/fare_rules.txt"), "fare_id,route_id,origin_id,destination_id,contains_id\n"
                                                    "F_300,R2,,,\n"
                                                    "F_150,R1,ST,A,\nF_150,R1,A,ST,\nF_300,R1,ST,C,\nF_300,R1,C,ST,\n"
                                                    "F_150,R1,A,C,\nF_150,R1,C,A,\n");
    EXPECT_TRUE(Findings(feedDir, "ride_without_fare").empty());
    // The stops keep the zones the first board made.
    const QByteArray stops = ReadAll(changed + "/stops.txt");
    EXPECT_TRUE(stops.contains("ST_2,駅前,35.0002,135.0,0,ST,ST\r\n")) << stops.toStdString();

    // The whole feed's flat fare takes the place of every rule.
    ASSERT_EQ(ImportFares(QString(), feedDir, "", "250").status, 0);
    EXPECT_EQ(ReadAll(changed + "/fare_attributes.txt"), "fare_id,price,currency_type,payment_method,transfers,transfer_duration\n"
                                                         "F_250,250,JPY,1,0,\n");
    EXPECT_EQ(ReadAll(changed + "/fare_rules.txt"), "fare_id,route_id,origin_id,destination_id,contains_id\nF_250,,,,\n");
    EXPECT_TRUE(Findings(feedDir, "ride_without_fare").empty());
}

} // namespace
