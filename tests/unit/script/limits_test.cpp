/*
 * Runs small Pascal scripts against the engine's bounds on call depth, string and array length,
 * memory and native stack, and against cancellation, and checks that a script meeting one stops in
 * an orderly way. Most tests hand a source text to RunProgram and read the ProgramRun it returns:
 * first whether the script compiled, then its result and the text it wrote. The scripts do much of
 * the checking themselves, catching an exception by class and printing a word that the C++ side
 * compares. The cancel tests drive ScriptEngine directly, because they need a registered routine
 * and a cancel around or during the run.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "model/cancel_token.h"
#include "platform/thread_stack.h"
#include "script/console.h"
#include "script/script_engine.h"
#include "script/stack_floor.h"
#include "support/sanitizer.h"
#include "unit/script/script_runner.h"

namespace corvane::script {
namespace {

using testing::ProgramRun;
using testing::RunProgram;

// Down has no base case, so both calls hit the depth limit of 50. The first is caught, which shows
// that the script can go on and recurse again; the second is not, so it ends the run and its class
// and line reach the host.
TEST(ScriptLimitsTest, RunawayRecursionRaisesCatchableStackOverflow) {
    ScriptLimits limits;
    limits.maxCallDepth = 50;
    const auto run = RunProgram(R"(
function Down(n: Integer): Integer;
begin
  Result := Down(n + 1);
end;
begin
  try
    Down(0);
  except
    on E: EStackOverflow do WriteLn('caught ', E.ClassName);
  end;
  WriteLn(Down(0));
end.)",
                                limits);
    ASSERT_TRUE(run.compiled);
    EXPECT_EQ(run.output, "caught EStackOverflow\n");
    EXPECT_FALSE(run.result.ok);
    EXPECT_EQ(run.result.exceptionClass, "EStackOverflow");
    EXPECT_EQ(run.result.line, 4);
}

// Each try block goes past a cap by another route, and the run must still end well. The caps are
// set low so that small numbers are enough to cross them.
TEST(ScriptLimitsTest, StringAndArrayCapsRaiseExceptions) {
    ScriptLimits limits;
    limits.maxStringLength = 1000;
    limits.maxArrayLength = 100;
    // The doubling gives 1, 2, 4 up to 512; the next step would be 1024, over 1000, and s keeps
    // its old value. SetLength(g, 11, 10) asks for 110 elements, over 100 although neither
    // dimension is. ReplaceStr starts from 600 characters, which is allowed, but its result would
    // have 1200.
    const auto run = RunProgram(R"(
var s: string; a: array of Integer; g: array of array of Integer; i: Integer;
begin
  s := 'x';
  try
    for i := 1 to 20 do s := s + s;
  except
    on E: EOutOfMemory do WriteLn('string capped at ', Length(s));
  end;
  try
    SetLength(a, 101);
  except
    on E: EOutOfMemory do WriteLn('array capped');
  end;
  try
    s := StringOfChar('y', 5000);
  except
    on E: EOutOfMemory do WriteLn('StringOfChar capped');
  end;
  try
    SetLength(g, 11, 10);
  except
    on E: EOutOfMemory do WriteLn('rows times columns capped');
  end;
  try
    s := ReplaceStr(StringOfChar('a', 600), 'a', 'bb');
  except
    on E: EOutOfMemory do WriteLn('ReplaceStr capped');
  end;
  try
    Write(1:5000);
  except
    on E: EOutOfMemory do WriteLn('width capped');
  end;
  try
    Write(1.5:1:5000);
  except
    on E: EOutOfMemory do WriteLn('decimals capped');
  end;
end.)",
                                limits);
    ASSERT_TRUE(run.compiled);
    EXPECT_TRUE(run.result.ok) << run.result.message;
    EXPECT_EQ(run.output,
              "string capped at 512\narray capped\nStringOfChar capped\n"
              "rows times columns capped\nReplaceStr capped\nwidth capped\ndecimals capped\n");
}

// However a script keeps what it makes (strings, arrays, records, objects, one growing
// string), all of it together stops at the run's bound with an EOutOfMemory the script can
// catch, and what it lets go is room again.
struct MemoryCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // characters that gtest accepts in a name.
    const char* name;
    // Must print the message of the EOutOfMemory it catches, then drop what it kept, allocate once
    // more and print 'again', because all cases share one expected output.
    const char* program;
};

class MemoryBoundTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(MemoryBoundTest, TheRunStopsAtItsBoundAndGoesOn) {
    ScriptLimits limits;
    // 4 shifted left by 20 is 4194304 bytes. The expected message below spells this out as 4 MiB,
    // so the two have to change together.
    limits.maxMemoryBytes = std::size_t{4} << 20;
    const auto run = RunProgram(GetParam().program, limits);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on
    // the empty error list of a program that compiled.
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_TRUE(run.result.ok) << run.result.exceptionClass << ": " << run.result.message;
    EXPECT_EQ(run.output,
              "Out of memory: the script's strings and arrays would take more than 4 MiB\n"
              "again\n");
}

// The programs differ in what fills the memory: a few large strings, many small objects, rows of
// numbers, records, one string or array copies. Before the last allocation each lets go of every
// variable that holds the bulk. In SmallStringsInObjects both head and node must become nil, since
// node can still lead to the whole chain through Next. RecordsWithStrings grows its array to 16,
// 48, 112 and so on, so a single SetLength may also be what meets the bound.
INSTANTIATE_TEST_SUITE_P(Kept, MemoryBoundTest,
                         ::testing::Values(MemoryCase{"PagesInAnArray", R"(
var pages: array of string; n: Integer;
begin
  n := 0;
  try
    while True do begin
      SetLength(pages, n + 1); pages[n] := StringOfChar('p', 20000); Inc(n);
    end;
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  pages := nil;
  SetLength(pages, 10); pages[9] := StringOfChar('p', 20000); WriteLn('again');
end.)"},
                                           MemoryCase{"SmallStringsInObjects", R"(
type TNode = class Next: TNode; Name: string; end;
var head, node: TNode; n: Integer;
begin
  head := nil; n := 0;
  try
    while True do begin
      node := TNode.Create; node.Next := head; node.Name := 'node ' + IntToStr(n);
      head := node; Inc(n);
    end;
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  head := nil; node := nil;
  node := TNode.Create; node.Name := 'one ' + IntToStr(n); WriteLn('again');
end.)"},
                                           MemoryCase{"RowsOfNumbers", R"(
var rows: array of array of Integer; n: Integer;
begin
  n := 0;
  try
    while True do begin
      SetLength(rows, n + 1); SetLength(rows[n], 5000); Inc(n);
    end;
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  rows := nil;
  SetLength(rows, 2, 5000); WriteLn('again');
end.)"},
                                           MemoryCase{"RecordsWithStrings", R"(
type TLine = record Key, Value: string; end;
var lines: array of TLine; n: Integer;
begin
  n := 0;
  try
    while True do begin
      if n = Length(lines) then SetLength(lines, 2 * n + 16);
      lines[n].Key := 'k' + IntToStr(n);
      lines[n].Value := StringOfChar('v', 100); Inc(n);
    end;
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  lines := nil;
  SetLength(lines, 100); WriteLn('again');
end.)"},
                                           MemoryCase{"OneGrowingString", R"(
var s: string;
begin
  s := 'x';
  try
    while True do s := s + 'some text of a page ';
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  s := '';
  s := StringOfChar('y', 100000); WriteLn('again');
end.)"},
                                           MemoryCase{"CopiesOfAnArray", R"(
var a: array of Integer; copies: array of array of Integer; n: Integer;
begin
  SetLength(a, 10000); n := 0;
  try
    while True do begin
      SetLength(copies, n + 1); copies[n] := Copy(a, 0, Length(a)); Inc(n);
    end;
  except on E: EOutOfMemory do WriteLn(E.Message); end;
  copies := nil;
  SetLength(copies, 1); copies[0] := Copy(a, 0, 10); WriteLn('again');
end.)"}),
                         [](const ::testing::TestParamInfo<MemoryCase>& param) {
                             return param.param.name;
                         });

// The default bound holds a script that keeps every page it fetched, and the process stays
// near it: the pages are counted, not just the array that holds them.
TEST(ScriptLimitsTest, KeepingEveryPageStopsAtTheDefaultBound) {
    const std::filesystem::path dir = testing::GoldenDir();
    // No limits are passed here, so the defaults apply.
    const auto run = RunProgram(testing::ReadFile(dir / "memory_bound.pas"));
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_EQ(run.output, testing::ReadFile(dir / "memory_bound.out"));
    if (corvane::testing::kAddressSanitizer) {
        return;  // its quarantine keeps freed pages resident
    }
    // ru_maxrss is the highest resident size of the whole process so far, so tests that ran
    // earlier in it count too. Linux gives it in KiB, which makes the bound 768 MiB.
    rusage usage{};
    ASSERT_EQ(getrusage(RUSAGE_SELF, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 768L * 1024) << "peak resident KiB";
}

// A width that Format takes from its arguments is bounded like one written in the format.
TEST(ScriptLimitsTest, FormatWidthFromAnArgumentIsBounded) {
    // The star takes the width from the argument list before the value: 5 and 42 give three spaces
    // and 42. The second call asks for the largest 32-bit width and must be refused with
    // EConvertError, so Length is not reached.
    const auto run = RunProgram(R"(
uses SysUtils;
begin
  WriteLn(Format('[%*d]', [5, 42]));
  try
    WriteLn(Length(Format('%*d', [2147483647, 1])));
  except
    on E: EConvertError do WriteLn('refused');
  end;
end.)");
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_TRUE(run.result.ok) << run.result.message;
    EXPECT_EQ(run.output, "[   42]\nrefused\n");
}

// Scripts on a thread with a 1 MiB stack, the default stack of a Windows thread: recursion
// whose every level takes much of the native stack (a long expression, nested blocks,
// property getters) ends with a catchable EStackOverflow before the call-depth limit.
class NativeStackTest : public ::testing::TestWithParam<const char*> {};

TEST_P(NativeStackTest, DeepRecursionOnASmallStackEndsInStackOverflow) {
    ProgramRun run;
    // The lambda fills run on the other thread, and the checks below read it here, so they rely on
    // the script having finished when this call returns.
    RunOnThreadWithStack(std::size_t{1} << 20, [&] { run = RunProgram(GetParam()); });
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_TRUE(run.result.ok) << run.result.exceptionClass << ": " << run.result.message;
    EXPECT_EQ(run.output, "caught EStackOverflow\n");
}

// Returns text joined to itself the given number of times, or an empty string when times is zero
// or less.
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int k = 0; k < times; ++k) {
        out += text;
    }
    return out;
}

// Each level of F has to work through 80 nested minuses before it calls itself, so one script call
// costs many native frames. A depth of 100000 is far more than a 1 MiB stack can hold at that
// price.
const std::string kUnaryMinuses = R"(
function F(n: Integer): Integer;
begin
  if n <= 0 then Result := 0 else Result := )" +
                                  Repeat("-", 80) + R"(F(n - 1);
end;
begin
  try F(100000); except on E: EStackOverflow do WriteLn('caught ', E.ClassName); end;
end.)";

// The same recursion, but here the native stack is used up by 40 nested blocks around the call
// instead of by an expression.
const std::string kNestedBlocks = R"(
function F(n: Integer): Integer;
begin
  )" + Repeat("begin ", 40) + "if n <= 0 then Result := 0 else Result := F(n - 1);" +
                                  Repeat(" end;", 40) + R"(
end;
begin
  try F(100000); except on E: EStackOverflow do WriteLn('caught ', E.ClassName); end;
end.)";

// Reading Depth calls GetDepth, which reads Depth again, so this recursion has no written call and
// no end of its own.
const std::string kGetters = R"(
type
  TNode = class
    function GetDepth: Integer;
    property Depth: Integer read GetDepth;
  end;
var node: TNode;
function TNode.GetDepth: Integer;
begin
  Result := )" + Repeat("-", 60) +
                             R"(node.Depth;
end;
begin
  node := TNode.Create;
  try WriteLn(node.Depth); except on E: EStackOverflow do WriteLn('caught ', E.ClassName); end;
end.)";

// The parameters are bare pointers into the strings above, which therefore have to stay unchanged
// and alive for the whole program.
INSTANTIATE_TEST_SUITE_P(Programs, NativeStackTest,
                         ::testing::Values(kUnaryMinuses.c_str(), kNestedBlocks.c_str(),
                                           kGetters.c_str()));

// Compiling needs the native stack too: nesting deeper than the stack allows is a compile
// error, however little stack the thread has.
TEST(ScriptLimitsTest, NestingDeeperThanTheStackAllowsIsACompileError) {
    const std::string source = "var x: Integer;\nbegin\n  " + Repeat("begin ", 190) + "x := 1;" +
                               Repeat(" end;", 190) + "\nend.";
    ProgramRun run;
    // The thread gets only 32 KiB more than kStackReserve, so 190 nested blocks exhaust the room
    // while the source is still being compiled.
    RunOnThreadWithStack(kStackReserve + (std::size_t{32} << 10),
                         [&] { run = RunProgram(source); });
    ASSERT_FALSE(run.compiled);
    // Guards the front() below, which must not be called on an empty list.
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.front().message, "nesting too deep");
}

// Objects are let go one after another, not recursively: a long list does not overflow
// the native stack when its head goes.
TEST(ScriptLimitsTest, LongListsOfObjectsAreLetGoOnASmallStack) {
    ProgramRun run;
    RunOnThreadWithStack(std::size_t{1} << 20, [&] {
        // The list is built inside a function so that its local node is gone afterwards and head
        // is the only reference left. With a global node, setting head to nil would release
        // nothing. The second list of 50000 is still held at the end, so the teardown of the run
        // has to cope with it as well.
        run = RunProgram(R"(
type TNode = class Next: TNode; end;
var head: TNode;
function LongList: TNode;
var node: TNode; i: Integer;
begin
  Result := nil;
  for i := 1 to 50000 do
  begin
    node := TNode.Create;
    node.Next := Result;
    Result := node;
  end;
end;
begin
  head := LongList;
  head := nil;
  WriteLn('let go');
  head := LongList;  { and this one when the run ends }
end.)");
    });
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_TRUE(run.result.ok) << run.result.message;
    EXPECT_EQ(run.output, "let go\n");
}

TEST(ScriptLimitsTest, EngineErrorsBecomeCatchableExceptions) {
    // Each failure must arrive as its own exception class and leave the script able to run the
    // next line. After Free, t still refers to the object, and a call through it must raise
    // EAccessViolation just as a call on nil does.
    const auto run = RunProgram(R"(
uses SysUtils;
type TThing = class procedure Go; end;
procedure TThing.Go; begin end;
var t: TThing; a: array of Integer; z: Integer;
begin
  t := nil;
  try t.Go; except on E: EAccessViolation do WriteLn('nil call'); end;
  try WriteLn(a[0]); except on E: ERangeError do WriteLn('empty array'); end;
  z := 0;
  try WriteLn(1 div z); except on E: EDivByZero do WriteLn('div'); end;
  try WriteLn(StrToInt('x')); except on E: EConvertError do WriteLn('convert'); end;
  t := TThing.Create;
  t.Free;
  try t.Go; except on E: EAccessViolation do WriteLn('freed'); end;
end.)");
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_TRUE(run.result.ok) << run.result.message;
    EXPECT_EQ(run.output, "nil call\nempty array\ndiv\nconvert\nfreed\n");
}

// Objects that refer to each other are dropped with the run (the leak checker of the
// sanitizer build sees it otherwise).
TEST(ScriptLimitsTest, ObjectCyclesDoNotOutliveTheRun) {
    // Every pass overwrites a and b, so the earlier pairs are held only by each other, while the
    // last pair is still in variables when the run ends. Following Next twice leads from a back to
    // a, which is why its name is printed.
    const auto run = RunProgram(R"(
type TNode = class Next: TNode; Name: string; end;
var a, b: TNode; i: Integer;
begin
  for i := 1 to 10 do
  begin
    a := TNode.Create;
    b := TNode.Create;
    a.Next := b;
    b.Next := a;
    a.Name := 'node';
  end;
  WriteLn(a.Next.Next.Name);
end.)");
    ASSERT_TRUE(run.compiled) << run.errors.front().message;
    EXPECT_EQ(run.output, "node\n");
}

// The host cancels from another thread: a busy loop and a long Sleep both stop promptly.
class ScriptCancelTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ScriptCancelTest, CancelFromAnotherThreadStopsTheScript) {
    ScriptEngine engine;
    std::string error;
    // Set on the runner thread and polled on this one, hence atomic.
    std::atomic<bool> started{false};
    ASSERT_TRUE(engine.RegisterRoutine(
        "procedure Started;", [&started](HostCall&) { started = true; }, &error));
    std::vector<std::string> seen;
    engine.SetExceptionHandler(
        [&seen](const std::string& cls, const std::string&) { seen.push_back(cls); });
    engine.AddModule("m", GetParam());
    ASSERT_TRUE(engine.Compile()) << engine.Errors().front().message;
    RunResult result;
    std::thread runner([&] { result = engine.Run(); });
    // Waits until the script is really running, so that the cancel lands in the middle of its loop
    // or Sleep and not before the run. The wait ends only through Started, so every program in the
    // suite has to call it.
    while (!started) {
        std::this_thread::yield();
    }
    engine.Cancel();
    // After the join, result and seen can be read here without a lock.
    runner.join();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    // The handler must hear of the cancel exactly once, also for the programs whose own except
    // blocks swallow ordinary exceptions.
    EXPECT_EQ(seen, std::vector<std::string>{"EScriptCancelled"});
}

// The host's token reaches the script however early it was cancelled: before the program was
// compiled or between compiling and running, the script stops before its first statement, and
// the engine's own Cancel() is the host's token's cancel.
TEST(ScriptCancelTokenTest, ATokenCancelledBeforeTheRunStopsTheFirstStatement) {
    enum class When { BeforeCompile, BeforeRun, ThroughTheEngine };
    for (const When when : {When::BeforeCompile, When::BeforeRun, When::ThroughTheEngine}) {
        SCOPED_TRACE(static_cast<int>(when));
        ScriptEngine engine;
        auto token = std::make_shared<CancelToken>();
        engine.SetCancelToken(token);
        std::string error;
        // A plain int is enough, since Run is called on this thread.
        int started = 0;
        ASSERT_TRUE(engine.RegisterRoutine(
            "procedure Started;", [&started](HostCall&) { ++started; }, &error));
        engine.AddModule("m", "begin Started; Started; end.");
        if (when == When::BeforeCompile) {
            token->Cancel();
        }
        // Compiling must succeed even with a token that is already cancelled; only the run reacts
        // to it.
        ASSERT_TRUE(engine.Compile()) << engine.Errors().front().message;
        if (when == When::BeforeRun) {
            token->Cancel();
        } else if (when == When::ThroughTheEngine) {
            engine.Cancel();
            // Shows that the engine cancels the shared token itself and not a flag of its own.
            EXPECT_TRUE(token->Cancelled());
        }
        const RunResult result = engine.Run();
        EXPECT_TRUE(result.cancelled);
        EXPECT_EQ(result.exceptionClass, "EScriptCancelled");
        EXPECT_EQ(started, 0);
    }
}

// The last two programs loop around a bare except, which a cancel has to get through. In the last
// one, P recurses without end and its overflow is swallowed again and again, so the cancel may
// arrive at any depth or while the calls unwind.
INSTANTIATE_TEST_SUITE_P(
    Loops, ScriptCancelTest,
    ::testing::Values("var i: Integer; begin Started; i := 0; while True do Inc(i); end.",
                      "begin Started; Sleep(100000000); end.",
                      "begin Started; while True do try Sleep(1); except end; end.",
                      "procedure P; begin P; end; begin Started; repeat try P; except end; "
                      "until False; end."));

}  // namespace
}  // namespace corvane::script
