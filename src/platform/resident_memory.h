// Big fresh memory at the cost of the machine. Filling a big buffer page by
// page faults once per page, and on virtual machines each fault costs more
// than the copy into the page: asking the kernel for the whole range at once,
// or for large pages, removes most of that cost. Elsewhere, or on kernels that
// do not know these requests, the memory is the same, only slower to come by.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace memory {

// Makes data[0, bytes) resident in one go, in large pages where the system
// can.
inline void MakeResident(void *data, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to <= from)
        return;
    madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    madvise(reinterpret_cast<void *>(from), to - from, 23 /* MADV_POPULATE_WRITE */);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// Gives the whole pages within data[0, bytes) back to the system: on Linux
// they read as zero bytes when next touched, and count again only then. The
// caller writes the zeros it relies on first, so that elsewhere, where the
// pages stay, nothing differs but the memory kept.
inline void GiveBack(void *data, size_t bytes)
{
#ifdef Q_OS_LINUX
    constexpr uintptr_t kPage = 4096;
    const auto from = (reinterpret_cast<uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
    const auto to = (reinterpret_cast<uintptr_t>(data) + bytes) & ~(kPage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

// An allocator for big arrays of plain values whose new elements start as
// zero bytes: the memory comes zero-filled from the system (in large pages
// where it can), and growing the array writes nothing, so its pages are made
// only as the values are written, a large page at a time, instead of all at
// once when the array is sized. Whoever shrinks such an array must leave the
// removed elements zero, since growing again does not write them.
template <class T>
struct ZeroedArrayAllocator
{
    using value_type = T;
    static constexpr size_t kSystemBytes = size_t(1) << 20;

    ZeroedArrayAllocator() = default;
    template <class U>
    ZeroedArrayAllocator(const ZeroedArrayAllocator<U> &) noexcept {}

    T *allocate(size_t n)
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kSystemBytes) {
            void *p = std::calloc(n, sizeof(T));
            if (!p)
                throw std::bad_alloc();
            return static_cast<T *>(p);
        }
#ifdef Q_OS_WIN
        void *p = VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
        if (!p)
            throw std::bad_alloc();
#else
        // Aligned to the large page size (more is asked for, and the ends
        // given back), so that every part of the array can be a large page.
        constexpr uintptr_t kLarge = uintptr_t(2) << 20;
        void *raw = mmap(nullptr, bytes + kLarge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto base = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t aligned = (base + kLarge - 1) & ~(kLarge - 1);
        if (aligned > base)
            munmap(raw, aligned - base);
        const uintptr_t tail = base + bytes + kLarge - (aligned + bytes);
        if (tail > 0)
            munmap(reinterpret_cast<void *>(aligned + bytes), tail);
        void *p = reinterpret_cast<void *>(aligned);
#ifdef Q_OS_LINUX
        madvise(p, bytes, MADV_HUGEPAGE);
#endif
#endif
        return static_cast<T *>(p);
    }
    void deallocate(T *p, size_t n) noexcept
    {
        const size_t bytes = n * sizeof(T);
        if (bytes < kSystemBytes) {
            std::free(p);
            return;
        }
#ifdef Q_OS_WIN
        Q_UNUSED(bytes);
        VirtualFree(p, 0, MEM_RELEASE);
#else
        munmap(p, bytes);
#endif
    }
    // New elements are left as the zero bytes they already are.
    template <class U>
    void construct(U *) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const ZeroedArrayAllocator<U> &) const noexcept
    {
        return true;
    }
};

} // namespace memory
