// Marks in the bump heap, so that the blocks taken last can be given back as a whole.
#pragma once

// How much of the heap is taken now.
unsigned heap_mark();

// Gives back every block taken since mark, when nothing taken before it is lost.
void heap_release(unsigned mark);
