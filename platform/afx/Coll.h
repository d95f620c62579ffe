#pragma once
// The class library's collections: the CArray/CList/CMap templates with list and map positions, and
// the named string, value and pointer collections built on them. Lists and maps keep the class
// library's observable orders: a list keeps insertion order; a map walks its hash table bucket by
// bucket from 0, and within a bucket from the entry added last, so its iteration order follows
// from the keys, the table size and the order of insertion.
#include <algorithm>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

namespace platform {
struct PositionTag {};
// The class library's string hash (bytes taken as signed characters, as on the original platform).
UINT HashText(LPCSTR key);
// A position or index outside the collection: a fault of the caller, ended here.
[[noreturn]] void AfxIndexOutOfRange();
// Runs an allocating operation; running out of memory raises the class library's memory exception.
template <class F> decltype(auto) AfxAllocating(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const std::bad_alloc&) {
        AfxThrowMemoryException();
    }
}
} // namespace platform

typedef platform::PositionTag* POSITION;
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

template <class TYPE, class ARG_TYPE> BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2) {
    return *element1 == *element2;
}

template <class ARG_KEY> UINT HashKey(ARG_KEY key) {
    using K = std::remove_cv_t<std::remove_reference_t<ARG_KEY>>;
    if constexpr (std::is_convertible_v<ARG_KEY, LPCSTR>) {
        return platform::HashText(static_cast<LPCSTR>(key));
    } else if constexpr (std::is_pointer_v<K>) {
        return static_cast<UINT>(reinterpret_cast<uintptr_t>(key)) >> 4;
    } else {
        return static_cast<UINT>(static_cast<DWORD>(key)) >> 4;
    }
}

// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
    static_assert(!std::is_same_v<TYPE, bool>, "use BOOL");

public:
    CArray() = default;
    CArray(const CArray&) = delete;
    CArray& operator=(const CArray&) = delete;

    int GetSize() const { return static_cast<int>(m_data.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    int GetUpperBound() const { return GetSize() - 1; }
    void SetSize(int newSize) {
        platform::AfxAllocating([&] { m_data.resize(static_cast<size_t>(std::max(newSize, 0))); });
    }
    // How far the array grows at a time is the heap's business here.
    void SetSize(int newSize, int /*growBy*/) { SetSize(newSize); }
    void FreeExtra() { m_data.shrink_to_fit(); }
    void RemoveAll() { std::vector<TYPE>().swap(m_data); }

    const TYPE& GetAt(int index) const { return m_data[Checked(index)]; }
    TYPE& GetAt(int index) { return m_data[Checked(index)]; }
    void SetAt(int index, ARG_TYPE newElement) { m_data[Checked(index)] = newElement; }
    const TYPE& ElementAt(int index) const { return m_data[Checked(index)]; }
    TYPE& ElementAt(int index) { return m_data[Checked(index)]; }
    const TYPE& operator[](int index) const { return m_data[Checked(index)]; }
    TYPE& operator[](int index) { return m_data[Checked(index)]; }
    const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
    TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

    void SetAtGrow(int index, ARG_TYPE newElement) {
        if (index >= GetSize()) {
            TYPE copy(newElement); // the argument may live in this array
            SetSize(index + 1);
            m_data[Checked(index)] = std::move(copy);
        } else {
            m_data[Checked(index)] = newElement;
        }
    }
    int Add(ARG_TYPE newElement) {
        platform::AfxAllocating([&] { m_data.push_back(newElement); });
        return GetSize() - 1;
    }
    int Append(const CArray& src) {
        int old = GetSize();
        std::vector<TYPE> copy(src.m_data);
        platform::AfxAllocating([&] { m_data.insert(m_data.end(), copy.begin(), copy.end()); });
        return old;
    }
    void Copy(const CArray& src) {
        if (this != &src) platform::AfxAllocating([&] { m_data = src.m_data; });
    }
    void InsertAt(int index, ARG_TYPE newElement, int count = 1) {
        if (count <= 0 || index < 0) return;
        TYPE copy(newElement);
        platform::AfxAllocating([&] {
            if (index >= GetSize()) m_data.resize(static_cast<size_t>(index));
            m_data.insert(m_data.begin() + index, static_cast<size_t>(count), copy);
        });
    }
    void InsertAt(int startIndex, const CArray* newArray) {
        if (!newArray || newArray->IsEmpty() || startIndex < 0) return;
        std::vector<TYPE> copy(newArray->m_data);
        platform::AfxAllocating([&] {
            if (startIndex >= GetSize()) m_data.resize(static_cast<size_t>(startIndex));
            m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
        });
    }
    void RemoveAt(int index, int count = 1) {
        Checked(index);
        // No more than the array holds from the index on; a count below one removes nothing.
        const size_t last =
            std::min(static_cast<size_t>(index) + static_cast<size_t>(std::max(count, 0)), m_data.size());
        m_data.erase(m_data.begin() + index, m_data.begin() + static_cast<std::ptrdiff_t>(last));
    }

private:
    size_t Checked(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= m_data.size()) platform::AfxIndexOutOfRange();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_data;
};

// ---------------------------------------------------------------------------------------------
template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
protected:
    struct CNode {
        CNode* pNext = nullptr;
        CNode* pPrev = nullptr;
        TYPE data{};
    };

public:
    CList() = default;
    // How many nodes are allocated at a time is the heap's business here.
    explicit CList(int /*blockSize*/) {}
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;
    ~CList() override { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return Node(m_head)->data; }
    const TYPE& GetHead() const { return Node(m_head)->data; }
    TYPE& GetTail() { return Node(m_tail)->data; }
    const TYPE& GetTail() const { return Node(m_tail)->data; }

    TYPE RemoveHead() {
        CNode* node = Node(m_head);
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }
    TYPE RemoveTail() {
        CNode* node = Node(m_tail);
        TYPE value = std::move(node->data);
        Unlink(node);
        return value;
    }

    POSITION AddHead(ARG_TYPE newElement) { return Pos(Link(NewNode(newElement), nullptr, m_head)); }
    POSITION AddTail(ARG_TYPE newElement) { return Pos(Link(NewNode(newElement), m_tail, nullptr)); }
    void AddHead(const CList* newList) {
        if (!newList) return;
        int count = newList->m_count; // the list may be this one
        CNode* n = newList->m_tail;
        for (int i = 0; i < count; ++i, n = n->pPrev)
            AddHead(n->data);
    }
    void AddTail(const CList* newList) {
        if (!newList) return;
        int count = newList->m_count; // the list may be this one
        CNode* n = newList->m_head;
        for (int i = 0; i < count; ++i, n = n->pNext)
            AddTail(n->data);
    }
    void RemoveAll() {
        CNode* n = m_head;
        while (n) {
            CNode* next = n->pNext;
            delete n;
            n = next;
        }
        m_head = m_tail = nullptr;
        m_count = 0;
    }

    POSITION GetHeadPosition() const { return Pos(m_head); }
    POSITION GetTailPosition() const { return Pos(m_tail); }
    TYPE& GetNext(POSITION& position) {
        CNode* node = Node(At(position));
        position = Pos(node->pNext);
        return node->data;
    }
    const TYPE& GetNext(POSITION& position) const {
        CNode* node = Node(At(position));
        position = Pos(node->pNext);
        return node->data;
    }
    TYPE& GetPrev(POSITION& position) {
        CNode* node = Node(At(position));
        position = Pos(node->pPrev);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& position) const {
        CNode* node = Node(At(position));
        position = Pos(node->pPrev);
        return node->data;
    }
    TYPE& GetAt(POSITION position) { return Node(At(position))->data; }
    const TYPE& GetAt(POSITION position) const { return Node(At(position))->data; }
    void SetAt(POSITION position, ARG_TYPE newElement) { Node(At(position))->data = newElement; }
    void RemoveAt(POSITION position) { Unlink(Node(At(position))); }

    POSITION InsertBefore(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddHead(newElement);
        CNode* old = At(position);
        return Pos(Link(NewNode(newElement), old->pPrev, old));
    }
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement) {
        if (!position) return AddTail(newElement);
        CNode* old = At(position);
        return Pos(Link(NewNode(newElement), old, old->pNext));
    }

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const {
        CNode* n = startAfter ? At(startAfter)->pNext : m_head;
        for (; n; n = n->pNext)
            if (CompareElements<TYPE, std::remove_reference_t<ARG_TYPE>>(&n->data, &searchValue))
                return Pos(n);
        return nullptr;
    }
    POSITION FindIndex(int index) const {
        if (index < 0 || index >= m_count) return nullptr;
        CNode* n = m_head;
        while (index-- > 0)
            n = n->pNext;
        return Pos(n);
    }

private:
    static POSITION Pos(CNode* node) { return reinterpret_cast<POSITION>(node); }
    static CNode* At(POSITION position) { return reinterpret_cast<CNode*>(position); }
    static CNode* Node(CNode* node) {
        if (!node) platform::AfxIndexOutOfRange();
        return node;
    }
    CNode* NewNode(ARG_TYPE newElement) {
        return platform::AfxAllocating([&] {
            auto node = new CNode; // the element may live in this list: nothing is unlinked yet
            try {
                node->data = newElement;
            } catch (...) {
                delete node;
                throw;
            }
            return node;
        });
    }
    CNode* Link(CNode* node, CNode* prev, CNode* next) {
        node->pPrev = prev;
        node->pNext = next;
        (prev ? prev->pNext : m_head) = node;
        (next ? next->pPrev : m_tail) = node;
        ++m_count;
        return node;
    }
    void Unlink(CNode* node) {
        (node->pPrev ? node->pPrev->pNext : m_head) = node->pNext;
        (node->pNext ? node->pNext->pPrev : m_tail) = node->pPrev;
        --m_count;
        delete node;
    }

    CNode* m_head = nullptr;
    CNode* m_tail = nullptr;
    int m_count = 0;
};

// ---------------------------------------------------------------------------------------------
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
protected:
    struct CAssoc {
        CAssoc* pNext = nullptr;
        UINT nHashValue = 0; // bucket index
        KEY key{};
        VALUE value{};
    };

public:
    CMap() = default;
    // How many entries are allocated at a time is the heap's business here.
    explicit CMap(int /*blockSize*/) {}
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    ~CMap() override { RemoveAll(); }

    int GetCount() const { return m_count; }
    int GetSize() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const {
        UINT bucket;
        CAssoc* a = GetAssocAt(key, bucket);
        if (!a) return FALSE;
        value = a->value;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key) {
        UINT bucket;
        CAssoc* a = GetAssocAt(key, bucket);
        if (!a) {
            if (m_table.empty()) InitHashTable(m_tableSize);
            a = platform::AfxAllocating([] { return new CAssoc; });
            a->nHashValue = bucket;
            try {
                a->key = key;
            } catch (...) {
                delete a;
                throw;
            }
            a->pNext = m_table[bucket];
            m_table[bucket] = a;
            ++m_count;
        }
        return a->value;
    }
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key) {
        if (m_table.empty()) return FALSE;
        CAssoc** link = &m_table[HashKey<ARG_KEY>(key) % m_tableSize];
        for (CAssoc* a = *link; a; link = &a->pNext, a = a->pNext) {
            if (CompareElements<KEY, std::remove_reference_t<ARG_KEY>>(&a->key, &key)) {
                *link = a->pNext;
                delete a;
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() {
        for (CAssoc* head : m_table) {
            while (head) {
                CAssoc* next = head->pNext;
                delete head;
                head = next;
            }
        }
        std::vector<CAssoc*>().swap(m_table);
        m_count = 0;
    }

    POSITION GetStartPosition() const { return m_count == 0 ? nullptr : BEFORE_START_POSITION; }
    void GetNextAssoc(POSITION& nextPosition, KEY& key, VALUE& value) const {
        CAssoc* ret = reinterpret_cast<CAssoc*>(nextPosition);
        if (nextPosition == BEFORE_START_POSITION) {
            ret = nullptr;
            for (CAssoc* head : m_table)
                if ((ret = head) != nullptr) break;
        }
        if (!ret) platform::AfxIndexOutOfRange();
        CAssoc* next = ret->pNext;
        for (UINT b = ret->nHashValue + 1; !next && b < m_table.size(); ++b)
            next = m_table[b];
        nextPosition = reinterpret_cast<POSITION>(next);
        key = ret->key;
        value = ret->value;
    }

    UINT GetHashTableSize() const { return m_tableSize; }
    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
        if (hashSize == 0) hashSize = 1;
        if (m_count == 0)
            std::vector<CAssoc*>().swap(m_table);
        else if (hashSize != m_tableSize)
            Rehash(hashSize);
        m_tableSize = hashSize;
        if (allocNow && m_table.empty()) platform::AfxAllocating([&] { m_table.assign(hashSize, nullptr); });
    }

private:
    CAssoc* GetAssocAt(ARG_KEY key, UINT& bucket) const {
        bucket = HashKey<ARG_KEY>(key) % m_tableSize;
        if (m_table.empty()) return nullptr;
        for (CAssoc* a = m_table[bucket]; a; a = a->pNext)
            if (CompareElements<KEY, std::remove_reference_t<ARG_KEY>>(&a->key, &key)) return a;
        return nullptr;
    }
    // Resizing a filled table is not done by the class library; here it keeps the entries.
    void Rehash(UINT hashSize) {
        std::vector<CAssoc*> table(hashSize, nullptr);
        for (CAssoc* head : m_table) {
            while (head) {
                CAssoc* next = head->pNext;
                head->nHashValue = HashKey<ARG_KEY>(head->key) % hashSize;
                head->pNext = table[head->nHashValue];
                table[head->nHashValue] = head;
                head = next;
            }
        }
        m_table.swap(table);
    }

    std::vector<CAssoc*> m_table;
    UINT m_tableSize = 17;
    int m_count = 0;
};

// ---------------------------------------------------------------------------------------------
class CStringArray : public CArray<CString, const CString&> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};

class CStringList : public CList<CString, const CString&> {
public:
    using CList::CList;
};
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};

class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {
public:
    using CMap::CMap;
};
class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
