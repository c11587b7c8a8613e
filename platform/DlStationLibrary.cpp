/*
 * Binds the station library's exported C functions to typed pointers and forwards each
 * StationLibrary call to them. load checks that the file exists, opens it with dlopen, then
 * resolves the twelve required names in a fixed order, stopping at the first absent one. The three
 * later operations are looked up afterwards; when they are absent, their wrappers return
 * kUnknownRainWindow or kUnknownStationType instead of calling a null pointer. The object owns the
 * handle and its destructor closes it, so the pointers are usable only while the object lives.
 */
#include "platform/DlStationLibrary.h"

#include <dlfcn.h>

#include <system_error>

namespace ventrex {

namespace {

// dlsym gives an object pointer; the library's operations are functions of known types.
template <typename Fn> bool resolve(void* handle, const char* name, Fn& fn, std::string* why) {
    // Clears any pending loader error, so that an error read later belongs to this lookup and not
    // to an earlier one.
    dlerror();
    void* symbol = dlsym(handle, name);
    if (symbol == nullptr) {
        if (why != nullptr)
            *why = std::string("the operation ") + name + " is missing";
        return false;
    }
    // Fn is the pointer type the header lists for this name; the cast assumes the export has
    // exactly that signature.
    fn = reinterpret_cast<Fn>(symbol);
    return true;
}

} // namespace

std::unique_ptr<DlStationLibrary> DlStationLibrary::load(const std::filesystem::path& file,
                                                         std::string* why) {
    std::error_code ec;
    // A missing file, or an error while checking it, fails before dlopen, so the message names the
    // file instead of giving the loader's wording.
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (why != nullptr)
            *why = file.string() + " is missing";
        return nullptr;
    }
    // A full path, so the loader's own search (LD_LIBRARY_PATH and the like) plays no part.
    void* handle = dlopen(std::filesystem::absolute(file, ec).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        if (why != nullptr) {
            // The loader's own reason is used when it gives one; otherwise a plain message names
            // the file.
            const char* error = dlerror();
            *why = error != nullptr ? error : file.string() + " does not load";
        }
        return nullptr;
    }
    // The constructor is private, so the object is made with new here; from this point its
    // destructor closes the handle on every return path.
    std::unique_ptr<DlStationLibrary> library(new DlStationLibrary(handle, file));
    DlStationLibrary& l = *library;
    // The && chain stops at the first absent name, so why names only that one: a library lacking
    // GetRainCal reports "the operation GetRainCal is missing", and the names after it are never
    // looked up.
    const bool complete = resolve(handle, "OpenCommPort", l.m_openCommPort, why) &&
                          resolve(handle, "GetOutsideTemp", l.m_getOutsideTemp, why) &&
                          resolve(handle, "GetBarometer", l.m_getBarometer, why) &&
                          resolve(handle, "GetWindSpeed", l.m_getWindSpeed, why) &&
                          resolve(handle, "GetHiWindSpeed", l.m_getHiWindSpeed, why) &&
                          resolve(handle, "GetWindDirection", l.m_getWindDirection, why) &&
                          resolve(handle, "GetDailyRain", l.m_getDailyRain, why) &&
                          resolve(handle, "GetRainCal", l.m_getRainCal, why) &&
                          resolve(handle, "GetOutsideHumidity", l.m_getOutsideHumidity, why) &&
                          resolve(handle, "CloseCommPort", l.m_closeCommPort, why) &&
                          resolve(handle, "ClearHiWindSpeed", l.m_clearHiWindSpeed, why) &&
                          resolve(handle, "ClearDailyRain", l.m_clearDailyRain, why);
    if (!complete)
        return nullptr; // the destructor unloads it
    // Optional: the rain of the last hour and day, used only as a pair.
    if (!resolve(handle, "GetRainLastHour", l.m_getRainLastHour, nullptr) ||
        !resolve(handle, "GetRainLast24Hours", l.m_getRainLast24Hours, nullptr)) {
        // If only one of the pair resolved, both are cleared. This keeps the both-or-neither rule
        // that hasRainWindows relies on when it tests only the first.
        l.m_getRainLastHour = nullptr;
        l.m_getRainLast24Hours = nullptr;
    }
    // Optional as well: without it the console goes unnamed and keeps no history.
    resolve(handle, "GetStationType", l.m_getStationType, nullptr);
    return library;
}

DlStationLibrary::DlStationLibrary(void* handle, std::filesystem::path file)
    : m_handle(handle), m_file(std::move(file)) {}

DlStationLibrary::~DlStationLibrary() {
    dlclose(m_handle);
}

void DlStationLibrary::OpenCommPort(std::int16_t port, std::int32_t baud) {
    m_openCommPort(port, baud);
}
float DlStationLibrary::GetOutsideTemp() {
    return m_getOutsideTemp();
}
float DlStationLibrary::GetBarometer() {
    return m_getBarometer();
}
float DlStationLibrary::GetWindSpeed() {
    return m_getWindSpeed();
}
float DlStationLibrary::GetHiWindSpeed() {
    return m_getHiWindSpeed();
}
std::int16_t DlStationLibrary::GetWindDirection() {
    return m_getWindDirection();
}
float DlStationLibrary::GetDailyRain() {
    return m_getDailyRain();
}
std::int16_t DlStationLibrary::GetRainCal() {
    return m_getRainCal();
}
std::int16_t DlStationLibrary::GetOutsideHumidity() {
    return m_getOutsideHumidity();
}
void DlStationLibrary::CloseCommPort() {
    m_closeCommPort();
}
void DlStationLibrary::ClearHiWindSpeed() {
    m_clearHiWindSpeed();
}
void DlStationLibrary::ClearDailyRain() {
    m_clearDailyRain();
}
float DlStationLibrary::GetRainLastHour() {
    return m_getRainLastHour != nullptr ? m_getRainLastHour() : kUnknownRainWindow;
}
float DlStationLibrary::GetRainLast24Hours() {
    return m_getRainLast24Hours != nullptr ? m_getRainLast24Hours() : kUnknownRainWindow;
}
std::int16_t DlStationLibrary::GetStationType() {
    return m_getStationType != nullptr ? m_getStationType() : kUnknownStationType;
}

} // namespace ventrex
