#pragma once

#include <string>

#include "sources/ScheduleView.h"

namespace ventrex {

// The main window and the wait window as start-up and the scheduler drive them.
class MainView : public ScheduleView {
public:
    // The caption of the main window.
    virtual void setCaption(const std::string& caption) = 0;
    // Frame2: "Update every 5 Min.".
    virtual void setFrame2Caption(const std::string& caption) = 0;
    // The mode's controls: in manual mode Label10 shows instead of Sce, the manual input menu
    // item and toolbar key are enabled and Start, its key and the Data menu disabled; the
    // reverse in automatic mode.
    virtual void showMode(bool manual) = 0;
    virtual void showWindow() = 0;
    // The Hide command.
    virtual void hideWindow() = 0;
    // The wait window frmStart, shown without waiting for it.
    virtual void openWaitWindow() = 0;
    // Closes the wait window if it is open.
    virtual void closeWaitWindow() = 0;
    // Ends the program at once: no timer fires again and nothing is saved.
    virtual void endProgram() = 0;
};

} // namespace ventrex
