/*
 * Records the two facts the front end reads, whether the minute timer was asked for and how many
 * beacons were written, and passes each call on to its handler when one is set.
 */
#include "headless/HeadlessView.h"

namespace ventrex {

HeadlessView::HeadlessView(Handlers handlers) : m_handlers(std::move(handlers)) {}

void HeadlessView::startMinuteTimer() {
    m_minuteTimerOn = true;
    if (m_handlers.startMinuteTimer)
        m_handlers.startMinuteTimer();
}

void HeadlessView::endProgram() {
    if (m_handlers.endProgram)
        m_handlers.endProgram();
}

void HeadlessView::setLastUpdate(const std::string& time) {
    ++m_beaconsWritten;
    if (m_handlers.beaconWritten)
        m_handlers.beaconWritten(time);
}

} // namespace ventrex
