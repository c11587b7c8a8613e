// A stand-in for the station library: its operations with fixed readings, each call written to a
// log that the tests read back through FakeCallLog. Built without some of them, it stands for a
// broken library or for an older one.
#include <cstdint>
#include <string>

namespace {
std::string& callLog() {
    static std::string log;
    return log;
}
void note(const std::string& call) {
    callLog() += call + ";";
}
} // namespace

extern "C" {

const char* FakeCallLog() {
    return callLog().c_str();
}
void FakeClearLog() {
    callLog().clear();
}

void OpenCommPort(std::int16_t port, std::int32_t baud) {
    note("OpenCommPort(" + std::to_string(port) + "," + std::to_string(baud) + ")");
}
float GetOutsideTemp() {
    note("GetOutsideTemp");
    return 72.5f;
}
float GetBarometer() {
    note("GetBarometer");
    return 29.92f;
}
float GetWindSpeed() {
    note("GetWindSpeed");
    return 12.5f;
}
float GetHiWindSpeed() {
    note("GetHiWindSpeed");
    return 20.25f;
}
std::int16_t GetWindDirection() {
    note("GetWindDirection");
    return 271;
}
float GetDailyRain() {
    note("GetDailyRain");
    return 0.12f;
}
std::int16_t GetRainCal() {
    note("GetRainCal");
    return 100;
}
std::int16_t GetOutsideHumidity() {
    note("GetOutsideHumidity");
    return -45;
}
void CloseCommPort() {
    note("CloseCommPort");
}
void ClearHiWindSpeed() {
    note("ClearHiWindSpeed");
}
#ifndef FAKE_WITHOUT_CLEAR_DAILY_RAIN
void ClearDailyRain() {
    note("ClearDailyRain");
}
#endif
#ifndef FAKE_WITHOUT_RAIN_WINDOWS
float GetRainLastHour() {
    note("GetRainLastHour");
    return 0.5f;
}
float GetRainLast24Hours() {
    note("GetRainLast24Hours");
    return 12.75f;
}
std::int16_t GetStationType() {
    note("GetStationType");
    return 2;
}
#endif
}
