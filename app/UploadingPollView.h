#pragma once

#include "app/WeatherUpload.h"
#include "sources/PollView.h"

namespace ventrex {

// The poll view of a front end, with the upload behind it: the poller shows the time of a poll
// only once the poll has written its beacon, and that is when the weather may go out.
class UploadingPollView : public PollView {
public:
    UploadingPollView(PollView& view, WeatherUpload& upload) : m_view(view), m_upload(upload) {}

    void showReading() override { m_view.showReading(); }
    void setProgress(int value) override { m_view.setProgress(value); }
    void setProgressVisible(bool visible) override { m_view.setProgressVisible(visible); }
    void setLastUpdate(const std::string& time) override {
        m_view.setLastUpdate(time);
        m_upload.beaconWritten();
    }

private:
    PollView& m_view;
    WeatherUpload& m_upload;
};

} // namespace ventrex
