/*
 * Tests a list of signed 64-bit integers, each with an attached object pointer, that can keep
 * itself sorted and tell listeners about changes. The first tests cover adding, searching,
 * inserting, deleting and capacity; the next ones notifications and sorting. The last group saves
 * and loads the binary form through streams and files, including damaged data and names taken by a
 * link or a FIFO. Errors are told apart by kind: misuse of the list against failure of a stream.
 */
#include "settings/int_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/bounded_fifo.h"
#include "support/temp_dir.h"

namespace corvane {
namespace {

std::vector<std::int64_t> Values(const TIntList& list) {
    std::vector<std::int64_t> values;
    values.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i) {
        values.push_back(list.Items(i));
    }
    return values;
}

// Goes through Add, so on a sorted list the values are reordered and the duplicates rule applies.
void Fill(TIntList& list, const std::vector<std::int64_t>& values) {
    for (const std::int64_t value : values) {
        list.Add(value);
    }
}

// Returns the message of a list error. A stream error gives a fixed text instead, so an error of
// the wrong kind fails the comparison even if its message would match. Other exceptions pass
// through and fail the test.
template <typename Action>
std::string ErrorText(Action action) {
    try {
        action();
    } catch (const IntListError& error) {
        return error.Kind() == IntListErrorKind::List ? error.what() : "a stream error";
    }
    return "no error";
}

// True when the action failed with a stream error, the kind a caller of Load/Save handles.
template <typename Action>
bool FailsAsStream(Action action) {
    try {
        action();
    } catch (const IntListError& error) {
        return error.Kind() == IntListErrorKind::Stream;
    }
    return false;
}

// Records the notifications together with the count each listener saw.
struct NotificationLog {
    std::vector<std::string> events;
    // The callbacks keep a pointer to this log, so it must exist whenever the list changes. In the
    // tests below the log is declared after the list and is destroyed first, which works because
    // destroying a list sends nothing. The count in each event shows whether the listener ran
    // before or after the change.
    void Attach(TIntList& list) {
        list.OnChanging(
            [this](TIntList& l) { events.push_back("changing " + std::to_string(l.Count())); });
        list.OnChange(
            [this](TIntList& l) { events.push_back("changed " + std::to_string(l.Count())); });
    }
};

// Add returns the index of the new entry, and IndexOf gives the first of several equal values.
TEST(TIntList, UnsortedAddAppendsAndKeepsDuplicates) {
    TIntList list;
    EXPECT_EQ(list.Add(5), 0);
    EXPECT_EQ(list.Add(-3), 1);
    EXPECT_EQ(list.Add(5), 2);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{5, -3, 5}));
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(-3), 1);
    EXPECT_EQ(list.IndexOf(7), -1);
}

TEST(TIntList, SortedAddAppliesDuplicatesRule) {
    TIntList ignore;
    ignore.Sorted(true);
    Fill(ignore, {9, 7, 8});
    // Ignoring is the rule when none has been set: Add returns the index of the entry already
    // there, and the count stays at three.
    EXPECT_EQ(ignore.Add(7), 0);
    EXPECT_EQ(ignore.Count(), 3);
    EXPECT_EQ(Values(ignore), (std::vector<std::int64_t>{7, 8, 9}));

    TIntList error;
    error.Sorted(true);
    error.Duplicates(TDuplicates::dupError);
    error.Add(7);
    // Messages are compared letter for letter, so their wording is part of what these tests fix.
    EXPECT_EQ(ErrorText([&] { error.Add(7); }), "Cannot add integer because if already exists");
    EXPECT_EQ(error.Count(), 1);

    // dupAccept puts the new entry before the equal ones; tell them apart by their objects.
    TIntList accept;
    accept.Sorted(true);
    accept.Duplicates(TDuplicates::dupAccept);
    int first = 0;
    int second = 0;
    accept.Add(1);
    accept.AddObject(7, &first);
    accept.Add(9);
    EXPECT_EQ(accept.AddObject(7, &second), 1);
    EXPECT_EQ(Values(accept), (std::vector<std::int64_t>{1, 7, 7, 9}));
    EXPECT_EQ(accept.Objects(1), &second);
    EXPECT_EQ(accept.Objects(2), &first);
}

TEST(TIntList, AddObjectOnIgnoredDuplicateSetsTheExistingEntrysObject) {
    TIntList list;
    list.Sorted(true);
    int marker = 0;
    list.Add(4);
    // The value is not added again, but its object still goes to the entry that holds it, so the
    // pointer is not lost.
    EXPECT_EQ(list.AddObject(4, &marker), 0);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Objects(0), &marker);
}

TEST(TIntList, FindGivesPositionOfFirstValueNotLess) {
    struct Case {
        std::vector<std::int64_t> values;
        TDuplicates duplicates;
        std::int64_t search;
        bool found;
        int index;
    };
    // When the value is absent, index is the place where it would be inserted: 4 goes before the 5
    // in {1, 3, 5}, at 2, and 6 goes at the end, at 3. Among equal values it is the first one. The
    // 64-bit extremes would break a comparison made by subtraction, since the difference
    // overflows.
    const Case cases[] = {
        {{1, 3, 5}, TDuplicates::dupIgnore, 4, false, 2},
        {{1, 3, 5}, TDuplicates::dupIgnore, 3, true, 1},
        {{1, 3, 5}, TDuplicates::dupIgnore, 0, false, 0},
        {{1, 3, 5}, TDuplicates::dupIgnore, 6, false, 3},
        {{1, 3, 5}, TDuplicates::dupIgnore, 1, true, 0},
        {{1, 3, 5}, TDuplicates::dupIgnore, 5, true, 2},
        {{}, TDuplicates::dupIgnore, 1, false, 0},
        {{INT64_MIN, 0, INT64_MAX}, TDuplicates::dupIgnore, INT64_MAX, true, 2},
        {{INT64_MIN, 0, INT64_MAX}, TDuplicates::dupIgnore, INT64_MIN, true, 0},
        {{2, 2, 2, 2, 2, 3}, TDuplicates::dupAccept, 2, true, 0},
        {{1, 2, 2, 2, 2, 3}, TDuplicates::dupAccept, 2, true, 1},
    };
    for (const auto& c : cases) {
        TIntList list;
        list.Duplicates(c.duplicates);
        Fill(list, c.values);
        // Sorting is switched on after filling, so the existing entries are ordered here and the
        // repeated ones remain.
        list.Sorted(true);
        int index = -1;
        EXPECT_EQ(list.Find(c.search, index), c.found) << c.search;
        EXPECT_EQ(index, c.index) << c.search;
    }
}

TEST(TIntList, IndexOfOnSortedListUsesTheSearch) {
    TIntList list;
    Fill(list, {30, 10, 20});
    list.Sorted(true);
    EXPECT_EQ(list.IndexOf(20), 1);
    // 25 would be inserted at 2, but IndexOf must report -1 and not that position.
    EXPECT_EQ(list.IndexOf(25), -1);
}

TEST(TIntList, InsertPositions) {
    TIntList list;
    Fill(list, {1, 2});
    list.Insert(0, 0);
    // An index equal to the count is valid and appends; one more is an error. With 0 in front and
    // 3 at the end the list is {0, 1, 2, 3}, and 9 then goes in before the 2.
    list.Insert(list.Count(), 3);
    list.Insert(2, 9);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{0, 1, 9, 2, 3}));
    EXPECT_EQ(ErrorText([&] { list.Insert(list.Count() + 1, 4); }), "List index Error");
    EXPECT_EQ(ErrorText([&] { list.Insert(-1, 4); }), "List index Error");
    EXPECT_EQ(list.Count(), 5);

    list.Sorted(true);
    // A sorted list refuses every explicit position, even a valid one, because the caller could
    // break the order.
    EXPECT_EQ(ErrorText([&] { list.Insert(0, 4); }), "Cannont insert to sorted list");
}

TEST(TIntList, IndexErrors) {
    TIntList list;
    Fill(list, {1, 2});
    // With two entries the valid indexes are 0 and 1. Exchange is tried with a bad index on either
    // side, as both need checking.
    const struct {
        const char* name;
        std::function<void()> action;
    } cases[] = {
        {"Items -1", [&] { (void)list.Items(-1); }},
        {"Items Count", [&] { (void)list.Items(2); }},
        {"Objects get", [&] { (void)list.Objects(2); }},
        {"Objects set", [&] { list.Objects(-1, nullptr); }},
        {"Delete", [&] { list.Delete(2); }},
        {"Exchange first", [&] { list.Exchange(2, 0); }},
        {"Exchange second", [&] { list.Exchange(0, -1); }},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorText(c.action), "List index Error") << c.name;
    }
    // The refused calls left the entries as they were.
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{1, 2}));
}

TEST(TIntList, DeleteMovesLaterEntriesDownAndKeepsCapacity) {
    TIntList list;
    int a = 0;
    int b = 0;
    list.AddObject(1, &a);
    list.Add(2);
    list.AddObject(3, &b);
    // Taken before the delete, to show that deleting gives no memory back.
    const int capacity = list.Capacity();
    list.Delete(1);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(list.Objects(0), &a);
    EXPECT_EQ(list.Objects(1), &b);
    EXPECT_EQ(list.Capacity(), capacity);
    // A slot freed by a delete carries nothing over to the next insert.
    list.Add(4);
    EXPECT_EQ(list.Objects(2), nullptr);
}

TEST(TIntList, ExchangeSwapsWholeEntries) {
    TIntList list;
    int a = 0;
    int b = 0;
    // The value needs more than 32 bits, so a swap that moves half of it would show.
    list.AddObject(5000000000LL, &a);
    list.AddObject(-1, &b);
    list.Exchange(0, 1);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{-1, 5000000000LL}));
    EXPECT_EQ(list.Objects(0), &b);
    EXPECT_EQ(list.Objects(1), &a);
}

TEST(TIntList, CapacityGrowsInSteps) {
    TIntList list;
    std::vector<int> capacities;
    for (int i = 0; i < 100; ++i) {
        list.Add(i);
        if (capacities.empty() || capacities.back() != list.Capacity()) {
            capacities.push_back(list.Capacity());
        }
    }
    // Growth is by 4 at first, then by 16 from 12 up to 76, then by a quarter of the current
    // capacity rounded down: 76 + 19 = 95 and 95 + 23 = 118.
    EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));
    list.Clear();
    // Unlike Delete, Clear releases the storage.
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(TIntList, NotifiesAroundEachChange) {
    TIntList list;
    NotificationLog log;
    log.Attach(list);
    int marker = 0;
    list.Add(2);
    list.Insert(0, 1);
    list.Objects(0, &marker);
    list.Exchange(0, 1);
    list.Sort();
    list.Delete(0);
    list.Clear();
    list.Clear();  // empty: nothing to tell
    // Every change sends one pair. The first event carries the count before the change and the
    // second the count after it, so they differ for Add, Insert, Delete and Clear and match for
    // the calls that only rearrange or relabel entries.
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "changing 0", "changed 1",  // Add
                              "changing 1", "changed 2",  // Insert
                              "changing 2", "changed 2",  // Objects
                              "changing 2", "changed 2",  // Exchange
                              "changing 2", "changed 2",  // Sort
                              "changing 2", "changed 1",  // Delete
                              "changing 1", "changed 0",  // Clear
                          }));
}

TEST(TIntList, NoNotificationWhenNothingChanges) {
    TIntList list;
    NotificationLog log;
    list.Add(1);
    // Attached after the first Add, so that call is not in the log.
    log.Attach(list);
    list.Sort();  // one entry
    list.Sorted(true);
    list.Sorted(true);
    list.Sort();  // sorted lists are kept in order already
    list.Add(1);  // ignored duplicate
    EXPECT_TRUE(log.events.empty());
}

TEST(TIntList, DestroySendsNoNotification) {
    int notifications = 0;
    {
        // The inner scope destroys the list while the counter is still alive. The listeners are
        // set after the Add, so any count would come from the destructor.
        TIntList list;
        list.Add(1);
        list.OnChanging([&](TIntList&) { ++notifications; });
        list.OnChange([&](TIntList&) { ++notifications; });
    }
    EXPECT_EQ(notifications, 0);
}

TEST(TIntList, SortOrdersSigned64BitValues) {
    // A fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(12345);
    std::vector<std::int64_t> values = {INT64_MAX,    INT64_MIN,    0, -1, 1,
                                        5000000000LL, -5000000000LL};
    for (int i = 0; i < 500; ++i) {
        // Many repeats: equal values are where a partition scheme goes wrong.
        values.push_back(static_cast<std::int64_t>(random() % 50) - 25);
        values.push_back(static_cast<std::int64_t>(random()));
    }
    TIntList list;
    Fill(list, values);
    list.Sort();
    std::sort(values.begin(), values.end());
    EXPECT_EQ(Values(list), values);
    // Sort orders the entries once and does not switch on sorted mode, so later additions are
    // still appended.
    EXPECT_FALSE(list.Sorted());
}

TEST(TIntList, CustomSortUsesTheGivenOrder) {
    TIntList list;
    Fill(list, {3, 1, 4, 1, 5, 9, 2, 6});
    // The comparison receives indexes, not values. It answers 1 when the first value is smaller,
    // which places that one later and gives descending order.
    list.CustomSort([](TIntList& l, int a, int b) {
        return l.Items(a) < l.Items(b) ? 1 : (l.Items(a) > l.Items(b) ? -1 : 0);
    });
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{9, 6, 5, 4, 3, 2, 1, 1}));
}

TEST(TIntList, ContradictoryComparisonStopsWithAnErrorInsteadOfRunningOff) {
    TIntList list;
    Fill(list, {3, 1, 2});
    // A constant answer never lets a partition scan stop by itself, so the index check has to end
    // it. The two answers push the scan in opposite directions. The callback touches no entry, so
    // the error can come only from the sort.
    EXPECT_EQ(ErrorText([&] { list.CustomSort([](TIntList&, int, int) { return -1; }); }),
              "List index Error");
    EXPECT_EQ(ErrorText([&] { list.CustomSort([](TIntList&, int, int) { return 1; }); }),
              "List index Error");
}

TEST(TIntList, SortedSwitch) {
    TIntList list;
    Fill(list, {3, 1, 2});
    list.Sorted(true);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{1, 2, 3}));
    // In sorted mode Add finds the place itself, so 0 goes to the front.
    list.Add(0);
    EXPECT_EQ(list.Items(0), 0);
    list.Sorted(false);
    // Switching sorted mode off keeps the current order, and additions are appended again, so -5
    // ends up last.
    list.Add(-5);
    EXPECT_EQ(Values(list), (std::vector<std::int64_t>{0, 1, 2, 3, -5}));
}

// Takes ints so that bytes above 0x7F need no cast at the call. Appending one char at a time keeps
// zero bytes, at which a C string would end.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string text;
    for (const int b : bytes) {
        text += static_cast<char>(b);
    }
    return text;
}

TEST(TIntList, SavesLittleEndianCountAndValues) {
    TIntList list;
    Fill(list, {1, -2});
    std::ostringstream stream;
    list.SaveToStream(stream);
    // The count takes four bytes and each value eight, so two entries make 20 bytes. -2 is stored
    // in two's complement, lowest byte FE first. An empty list is the count alone.
    EXPECT_EQ(stream.str(), Bytes({2,    0,    0,    0,                          //
                                   1,    0,    0,    0,    0,    0,    0,    0,  //
                                   0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));

    TIntList empty;
    std::ostringstream emptyStream;
    empty.SaveToStream(emptyStream);
    EXPECT_EQ(emptyStream.str(), Bytes({0, 0, 0, 0}));
}

TEST(TIntList, LoadReplacesEntriesAndAddsEachValue) {
    TIntList source;
    Fill(source, {5, INT64_MIN, 5, INT64_MAX, -2});
    std::stringstream stream;
    source.SaveToStream(stream);

    TIntList plain;
    // An entry that must be gone after loading, since a load replaces and does not append.
    Fill(plain, {42});
    plain.LoadFromStream(stream);
    EXPECT_EQ(Values(plain), Values(source));

    // A sorted list sorts while loading and drops the duplicate.
    TIntList sorted;
    sorted.Sorted(true);
    // The first stream has been read to its end, so the same bytes are given again in a new one.
    std::istringstream again(stream.str());
    sorted.LoadFromStream(again);
    EXPECT_EQ(Values(sorted), (std::vector<std::int64_t>{INT64_MIN, -2, 5, INT64_MAX}));
}

TEST(TIntList, LoadOfDamagedStream) {
    struct Case {
        const char* name;
        std::string bytes;
        bool fails;
    };
    // The huge count claims 2147483647 values but brings one; it must end as a stream error, not
    // as a failed allocation for the claimed size, which the helper would not catch. A count of -1
    // is read as no values, and the byte after it stays unread.
    const Case cases[] = {
        {"empty stream", "", true},
        {"count cut short", Bytes({1, 0, 0}), true},
        {"value cut short", Bytes({1, 0, 0, 0, 7, 0, 0, 0}), true},
        {"second value missing", Bytes({2, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}), true},
        {"huge count, few bytes", Bytes({0xFF, 0xFF, 0xFF, 0x7F, 7, 0, 0, 0, 0, 0, 0, 0}), true},
        {"negative count holds nothing", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 7}), false},
        {"zero count", Bytes({0, 0, 0, 0}), false},
    };
    for (const auto& c : cases) {
        TIntList list;
        // Old entries, so that a load that fails halfway can be seen to drop them along with the
        // values already read.
        Fill(list, {1, 2, 3});
        std::istringstream stream(c.bytes);
        const bool failed = FailsAsStream([&] { list.LoadFromStream(stream); });
        EXPECT_EQ(failed, c.fails) << c.name;
        // Either way no value was made up and nothing of the old list survives.
        EXPECT_EQ(list.Count(), 0) << c.name;
    }
}

TEST(TIntList, FileRoundTrip) {
    testing::TempDir dir;
    TIntList source;
    // The last value is 2^40, which is lost if a part of the path works in 32 bits.
    Fill(source, {7, -7, 1LL << 40});
    source.SaveToFile(dir / "list.bin");
    TIntList loaded;
    loaded.LoadFromFile(dir / "list.bin");
    EXPECT_EQ(Values(loaded), Values(source));

    // Saving again overwrites rather than appends.
    TIntList shorter;
    shorter.Add(1);
    shorter.SaveToFile(dir / "list.bin");
    // A count of 4 bytes and one value of 8; the file had 28 bytes before.
    EXPECT_EQ(std::filesystem::file_size(dir / "list.bin"), 12U);

    EXPECT_TRUE(FailsAsStream([&] { loaded.LoadFromFile(dir / "missing.bin"); }));
    EXPECT_TRUE(FailsAsStream([&] { source.SaveToFile(dir / "no-folder" / "list.bin"); }));
}

// A link at the name is replaced, never written through; a link or a FIFO is never read
// (nor waited on).
TEST(TIntList, FilesAreNeverReachedThroughALinkOrAFifo) {
    namespace fs = std::filesystem;
    testing::TempDir dir;
    const fs::path outside = dir / "outside.bin";
    const fs::path list = dir / "list.bin";
    TIntList source;
    Fill(source, {7, -7});
    source.SaveToFile(outside);
    // Two values make 20 bytes and the later single one makes 12, so the size alone shows whether
    // the outside file was written.
    const std::uintmax_t outsideSize = fs::file_size(outside);

    fs::create_symlink(outside, list);
    TIntList loaded;
    // The link leads to a well-formed list, so the failure comes from the link and not from the
    // data.
    EXPECT_TRUE(FailsAsStream([&] { loaded.LoadFromFile(list); }));
    TIntList one;
    one.Add(1);
    one.SaveToFile(list);
    EXPECT_FALSE(fs::is_symlink(list));
    EXPECT_EQ(fs::file_size(list), 12U);
    EXPECT_EQ(fs::file_size(outside), outsideSize);

    // The name must be free before a FIFO can be made there.
    fs::remove(list);
    ASSERT_TRUE(testing::MakeFifo(list));
    EXPECT_TRUE(testing::FinishesWithoutWaitingOn(
        list, [&] { EXPECT_TRUE(FailsAsStream([&] { loaded.LoadFromFile(list); })); }));
    EXPECT_TRUE(testing::FinishesWithoutWaitingOn(list, [&] { one.SaveToFile(list); }));
    // A size of 12 means a regular file has taken the place of the FIFO.
    EXPECT_EQ(fs::file_size(list), 12U);
}

}  // namespace
}  // namespace corvane
