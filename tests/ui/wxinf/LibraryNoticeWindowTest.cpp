/*
 * Tests the library notice window and the Dialogs object that shows it and plain message boxes,
 * with its own QApplication created by a global environment. whileOpen queues a check that runs
 * inside the notice's modal loop, then presses OK, while a five-second guard closes a notice left
 * open. The tests cover the notice's text, flags, size and layout, its modality and single
 * instance, and the flags that report whether a message or notice is showing.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/DlStationLibraryLoader.h"
#include "ui/Dialogs.h"
#include "ui/LibraryNoticeWindow.h"

namespace ventrex {
namespace {

// One application for the whole run, gone again before the program's statics are.
class QtEnvironment : public ::testing::Environment {
public:
    // The argc and argv members belong to the environment object, which gtest keeps alive past
    // TearDown, so they outlive the application as QApplication requires.
    void SetUp() override { m_app = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_app.reset(); }

private:
    int m_argc = 1;
    // Twelve characters hold "wxinf_tests" plus its terminating zero.
    char m_name[12] = "wxinf_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
};
[[maybe_unused]] const auto* const kQt = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

class LibraryNoticeTest : public ::testing::Test {
protected:
    // Counts the top-level widgets named "wxinf", that is, open notice windows, to show that one
    // exists while open and none remain after OK.
    static int openNotices() {
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            count += widget->objectName() == QStringLiteral("wxinf") ? 1 : 0;
        return count;
    }

    // Runs `check` on the open notice from the event loop of its modal run, then presses OK.
    // A guard closes a notice left open, so a fault fails the test instead of hanging it.
    static void whileOpen(Dialogs& notice, std::function<void(QWidget*)> check) {
        // Capturing ran by reference is sound because the lambda runs inside showLibraryNotice's
        // modal loop, before whileOpen returns.
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            QWidget* window = QApplication::activeModalWidget();
            ASSERT_NE(window, nullptr);
            check(window);
            // Clicking OK closes the notice, which makes showLibraryNotice return.
            if (auto* ok = window->findChild<QPushButton*>(QStringLiteral("cmdOk")))
                ok->click();
        });
        // The guard is local and fires only if the notice is still up after 5000 ms; it is
        // destroyed, and so stopped, when whileOpen returns.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] {
            ADD_FAILURE() << "the notice stayed open";
            if (QWidget* window = QApplication::activeModalWidget())
                window->close();
        });
        guard.start(5000);
        notice.showLibraryNotice();
        // If ran is false, showLibraryNotice returned without its modal loop ever running the
        // check.
        EXPECT_TRUE(ran);
    }
};

TEST_F(LibraryNoticeTest, WindowShowsTheNotice) {
    LibraryNoticeWindow window;
    EXPECT_EQ(window.objectName(), "wxinf");
    EXPECT_EQ(window.windowTitle(), "WX info");
    const Qt::WindowFlags flags = window.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(window.windowType(), Qt::Window); // its own taskbar entry

    auto* label = window.findChild<QLabel*>(QStringLiteral("Label1"));
    ASSERT_NE(label, nullptr);
    // Each folder is one unbreakable run; read without its joiners, the text says where the
    // library is looked for.
    const auto folder = [](const std::filesystem::path& file) {
        return QString::fromStdString(file.parent_path().string());
    };
    // Two places are searched for the library, the second in a folder named "ventrex".
    const auto candidates = DlStationLibraryLoader::defaultCandidates();
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[1].parent_path().filename(), "ventrex");
    QString shown = label->text();
    for (const auto& file : candidates)
        EXPECT_TRUE(shown.contains(LibraryNoticeWindow::unbroken(folder(file))));
    shown.remove(QChar(0x2060));
    EXPECT_EQ(shown, "To read a station over the serial ports, Ventrex needs its station library "
                     "libweatherlink.so, which ships with Ventrex. It is looked for beside the "
                     "program and in the installed library folder: " +
                         folder(candidates[0]) + " and " + folder(candidates[1]) +
                         ". Reinstalling the Ventrex package restores it.");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->textFormat(), Qt::PlainText);

    auto* ok = window.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");

    // 5850 x 2280 twips: 390 x 152 pixels at 96 dpi, more on a denser screen.
    const double dpi = window.screen()->logicalDotsPerInchX();
    EXPECT_EQ(window.width(), qRound(5850 * dpi / 1440));
    EXPECT_EQ(window.height(), qRound(2280 * dpi / 1440));

    window.show();
    QApplication::processEvents();
    EXPECT_GT(ok->geometry().top(), label->geometry().bottom());       // below the text
    EXPECT_LE(label->heightForWidth(label->width()), label->height()); // all of it shows
    // OK is centred horizontally within 2 pixels.
    EXPECT_NEAR(ok->geometry().center().x(), window.width() / 2, 2);
    // The border stays resizable.
    EXPECT_LT(window.minimumWidth(), window.width());
    EXPECT_GT(window.maximumWidth(), window.width());
}

TEST_F(LibraryNoticeTest, ModalUntilOkAndEscapeDoesNotCloseIt) {
    Dialogs notice;
    EXPECT_FALSE(notice.isNoticeOpen());
    whileOpen(notice, [&](QWidget* window) {
        EXPECT_EQ(window->objectName(), "wxinf");
        EXPECT_TRUE(window->isModal());
        EXPECT_TRUE(notice.isNoticeOpen());
        // Escape goes to the focused child, or to the window itself if none has focus, and must
        // leave the notice open.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window->focusWidget() ? window->focusWidget() : window, &escape);
        QApplication::processEvents();
        EXPECT_TRUE(window->isVisible());
    });
    EXPECT_FALSE(notice.isNoticeOpen());
    EXPECT_EQ(openNotices(), 0); // unloaded by its button
}

TEST_F(LibraryNoticeTest, NeverOpenTwiceAtOnce) {
    Dialogs notice;
    int shown = 0;
    whileOpen(notice, [&](QWidget*) {
        ++shown;
        // A second poll failing under the open notice: returns at once, no second window.
        notice.showLibraryNotice();
        EXPECT_EQ(openNotices(), 1);
        EXPECT_TRUE(notice.isNoticeOpen());
    });
    EXPECT_EQ(shown, 1);
    // Once closed, the next failure shows a fresh notice.
    whileOpen(notice, [&](QWidget* window) {
        ++shown;
        EXPECT_EQ(window->objectName(), "wxinf");
    });
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(openNotices(), 0);
}

// The box is titled "ventrex " and has one OK button; isShowingMessage is true only while it is
// up.
TEST(DialogsTest, MessageBoxHasOneOkButtonUnderTheApplicationTitle) {
    Dialogs messages;
    EXPECT_FALSE(messages.isShowingMessage());
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_TRUE(messages.isShowingMessage());
        EXPECT_EQ(box->windowTitle(), "ventrex ");
        EXPECT_EQ(box->text(), "No or wrong settings ");
        ASSERT_EQ(box->buttons().size(), 1);
        EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
        box->buttons().front()->click();
    });
    messages.showMessage("No or wrong settings ");
    EXPECT_TRUE(seen);
    EXPECT_FALSE(messages.isShowingMessage());
}

// While the library notice is open, isShowingMessage also reports true.
TEST(DialogsTest, TheOpenNoticeCountsAsAMessage) {
    Dialogs dialogs;
    bool showing = false;
    QTimer::singleShot(0, [&] {
        showing = dialogs.isShowingMessage();
        if (QWidget* window = QApplication::activeModalWidget())
            window->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    dialogs.showLibraryNotice();
    EXPECT_TRUE(showing); // no poll starts under the notice
    EXPECT_FALSE(dialogs.isShowingMessage());
}

} // namespace
} // namespace ventrex
