/*
 * Tests TrayArea over a RecordingArea that keeps every notify request and icon load. The tests
 * check when add, modify and delete requests go out and what flags and fields they carry. They
 * also check how tip text is trimmed and cut, where the icon comes from, and how X coordinates
 * decode into mouse events. The fixture's start folder holds a ventrex.ico whose content does not
 * matter, since the recording area checks only that the file exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tray/TrayArea.h"

namespace ventrex {
namespace {

// One recorded call: the request kind and a copy of the data sent with it.
struct Request {
    NotifyRequest request;
    NotifyIconData data;
};

// Records every request; icon files load as handles numbered in the order they were asked for.
class RecordingArea : public NotificationArea {
public:
    void notifyIcon(NotifyRequest request, const NotifyIconData& data) override {
        requests.push_back({request, data});
    }
    IconHandle loadIcon(const std::filesystem::path& file) override {
        // Every attempt is recorded before the existence check, so failed loads count too.
        loaded.push_back(file);
        if (!std::filesystem::exists(file))
            throw IconLoadError("missing");
        // The first load gives 101, the second 102, and so on.
        return 100 + loaded.size();
    }
    // This handle is distinct from the handles of 101 upward, so tests can tell the fallback from
    // a loaded file.
    IconHandle installedIcon() override { return 7; }
    std::uintptr_t windowHandle() const override { return 0x1234; }
    int twipsPerPixel() const override { return twips; }

    int count(NotifyRequest r) const {
        int n = 0;
        for (const auto& q : requests)
            n += q.request == r ? 1 : 0;
        return n;
    }

    std::vector<Request> requests;
    std::vector<std::filesystem::path> loaded;
    int twips = 15;
};

class TrayAreaTest : public ::testing::Test {
protected:
    void SetUp() override { test::writeFile(dir / "ventrex.ico", "picture"); }

    test::TempDir dir;
    std::filesystem::path startDir = dir.path();
    RecordingArea area;
};

TEST_F(TrayAreaTest, StartUpOrderGivesOneAddWithAllThreeFlags) {
    TrayArea tray(area, startDir);
    tray.Icon(IconHandle{1});
    tray.ToolTip("Ventrex");
    tray.Visible(true);

    // Icon before Visible sends nothing, so only the tip and the add go out.
    ASSERT_EQ(area.requests.size(), 2u);
    // The tip goes out before the icon exists and changes nothing.
    EXPECT_EQ(area.requests[0].request, NotifyRequest::Modify);
    EXPECT_EQ(area.requests[0].data.uFlags, NIF_TIP);
    const NotifyIconData& add = area.requests[1].data;
    EXPECT_EQ(area.requests[1].request, NotifyRequest::Add);
    EXPECT_EQ(add.cbSize, 88u);
    EXPECT_EQ(add.hWnd, 0x1234u);
    EXPECT_EQ(add.uFlags, 7u);
    EXPECT_EQ(add.uCallbackMessage, 512u);
    EXPECT_EQ(add.hIcon, 101u); // ventrex.ico, not the picture given
    // The id is only checked to lie between 1 and 65535.
    EXPECT_GE(add.uID, 1u);
    EXPECT_LE(add.uID, 65535u);
    EXPECT_EQ(tipText(add.szTip), "Ventrex");
    ASSERT_EQ(area.loaded.size(), 1u);
    EXPECT_EQ(area.loaded[0], startDir / "ventrex.ico");
}

TEST_F(TrayAreaTest, VisibleSendsOnlyOnChange) {
    TrayArea tray(area, startDir);
    tray.Visible(false); // never shown: nothing to delete
    EXPECT_TRUE(area.requests.empty());

    tray.Visible(true);
    tray.Visible(true);
    EXPECT_EQ(area.count(NotifyRequest::Add), 1);
    EXPECT_EQ(area.requests.back().data.uFlags, NIF_MESSAGE); // no icon, no tip yet

    tray.Visible(false);
    tray.Visible(false);
    EXPECT_EQ(area.count(NotifyRequest::Delete), 1);
    EXPECT_FALSE(tray.Visible());
}

TEST_F(TrayAreaTest, ReAddDrawsANewId) {
    TrayArea tray(area, startDir);
    tray.Visible(true);
    const auto first = tray.record().uID;
    tray.Visible(false);
    tray.Visible(true);
    EXPECT_NE(tray.record().uID, first);
    EXPECT_EQ(area.count(NotifyRequest::Add), 2);
}

TEST_F(TrayAreaTest, UnseededIdsRepeatFromRunToRun) {
    RecordingArea other;
    TrayArea a(area, startDir);
    TrayArea b(other, startDir);
    a.Visible(true);
    b.Visible(true);
    // Two fresh controls give the same first id, so the draw is not seeded per run.
    EXPECT_EQ(a.record().uID, b.record().uID);
}

TEST_F(TrayAreaTest, ToolTipIsStoredWithoutOuterBlanksAndSentEvenWhenHidden) {
    TrayArea tray(area, startDir);
    tray.ToolTip("   Ventrex weather  ");
    EXPECT_EQ(tray.ToolTip(), "Ventrex weather");
    ASSERT_EQ(area.requests.size(), 1u);
    EXPECT_EQ(tipText(area.requests[0].data.szTip), "Ventrex weather");
    // The field is the text, one NUL and blanks.
    const auto& field = area.requests[0].data.szTip;
    // "Ventrex weather" is 15 bytes, so byte 15 is the terminator and bytes 16 to 63 are blanks.
    EXPECT_EQ(field[15], '\0');
    EXPECT_EQ(field[16], ' ');
    EXPECT_EQ(field[63], ' ');
}

TEST_F(TrayAreaTest, TipFieldCutsAt64BytesOnACharacterBoundary) {
    const std::string seventy(70, 'x');
    // Seventy bytes keep only their first 64.
    EXPECT_EQ(tipText(tipField(seventy)), std::string(64, 'x'));
    // 63 ASCII bytes and a two-byte character: the character does not fit and is left out.
    const std::string split = std::string(63, 'a') + "\xC3\xA9";
    EXPECT_EQ(tipText(tipField(split)), std::string(63, 'a'));
}

TEST_F(TrayAreaTest, IconWhileVisibleShowsTheStartDirIconAndNothingTakesItDown) {
    TrayArea tray(area, startDir);
    tray.Visible(true);
    tray.Icon(IconHandle{42});
    ASSERT_EQ(area.requests.back().request, NotifyRequest::Modify);
    EXPECT_EQ(area.requests.back().data.uFlags, NIF_ICON);
    EXPECT_EQ(area.requests.back().data.hIcon, tray.iconPicture());
    // The start-folder icon that was loaded is sent, not the handle passed in.
    EXPECT_NE(tray.iconPicture(), 42u);

    const auto loadsBefore = area.loaded.size();
    tray.Icon(std::nullopt);
    EXPECT_EQ(area.loaded.size(), loadsBefore + 1); // still loads the file first
    // Icon(nullopt) while shown ends in a delete, and Visible() then reports false.
    EXPECT_EQ(area.requests.back().request, NotifyRequest::Delete);
    EXPECT_FALSE(tray.Visible());
}

TEST_F(TrayAreaTest, MissingIconFileFallsBackToTheInstalledIcon) {
    std::filesystem::remove(dir / "ventrex.ico");
    TrayArea tray(area, startDir);
    tray.Icon(IconHandle{1});
    tray.Visible(true);
    // The load throws, so the installed handle 7 is sent instead.
    EXPECT_EQ(area.requests.back().data.hIcon, 7u);
    EXPECT_EQ(area.requests.back().data.uFlags, NIF_MESSAGE | NIF_ICON);
}

TEST_F(TrayAreaTest, DestroyingTheControlDeletesTheIconWhateverItsFlag) {
    { TrayArea tray(area, startDir); }
    ASSERT_EQ(area.requests.size(), 1u);
    EXPECT_EQ(area.requests[0].request, NotifyRequest::Delete);
}

TEST_F(TrayAreaTest, NotificationDecoding) {
    struct Case {
        int twips;
        double x;
        std::string expected;
    };
    // X divided by the twips per pixel picks the event. 7740/15 and 6192/12 are both 516, giving
    // down 2; 513 gives down 1, 514 up 1 and 517 up 2. 515 and 518 give a double click and 512 a
    // move. 7741/15 does not divide evenly, 519 matches nothing, and 7740/12 = 645 raises nothing.
    const Case cases[] = {
        {15, 7740, "down 2"}, {12, 6192, "down 2"}, {15, 7695, "down 1"}, {12, 6156, "down 1"},
        {15, 7710, "up 1"},   {15, 7755, "up 2"},   {15, 7725, "dbl"},    {15, 7770, "dbl"},
        {15, 7680, "move"},   {15, 7741, ""},       {15, 7785, ""},       {12, 7740, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.twips) + " twips, X " + std::to_string(c.x));
        area.twips = c.twips;
        TrayArea tray(area, startDir);
        std::string raised;
        tray.MouseMove = [&] { raised += "move"; };
        tray.MouseDown = [&](std::int16_t& b) { raised += "down " + std::to_string(b); };
        tray.MouseUp = [&](std::int16_t& b) { raised += "up " + std::to_string(b); };
        tray.DblClick = [&] { raised += "dbl"; };
        tray.mouseMoveOnWindow(c.x);
        EXPECT_EQ(raised, c.expected);
    }
}

} // namespace
} // namespace ventrex
