#pragma once
#include <cstddef>

// Grows the heap by bytes at once, in huge pages where the system hands them out on request,
// and keeps the program's allocations on it: one arena for every thread, no block below
// twice that size in a mapping of its own, nothing handed back below eight times that size.
// Touched page by page, each first touch of fresh memory is a fault that costs more than the
// work on the page (on a virtual machine as much again); a huge page is one fault. With
// populate the kernel also maps the pages in one call, which makes them resident at once.
void ReserveWorkingMemory(std::size_t bytes, bool populate);
