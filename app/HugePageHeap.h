#pragma once

#include <cstddef>

// For a command that builds one large result and exits: the heap's next
// `bytes` are set aside in one step and backed by huge pages where the
// system lends them on request. Reading a workbook touches tens of megabytes
// of fresh heap; on 4 KiB pages the faults alone cost more than the reading.
// Without transparent huge pages this only makes the heap grow in one step.
namespace HugePageHeap {

void reserve(std::size_t bytes);

} // namespace HugePageHeap
