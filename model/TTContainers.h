#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/Cp932.h"
#include "model/TLargeBlockAllocator.h"

// Growable contiguous array. New elements are value-initialised; a position
// outside 0 .. size-1 throws std::invalid_argument. Large arrays live in
// huge-page-backed blocks (see TLargeBlockAllocator).
template <class TYPE, class ARG_TYPE = const TYPE&>
class TTArray {
public:
    int GetSize() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    void SetSize(int size) { m_items.resize(static_cast<std::size_t>(size)); }
    void Reserve(int size) { m_items.reserve(static_cast<std::size_t>(size)); }

    const TYPE& GetAt(int i) const { return m_items[Checked(i)]; }
    TYPE& ElementAt(int i) { return m_items[Checked(i)]; }
    const TYPE& operator[](int i) const { return GetAt(i); }
    TYPE& operator[](int i) { return ElementAt(i); }
    void SetAt(int i, ARG_TYPE element) { ElementAt(i) = element; }

    int Add(ARG_TYPE element)
    {
        m_items.push_back(element);
        return GetSize() - 1;
    }
    // Builds the new last element from args in place; returns its position.
    template <class... ARGS>
    int Emplace(ARGS&&... args)
    {
        m_items.emplace_back(std::forward<ARGS>(args)...);
        return GetSize() - 1;
    }
    void InsertAt(int i, ARG_TYPE element)
    {
        if (i < 0 || i > GetSize())
            throw std::invalid_argument("TTArray::InsertAt: position out of range");
        m_items.insert(m_items.begin() + i, element);
    }
    void RemoveAt(int i) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(Checked(i))); }
    void RemoveAll() { m_items.clear(); }
    // Removes every element whose flag is set, keeping the order of the rest.
    template <class FLAGS>
    void RemoveFlagged(const FLAGS& flags)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (!flags[i])
                m_items[kept++] = std::move(m_items[i]);
        }
        m_items.resize(kept);
    }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }
    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }

private:
    std::size_t Checked(int i) const
    {
        if (i < 0 || i >= GetSize())
            throw std::invalid_argument("TTArray: position out of range");
        return static_cast<std::size_t>(i);
    }

    std::vector<TYPE, TLargeBlockAllocator<TYPE>> m_items;
};

// Ordering interface with a binary search over sorted keys.
template <class KEY>
class TTSortBase {
public:
    virtual ~TTSortBase() = default;
    virtual int GetCount() const = 0;
    virtual const KEY& GetKeyAt(int i) const = 0;
    virtual int Compare(const KEY& a, const KEY& b) const = 0;

    // Position of key when found (*pFound = 1), otherwise its insertion position.
    int Find(const KEY& key, int* pFound = nullptr) const
    {
        if (pFound)
            *pFound = 0;
        const int count = GetCount();
        if (count == 0)
            return 0;
        int lo = 0;
        int hi = count - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = Compare(GetKeyAt(mid), key);
            if (c > 0) {
                hi = mid - 1;
            } else if (c < 0) {
                lo = mid + 1;
            } else {
                if (pFound)
                    *pFound = 1;
                return mid;
            }
        }
        return lo;
    }
};

// Array kept in ascending order by inserting each element where Find places it.
template <class TYPE>
class TTSortArray : public TTSortBase<TYPE> {
public:
    int GetCount() const override { return m_array.GetSize(); }
    const TYPE& GetKeyAt(int i) const override { return m_array.GetAt(i); }

    int GetSize() const { return m_array.GetSize(); }
    const TYPE& GetAt(int i) const { return m_array.GetAt(i); }
    TYPE& ElementAt(int i) { return m_array.ElementAt(i); }
    void RemoveAll() { m_array.RemoveAll(); }
    void Reserve(int size) { m_array.Reserve(size); }
    // Sizes the array for filling in place, in an order already sorted
    // (a stored image); Add keeps the order from then on.
    void SetSize(int size) { m_array.SetSize(size); }
    auto begin() const { return m_array.begin(); }
    auto end() const { return m_array.end(); }

    // Inserts before the equal element the search meets first; returns the position.
    int Add(const TYPE& element)
    {
        const int pos = this->Find(element);
        m_array.InsertAt(pos, element);
        return pos;
    }

protected:
    TTArray<TYPE> m_array;
};

// How TTKeyArray holds an element: by value (TTSharedSlot holds it shared).
template <class TYPE>
class TTValueSlot {
public:
    TTValueSlot() = default;
    explicit TTValueSlot(const TYPE& element) : m_value(element) {}
    const TYPE& Header() const { return m_value; }
    const TYPE& Get() const { return m_value; }
    TYPE& Edit() { return m_value; }

private:
    TYPE m_value{};
};

// Map from unique keys to elements that hold their own key. Elements stay in
// their slots of m_data; only the integer index m_index moves on insertion,
// and removed slots wait in m_free for reuse.
template <class KEY, class TYPE, class HOLDER = TTValueSlot<TYPE>>
class TTKeyArray : public TTSortBase<KEY> {
public:
    TTKeyArray() = default;
    TTKeyArray(const TTKeyArray& other) : TTSortBase<KEY>() { CopyCompact(other); }
    TTKeyArray(TTKeyArray&&) noexcept = default;
    TTKeyArray& operator=(const TTKeyArray& other)
    {
        if (this != &other)
            CopyCompact(other);
        return *this;
    }
    TTKeyArray& operator=(TTKeyArray&&) noexcept = default;

    int GetCount() const override { return m_index.GetSize(); }
    int GetSize() const { return GetCount(); }
    const KEY& GetKeyAt(int i) const override { return KeyOf(SlotOf(i).Header()); }
    int Compare(const KEY& a, const KEY& b) const override
    {
        if (a == b)
            return 0;
        return a < b ? -1 : 1;
    }

    const TYPE& GetAt(int i) const { return SlotOf(i).Get(); }
    TYPE& ElementAt(int i) { return m_data.ElementAt(m_index.GetAt(i)).Edit(); }

    // Room for count elements without moving the storage.
    void Reserve(int count)
    {
        m_data.Reserve(count);
        m_index.Reserve(count);
    }

    // The slot that holds sorted position i; a slot keeps its element until removed.
    int SlotAt(int i) const { return m_index.GetAt(i); }
    TYPE& ElementInSlot(int slot) { return m_data.ElementAt(slot).Edit(); }

    // How sorted position i is held.
    const HOLDER& HolderAt(int i) const { return SlotOf(i); }

    // Places an element by its key as holder holds it (a shared element
    // stays shared and unread), replacing an element with an equal key.
    // Returns its sorted position.
    int PutHolder(const HOLDER& holder)
    {
        const int pos = FindOrAdd(KeyOf(holder.Header()));
        m_data.ElementAt(m_index.GetAt(pos)) = holder;
        return pos;
    }

    // Sorted position of the element with key, created empty when absent.
    int FindOrAdd(const KEY& key)
    {
        int found = 0;
        const int pos = FindFromEnd(key, &found);
        if (found)
            return pos;
        int slot;
        if (m_free.IsEmpty()) {
            slot = m_data.Emplace();
        } else {
            slot = m_free.GetAt(m_free.GetSize() - 1);
            m_free.RemoveAt(m_free.GetSize() - 1);
            m_data.ElementAt(slot) = HOLDER();
        }
        m_index.InsertAt(pos, slot);
        KeyOf(ElementInSlot(slot)) = key;
        return pos;
    }

    // Places element by its own key, replacing an element with an equal key;
    // returns its sorted position. An element after the last one, as stored
    // rows arrive, is appended without a search or an empty element first.
    int Put(const TYPE& element)
    {
        const int count = GetCount();
        if (m_free.IsEmpty() && (count == 0 || Compare(GetKeyAt(count - 1), KeyOf(element)) < 0)) {
            m_index.Add(m_data.Emplace(element));
            return count;
        }
        const int pos = FindOrAdd(KeyOf(element));
        ElementAt(pos) = element;
        return pos;
    }

    void RemoveAt(int i)
    {
        const int slot = m_index.GetAt(i);
        m_index.RemoveAt(i);
        m_data.ElementAt(slot) = HOLDER();
        m_free.Add(slot);
    }

    void RemoveAll()
    {
        m_data.RemoveAll();
        m_index.RemoveAll();
        m_free.RemoveAll();
    }

protected:
    virtual const KEY& KeyOf(const TYPE& element) const = 0;
    KEY& KeyOf(TYPE& element) const { return const_cast<KEY&>(KeyOf(static_cast<const TYPE&>(element))); }

    const HOLDER& SlotOf(int i) const { return m_data.GetAt(m_index.GetAt(i)); }

    TTArray<HOLDER> m_data;
    TTArray<int> m_index;
    TTArray<int> m_free;

private:
    // Records arrive mostly in key order, so a key after the last one is
    // placed without a search; the result equals that of Find.
    int FindFromEnd(const KEY& key, int* pFound) const
    {
        const int count = GetCount();
        if (count > 0 && Compare(GetKeyAt(count - 1), key) < 0) {
            *pFound = 0;
            return count;
        }
        return this->Find(key, pFound);
    }

    void CopyCompact(const TTKeyArray& other)
    {
        RemoveAll();
        const int count = other.GetCount();
        Reserve(count);
        for (int i = 0; i < count; ++i) {
            m_data.Add(other.SlotOf(i));
            m_index.Add(i);
        }
    }
};

// Keys of TTStrKeyArrayI compare on these bytes: the code-page-932 form
// the store keeps, with single-byte A-Z folded to a-z (never the second byte
// of a double-byte character, or 山 and 屍 would be one key).
inline std::string KeyComparisonBytes(const std::string& utf8)
{
    const auto bytes = Cp932::FromUtf8(utf8);
    return Cp932::FoldAsciiCase(bytes ? *bytes : utf8);
}

// -1, 0 or 1: the folded bytes compared as unsigned values.
inline int CompareNoCase(const std::string& a, const std::string& b)
{
    const int c = KeyComparisonBytes(a).compare(KeyComparisonBytes(b));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Keyed by the element's m_strName (UTF-8), compared without regard to ASCII case.
template <class TYPE>
class TTStrKeyArrayI : public TTKeyArray<std::string, TYPE> {
public:
    int Compare(const std::string& a, const std::string& b) const override { return CompareNoCase(a, b); }

protected:
    const std::string& KeyOf(const TYPE& element) const override { return element.m_strName; }
};
