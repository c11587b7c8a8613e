#pragma once

#include "app/PollSources.h"
#include "sources/DavisFileNotices.h"
#include "sources/PollContext.h"
#include "sources/StationPoll.h"
#include "sources/StationResets.h"

namespace ventrex {

// The scheduler's polls and resets: the download-file reader, the station poll and the resets.
class StationSources : public PollSources {
public:
    StationSources(PollContext context, StationPoll& station, StationResets& resets);

    void readDavisFile() override;
    void readStation() override;
    void resetGust() override;
    void resetDailyRain() override;

private:
    PollContext m_context;
    DavisFileNotices m_davisNotices;
    StationPoll& m_station;
    StationResets& m_resets;
};

} // namespace ventrex
