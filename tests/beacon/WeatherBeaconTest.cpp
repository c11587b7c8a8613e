/*
 * Checks checkBeacon, which returns either a ValidBeacon carrying the weather line or a
 * BeaconProblem with a reason. Every beacon composeBeacon writes must pass, and the weather line
 * read back must equal weatherLine for the same fields. This holds across five locales, with and
 * without the trailer, at two times, and with unknown and extreme values. Each malformed text must
 * be refused with one exact reason, and field reasons name the one-based column where the field
 * starts.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "beacon/WeatherBeacon.h"
#include "core/Beacon.h"
#include "core/BeaconFields.h"
#include "platform/CLocaleFacts.h"
#include "tests/support/Fakes.h"

namespace ventrex {
namespace {

using test::makeTime;

// Only kLine is written out by hand, with zero rain totals; kExample alone would leave those two
// rain fields as dots when composed.
const BeaconFields kExample{"225", "005", "012", "059", "004", "87", "10132"};
const std::string kLine = "225/005g012t059r000p000P004h87b10132";

// Returns the refusal reason, or an empty string when the text is accepted, so tests compare
// against "" for acceptance.
std::string problemOf(std::string_view contents) {
    const auto checked = checkBeacon(contents);
    if (const auto* problem = std::get_if<BeaconProblem>(&checked))
        return problem->reason;
    return {};
}

// Every beacon the writers can compose passes, in the locales whose dates look most unlike
// English ones, with and without the trailer, with unknown values and the field extremes.
TEST(WeatherBeacon, AcceptsWhatTheWritersCompose) {
    // NaN serves as the unknown reading for every numeric field function.
    const double nan = std::nan("");
    // The third and fourth entries pass nine values instead of seven, adding the two optional rain
    // fields. The last one mixes literal strings with field functions, including all-zero fields
    // and a 100% humidity written "00".
    const std::vector<BeaconFields> fields = {
        kExample,
        {directionField(nan), speedField(nan), speedField(nan), temperatureField(nan),
         rainField(nan), humidityField(nan), pressureField("")},
        {directionField(360), speedField(2000), speedField(0), temperatureField(-5),
         rainField(5000), humidityField(100), pressureField("9987"), rainField(12),
         rainField(5000)},
        {directionField(0), speedField(0), speedField(0), temperatureField(-300), rainField(0),
         humidityField(5), pressureField("99999"), rainField(0), rainField(0)},
        {"000", "000", "000", temperatureField(1500), "000", humidityFieldOfText("00"), "00000"},
    };
    // Besides English, these locales give month names or a time separator unlike English ones,
    // such as the Finnish "15.13".
    for (const char* name :
         {"en_US.UTF-8", "nl_NL.UTF-8", "de_DE.UTF-8", "fi_FI.UTF-8", "ko_KR.UTF-8"}) {
        CLocaleFacts locale(name);
        for (const auto& f : fields) {
            for (const bool trailer : {true, false}) {
                for (const auto& when :
                     {makeTime(2001, 3, 1, 9, 5), makeTime(2024, 12, 31, 23, 59)}) {
                    // composeBeacon ends without CR LF; it is added here as writeBeacon adds it to
                    // the file.
                    const std::string text = composeBeacon(f, trailer, when, locale, "US") + "\r\n";
                    SCOPED_TRACE(name + (": " + text));
                    const auto checked = checkBeacon(text);
                    // On a refusal the reason is printed, and the assertion ends the whole test at
                    // that first failure.
                    ASSERT_TRUE(std::holds_alternative<ValidBeacon>(checked)) << problemOf(text);
                    EXPECT_EQ(std::get<ValidBeacon>(checked).weatherLine, weatherLine(f, trailer));
                }
            }
        }
    }
}

TEST(WeatherBeacon, RefusesEveryFieldOfAnotherForm) {
    const std::string date = "Oct 21 2001 15:13\r\n";
    struct Case {
        std::string contents;
        std::string reason;
    };
    // Structure is checked before content: a 300-byte text is refused for its size although it has
    // no line ends. A date line needs a month word, an unpadded day of 1 to 31, a four-digit year,
    // an hour of 0 to 23 and a minute of 0 to 59 with a colon. Fields are cut at fixed widths, so
    // "225/5g0..." yields the speed "5g0" from column 5. A literal such as "r" must then stand at
    // its own column: with "0590" the temperature "059" passes, but column 16 holds "0". A CR
    // inside the weather line is reported as a line break.
    const std::vector<Case> cases = {
        {"", "it is empty"},
        {"Oct 21 2001 15:13\r\n", "it holds only the date line"},
        {"Oct 21 2001 15:13", "its first line does not end in CR LF"},
        {date + kLine, "the weather line does not end in CR LF"},
        {date + kLine + "\r\n\r\n", "it has more than two lines"},
        {date + kLine + "\r\nnext\r\n", "it has more than two lines"},
        {"Oct 21 2001 15:13\n" + kLine + "\n", "its first line does not end in CR LF"},
        {std::string(300, 'x'), "it is larger than a beacon"},
        // Date lines.
        {"\r\n" + kLine + "\r\n", "the first line \"\" is not a date line"},
        {"21 2001 15:13\r\n" + kLine + "\r\n",
         "the first line \"21 2001 15:13\" is not a date line"},
        {"Oct 01 2001 15:13\r\n" + kLine + "\r\n",
         "the first line \"Oct 01 2001 15:13\" is not a date line"},
        {"Oct 32 2001 15:13\r\n" + kLine + "\r\n",
         "the first line \"Oct 32 2001 15:13\" is not a date line"},
        {"Oct 21 01 15:13\r\n" + kLine + "\r\n",
         "the first line \"Oct 21 01 15:13\" is not a date line"},
        {"Oct 21 2001 24:13\r\n" + kLine + "\r\n",
         "the first line \"Oct 21 2001 24:13\" is not a date line"},
        {"Oct 21 2001 15:60\r\n" + kLine + "\r\n",
         "the first line \"Oct 21 2001 15:60\" is not a date line"},
        {"Oct 21 2001 1513\r\n" + kLine + "\r\n",
         "the first line \"Oct 21 2001 1513\" is not a date line"},
        // Fields.
        {date + "361/005g012t059r000p000P004h87b10132\r\n",
         "the wind direction \"361\" is not a field of the weather line (column 1)"},
        {date + "22/005g012t059r000p000P004h87b10132\r\n",
         "the wind direction \"22/\" is not a field of the weather line (column 1)"},
        {date + "225-005g012t059r000p000P004h87b10132\r\n",
         "the weather line does not have \"/\" before the wind speed (column 4)"},
        {date + "225/5g012t059r000p000P004h87b10132\r\n",
         "the wind speed \"5g0\" is not a field of the weather line (column 5)"},
        {date + "225/005g..2t059r000p000P004h87b10132\r\n",
         "the gust \"..2\" is not a field of the weather line (column 9)"},
        {date + "225/005g012t0-5r000p000P004h87b10132\r\n",
         "the temperature \"0-5\" is not a field of the weather line (column 13)"},
        {date + "225/005g012t-00r000p000P004h87b10132\r\n",
         "the temperature \"-00\" is not a field of the weather line (column 13)"},
        {date + "225/005g012t0590r000p000P004h87b10132\r\n",
         "the weather line does not have \"r\" before the rain of the last hour (column 16)"},
        {date + "225/005g012t059r.01p000P004h87b10132\r\n",
         "the rain of the last hour \".01\" is not a field of the weather line (column 17)"},
        {date + "225/005g012t059r001P000P004h87b10132\r\n",
         "the weather line does not have \"p\" before the rain of the last 24 hours (column 20)"},
        {date + "225/005g012t059r001p1234P04h87b10132\r\n",
         "the weather line does not have \"P\" before the day's rain (column 24)"},
        {date + "225/005g012t059r000p000P04h87b10132\r\n",
         "the day's rain \"04h\" is not a field of the weather line (column 25)"},
        {date + "225/005g012t059r000p000P004h5b10132\r\n",
         "the humidity \"5b\" is not a field of the weather line (column 29)"},
        {date + "225/005g012t059r000p000P004h87b1013\r\n",
         "the air pressure \"1013\" is not a field of the weather line (column 32)"},
        {date + "225/005g012t059r000p000P004h87b10132x\r\n",
         "the weather line ends in \"x\" (column 37)"},
        {date + "225/005g012t059r000p000P004h87b10132/Ventrex-\r\n",
         "the weather line ends in \"/Ventrex-\" (column 37)"},
        {date + "225/005g012t059r000p000P004h87b10132/Other-2.71\r\n",
         "the weather line ends in \"/Other-2.71\" (column 37)"},
        {date + "225/005g012t059r000p000P004h87b10\r132\r\n",
         "the weather line holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.contents);
        // An empty expected reason would mean the text must be accepted; every case here expects a
        // refusal.
        EXPECT_EQ(problemOf(c.contents), c.reason);
    }
}

TEST(WeatherBeacon, AcceptsTheTrailerOfAnotherVersion) {
    // A different version number after the trailer's name passes, while the name with nothing
    // after it was refused above.
    const std::string text = "Oct 21 2001 15:13\r\n" + kLine + "/Ventrex-3.02\r\n";
    EXPECT_EQ(problemOf(text), "");
}

} // namespace
} // namespace ventrex
