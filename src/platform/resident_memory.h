// Making a large fresh allocation resident in one go. Filling a big buffer
// page by page faults once per page, and on virtual machines each fault costs
// more than the copy into the page; asking the kernel for the whole range at
// once (in huge pages where it can) removes most of that cost. Elsewhere, or
// on kernels that do not know these requests, nothing happens.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace memory {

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

} // namespace memory
