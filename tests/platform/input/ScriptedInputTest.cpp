/*
 * Checks text scripts of timed input from parsing to the state that game code reads. The
 * InputScript tests feed text or files to the parser and compare either the events or the exact
 * error message. The ScriptedInput tests go further: the parsed events go into a ScriptedInput,
 * which is set as the source of an Input, which is hooked into a Runtime, and each Tick then
 * applies the events that are due. Frame numbers start at 1 with game time 0, so with 1/60 s
 * frames, frame n starts at (n - 1)/60 s.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/Runtime.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "support/TempDirectory.h"

using namespace Engine;

namespace {

// The text mixes what a hand-written file may hold: a comment line, a blank line, leading spaces,
// a tab, a trailing comment, a Windows line ending and a last line with no newline. Only four of
// its six lines are events.
TEST(InputScript, ReadsEventsSkippingCommentsAndBlankLines) {
    const InputScript script = ParseInputScript(
        "# a tap and a drag\n"
        "\n"
        "0     down 0.5 0.5\n"
        "  0.25\tup   0.5 0.5   # lifted\n"
        "1.5 move 1 0\r\n"
        "2 down 0 1",
        "taps.txt");
    // ASSERT rather than EXPECT, because the indexing below would run past the end if parsing had
    // failed.
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.events.size(), 4u);
    EXPECT_EQ(script.events[1].seconds, 0.25);
    EXPECT_EQ(script.events[1].action, ScriptedAction::Up);
    EXPECT_EQ(script.events[1].line, 4);
    EXPECT_EQ(script.events[2].action, ScriptedAction::Move);
    EXPECT_EQ(script.events[2].x, 1.0f);
    EXPECT_EQ(script.events[3].y, 1.0f);
}

// The messages are compared in full, since they are what a script's writer has to work from: file
// name, line number counted from 1, the reason, then the line itself.
TEST(InputScript, ABadLineIsAnErrorNamingTheLineAndItsText) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The line is echoed as written, trailing comment included, as the "off the edge" case shows.
    // Numbers must use up their whole word ("0.5x" is refused), and times must be finite as well
    // as not negative ("inf" is refused).
    const Case cases[] = {
        {"0 down 0.5 0.5\n0.5 tap 0.5 0.5\n",
         "taps.txt line 2: unknown event \"tap\" (expected down, move, up, key, button or look): 0.5 tap 0.5 0.5"},
        {"0.5 down 0.5\n", "taps.txt line 1: expected SECONDS down|move|up X Y: 0.5 down 0.5"},
        {"\n\n0.5 down 0.5 0.5 0.5\n", "taps.txt line 3: expected SECONDS down|move|up X Y: 0.5 down 0.5 0.5 0.5"},
        {"soon down 0.5 0.5", "taps.txt line 1: bad time \"soon\" (seconds, 0 or more): soon down 0.5 0.5"},
        {"-1 down 0.5 0.5", "taps.txt line 1: bad time \"-1\" (seconds, 0 or more): -1 down 0.5 0.5"},
        {"inf down 0.5 0.5", "taps.txt line 1: bad time \"inf\" (seconds, 0 or more): inf down 0.5 0.5"},
        {"1 up 1.5 0.5 # off the edge",
         "taps.txt line 1: bad X \"1.5\" (a fraction of the screen in [0, 1]): 1 up 1.5 0.5 # off the edge"},
        {"1 up 0.5 -0.1", "taps.txt line 1: bad Y \"-0.1\" (a fraction of the screen in [0, 1]): 1 up 0.5 -0.1"},
        {"1 up 0.5 0.5x", "taps.txt line 1: bad Y \"0.5x\" (a fraction of the screen in [0, 1]): 1 up 0.5 0.5x"},
    };
    for (const Case& c : cases) {
        const InputScript script = ParseInputScript(c.text, "taps.txt");
        EXPECT_FALSE(script.Ok()) << c.text;
        EXPECT_EQ(script.error, c.error);
        EXPECT_TRUE(script.events.empty());
    }
}

// "down" as the first word after the time is a pointer event, while "key down" and "button down"
// are events of their own, so the parser has to choose by the first word and then read a different
// number of words for each kind.
TEST(InputScript, KeysButtonsAndLookLinesSitBesidePointerLines) {
    const InputScript script = ParseInputScript(
        "0 key down W\n"
        "0.1 key up space\n"
        "0.2 button down right\n"
        "0.3 button up left\n"
        "0.4 look 12 -4.5\n"
        "0.5 key down F12\n"
        "0.6 down 0.5 0.5\n",
        "walk.txt");
    ASSERT_TRUE(script.Ok()) << script.error;
    ASSERT_EQ(script.events.size(), 7u);
    EXPECT_EQ(script.events[0].action, ScriptedAction::KeyDown);
    EXPECT_EQ(script.events[0].key, Key::W);
    EXPECT_EQ(script.events[1].action, ScriptedAction::KeyUp);
    // The script spells this key in lower case, although the error text for unknown keys lists it
    // as Space.
    EXPECT_EQ(script.events[1].key, Key::Space);
    EXPECT_EQ(script.events[2].action, ScriptedAction::ButtonDown);
    EXPECT_EQ(script.events[2].button, MouseButton::Right);
    EXPECT_EQ(script.events[3].action, ScriptedAction::ButtonUp);
    EXPECT_EQ(script.events[3].button, MouseButton::Left);
    EXPECT_EQ(script.events[4].action, ScriptedAction::Look);
    // Look events reuse x and y for a movement in pixels, so the [0, 1] range of pointer positions
    // does not apply and negative values are fine.
    EXPECT_EQ(script.events[4].x, 12.0f);
    EXPECT_EQ(script.events[4].y, -4.5f);
    EXPECT_EQ(script.events[5].key, Key::F12);
    EXPECT_EQ(script.events[6].action, ScriptedAction::Down);
}

// A line with the wrong shape gets the expected form of its own kind of event, while a well-formed
// line with a bad word gets that word quoted. "key press W" has the right number of words but
// still counts as the wrong shape.
TEST(InputScript, ABadKeyButtonOrLookLineNamesWhatIsWrong) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 key down", "k.txt line 1: expected SECONDS key down|up KEY: 1 key down"},
        {"1 key press W", "k.txt line 1: expected SECONDS key down|up KEY: 1 key press W"},
        {"1 key down Q2", "k.txt line 1: unknown key \"Q2\" (A..Z, 0..9, Space, Escape, F1.., see --help): 1 key down Q2"},
        {"1 key down F13", "k.txt line 1: unknown key \"F13\" (A..Z, 0..9, Space, Escape, F1.., see --help): 1 key down F13"},
        {"1 button down thumb", "k.txt line 1: unknown button \"thumb\" (expected left, right or middle): 1 button down thumb"},
        {"1 button right", "k.txt line 1: expected SECONDS button down|up left|right|middle: 1 button right"},
        {"1 look 3", "k.txt line 1: expected SECONDS look DX DY: 1 look 3"},
        {"1 look 3 nan", "k.txt line 1: bad DY \"nan\" (pixels): 1 look 3 nan"},
        {"1", "k.txt line 1: expected SECONDS and an event: 1"},
    };
    for (const auto& [text, error] : cases) {
        const InputScript script = ParseInputScript(text, "k.txt");
        EXPECT_EQ(script.error, error) << text;
        EXPECT_TRUE(script.events.empty());
    }
}

// The end of the message is the system's own text for a file that does not exist, so the test
// expects a platform that words it this way.
TEST(InputScript, AMissingFileIsAnError) {
    const InputScript script = LoadInputScript("/nonexistent/taps.txt");
    EXPECT_EQ(script.error, "cannot read input script /nonexistent/taps.txt: cannot open: No such file or directory");
}

// The kind of file has to be checked before reading starts, as reading /dev/zero to its end would
// hang the test.
TEST(InputScript, OnlyRegularFilesAreRead) {
    // /dev/zero never ends and a directory has no text: both are refused at once, by name.
    for (const char* special : {"/dev/zero", "/tmp"}) {
        const InputScript script = LoadInputScript(special);
        EXPECT_EQ(script.error, std::string("cannot read input script ") + special + ": not a regular file");
    }
}

// A script with a bad second line proves that the contents were read, and shows that messages for
// a loaded file use its bare name and not the whole path.
TEST(InputScript, LoadsAFile) {
    const Engine::Testing::TempDirectory scratch("input");
    const std::filesystem::path file = scratch.Path() / "pellwick-taps.txt";
    {
        // The inner block closes the stream, which flushes the text to disk before the script is
        // loaded.
        std::ofstream out(file);
        out << "0.5 down 0.5 0.5\n0.5 up 0.5 zero\n";
    }
    const InputScript script = LoadInputScript(file);
    EXPECT_EQ(script.error, "pellwick-taps.txt line 2: bad Y \"zero\" (a fraction of the screen in [0, 1]): 0.5 up 0.5 zero");
}

/// What the pointer did in each frame of a scripted run.
struct FrameRecord {
    // Time::FrameCount() as read just after the frame's Tick.
    std::uint64_t frame;
    // Pressed and released are true only in the frame of the change; held is the state once all of
    // the frame's events are in.
    bool pressed, held, released;
    Vector2 position;
};

// Runs a script for a number of frames and returns only the frames in which the pointer did
// something. The hooks are raw pointers to locals, so the input and its source must stay alive for
// as long as the runtime ticks.
std::vector<FrameRecord> Play(const char* text, int frames) {
    const InputScript script = ParseInputScript(text, "test");
    EXPECT_TRUE(script.Ok()) << script.error;
    RuntimeSettings settings;  // headless, 1/60 s frames
    Runtime runtime(settings);
    Input input;
    ScriptedInput source(script.events);
    input.SetSource(&source);
    runtime.SetInputHook(&input);
    std::vector<FrameRecord> records;
    for (int i = 0; i < frames; ++i) {
        // The input is read after the Tick, when it still describes the frame that has just run.
        runtime.Tick();
        const PointerState& p = input.Pointer();
        // A pointer held still leaves no record. That lets the callers check the number of
        // records: a press, a move and a release within 70 frames give exactly three.
        if (p.pressed || p.released || p.delta != Vector2(0, 0)) {
            records.push_back({Time::FrameCount(), p.pressed, p.held, p.released, p.position});
        }
    }
    // Fails if the caller asked for too few frames to reach the last event, which would otherwise
    // look like a missing record.
    EXPECT_TRUE(source.Finished());
    return records;
}

// An event never comes early: 0.51 s is later than frame 31's 30/60 s, so it waits for frame 32 at
// 31/60 = 0.517 s. The release at 1 s falls on frame 61, which starts at 60/60 s.
TEST(ScriptedInput, EventsApplyInTheFirstFrameWhoseGameTimeHasReachedThem) {
    // 0.5 s is frame 31 (game time 30/60 s); 0.51 s falls between frames 31 and 32.
    const auto records = Play("0.5 down 0 0\n0.51 move 1 1\n1 up 1 1\n", 70);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].frame, 31u);
    EXPECT_TRUE(records[0].pressed);
    EXPECT_EQ(records[0].position, Vector2(0, 960));  // top left of a 540 x 960 screen, y up
    EXPECT_EQ(records[1].frame, 32u);
    // Script coordinates run from the top left, so (1, 1) is the bottom right: x = 1 * 540 and y =
    // (1 - 1) * 960.
    EXPECT_EQ(records[1].position, Vector2(540, 0));
    EXPECT_TRUE(records[1].held);
    EXPECT_EQ(records[2].frame, 61u);
    EXPECT_TRUE(records[2].released);
}

// Frame 7 starts at 0.1 s, just before both events. A quick tap must not vanish because it starts
// and ends between two frames, so the one record carries both edges, and held is false because the
// release came last.
TEST(ScriptedInput, ADownAndUpDueInOneFrameStillPressAndRelease) {
    const auto records = Play("0.101 down 0.5 0.5\n0.11 up 0.5 0.5\n", 20);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].frame, 8u);  // 7/60 s is the first frame time past both
    EXPECT_TRUE(records[0].pressed);
    EXPECT_TRUE(records[0].released);
    EXPECT_FALSE(records[0].held);
}

// Events are taken in the order of the script's lines and are not sorted by time. The release at
// 0.1 s stands behind the press at 0.5 s, so both happen in frame 31.
TEST(ScriptedInput, ALineWithAnEarlierTimeWaitsForTheLinesBeforeIt) {
    const auto records = Play("0.5 down 0.5 0.5\n0.1 up 0.5 0.5\n", 40);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].frame, 31u);
    EXPECT_TRUE(records[0].pressed && records[0].released);
}

// All three kinds of event go down together at 0.05 s and up together at 0.1 s, so one run can
// check the frame of the change, a frame in between and the frame of the release.
TEST(ScriptedInput, KeysButtonsAndLookReachTheInputInTheirFrames) {
    const InputScript script = ParseInputScript(
        "0 down 0.25 0.5\n0 up 0.25 0.5\n"  // the pointer rests at a quarter of the width
        "0.05 key down Z\n0.05 look 7 -3\n0.05 button down right\n0.05 button down left\n"
        "0.1 key up Z\n0.1 button up right\n0.1 button up left\n",
        "test");
    ASSERT_TRUE(script.Ok()) << script.error;
    Runtime runtime;
    Input input;
    ScriptedInput source(script.events);
    input.SetSource(&source);
    runtime.SetInputHook(&input);
    for (int i = 0; i < 4; ++i) runtime.Tick();  // frame 4 starts at 0.05 s
    EXPECT_TRUE(input.GetKeyDown(Key::Z) && input.GetKey(Key::Z));
    EXPECT_EQ(input.GetAxis(Axis::LookX), 7.0f);
    EXPECT_EQ(input.GetAxis(Axis::LookY), -3.0f);
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));
    // The script never names the middle button, so the events for the other two must not leak into
    // it.
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Middle));
    // The left button is the pointer too, pressed where the pointer was.
    EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    EXPECT_TRUE(input.PointerPressed());
    // A quarter of 540 is 135, and half of 960 is 480. The button line gives no position, so the
    // pointer presses where the earlier tap left it.
    EXPECT_EQ(input.PointerPosition(), Vector2(135, 480));
    // Frame 5 has no events: the one-frame flags and the look movement fall back, while the key
    // and the button stay held.
    runtime.Tick();
    EXPECT_TRUE(input.GetKey(Key::Z) && !input.GetKeyDown(Key::Z));
    EXPECT_EQ(input.GetAxis(Axis::LookX), 0.0f);
    EXPECT_TRUE(input.GetMouseButton(MouseButton::Right) && !input.GetMouseButtonDown(MouseButton::Right));
    for (int i = 0; i < 2; ++i) runtime.Tick();  // frame 7 starts at 0.1 s
    EXPECT_TRUE(input.GetKeyUp(Key::Z));
    EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Right) && !input.GetMouseButton(MouseButton::Right));
    // Lifting the left button also releases the pointer, matching the press above.
    EXPECT_TRUE(input.PointerReleased());
}

}  // namespace
