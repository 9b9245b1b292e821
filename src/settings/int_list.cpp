/*
 * Implements a growable array of 64-bit integers, each paired with an object pointer, that can
 * stay sorted and be stored as little-endian binary. Additions meet in InsertItem, which calls
 * Changing, grows the array when it is full, shifts the tail and calls Changed. Sorted mode rests
 * on the binary search in Find, so Add takes its position from there and Insert refuses to work.
 * Loading goes through Add as well, so the sort order and the duplicate policy apply to stored
 * values too. Bad indexes, refused inserts and stream failures all surface as IntListError.
 */
#include "settings/int_list.h"

#include <algorithm>
#include <array>
#include <climits>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "platform/regular_file.h"
#include "text/path_text.h"
#include "text/text_format.h"

namespace corvane {
namespace {

constexpr const char* kDuplicateText = "Cannot add integer because if already exists";
constexpr const char* kSortedInsertText = "Cannont insert to sorted list";
constexpr const char* kIndexText = "List index Error";
constexpr const char* kReadErrorText = "Stream read error";
constexpr const char* kWriteErrorText = "Stream write error";

// Shifting makes the output independent of the host's byte order: 300 in 4 bytes becomes 2C 01 00
// 00. The buffer limits bytes to 8.
void PutLittleEndian(std::ostream& stream, std::uint64_t value, int bytes) {
    std::array<char, 8> buffer{};
    for (int i = 0; i < bytes; ++i) {
        buffer[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    stream.write(buffer.data(), bytes);
}

// Returns false on a short read and leaves value untouched. Bytes are folded in from the last to
// the first, so 2C 01 00 00 gives 0x12C, which is 300.
bool GetLittleEndian(std::istream& stream, int bytes, std::uint64_t& value) {
    std::array<char, 8> buffer{};
    stream.read(buffer.data(), bytes);
    if (stream.gcount() != bytes) {
        return false;
    }
    value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        // Without the unsigned cast, a byte of 0x80 or more could sign-extend and overwrite the
        // higher bits already collected.
        value = (value << 8) | static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
    }
    return true;
}

}  // namespace

TIntList::~TIntList() {
    // Listeners must not hear about a list that is going away.
    FOnChange = nullptr;
    FOnChanging = nullptr;
    FCount = 0;
    FCapacity = 0;
    FList.reset();
}

void TIntList::Changed() {
    if (FUpDateCount == 0 && FOnChange) {
        FOnChange(*this);
    }
}

void TIntList::Changing() {
    if (FUpDateCount == 0 && FOnChanging) {
        FOnChanging(*this);
    }
}

int TIntList::Add(std::int64_t S) {
    // An unsorted list appends here and never looks at FDuplicates; a sorted one lets Find replace
    // the index with the insertion point.
    int index = FCount;
    if (FSorted) {
        if (Find(S, index)) {
            switch (FDuplicates) {
                case TDuplicates::dupIgnore:
                    return index;
                case TDuplicates::dupError:
                    throw IntListError(IntListErrorKind::List, kDuplicateText);
                case TDuplicates::dupAccept:
                    break;
            }
        }
    }
    InsertItem(index, S);
    return index;
}

// When Add ignores a duplicate it returns the existing entry's index, so that entry's object is
// replaced. A new value notifies listeners twice, once for the insert and once for the object.
int TIntList::AddObject(std::int64_t S, void* AObject) {
    const int index = Add(S);
    Objects(index, AObject);
    return index;
}

void TIntList::Insert(int Index, std::int64_t S) {
    if (FSorted) {
        throw IntListError(IntListErrorKind::List, kSortedInsertText);
    }
    // Index may equal FCount, which appends.
    if (Index < 0 || Index > FCount) {
        throw IntListError(IntListErrorKind::List, kIndexText);
    }
    InsertItem(Index, S);
}

void TIntList::Delete(int Index) {
    CheckIndex(Index);
    Changing();
    --FCount;
    // FCount is already reduced, so FCount + 1 is the old end. Deleting index 1 of 4 entries moves
    // entries 2 and 3 down by one.
    std::copy(FList.get() + Index + 1, FList.get() + FCount + 1, FList.get() + Index);
    // Clears the vacated slot so that no stale object pointer stays in the spare capacity.
    FList[static_cast<std::size_t>(FCount)] = TIntItem{};
    Changed();
}

void TIntList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1);
    CheckIndex(Index2);
    Changing();
    ExchangeItems(Index1, Index2);
    Changed();
}

void TIntList::Clear() {
    // An already empty list sends no notifications and keeps whatever capacity it has.
    if (FCount == 0) {
        return;
    }
    Changing();
    FCount = 0;
    FCapacity = 0;
    FList.reset();
    Changed();
}

bool TIntList::Find(std::int64_t S, int& Index) const {
    bool found = false;
    int low = 0;
    int high = FCount - 1;
    while (low <= high) {
        const int middle = low + (high - low) / 2;
        const std::int64_t value = FList[static_cast<std::size_t>(middle)].FInt;
        if (value < S) {
            low = middle + 1;
        } else {
            high = middle - 1;
            if (value == S) {
                found = true;
                if (FDuplicates != TDuplicates::dupAccept) {
                    // With high now below middle, this ends the loop at the match. Under dupAccept
                    // the search goes on to the left instead: looking for 5 in 3, 5, 5, 5, 9 hits
                    // index 2 first and ends with Index 1.
                    low = middle;
                }
            }
        }
    }
    Index = low;
    return found;
}

int TIntList::IndexOf(std::int64_t S) const {
    if (FSorted) {
        int index = 0;
        return Find(S, index) ? index : -1;
    }
    for (int i = 0; i < FCount; ++i) {
        if (FList[static_cast<std::size_t>(i)].FInt == S) {
            return i;
        }
    }
    return -1;
}

std::int64_t TIntList::Items(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FInt;
}

void* TIntList::Objects(int Index) const {
    CheckIndex(Index);
    return FList[static_cast<std::size_t>(Index)].FObject;
}

void TIntList::Objects(int Index, void* AObject) {
    CheckIndex(Index);
    Changing();
    FList[static_cast<std::size_t>(Index)].FObject = AObject;
    Changed();
}

void TIntList::Sort() {
    CustomSort([](TIntList& list, int index1, int index2) {
        const std::int64_t a = list.FList[static_cast<std::size_t>(index1)].FInt;
        const std::int64_t b = list.FList[static_cast<std::size_t>(index2)].FInt;
        // Compares rather than subtracts, because the difference of two 64-bit values can
        // overflow.
        return a > b ? 1 : (a < b ? -1 : 0);
    });
}

void TIntList::CustomSort(const TIntListSortCompare& Compare) {
    // A sorted list is left alone, since another order would break the binary search in Find.
    if (FSorted || FCount < 2) {
        return;
    }
    Changing();
    QuickSort(0, FCount - 1, Compare);
    Changed();
}

void TIntList::SaveToStream(std::ostream& Stream) const {
    PutLittleEndian(Stream, static_cast<std::uint32_t>(FCount), 4);
    for (int i = 0; i < FCount; ++i) {
        PutLittleEndian(Stream, static_cast<std::uint64_t>(FList[static_cast<std::size_t>(i)].FInt),
                        8);
    }
    // Stream errors persist, so one check after the last write covers them all.
    if (!Stream) {
        throw IntListError(IntListErrorKind::Stream, kWriteErrorText);
    }
}

void TIntList::LoadFromStream(std::istream& Stream) {
    Clear();
    std::uint64_t raw = 0;
    if (!GetLittleEndian(Stream, 4, raw)) {
        throw IntListError(IntListErrorKind::Stream, kReadErrorText);
    }
    // A negative count holds no values, as a loop up to it would read none.
    const auto count = static_cast<std::int32_t>(static_cast<std::uint32_t>(raw));
    // Read everything before adding anything, and never reserve by the stated count: a
    // damaged count must not make us allocate gigabytes for a stream of a few bytes.
    std::vector<std::int64_t> values;
    for (std::int32_t k = 0; k < count; ++k) {
        if (!GetLittleEndian(Stream, 8, raw)) {
            throw IntListError(IntListErrorKind::Stream, kReadErrorText);
        }
        values.push_back(static_cast<std::int64_t>(raw));
    }
    for (const std::int64_t value : values) {
        // Each Add sends its own notifications, and under dupError a repeated value in a sorted
        // list throws here with the earlier values already added.
        Add(value);
    }
}

void TIntList::SaveToFile(const std::filesystem::path& FileName) const {
    std::ostringstream stream(std::ios::binary);
    SaveToStream(stream);
    if (!stream) {
        throw IntListError(IntListErrorKind::Stream, kWriteErrorText);
    }
    // A link at the name is replaced by the file, never written through.
    std::string errorText;
    if (!ReplaceWithNewFile(FileName, stream.str(), errorText)) {
        throw IntListError(IntListErrorKind::Stream,
                           FormatText("Cannot create file \"%s\".", {PathToUtf8(FileName)}));
    }
}

void TIntList::LoadFromFile(const std::filesystem::path& FileName) {
    std::string bytes;
    std::string errorText;
    // The file is read before LoadFromStream clears the list, so a file that cannot be read leaves
    // the current entries in place.
    if (ReadRegularFile(FileName, kMaxIntListFileBytes, bytes, errorText) != FileReadResult::Read) {
        throw IntListError(IntListErrorKind::Stream,
                           FormatText("Cannot open file \"%s\".", {PathToUtf8(FileName)}));
    }
    std::istringstream stream(bytes, std::ios::binary);
    LoadFromStream(stream);
}

void TIntList::SetSorted(bool Value) {
    if (Value == FSorted) {
        return;
    }
    if (Value) {
        // Must run before FSorted is set, because CustomSort returns at once on a sorted list.
        Sort();
    }
    FSorted = Value;
}

// From empty, the capacity runs 4, 8, 12, 28, 44, 60, 76, 95. The sum is 64-bit so that it cannot
// overflow before being capped at INT32_MAX; a list already at the cap throws.
void TIntList::Grow() {
    std::int64_t delta = 4;
    if (FCapacity > 64) {
        delta = FCapacity / 4;
    } else if (FCapacity > 8) {
        delta = 16;
    }
    const std::int64_t capacity = std::min<std::int64_t>(FCapacity + delta, INT32_MAX);
    if (capacity <= FCapacity) {
        throw IntListError(IntListErrorKind::List, "List capacity exceeded");
    }
    auto list = std::make_unique<TIntItem[]>(static_cast<std::size_t>(capacity));
    std::copy(FList.get(), FList.get() + FCount, list.get());
    FList = std::move(list);
    FCapacity = static_cast<std::int32_t>(capacity);
}

// Callers must pass an Index from 0 to FCount; it is not checked here.
void TIntList::InsertItem(int Index, std::int64_t S) {
    Changing();
    if (FCount == FCapacity) {
        Grow();
    }
    // Copies from the back because source and target overlap; a forward copy would overwrite
    // entries before moving them.
    std::copy_backward(FList.get() + Index, FList.get() + FCount, FList.get() + FCount + 1);
    FList[static_cast<std::size_t>(Index)] = TIntItem{S, nullptr};
    ++FCount;
    Changed();
}

void TIntList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= FCount) {
        throw IntListError(IntListErrorKind::List, kIndexText);
    }
}

void TIntList::ExchangeItems(int Index1, int Index2) {
    std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
}

// Sorts L to R in place by partitioning around a middle entry, recursing into the left part and
// looping on the right. Entries that compare equal may change their relative order.
void TIntList::QuickSort(int L, int R, const TIntListSortCompare& Compare) {
    int I = 0;
    do {
        I = L;
        int J = R;
        int P = L + (R - L) / 2;
        do {
            // A comparison that contradicts itself could run a scan off the array; stop it
            // with the list's own index error instead of reading outside.
            while (Compare(*this, I, P) < 0) {
                if (++I >= FCount) {
                    throw IntListError(IntListErrorKind::List, kIndexText);
                }
            }
            while (Compare(*this, J, P) > 0) {
                if (--J < 0) {
                    throw IntListError(IntListErrorKind::List, kIndexText);
                }
            }
            if (I <= J) {
                ExchangeItems(I, J);
                // The comparison takes indexes, so P must follow the pivot when a swap moves it.
                // For 3, 1, 2 the pivot 1 sits at index 1; swapping indexes 0 and 1 puts it at 0,
                // and P becomes 0.
                if (P == I) {
                    P = J;
                } else if (P == J) {
                    P = I;
                }
                ++I;
                --J;
            }
        } while (I <= J);
        if (L < J) {
            QuickSort(L, J, Compare);
        }
        L = I;
    } while (I < R);
}

}  // namespace corvane
