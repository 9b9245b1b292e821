// The console windows of the publisher's simulation: the JSON line of each view call, the
// scripted answers of the boxes, and the scripted presses, which only a wait for the user
// delivers and which never leave such a wait hanging.
#include "json_console_view.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane::publish {
namespace {

using json = nlohmann::ordered_json;

// The events the windows report, in order.
class RecordedEvents final : public DialogEvents {
  public:
    std::vector<std::string> seen;

    void OnButtonPressed(DialogButton button) override {
        Note("button " + std::to_string(static_cast<int>(button)));
    }
    void OnLinkClicked(const std::string& target) override { Note("link " + target); }
    bool OnDialogCloseAsked() override {
        Note("closeAsked");
        return true;
    }
    void OnProgressSkip() override { Note("skip"); }
    void OnMainWindowClose() override { Note("mainClose"); }
    void OnProxyToggled(bool /*checked*/) override { Note("proxy"); }
    void OnIgnoredListReset() override { Note("reset"); }
    void OnClearUpdatesFolder() override { Note("clear"); }
    void OnOptionsEdited(const OptionsValues& /*values*/) override { Note("edited"); }

  private:
    void Note(std::string event) { seen.push_back(std::move(event)); }
};

class JsonConsoleViewTest : public ::testing::Test {
  protected:
    // A view with a scripted user, its events recorded.
    JsonConsoleView& View(SimulatedUser user = {}) {
        view_.emplace(lines_, std::move(user));
        view_->AttachEvents(&events);
        return *view_;
    }

    std::vector<json> Lines() const {
        std::vector<json> parsed;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) {
            parsed.push_back(json::parse(line));
        }
        return parsed;
    }

    // The lines whose "call" is call, in order.
    std::vector<json> Calls(const std::string& call) const {
        std::vector<json> found;
        for (const json& line : Lines()) {
            if (line["call"] == call) {
                found.push_back(line);
            }
        }
        return found;
    }

    RecordedEvents events;

  private:
    std::ostringstream out_;
    JsonLines lines_{out_};
    std::optional<JsonConsoleView> view_;
};

SimulatedPress Press(const std::string& word) {
    const auto press = PressFromWord(word);
    EXPECT_TRUE(press) << word;
    return press.value_or(SimulatedPress{});
}

TEST_F(JsonConsoleViewTest, EachCallIsOneLineWithItsFields) {
    const struct {
        const char* name;
        std::function<void(JsonConsoleView&)> call;
        const char* line;
    } cases[] = {
        {"page by number", [](auto& v) { v.ShowPage(DialogPage::Options); },
         R"({"call":"ShowPage","page":6})"},
        {"label", [](auto& v) { v.SetLabelText(DialogLabel::UpdateInfo, "a<br>b"); },
         R"({"call":"SetLabel","label":"UpdateInfo","text":"a<br>b"})"},
        {"picture", [](auto& v) { v.SetPicture(DialogPage::Error, PagePicture::Error); },
         R"({"call":"SetPicture","page":3,"picture":"Error"})"},
        {"title", [](auto& v) { v.SetTitle("Game Updater"); },
         R"({"call":"SetTitle","title":"Game Updater"})"},
        {"dialog", [](auto& v) { v.ShowDialog(); }, R"({"call":"ShowDialog"})"},
        {"dialog closed", [](auto& v) { v.CloseDialog(); }, R"({"call":"CloseDialog"})"},
        {"progress", [](auto& v) { v.SetProgressHint("ESC - skip"); },
         R"({"call":"SetProgressHint","text":"ESC - skip"})"},
        {"sound", [](auto& v) { v.PlayDefaultSound(); }, R"({"call":"PlaySound"})"},
        {"placed at a point",
         [](auto& v) {
             v.PlaceDialogOver(77, ScreenPoint{10, -4});
         },
         R"({"call":"PlaceDialogOver","parent":77,"left":10,"top":-4})"},
        {"placed without a point", [](auto& v) { v.PlaceDialogOver(77, std::nullopt); },
         R"({"call":"PlaceDialogOver","parent":77,"left":null,"top":null})"},
        {"a box",
         [](auto& v) {
             v.ShowMessage(
                 {"Line\r\nnext", "", MessageIcon::Warning, MessageButtons::Ok, MessageAnswer::Ok},
                 BoxOwner::MainWindow);
         },
         R"({"call":"Message","icon":"Warning","caption":"","text":"Line\r\nnext",)"
         R"("buttons":"Ok","default":"Ok","owner":"MainWindow","answer":"Ok"})"},
        {"a text that is no UTF-8 is kept readable",
         [](auto& v) { v.SetLabelText(DialogLabel::Error, "bad \xff byte"); },
         "{\"call\":\"SetLabel\",\"label\":\"Error\",\"text\":\"bad \xef\xbf\xbd byte\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        JsonLines lines(out);
        JsonConsoleView view(lines, {});
        c.call(view);
        EXPECT_EQ(out.str(), std::string(c.line) + "\n");
    }
}

TEST_F(JsonConsoleViewTest, AButtonLineCarriesTheWholeStateAfterEachChange) {
    JsonConsoleView& view = View();
    view.SetButtonCaption(DialogButton::Download, "Install (1 KB)");
    view.SetButtonVisible(DialogButton::Download, false);
    view.SetButtonDefault(DialogButton::CancelOk, true);
    view.SetButtonEnabled(DialogButton::Download, false);
    const std::vector<json> buttons = Calls("SetButton");
    ASSERT_EQ(buttons.size(), 4u);
    EXPECT_EQ(buttons[1].dump(), R"({"call":"SetButton","button":"Download",)"
                                 R"j("caption":"Install (1 KB)","visible":false,"enabled":true,)j"
                                 R"("default":false})");
    EXPECT_EQ(buttons[2]["button"], "CancelOk");
    EXPECT_EQ(buttons[2]["default"], true);
    EXPECT_EQ(buttons[2]["caption"], "");
    EXPECT_EQ(buttons[3]["caption"], "Install (1 KB)");
    EXPECT_EQ(buttons[3]["visible"], false);
    EXPECT_EQ(buttons[3]["enabled"], false);
}

// Every box takes the next scripted answer, OK-only boxes too; an answer the box does not
// offer, or none left, gives the box's default.
TEST_F(JsonConsoleViewTest, BoxesTakeTheScriptedAnswersInOrder) {
    SimulatedUser user;
    user.answers = {MessageAnswer::Yes, MessageAnswer::Cancel, MessageAnswer::Yes,
                    MessageAnswer::No};
    JsonConsoleView& view = View(std::move(user));
    const struct {
        MessageButtons buttons;
        MessageAnswer defaultAnswer;
        MessageAnswer expected;
    } boxes[] = {
        {MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::Yes},
        {MessageButtons::YesNo, MessageAnswer::No, MessageAnswer::No},  // cancel not offered
        {MessageButtons::Ok, MessageAnswer::Ok, MessageAnswer::Ok},     // takes "yes" as ok
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel, MessageAnswer::No},
        {MessageButtons::YesNoCancel, MessageAnswer::Cancel, MessageAnswer::Cancel},  // none left
        {MessageButtons::YesNo, MessageAnswer::Ok, MessageAnswer::Yes},  // a default not offered
    };
    for (const auto& box : boxes) {
        EXPECT_EQ(view.ShowMessage(
                      {"?", "Question", MessageIcon::Question, box.buttons, box.defaultAnswer},
                      BoxOwner::Dialog),
                  box.expected);
    }
    const std::vector<json> messages = Calls("Message");
    ASSERT_EQ(messages.size(), std::size(boxes));
    EXPECT_EQ(messages[1]["answer"], "No");
    EXPECT_EQ(messages[1]["default"], "No");
    EXPECT_EQ(messages[3]["buttons"], "YesNoCancel");
    EXPECT_EQ(messages[3]["owner"], "Dialog");
    EXPECT_EQ(messages[3]["icon"], "Question");
}

TEST_F(JsonConsoleViewTest, TheFolderBrowserAnswersFromItsScriptThenIsCancelled) {
    SimulatedUser user;
    user.folders = {"/games/setup"};
    JsonConsoleView& view = View(std::move(user));
    EXPECT_EQ(view.BrowseForFolder("/games"), std::filesystem::path("/games/setup"));
    EXPECT_EQ(view.BrowseForFolder({}), std::nullopt);
    const std::vector<json> browsed = Calls("BrowseForFolder");
    ASSERT_EQ(browsed.size(), 2u);
    EXPECT_EQ(browsed[0]["start"], "/games");
    EXPECT_EQ(browsed[0]["folder"], "/games/setup");
    EXPECT_TRUE(browsed[1]["folder"].is_null());
}

TEST_F(JsonConsoleViewTest, TheProxyPasswordIsNeverWritten) {
    JsonConsoleView& view = View();
    OptionsValues values;
    values.proxyPass = "s3cret";
    view.SetOptions(values);
    EXPECT_EQ(view.GetOptions(), values);
    EXPECT_EQ(Calls("SetOptions").at(0)["proxyPassSet"], true);
    for (const json& line : Lines()) {
        EXPECT_EQ(line.dump().find("s3cret"), std::string::npos);
    }
}

// The presses go out one per look, in order, each only when the user could make it; then the
// windows are closed, which here ends the wait.
TEST_F(JsonConsoleViewTest, AWaitForTheUserDeliversThePressesInOrder) {
    SimulatedUser user;
    for (const char* word :
         {"options", "download", "esc", "link:wnd:integrate", "cancelok", "close"}) {
        user.presses.push_back(Press(word));
    }
    JsonConsoleView& view = View(std::move(user));
    view.SetButtonVisible(DialogButton::Download, false);
    view.ShowDialog();
    // The scripted close is the fourth event that reaches the windows' listener.
    view.Loop().WaitForUser([&] { return events.seen.size() == 4; });

    EXPECT_EQ(events.seen, (std::vector<std::string>{"button 2", "link wnd:integrate", "button 1",
                                                     "mainClose"}));
    const std::vector<json> presses = Calls("Press");
    ASSERT_EQ(presses.size(), 6u);
    EXPECT_EQ(presses[1]["press"], "download");
    EXPECT_EQ(presses[1]["delivered"], false);
    EXPECT_EQ(presses[1]["why"], "the button is hidden");
    EXPECT_EQ(presses[2]["why"], "the progress window is not shown");
    EXPECT_EQ(presses[3]["press"], "link:wnd:integrate");
    EXPECT_FALSE(presses[3].contains("delivered"));
}

TEST_F(JsonConsoleViewTest, PressesWaitForTheirWindows) {
    SimulatedUser user;
    for (const char* word : {"cancelok", "link:x", "esc", "cancelok"}) {
        user.presses.push_back(Press(word));
    }
    JsonConsoleView& view = View(std::move(user));
    view.SetButtonEnabled(DialogButton::CancelOk, false);
    view.ShowProgress();
    std::size_t looks = 0;
    view.Loop().WaitForUser([&] {
        // The dialog shows only once its first presses have found it hidden.
        if (++looks == 3) {
            view.ShowDialog();
        }
        return events.seen.size() == 1;
    });
    EXPECT_EQ(events.seen, std::vector<std::string>{"skip"});
    const std::vector<json> presses = Calls("Press");
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0]["why"], "the dialog is not shown");
    EXPECT_EQ(presses[1]["why"], "the dialog is not shown");
    // The last cancel press stays unused: the wait has ended.
}

TEST_F(JsonConsoleViewTest, WithNothingLeftTheWindowsCloseAndAWaitThatStillGoesOnIsStuck) {
    JsonConsoleView& view = View();
    EXPECT_THROW(view.Loop().WaitForUser([] { return false; }), SimulationStuck);
    EXPECT_TRUE(view.Stuck());
    EXPECT_EQ(events.seen, std::vector<std::string>{"mainClose"});
    const std::vector<json> lines = Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].dump(),
              R"({"call":"Press","press":"close","scripted":false})");
    EXPECT_EQ(lines.back().dump(), R"({"call":"Stuck"})");
}

// A wait for a worker is the worker's to end: the scripted user does nothing there, while
// the worker's calls run on the windows' thread.
TEST_F(JsonConsoleViewTest, AWaitForAWorkerServesItsCallsAndNeverActs) {
    SimulatedUser user;
    user.presses.push_back(Press("close"));
    JsonConsoleView& view = View(std::move(user));
    const std::thread::id windows = std::this_thread::get_id();
    std::thread::id ranOn;
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        EXPECT_TRUE(view.Loop().InvokeSync([&] { ranOn = std::this_thread::get_id(); }));
        finished = true;
        view.Loop().Wake();
    });
    view.Loop().WaitUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(ranOn, windows);
    EXPECT_TRUE(events.seen.empty());
    EXPECT_TRUE(Calls("Press").empty());
}

// A press given a delay is the user's hand during a worker's wait: it comes when due, as a
// Cancel on the progress page does, and what it starts ends the wait; a press behind it
// without a delay still waits for a wait for the user.
TEST_F(JsonConsoleViewTest, ADelayedPressReachesTheWindowsWhileAWorkerRuns) {
    SimulatedUser user;
    user.presses.push_back(Press("cancelok@20"));
    user.presses.push_back(Press("download"));
    JsonConsoleView& view = View(std::move(user));
    view.ShowDialog();
    // The worker ends only when cancelled; a wrong view leaves it to the bounded wait below.
    std::atomic<bool> cancelled{false};
    std::thread worker([&] {
        for (int i = 0; i < 500 && !cancelled.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        cancelled = true;
        view.Loop().Wake();
    });
    view.Loop().WaitUntil([&] {
        if (!events.seen.empty()) {
            cancelled = true;
        }
        return cancelled.load();
    });
    worker.join();
    EXPECT_EQ(events.seen, std::vector<std::string>{"button 1"});
    const std::vector<json> presses = Calls("Press");
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].dump(), R"({"call":"Press","press":"cancelok@20"})");
}

// Holding the user back keeps the windows served: a worker's call during the hold runs and
// ends the wait before the scripted press is due.
TEST_F(JsonConsoleViewTest, AHeldUserLetsTheWindowsServeWorkers) {
    SimulatedUser user;
    user.presses.push_back(Press("close"));
    user.holdBeforeAct = std::chrono::minutes(5);
    JsonConsoleView& view = View(std::move(user));
    bool done = false;
    std::thread worker([&] { EXPECT_TRUE(view.Loop().InvokeSync([&] { done = true; })); });
    view.Loop().WaitForUser([&] { return done; });
    worker.join();
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(JsonConsoleViewTest, CallsFailOnceTheWindowsAreGoing) {
    JsonConsoleView& view = View();
    view.Loop().ShutDown();
    view.Loop().ShutDown();
    bool ran = false;
    std::thread worker([&] { EXPECT_FALSE(view.Loop().InvokeSync([&] { ran = true; })); });
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(Calls("ShutDown").size(), 1u);
}

TEST(SimulatedUserWords, AnswersAndPressesReadTheirWords) {
    EXPECT_EQ(AnswerFromWord("YES"), MessageAnswer::Yes);
    EXPECT_EQ(AnswerFromWord("ok"), MessageAnswer::Ok);
    EXPECT_EQ(AnswerFromWord("maybe"), std::nullopt);
    for (const char* word : {"download", "cancelok", "options", "esc", "close", "link:wnd:x"}) {
        const auto press = PressFromWord(word);
        ASSERT_TRUE(press) << word;
        EXPECT_EQ(PressWord(*press), word);
    }
    EXPECT_EQ(PressFromWord("LINK:Mixed")->target, "Mixed");
    EXPECT_EQ(PressFromWord("cancel"), std::nullopt);
    EXPECT_EQ(PressFromWord(""), std::nullopt);
}

TEST(SimulatedUserWords, APressTakesADelayAfterAnAt) {
    struct Case {
        const char* word;
        std::optional<std::chrono::milliseconds> delay;
        std::string back;  // the word as a run prints it; empty: no press
    };
    const std::vector<Case> cases = {
        {"cancelok@500", std::chrono::milliseconds(500), "cancelok@500"},
        {"ESC@0", std::chrono::milliseconds(0), "esc@0"},
        {"link:mailto:a@b", std::nullopt, "link:mailto:a@b"},
        {"link:a@1@0", std::chrono::milliseconds(0), "link:a@1@0"},
        {"cancelok@", std::nullopt, ""},
        {"cancelok@-5", std::nullopt, ""},
        {"cancelok@+5", std::nullopt, ""},
        {"cancelok@99999999999", std::nullopt, ""},
        {"cancelok@5x", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto press = PressFromWord(c.word);
        if (c.back.empty()) {
            EXPECT_EQ(press, std::nullopt);
            continue;
        }
        ASSERT_TRUE(press);
        EXPECT_EQ(press->delay, c.delay);
        EXPECT_EQ(PressWord(*press), c.back);
    }
    EXPECT_EQ(PressFromWord("link:a@1@0")->target, "a@1");
}

}  // namespace
}  // namespace corvane::publish
