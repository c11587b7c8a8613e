/*
 * Passes each scheduler call on: the file read to ReadDavisFile with the stored context and
 * notices kept across reads, the station poll and resets to the objects given.
 */
#include "app/StationSources.h"

#include "sources/DavisFileReader.h"

namespace ventrex {

StationSources::StationSources(PollContext context, StationPoll& station, StationResets& resets)
    : m_context(context), m_station(station), m_resets(resets) {}

void StationSources::readDavisFile() {
    ReadDavisFile(m_context, m_davisNotices);
}
void StationSources::readStation() {
    m_station.ReadStation();
}
void StationSources::resetGust() {
    m_resets.ResetGust();
}
void StationSources::resetDailyRain() {
    m_resets.ResetDailyRain();
}

} // namespace ventrex
