/*
 * Checks that ErrorReportingApplication turns an exception thrown inside any event handler into a
 * message box and then lets the program go on. ScopedMessageResponder captures each message box as
 * text and answers it, so no dialog waits for input. The first case throws from a bare QObject.
 * The second case makes a TMainScreen's save fail through MemoryEntryStore's saveFails switch,
 * then checks that the typed page survives and a retry stores it.
 */
#include "MemoryEntryStore.h"

#include "app/ErrorReportingApplication.h"
#include "app/MessageBoxes.h"
#include "app/TMainScreen.h"
#include "editor/RichTextEditor.h"
#include "support/WidgetParts.h"
#include "widgets/TextButton.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace dayvell;
using dayvell::testing::part;

namespace {

// One application object for all the cases, as in the program itself; it
// goes before the test program ends.
class ErrorReportingApplicationTest : public ::testing::Test {
protected:
    // The offscreen platform must be chosen before the application object exists, so the cases run
    // with no display.
    static void SetUpTestSuite()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        application = new ErrorReportingApplication(argc, argv);
    }
    static void TearDownTestSuite()
    {
        delete application;
        application = nullptr;
    }

    // QApplication keeps references to argc and argv, so they are static members that outlive the
    // application object.
    static inline int argc = 1;
    static inline char name[] = "error_report_test";
    static inline char* argv[] = {name, nullptr};
    static inline ErrorReportingApplication* application = nullptr;
};

}  // namespace

TEST_F(ErrorReportingApplicationTest, AnErrorInAnyHandlerIsShownAndTheProgramGoesOn)
{
    QStringList shown;
    // The responder records caption, text and style in one string and answers OK.
    ScopedMessageResponder responder([&](const QString& text, const QString& caption, int style) {
        shown << caption + "|" + text + "|" + QString::number(style);
        return int(MessageResultOk);
    });

    // A handler outside the program's own windows, failing on its first event.
    class FailingOnce : public QObject {
    public:
        int handled = 0;
        bool event(QEvent* event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            // Only the first user event throws. Later ones are handled and counted.
            if (++handled == 1)
                throw std::runtime_error("Unable to write to /diary/DAYVELL.FPT");
            return true;
        }
    } receiver;

    QEvent first(QEvent::User);
    // The failing event reports as not handled. Its exception text becomes the message text under
    // the caption "Dayvell", with style 16.
    EXPECT_FALSE(QCoreApplication::sendEvent(&receiver, &first));
    EXPECT_EQ(shown, QStringList{"Dayvell|Unable to write to /diary/DAYVELL.FPT|16"});

    QEvent second(QEvent::User);
    // The second event goes through the same application and succeeds, with no new message box.
    EXPECT_TRUE(QCoreApplication::sendEvent(&receiver, &second));
    EXPECT_EQ(receiver.handled, 2) << "the program goes on after the error";
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(ErrorReportingApplicationTest, AFailedSaveIsShownAndTheWindowStaysUsable)
{
    QStringList shown;
    // The responder answers Yes to anything the window asks, so a question cannot stall the failed
    // save.
    ScopedMessageResponder responder([&](const QString& text, const QString& caption, int) {
        shown << caption + "|" + text;
        return int(MessageResultYes);
    });
    std::map<QDate, QByteArray> entries;
    auto store = std::make_unique<MemoryEntryStore>(entries);
    MemoryEntryStore& memory = *store;
    TMainScreen window(std::move(store));
    window.show();
    QTest::keyClicks(part<editor::RichTextEditor>(window, "WPRichText1"), "Words that must not be lost");
    // With saveFails set, clicking Save fails. The error is shown, and the typed text plus both
    // Save and Cancel stay, so the user can retry.
    memory.saveFails = true;
    QTest::mouseClick(part<TextButton>(window, "SaveButton"), Qt::LeftButton);

    EXPECT_EQ(shown, QStringList{"Dayvell|Unable to write to /x/DAYVELL.FPT: No space left on device"});
    EXPECT_EQ(part<editor::RichTextEditor>(window, "WPRichText1")->toPlainText(), "Words that must not be lost");
    EXPECT_TRUE(part<TextButton>(window, "SaveButton")->isVisible());
    EXPECT_TRUE(part<TextButton>(window, "CancelButton")->isVisible());

    // The retry succeeds: the buttons hide and the map holds exactly the one saved entry.
    memory.saveFails = false;
    QTest::mouseClick(part<TextButton>(window, "SaveButton"), Qt::LeftButton);
    EXPECT_FALSE(part<TextButton>(window, "SaveButton")->isVisible());
    EXPECT_EQ(entries.size(), 1u);
}
