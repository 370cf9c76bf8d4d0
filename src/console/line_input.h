// The input side of the screen layer: the standard text input channel, filled one typed line at a
// time by the layer's own line editor, which echoes through the output side.
#pragma once

namespace orv::console {

// Consumes input through the end of one line, reading a line first if none is buffered.
void ReadLine();
// The next input character, reading a line first if none is buffered.
char ReadChar();

// Empties the input channel and forgets any half-decoded key (start-up).
void ResetLineInput();

} // namespace orv::console
