// The upload's settings and the text it sends: the passcode hash, the call forms, the checks of
// the [Upload] group, the login and the packet as an independent decoder reads it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/AprsIs.h"
#include "core/UploadSettings.h"
#include "tests/support/AprsDecoder.h"
#include "tests/support/AprsIsTestServer.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

// 2001-10-21 15:13:40 UTC
constexpr std::time_t kPollTime = 1003677220;
// This beacon weather text serves both as the packet's payload and as the reference the decoder's
// reading is compared with.
const std::string kWeather = "225/006g012t056r000p000P003h85b10132/Ventrex-2.71";

TEST(AprsPasscode, HashesTheCallWithoutItsSsidInCapitals) {
    // The published check values.
    EXPECT_EQ(aprsPasscode("NOCALL"), 12960);
    // The hash ignores case and any SSID, so "n0call" and "N0CALL-13" hash like "N0CALL". A single
    // changed letter ("NOCALL") gives another value.
    EXPECT_EQ(aprsPasscode("N0CALL"), 13023);
    EXPECT_EQ(aprsPasscode("n0call"), 13023);
    EXPECT_EQ(aprsPasscode("N0CALL-13"), 13023);
    // Odd lengths, long calls: against the test server's own reading of the hash. Only the
    // first nine letters count.
    for (const char* call : {"N0CAL", "K1A", "CW1234", "ABCDEFGHI", "ABCDEFGHIJK", "2E0ABC-7"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ(aprsPasscode(call), test::expectedPasscode(call));
    }
    EXPECT_EQ(aprsPasscode("ABCDEFGHIJK"), aprsPasscode("ABCDEFGHI"));
    // A call that is a prefix of another one hashes differently from it.
    EXPECT_NE(aprsPasscode("N0CAL"), aprsPasscode("N0CALL"));
}

// The cases use no call that passes both checks. A licensed call must be in capitals with no
// spaces, and its SSID, if any, must be 1 to 15 with nothing after it. A CWOP id is CW, DW, EW or
// FW followed by exactly four digits, with no SSID. Some texts, such as "GW1234", "CW123" or "",
// pass neither.
TEST(AprsCalls, TellsLicensedCallsFromCwopIds) {
    const struct {
        const char* call;
        bool licensed;
        bool cwop;
    } cases[] = {
        {"N0CALL", true, false},     {"N0CALL-13", true, false}, {"K1A", true, false},
        {"2E0ABC", true, false},     {"N0CALL-15", true, false}, {"CW1234", false, true},
        {"DW0001", false, true},     {"EW9999", false, true},    {"FW1234", false, true},
        {"CW5X", true, false}, // a licensed call of Uruguay, not a CWOP id
        {"N0CALL-16", false, false}, {"N0CALL-0", false, false}, {"N0CALL-", false, false},
        {"NOCALL", false, false},    {"N0CALLXX", false, false}, {"n0call", false, false},
        {"GW1234", false, false},    {"CW123", false, false},    {"CW1234-1", false, false},
        {"N0 CALL", false, false},   {"", false, false},         {"N0CALL-1A", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(isLicensedCall(c.call), c.licensed);
        EXPECT_EQ(isCwopId(c.call), c.cwop);
    }
}

TEST(AprsIsText, LoginLineAndTheServersAnswer) {
    // The passcode is written as given, -1 when there is none, and the version follows the program
    // name in its dotted form.
    EXPECT_EQ(loginLine("N0CALL-13", 13023), "user N0CALL-13 pass 13023 vers Ventrex 2.7.1");
    EXPECT_EQ(loginLine("CW1234", -1), "user CW1234 pass -1 vers Ventrex 2.7.1");
    // Only a server comment that starts with "# logresp", names a call and then says verified or
    // unverified gives an answer. A missing status, "rejected", other server comments, or the same
    // text inside a packet give None.
    const struct {
        const char* line;
        LoginAnswer answer;
    } cases[] = {
        {"# logresp N0CALL-13 verified, server T2TEST", LoginAnswer::Verified},
        {"# logresp CW1234 unverified, server CWOP-1", LoginAnswer::Unverified},
        {"# logresp N0CALL verified", LoginAnswer::Verified},
        {"# aprsc 2.1.19-g730c5c0", LoginAnswer::None},
        {"# 21 Oct 2001 15:13:00 GMT T2TEST 1.2.3.4:14580", LoginAnswer::None},
        {"# logresp", LoginAnswer::None},
        {"# logresp N0CALL", LoginAnswer::None},
        {"# logresp N0CALL rejected", LoginAnswer::None},
        {"N0CALL>APRS:# logresp N0CALL verified", LoginAnswer::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(loginAnswer(c.line), c.answer);
    }
}

TEST(AprsIsText, PacketCarriesPositionTimeAndTheBeaconsWeather) {
    // Both coordinate forms are accepted. For example, -71.347167 is 71 degrees plus 0.347167 × 60
    // = 20.83 minutes, west, so it appears as 07120.83W.
    const auto latitude = *parseCoordinate("42^37.14N", Axis::Latitude);
    const auto longitude = *parseCoordinate("-71.347167", Axis::Longitude);
    const std::string packet = weatherPacket("N0CALL-13", kPollTime, latitude, longitude, kWeather);
    // The packet is the call, ">APZVTX,TCPIP*:", "/", the poll time as day, hour and minute
    // followed by z, the latitude, "/", the longitude, "_" and the weather text.
    EXPECT_EQ(packet, "N0CALL-13>APZVTX,TCPIP*:/211513z4237.14N/07120.83W_" + kWeather);

    // The independent decoder reads the position and the same weather as the beacon's line.
    const auto report = test::decodeAprsPacket(packet);
    const auto beacon = test::decodeAprs(kWeather);
    ASSERT_TRUE(report.latitude && report.longitude) << report.output;
    // The decoder gives decimal degrees, so 37.14 minutes becomes 37.14 / 60 of a degree.
    EXPECT_NEAR(*report.latitude, 42 + 37.14 / 60, 1e-6);
    EXPECT_NEAR(*report.longitude, -(71 + 20.83 / 60), 1e-6);
    EXPECT_EQ(report.weather.raw, beacon.raw) << report.output;
    EXPECT_EQ(report.weather.temperatureF, 56);
    EXPECT_EQ(report.weather.humidity, 85);
}

TEST(AprsIsText, PacketKeepsToOneLineWithinTheLimit) {
    // A Coordinate counts hundredths of minutes: (33 × 60 + 51) × 100 is 33 degrees 51.00 minutes,
    // negative for south, printed as 3351.00S.
    const Coordinate south{-(33 * 60 + 51) * 100}, east{(151 * 60 + 12) * 100};
    // The weather text carries line breaks, a second login line and 600 extra characters. The
    // packet must drop the breaks, which joins "user X" onto the weather, and be cut to
    // kAprsIsLineLimit.
    const std::string packet = weatherPacket("CW1234", kPollTime, south, east,
                                             kWeather + "\r\nuser X\n" + std::string(600, 'x'));
    EXPECT_EQ(packet.size(), kAprsIsLineLimit);
    EXPECT_EQ(packet.find_first_of("\r\n"), std::string::npos);
    // rfind with position 0 only finds a match at the start, so this checks a prefix.
    EXPECT_EQ(
        packet.rfind("CW1234>APZVTX,TCPIP*:/211513z3351.00S/15112.00E_" + kWeather + "user X", 0),
        0u);
}

// Starts from the default settings and overrides only the keys listed.
UploadSettings settingsWith(std::initializer_list<std::pair<UploadKey, const char*>> values) {
    UploadSettings settings;
    for (const auto& [key, text] : values)
        settings[key] = text;
    return settings;
}

// By default Upload is off, the passcode is "-1", the interval is 10 minutes and the server is
// empty. Because Upload is off, there are no problems and no plan.
TEST(UploadSettings, DefaultsAreOffWithoutPasscodeEveryTenMinutes) {
    const UploadSettings settings;
    EXPECT_FALSE(settings.on());
    EXPECT_EQ(settings[UploadKey::Passcode], "-1");
    EXPECT_EQ(settings[UploadKey::UploadInterval], "10");
    EXPECT_EQ(settings[UploadKey::UploadServer], "");
    EXPECT_TRUE(uploadSettingsProblems(settings).empty());
    EXPECT_FALSE(uploadPlan(settings));
}

// uploadValueProblem checks one text alone. Passcode must be -1 to 32767. A coordinate is in
// degrees^minutes form or decimal, within ±90 or ±180, with a hemisphere letter for its own axis.
// A server is host:port with port 1 to 65535, where brackets allow an IPv6 address. The interval
// must be whole minutes from 5 to 1440.
TEST(UploadSettings, EachValueIsCheckedOnItsOwn) {
    const struct {
        UploadKey key;
        const char* text;
        bool fine;
    } cases[] = {
        {UploadKey::Upload, "1", true},
        {UploadKey::Upload, "0", true},
        {UploadKey::Upload, "yes", false},
        {UploadKey::Callsign, "N0CALL-13", true},
        {UploadKey::Callsign, "CW1234", true},
        {UploadKey::Callsign, "N0CALL-99", false},
        {UploadKey::Passcode, "-1", true},
        {UploadKey::Passcode, "0", true},
        {UploadKey::Passcode, "32767", true},
        {UploadKey::Passcode, "32768", false},
        {UploadKey::Passcode, "-2", false},
        {UploadKey::Passcode, "12a", false},
        {UploadKey::Latitude, "42^37.14N", true},
        {UploadKey::Latitude, "-33.85", true},
        {UploadKey::Latitude, "91", false},
        {UploadKey::Latitude, "42^37.14E", false},
        {UploadKey::Longitude, "071^20.83W", true},
        {UploadKey::Longitude, "151.2", true},
        {UploadKey::Longitude, "181", false},
        {UploadKey::UploadServer, "rotate.aprs2.net:14580", true},
        {UploadKey::UploadServer, "127.0.0.1:1", true},
        {UploadKey::UploadServer, "[::1]:14580", true},
        {UploadKey::UploadServer, "rotate.aprs2.net", false},
        {UploadKey::UploadServer, "rotate.aprs2.net:0", false},
        {UploadKey::UploadServer, "rotate.aprs2.net:65536", false},
        {UploadKey::UploadServer, "-x:14580", false},
        {UploadKey::UploadServer, "a b:14580", false},
        {UploadKey::UploadServer, "[zz]:14580", false},
        {UploadKey::UploadInterval, "5", true},
        {UploadKey::UploadInterval, "1440", true},
        {UploadKey::UploadInterval, "4", false},
        {UploadKey::UploadInterval, "1441", false},
        {UploadKey::UploadInterval, "7.5", false},
        {UploadKey::UploadInterval, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(kUploadSettings[static_cast<std::size_t>(c.key)].name) + "=" +
                     c.text);
        const auto problem = uploadValueProblem(c.key, c.text);
        EXPECT_EQ(!problem.has_value(), c.fine);
        if (problem) {
            // The sentence names the setting, and never repeats a passcode.
            EXPECT_NE(problem->find(kUploadSettings[static_cast<std::size_t>(c.key)].name),
                      std::string::npos)
                << *problem;
            if (c.key == UploadKey::Passcode) {
                EXPECT_EQ(problem->find(c.text), std::string::npos) << *problem;
            }
        }
    }
}

// uploadSettingsProblems tidies the group first and then checks it. A licensed call without a
// passcode is reported whether Upload is on or off. With Upload on, an empty call and a missing
// coordinate are separate sentences in that order. With Upload off, a partial position passes. An
// empty UploadInterval is refused alone but passes once tidied.
TEST(UploadSettings, ValuesTogether) {
    using K = UploadKey;
    const struct {
        const char* name;
        UploadSettings settings;
        std::vector<std::string> problems;
    } cases[] = {
        {"licensed call without passcode",
         settingsWith({{K::Callsign, "N0CALL"}}),
         {"Callsign N0CALL is a licensed call: APRS-IS drops the packets of a login without a "
          "passcode, so give its Passcode."}},
        {"CWOP id without passcode", settingsWith({{K::Callsign, "CW1234"}}), {}},
        {"on without call or position",
         settingsWith({{K::Upload, "1"}}),
         {"Upload is on, but Callsign is empty.",
          "Upload is on, but the station's Latitude and Longitude are not both given."}},
        {"on with one coordinate",
         settingsWith({{K::Upload, "1"}, {K::Callsign, "CW1234"}, {K::Latitude, "42.6"}}),
         {"Upload is on, but the station's Latitude and Longitude are not both given."}},
        {"off and incomplete", settingsWith({{K::Latitude, "42.6"}}), {}},
        {"tidied before the checks",
         settingsWith({{K::Upload, "1"},
                       {K::Callsign, " n0call-13 "},
                       {K::Passcode, "13023"},
                       {K::Latitude, "42.6"},
                       {K::Longitude, "-71.3"},
                       {K::UploadInterval, ""}}),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(uploadSettingsProblems(c.settings), c.problems);
    }
}

// What a change of some keys by name comes to: each value tidied and checked on its own, then
// the group as it would be stored.
TEST(UploadSettings, ChangesByNameOverWhatIsStored) {
    // Key names match in any case but must be whole.
    EXPECT_EQ(uploadKeyNamed("callsign"), UploadKey::Callsign);
    EXPECT_EQ(uploadKeyNamed("UPLOADINTERVAL"), UploadKey::UploadInterval);
    EXPECT_FALSE(uploadKeyNamed("Call"));
    // uploadStoredText tidies a text or refuses it with nullopt: the call is trimmed and
    // capitalised, an empty passcode becomes "-1", and an interval of 4 is refused.
    EXPECT_EQ(uploadStoredText(UploadKey::Callsign, " n0call-13 "), "N0CALL-13");
    EXPECT_EQ(uploadStoredText(UploadKey::Passcode, ""), "-1");
    EXPECT_FALSE(uploadStoredText(UploadKey::UploadInterval, "4"));

    // uploadProblemsAfter lays the given changes over the stored group and checks the result. The
    // store holds only a CWOP id, so turning Upload on lacks a position, and a licensed call needs
    // the passcode given with it.
    test::MemoryStore store;
    store.write("Upload", "Callsign", "CW1234");
    EXPECT_TRUE(uploadProblemsAfter(store, {{UploadKey::Upload, "0"}}).empty());
    EXPECT_EQ(uploadProblemsAfter(store, {{UploadKey::Upload, "1"}}),
              std::vector<std::string>{
                  "Upload is on, but the station's Latitude and Longitude are not both given."});
    EXPECT_EQ(uploadProblemsAfter(store, {{UploadKey::Callsign, "N0CALL"}}).size(), 1u);
    EXPECT_TRUE(uploadProblemsAfter(
                    store, {{UploadKey::Callsign, "N0CALL"}, {UploadKey::Passcode, "13023"}})
                    .empty());
}

// An empty server means the usual one for the call: cwop.aprs.net for a CWOP id and
// rotate.aprs2.net for a licensed call, both on port 14580. The call is capitalised and a CWOP id
// keeps passcode -1.
TEST(UploadSettings, PlanTakesTheUsualServerOfTheCall) {
    using K = UploadKey;
    auto settings = settingsWith({{K::Upload, "1"},
                                  {K::Callsign, "cw1234"},
                                  {K::Latitude, "42^37.14N"},
                                  {K::Longitude, "071^20.83W"},
                                  {K::UploadInterval, "15"}});
    auto plan = uploadPlan(settings);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->callsign, "CW1234");
    EXPECT_TRUE(plan->cwop);
    EXPECT_EQ(plan->passcode, -1);
    EXPECT_EQ(plan->server.host, "cwop.aprs.net");
    EXPECT_EQ(plan->server.port, "14580");
    EXPECT_EQ(plan->intervalMinutes, 15);
    // aprsLatitude writes degrees and minutes with two decimals, so 42^37.14N becomes "4237.14N".
    EXPECT_EQ(aprsLatitude(plan->latitude), "4237.14N");

    settings[K::Callsign] = "N0CALL-13";
    settings[K::Passcode] = "13023";
    plan = uploadPlan(settings);
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->cwop);
    EXPECT_EQ(plan->passcode, 13023);
    EXPECT_EQ(plan->server.host, "rotate.aprs2.net");

    // A given server overrides the usual one. The brackets around an IPv6 address are removed from
    // the host.
    settings[K::UploadServer] = "[::1]:14581";
    plan = uploadPlan(settings);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->server.host, "::1");
    EXPECT_EQ(plan->server.port, "14581");

    // A licensed call with passcode -1 is a problem, so there is no plan.
    settings[K::Passcode] = "-1";
    EXPECT_FALSE(uploadPlan(settings));
}

// A refused save writes nothing and shows one message: a heading, then each problem on its own
// line. The passcode sentence does not repeat 99999.
TEST(UploadSettings, SaveRefusesWithEveryProblemAndStoresNothing) {
    test::MemoryStore store;
    test::RecordingMessages messages;
    using K = UploadKey;
    const auto refused = settingsWith({{K::Upload, "1"},
                                       {K::Callsign, "N0CALL"},
                                       {K::Passcode, "99999"},
                                       {K::Latitude, "42^37.14N"},
                                       {K::Longitude, "071^20.83W"},
                                       {K::UploadInterval, "3"}});
    EXPECT_EQ(saveUploadSettings(refused, store, messages), UploadSave::Refused);
    EXPECT_TRUE(store.texts.empty());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "The settings were not saved:\n"
              "Passcode is a number from 0 to 32767, or -1 for none.\n"
              "UploadInterval \"3\" is not a whole number of minutes from 5 to 1440.");

    // The fine copy is tidied before it is stored: "n0call" becomes "N0CALL", " 10 " becomes "10",
    // and the empty server stays empty. Reading the group back gives the tidied settings.
    auto fine = refused;
    fine[K::Callsign] = "n0call";
    fine[K::Passcode] = "13023";
    fine[K::UploadInterval] = " 10 ";
    EXPECT_EQ(saveUploadSettings(fine, store, messages), UploadSave::Saved);
    // A save that succeeds shows nothing, so the count stays at one.
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(store.texts.at("Upload/Callsign"), "N0CALL");
    EXPECT_EQ(store.texts.at("Upload/Passcode"), "13023");
    EXPECT_EQ(store.texts.at("Upload/UploadInterval"), "10");
    EXPECT_EQ(store.texts.at("Upload/UploadServer"), "");
    EXPECT_EQ(readUploadSettings(store), tidyUploadSettings(fine));

    // Now the store fails when it writes Latitude. The result is Failed, and the message carries
    // the store error's number and text.
    store.failAtKey = "Latitude";
    EXPECT_EQ(saveUploadSettings(fine, store, messages), UploadSave::Failed);
    EXPECT_EQ(messages.shown.back(), "Ventrex - error 75: write failed");
}

} // namespace
} // namespace ventrex
