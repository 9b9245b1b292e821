#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>

namespace corvane {

// Which contract a TIntList operation could not keep.
enum class IntListErrorKind : std::uint8_t {
    List,    // a bad index, a duplicate, an insert into a sorted list, too many entries
    Stream,  // a stream or file that cannot be read or written as a whole
};

// The one error the list raises; callers decide by kind, the message is for people.
class IntListError : public std::runtime_error {
  public:
    IntListError(IntListErrorKind kind, const std::string& message)
        : std::runtime_error(message), kind_(kind) {}

    IntListErrorKind Kind() const { return kind_; }

  private:
    IntListErrorKind kind_;
};

// What Add does with a value that a sorted list already holds.
enum class TDuplicates : std::uint8_t { dupIgnore = 0, dupAccept = 1, dupError = 2 };

// One entry. The object is a reference the list carries along; the list never owns it.
struct TIntItem {
    std::int64_t FInt = 0;
    void* FObject = nullptr;
};

// The largest file LoadFromFile reads: eight million values.
inline constexpr std::uintmax_t kMaxIntListFileBytes = std::uintmax_t{64} << 20;

// A list of signed 64-bit integers, each with an object reference. It keeps its entries in
// one contiguous array that grows in steps, can keep them sorted, and tells listeners
// before and after every change.
class TIntList {
  public:
    using NotifyEvent = std::function<void(TIntList&)>;
    // Compares the entries at two indexes: negative, 0 or positive.
    using TIntListSortCompare = std::function<int(TIntList&, int, int)>;

    TIntList() = default;
    TIntList(const TIntList&) = delete;
    TIntList& operator=(const TIntList&) = delete;
    virtual ~TIntList();

    virtual void Changed();
    virtual void Changing();

    int Add(std::int64_t S);
    virtual int AddObject(std::int64_t S, void* AObject);
    void Insert(int Index, std::int64_t S);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Clear();

    // Meant for sorted lists: true when S is present. Index receives the first position
    // whose value is not less than S, which is where S stands or would be inserted.
    virtual bool Find(std::int64_t S, int& Index) const;
    int IndexOf(std::int64_t S) const;

    std::int64_t Items(int Index) const;
    void* Objects(int Index) const;
    void Objects(int Index, void* AObject);

    virtual void Sort();
    virtual void CustomSort(const TIntListSortCompare& Compare);

    // Stream layout: the count as signed 32-bit little-endian, then each value as signed
    // 64-bit little-endian. Objects are not stored.
    void SaveToStream(std::ostream& Stream) const;
    // Clears the list, then reads the count and the values and adds each with Add, so a
    // sorted list sorts them and applies Duplicates. A stream that ends before all values
    // are read raises a Stream IntListError and leaves the list empty: a list cut short would
    // look like a whole one, and values the stream does not hold are never made up.
    virtual void LoadFromStream(std::istream& Stream);
    // A link at FileName is replaced by a new file, never written through.
    virtual void SaveToFile(const std::filesystem::path& FileName) const;
    // Reads a regular file of at most kMaxIntListFileBytes; a link, a FIFO or a device at
    // FileName is refused (a Stream IntListError) without being followed or waited on.
    virtual void LoadFromFile(const std::filesystem::path& FileName);

    TDuplicates Duplicates() const { return FDuplicates; }
    void Duplicates(TDuplicates Value) { FDuplicates = Value; }
    bool Sorted() const { return FSorted; }
    void Sorted(bool Value) { SetSorted(Value); }
    const NotifyEvent& OnChange() const { return FOnChange; }
    void OnChange(NotifyEvent Value) { FOnChange = std::move(Value); }
    const NotifyEvent& OnChanging() const { return FOnChanging; }
    void OnChanging(NotifyEvent Value) { FOnChanging = std::move(Value); }
    int Count() const { return FCount; }
    // Entries allocated; grows by 4, by 16, or by a quarter once above 64.
    int Capacity() const { return FCapacity; }

  protected:
    void SetSorted(bool Value);

    // Nothing changes this count; notifications depend on it being 0.
    std::int32_t FUpDateCount = 0;
    std::unique_ptr<TIntItem[]> FList;
    std::int32_t FCount = 0;
    std::int32_t FCapacity = 0;
    bool FSorted = false;
    TDuplicates FDuplicates = TDuplicates::dupIgnore;
    NotifyEvent FOnChange;
    NotifyEvent FOnChanging;

  private:
    void Grow();
    void InsertItem(int Index, std::int64_t S);
    void CheckIndex(int Index) const;
    void QuickSort(int L, int R, const TIntListSortCompare& Compare);
    void ExchangeItems(int Index1, int Index2);
};

}  // namespace corvane
