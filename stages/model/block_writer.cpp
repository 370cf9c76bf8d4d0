/*
 * Empties the row buffer into the block text, streaming nothing itself.
 */
#include "model/block_writer.h"

namespace orv::model {

// Pointers got earlier from Room are stale afterwards: writing restarts at row_.
void RowBuffer::Flush() {
    out_.text().append(row_, used_);
    used_ = 0;
}

} // namespace orv::model
