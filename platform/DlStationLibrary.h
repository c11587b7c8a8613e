#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "sources/StationLibrary.h"

namespace ventrex {

// The station library loaded with dlopen. The library exports its operations as C functions
// under their own names, with these types:
//   void OpenCommPort(int16_t port, int32_t baud);   float GetOutsideTemp(void);
//   float GetBarometer(void);   float GetWindSpeed(void);   float GetHiWindSpeed(void);
//   int16_t GetWindDirection(void);   float GetDailyRain(void);   int16_t GetRainCal(void);
//   int16_t GetOutsideHumidity(void);   void CloseCommPort(void);
//   void ClearHiWindSpeed(void);   void ClearDailyRain(void);
//   float GetRainLastHour(void);   float GetRainLast24Hours(void);   int16_t GetStationType(void);
// The last three came later: a library from before them (an old copy left in a folder) still
// reads the station; its rain of the last hour and day are unknown and its console unnamed.
class DlStationLibrary : public StationLibrary {
public:
    // The library in `file` with the twelve operations it cannot do without, or nullptr when
    // the file is missing, does not load or lacks one of them; `why` then says which.
    static std::unique_ptr<DlStationLibrary> load(const std::filesystem::path& file,
                                                  std::string* why = nullptr);
    ~DlStationLibrary() override;
    DlStationLibrary(const DlStationLibrary&) = delete;
    DlStationLibrary& operator=(const DlStationLibrary&) = delete;

    const std::filesystem::path& file() const { return m_file; }

    void OpenCommPort(std::int16_t port, std::int32_t baud) override;
    float GetOutsideTemp() override;
    float GetBarometer() override;
    float GetWindSpeed() override;
    float GetHiWindSpeed() override;
    std::int16_t GetWindDirection() override;
    float GetDailyRain() override;
    std::int16_t GetRainCal() override;
    std::int16_t GetOutsideHumidity() override;
    void CloseCommPort() override;
    void ClearHiWindSpeed() override;
    void ClearDailyRain() override;
    float GetRainLastHour() override;
    float GetRainLast24Hours() override;
    // Whether the library has the operations of the rain of the last hour and day.
    bool hasRainWindows() const { return m_getRainLastHour != nullptr; }
    std::int16_t GetStationType() override;

private:
    using VoidFn = void (*)();
    using OpenFn = void (*)(std::int16_t, std::int32_t);
    using FloatFn = float (*)();
    using ShortFn = std::int16_t (*)();

    DlStationLibrary(void* handle, std::filesystem::path file);

    void* m_handle;
    std::filesystem::path m_file;
    OpenFn m_openCommPort = nullptr;
    FloatFn m_getOutsideTemp = nullptr;
    FloatFn m_getBarometer = nullptr;
    FloatFn m_getWindSpeed = nullptr;
    FloatFn m_getHiWindSpeed = nullptr;
    ShortFn m_getWindDirection = nullptr;
    FloatFn m_getDailyRain = nullptr;
    ShortFn m_getRainCal = nullptr;
    ShortFn m_getOutsideHumidity = nullptr;
    VoidFn m_closeCommPort = nullptr;
    VoidFn m_clearHiWindSpeed = nullptr;
    VoidFn m_clearDailyRain = nullptr;
    FloatFn m_getRainLastHour = nullptr; // both or neither
    FloatFn m_getRainLast24Hours = nullptr;
    ShortFn m_getStationType = nullptr;
};

} // namespace ventrex
