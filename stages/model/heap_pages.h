// How a stage program takes memory from the system. The first touch of each page of memory is a
// page fault, which on a virtual machine costs microseconds for every 4 KiB: a model of a few
// thousand members touches tens of megabytes and would spend more time in faults than in
// arithmetic.
#pragma once

namespace orv::model {

// Call first thing in main. Where the C library allows it (glibc), memory freed by one step is
// kept for the next instead of going back to the system, and the heap is set aside at once and
// asks for pages of 2 MiB where the system hands those out on request (Linux's transparent huge
// pages), so that one fault serves 512 small pages. Elsewhere it does nothing.
void PrepareHeap();

} // namespace orv::model
